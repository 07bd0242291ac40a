/*
 * Lays a chart out in a box and queues it as filled quads and text. paint() sets margins aside for
 * the labels, picks the run of points to show and puts both in a Plot, which turns point numbers
 * and values into screen positions. Grid, series and point labels all go through that Plot, so
 * they line up. Sizes are in reference pixels times scale, and the missing glyph counts of the
 * text drawers add up to paint()'s result.
 */
#include "platform/render/ChartPainter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace render {

namespace {

constexpr engine::Color kCard = {1, 1, 1, 1};
constexpr engine::Color kGrid = {0.86f, 0.88f, 0.90f, 1};
// #4a5560 on white: 7.4:1.
constexpr engine::Color kText = {0.29f, 0.33f, 0.38f, 1};

// The points from first to first + points - 1 of the chart across the plot's area.
struct Plot {
  Rect area;
  float yMin;
  float yMax;
  std::size_t first;
  std::size_t points;

  bool shown(std::size_t i) const { return i >= first && i < first + points; }
  float slot() const { return area.width / static_cast<float>(std::max<std::size_t>(points, 1)); }
  // The half puts a point in the middle of its slot: with area.x 100, slots 100 wide and first 3,
  // point 3 lies at 150.
  float x(std::size_t i) const {
    return area.x + slot() * (static_cast<float>(i) - static_cast<float>(first) + 0.5f);
  }
  // Screen y grows downwards, so larger values lie nearer the top. Values outside the range are
  // held at the edge. yMax must be above yMin, which paint() ensures, or this divides by zero.
  float y(float value) const {
    const float t = (value - yMin) / (yMax - yMin);
    return area.bottom() - std::clamp(t, 0.0f, 1.0f) * area.height;
  }
};

// Each label drawer returns how many of its characters the font has no glyph for.
int texto(Painter& painter, const Rect& box, std::string_view conteudo, const TextStyle& style,
          VerticalAlign align) {
  return painter.text(box, conteudo, style, align).missingGlyphs;
}

// Sizes in points, as a label's: about 2.2 reference pixels each, so that the chart's words read
// as large as the captions around it.
TextStyle estilo(float fontSize, float scale, TextAlign align) {
  TextStyle style;
  style.fontSize = fontSize * 2.2f;
  style.scale = scale;
  style.color = kText;
  style.align = align;
  return style;
}

void segmento(QuadBatch& batch, float x0, float y0, float x1, float y1, float espessura,
              engine::Color cor) {
  const float dx = x1 - x0;
  const float dy = y1 - y0;
  const float comprimento = std::hypot(dx, dy);
  QuadBatch::Quad quad;
  // The bar is laid level around the segment's midpoint and then turned: from (0, 0) to (30, 40)
  // it is 50 long and starts at x = -10.
  quad.rect = {(x0 + x1 - comprimento) / 2, (y0 + y1 - espessura) / 2, comprimento, espessura};
  quad.color = cor;
  quad.radius = espessura / 2;
  // dy is negated because screen y grows downwards: a line rising to the right at equal steps
  // gives 45 degrees.
  quad.rotation = std::atan2(-dy, dx) * 180.0f / std::numbers::pi_v<float>;
  batch.add(quad);
}

int grade(Painter& painter, const engine::Chart& chart, const Plot& plot, float scale) {
  int faltam = 0;
  for (const auto& tick : chart.yTicks) {
    const float y = plot.y(tick.value);
    painter.batch().fill({plot.area.x, y - scale, plot.area.width, 2 * scale}, kGrid);
    faltam += texto(painter, {plot.area.x - 130 * scale, y - 28 * scale, 120 * scale, 56 * scale},
                    tick.label, estilo(14, scale, TextAlign::Right), VerticalAlign::Middle);
  }
  return faltam;
}

int rotulos(Painter& painter, const engine::Chart& chart, const Plot& plot, float scale) {
  const float largura = 150 * scale;
  // Labels are thinned so that their boxes do not overlap: 150 wide over slots of 60 gives 2.5, so
  // every third point is named.
  const auto passo = static_cast<std::size_t>(std::max(1.0f, std::ceil(largura / plot.slot())));
  int faltam = 0;
  for (std::size_t i = plot.first; i < chart.pointLabels.size() && plot.shown(i); i += passo)
    faltam += texto(painter,
                    {plot.x(i) - largura / 2, plot.area.bottom() + 8 * scale, largura, 56 * scale},
                    chart.pointLabels[i], estilo(13, scale, TextAlign::Center), VerticalAlign::Top);
  return faltam;
}

// A value that is not finite breaks the line instead of being bridged: 1, 2, NaN, 4 gives one
// segment and three dots.
void linhas(QuadBatch& batch, const engine::Chart::Series& serie, const Plot& plot, float scale) {
  bool anterior = false;
  float px = 0;
  float py = 0;
  for (std::size_t i = plot.first; i < serie.values.size() && plot.shown(i); ++i) {
    const float v = serie.values[i];
    if (!std::isfinite(v)) {
      anterior = false;
      continue;
    }
    const float x = plot.x(i);
    const float y = plot.y(v);
    if (anterior) segmento(batch, px, py, x, y, 5 * scale, serie.color);
    anterior = true;
    px = x;
    py = y;
  }
  const float ponto = 14 * scale;
  // The dots get their own pass after the segments, and a point alone between two gaps still
  // shows.
  for (std::size_t i = plot.first; i < serie.values.size() && plot.shown(i); ++i)
    if (std::isfinite(serie.values[i]))
      batch.fill({plot.x(i) - ponto / 2, plot.y(serie.values[i]) - ponto / 2, ponto, ponto},
                 serie.color, ponto / 2);
}

void barras(QuadBatch& batch, const engine::Chart::Series& serie, const Plot& plot, float scale) {
  const float largura = plot.slot() * 0.6f;
  // Bars stand on zero, or on the bottom of the range when that is above zero.
  const float base = plot.y(std::max(plot.yMin, 0.0f));
  for (std::size_t i = plot.first; i < serie.values.size() && plot.shown(i); ++i) {
    const float v = serie.values[i];
    if (!std::isfinite(v)) continue;
    const float topo = plot.y(v);
    // The minimum height keeps a bar visible when its value equals the base.
    batch.fill({plot.x(i) - largura / 2, topo, largura, std::max(base - topo, 2 * scale)},
               serie.color, std::min(8 * scale, largura / 2));
  }
}

int legenda(Painter& painter, const engine::Chart& chart, const Rect& box, float scale) {
  if (chart.series.size() < 2) return 0;
  int faltam = 0;
  float x = box.right() - 24 * scale;
  // Entries are placed from the right edge leftwards, so going through the series backwards makes
  // them read in order from left to right.
  for (auto serie = chart.series.rbegin(); serie != chart.series.rend(); ++serie) {
    const float largura = 260 * scale;
    x -= largura;
    painter.batch().fill({x, box.y + 26 * scale, 22 * scale, 22 * scale}, serie->color, 6 * scale);
    faltam += texto(painter, {x + 30 * scale, box.y + 10 * scale, largura - 36 * scale, 56 * scale},
                    serie->name, estilo(14, scale, TextAlign::Left), VerticalAlign::Middle);
  }
  return faltam;
}

}  // namespace

