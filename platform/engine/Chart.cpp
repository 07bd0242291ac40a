#include "platform/engine/Chart.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace engine {

bool Chart::empty() const {
  for (const Series& s : series)
    for (float v : s.values)
      if (std::isfinite(v)) return false;
  return true;
}

int Chart::pointCount() const {
  std::size_t count = pointLabels.size();
  for (const Series& s : series)
    count = std::max(count, s.values.size());
  return static_cast<int>(count);
}

void Chart::scrollBy(int points) {
  const int last = std::max(0, pointCount() - visiblePoints);
  firstVisible = std::clamp(firstVisible + points, 0, last);
}

void Chart::scrollToEnd() {
  firstVisible = std::max(0, pointCount() - visiblePoints);
}

void Chart::fitValueAxis(bool fromZero, const std::function<std::string(float)>& label,
                         float leastStep) {
  float low = INFINITY;
  float high = -INFINITY;
  for (const Series& s : series)
    for (float v : s.values)
      if (std::isfinite(v)) {
        low = std::min(low, v);
        high = std::max(high, v);
      }
  if (!std::isfinite(low)) low = high = 0;
  if (fromZero) low = std::min(low, 0.0f);
  if (high - low < 1) high = low + 1;
  // A step of 1, 2 or 5 times a power of ten that gives at most five intervals.
  const float rough = (high - low) / 5;
  const float power = std::pow(10.0f, std::floor(std::log10(rough)));
  float step = power * 10;
  for (float factor : {1.0f, 2.0f, 5.0f})
    if (power * factor >= rough) {
      step = power * factor;
      break;
    }
  step = std::max(step, leastStep);
  yMin = std::floor(low / step) * step;
  yMax = std::ceil(high / step) * step;
  if (yMax <= yMin) yMax = yMin + step;
  yTicks.clear();
  for (float v = yMin; v <= yMax + step / 2; v += step)
    yTicks.push_back({v, label(v)});
}

void Chart::dump(Json& out) const {
  Json lines = Json::array();
  for (const Series& s : series) {
    Json values = Json::array();
    for (float v : s.values)
      values.push_back(std::isfinite(v) ? Json(v) : Json(nullptr));
    lines.push_back({{"name", s.name}, {"values", std::move(values)}});
  }
  Json ticks = Json::array();
  for (const Tick& t : yTicks)
    ticks.push_back(t.label);
  out = {{"kind", kind == Kind::Line ? "line" : "bars"},
         {"series", std::move(lines)},
         {"pointLabels", pointLabels},
         {"yMin", yMin},
         {"yMax", yMax},
         {"yTicks", std::move(ticks)},
         {"empty", empty()},
         {"visiblePoints", visiblePoints},
         {"firstVisible", firstVisible},
         {"emptyText", emptyText}};
}

}  // namespace engine
