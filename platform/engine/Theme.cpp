#include "platform/engine/Theme.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

double linear(float channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const Color& c) {
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

}  // namespace

Rect Theme::sliderTrack(const Rect& widget) {
  float inset = std::min(widget.height / 2, widget.width / 2);
  return {widget.x + inset, widget.y, widget.width - 2 * inset, widget.height};
}

double contrastRatio(const Color& a, const Color& b) {
  double la = luminance(a);
  double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Color legible(const Color& color, const Color& behind, double least) {
  if (contrastRatio(color, behind) >= least) return color;
  // Towards black on a light backdrop, towards white on a dark one, as little as it takes.
  const float toward = luminance(behind) > 0.18 ? 0.0f : 1.0f;
  auto mixed = [&](float t) {
    return Color{color.r + (toward - color.r) * t, color.g + (toward - color.g) * t,
                 color.b + (toward - color.b) * t, color.a};
  };
  float low = 0;
  float high = 1;
  for (int step = 0; step < 20; ++step) {
    const float middle = (low + high) / 2;
    (contrastRatio(mixed(middle), behind) >= least ? high : low) = middle;
  }
  return mixed(high);
}

}  // namespace engine
