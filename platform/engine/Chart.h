#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

// A chart widget: one or more series of values over labelled points, drawn as lines or as bars
// inside the widget's rectangle, with the value axis from yMin to yMax and its tick labels. The
// app fills it; the renderer draws it. A value that is not a number leaves a gap.
//
//   auto& chart = object.addComponent<Chart>();
//   chart.kind = Chart::Kind::Line;
//   chart.series = {{"Peso", {0.1f, 0.5f, 0.8f, 1}, {72.5f, 72.1f}}};
//   chart.pointLabels = {"01/03", "02/03"};
class Chart : public ComponentOf<Chart> {
 public:
  static constexpr std::string_view kTypeName = "Chart";
  enum class Kind { Line, Bars };

  struct Series {
    std::string name;
    Color color;
    std::vector<float> values;
  };

  struct Tick {
    float value = 0;
    std::string label;
  };

  Kind kind = Kind::Line;
  std::vector<Series> series;
  std::vector<std::string> pointLabels;
  float yMin = 0;
  float yMax = 1;
  std::vector<Tick> yTicks;
  // Shown instead of the chart when there is no value at all.
  std::string emptyText;
  // The rectangle shows visiblePoints points from firstVisible on; the others are reached by
  // scrolling (scrollBy).
  int visiblePoints = 30;
  int firstVisible = 0;

  bool empty() const;
  int pointCount() const;
  // Moves the window by points, staying within the chart.
  void scrollBy(int points);
  // The window at the newest points.
  void scrollToEnd();
  // Sets the value axis to round numbers around every value (from zero when fromZero), with
  // about five ticks labelled by label, at least leastStep apart (1 for things counted whole).
  void fitValueAxis(bool fromZero, const std::function<std::string(float)>& label,
                    float leastStep = 0);
  void dump(Json& out) const override;
};

}  // namespace engine
