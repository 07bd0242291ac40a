#pragma once

#include <string>

#include "platform/engine/Math.h"

namespace engine {

// The look of every screen, in one place: colours, the typeface, corner radii, spacing and the
// sizes of controls. Sizes are canvas units (pixels of the 1080x1920 reference); a label's
// fontSize is in points, pointSize reference pixels each. The scenes lay themselves out with
// these values and the renderer draws with them.
struct Theme {
  Color background{0.953f, 0.965f, 0.961f, 1};  // the page behind everything
  Color surface{1, 1, 1, 1};                    // cards, popups, fields
  Color text{0.071f, 0.102f, 0.098f, 1};        // labels on the page or a surface
  Color mutedText{0.282f, 0.341f, 0.333f, 1};   // captions, placeholders
  Color primary{0.0f, 0.400f, 0.353f, 1};       // the main action, the slider's fill
  Color onPrimary{1, 1, 1, 1};
  Color button{0.831f, 0.925f, 0.910f, 1};  // every other button
  Color onButton{0.039f, 0.196f, 0.176f, 1};
  Color buttonPressed{0.655f, 0.843f, 0.812f, 1};
  Color buttonDisabled{0.886f, 0.902f, 0.898f, 1};
  Color onButtonDisabled{0.353f, 0.388f, 0.384f, 1};
  Color fieldBorder{0.451f, 0.514f, 0.506f, 1};
  Color focus{0.0f, 0.400f, 0.353f, 1};
  Color track{0.800f, 0.839f, 0.831f, 1};
  Color scrim{0, 0, 0, 0.5f};  // behind a popup

  // Files <family>-Regular.ttf, -Bold, -Italic, -BoldItalic under assets/fonts.
  std::string fontFamily = "NotoSans";
  float pointSize = 2.625f;

  float cornerRadius = 28;
  float margin = 48;     // between the screen's edges and the content
  float spacing = 24;    // between neighbouring widgets
  float textInset = 32;  // between a control's edge and its text
  float controlHeight = 144;
  float minTapTarget = 126;  // 48 points: nothing that takes a tap is smaller
  float sliderHeight = 126;
  float barHeight = 192;  // the bar along the bottom that holds the way back

  // Pixels per point of a label's font size on a canvas at this scale (pixels per unit).
  float textScale(float canvasScale) const { return pointSize * canvasScale; }
  // Where a slider's handle travels: the widget's rectangle less half its height on each side.
  static Rect sliderTrack(const Rect& widget);
};

// The contrast ratio between two opaque colours, 1 to 21, by the sRGB relative luminance.
double contrastRatio(const Color& a, const Color& b);
// The colour itself when it stands out enough from the backdrop, else the nearest shade of it
// (mixed towards black or white) that does: a scene's own text colour stays recognisable.
Color legible(const Color& color, const Color& behind, double least = 4.5);

}  // namespace engine
