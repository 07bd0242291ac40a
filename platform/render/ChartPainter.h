#pragma once

#include "platform/engine/Chart.h"
#include "platform/render/Painter.h"
#include "platform/render/Rect.h"

namespace render {

// Draws a chart widget into its rectangle: a card, the value axis's grid lines and labels, the
// series as lines with dots or as bars, the point labels (as many as fit) and a legend when
// there is more than one series; the chart's empty text when it has no value.
//
//   ChartPainter::paint(painter, chart, rect, scale);
class ChartPainter {
 public:
  // scale turns reference pixels (1080 wide) into screen pixels. Returns how many characters
  // of its labels the font has no glyph for.
  static int paint(Painter& painter, const engine::Chart& chart, const Rect& box, float scale);
};

}  // namespace render