int ChartPainter::paint(Painter& painter, const engine::Chart& chart, const Rect& box,
                        float scale) {
  painter.batch().fill(box, kCard, 24 * scale);
  if (chart.empty()) {
    return texto(painter, box.inset(24 * scale), chart.emptyText,
                 estilo(16, scale, TextAlign::Center), VerticalAlign::Middle);
  }
  const int total = chart.pointCount();
  // A visiblePoints of zero or less shows all points.
  const int visiveis = chart.visiblePoints > 0 ? std::min(chart.visiblePoints, total) : total;
  // The window stays full at the end: with 10 points, 4 visible and firstVisible 9, it starts at
  // 6.
  const int primeiro = std::clamp(chart.firstVisible, 0, std::max(0, total - visiveis));
  // The taller margin holds the legend's row, which legenda() draws only for two or more series.
  const float topo = chart.series.size() > 1 ? 72 * scale : 28 * scale;
  // The left margin of 150 holds the value labels, which start 130 left of the plot; the 80 below
  // hold the point labels.
  const Rect area{box.x + 150 * scale, box.y + topo, box.width - 180 * scale,
                  box.height - topo - 80 * scale};
  if (area.width <= 0 || area.height <= 0) return 0;
  // A flat range is widened by 1 so that Plot::y() can divide by it.
  const Plot plot{area, chart.yMin, chart.yMax > chart.yMin ? chart.yMax : chart.yMin + 1,
                  static_cast<std::size_t>(primeiro), static_cast<std::size_t>(visiveis)};
  int faltam = grade(painter, chart, plot, scale);
  for (const auto& serie : chart.series) {
    if (chart.kind == engine::Chart::Kind::Bars)
      barras(painter.batch(), serie, plot, scale);
    else
      linhas(painter.batch(), serie, plot, scale);
  }
  faltam += rotulos(painter, chart, plot, scale);
  return faltam + legenda(painter, chart, box, scale);
}

}  // namespace render
