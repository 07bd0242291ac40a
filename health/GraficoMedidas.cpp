/*
 * Draws the history that the attached screen last listed: dated values as lines for the diary, one
 * bar per day for the counter. Each update builds a key from the kind and the listed entries and
 * compares it with chave_, so the chart is refilled only when the key changes. Both fills share
 * chave_ and grafico, so an object should have just one of diario and contador set. The screen's
 * gameData2 is read and never changed here.
 */
#include "health/GraficoMedidas.h"

#include <cmath>
#include <limits>
#include <map>

#include "health/FormatoRegional.h"
#include "health/GerenciadorAguaCafe.h"
#include "health/GerenciadorMedidas.h"
#include "health/LeituraMedida.h"
#include "health/TipoDeMedida.h"
#include "platform/engine/Engine.h"

namespace {

// Marks a day without a usable entry, which keeps it distinct from a recorded count of 0.
constexpr float kSemValor = std::numeric_limits<float>::quiet_NaN();
constexpr engine::Color kSistolica = {0.75f, 0.16f, 0.20f, 1};
constexpr engine::Color kDiastolica = {0.10f, 0.36f, 0.69f, 1};
constexpr engine::Color kValor = {0.0f, 0.45f, 0.42f, 1};

// The history a screen listed last; nothing once an erase has emptied its list.
const std::vector<ActData>* listado(const GameData& lido, const engine::SceneObject* contentH) {
  if (!contentH || contentH->childCount() == 0 || !lido.data) return nullptr;
  // Points into the screen's own gameData2, so use it within the same update and do not store it.
  return &*lido.data;
}

// Kind 3 with 12 entries gives "3|12|" plus the last entry's date and value; with none it gives
// "3|0". Appending an entry changes the size, and a new count in the last entry changes the value,
// so either one triggers a redraw.
std::string chaveDe(const std::vector<ActData>* entradas, int tipo) {
  if (!entradas || entradas->empty()) return std::to_string(tipo) + "|0";
  return std::to_string(tipo) + "|" + std::to_string(entradas->size()) + "|" +
         entradas->back().datahora + "|" + entradas->back().medida;
}

}  // namespace

void GraficoMedidas::update() {
  if (!grafico) return;
  if (diario) preencheDiario();
  if (contador) preencheContador();
}

void GraficoMedidas::preencheDiario() {
  const int tipo = GerenciadorMedidas::tipoParamscene;
  const auto* entradas = listado(diario->gameData2, diario->contentH);
  const std::string chave = chaveDe(entradas, tipo);
  // chave_ starts empty and a key never is, so the first update always fills the chart.
  if (chave == chave_) return;
  chave_ = chave;

  FormatoRegional formato(engine().locale());
  const FormatoRegional::DiaMes diaMes(formato);
  engine::Chart& g = *grafico;
  g.kind = engine::Chart::Kind::Line;
  g.visiblePoints = kPontosVisiveis;
  g.emptyText = "Nenhuma medida registrada ainda.";
  const TipoDeMedida* especie = TipoDeMedida::da(TipoDeMedida::Tela::Diario, tipo);
  const bool par = especie && especie->escrita == LeituraMedida::Escrita::Par;
  // Series 0 takes the number before the slash and series 1 the one after it; the loop below
  // relies on this order.
  g.series = {{especie ? especie->serie : "", par ? kSistolica : kValor, {}}};
  if (par) g.series.push_back({especie->serie2, kDiastolica, {}});
  g.pointLabels.clear();
  if (entradas && especie) {
    for (const ActData& entrada : *entradas) {
      auto valor = LeituraMedida::valor(especie->tipo, entrada.medida);
      auto quando = LeituraMedida::momento(entrada.datahora);
      // An entry with an unreadable value or date is skipped whole, so the values and pointLabels
      // keep the same length.
      if (!valor || !quando) continue;
      g.series[0].values.push_back(static_cast<float>(valor->primeiro));
      // For a pair kind, LeituraMedida::valor succeeds only with both numbers present, so segundo
      // holds a value here.
      if (par) g.series[1].values.push_back(static_cast<float>(*valor->segundo));
      g.pointLabels.push_back(diaMes(quando->dia, quando->mes));
    }
  }
  g.fitValueAxis(false, [&formato](float v) { return formato.ateDuasDecimais(v); });
  g.scrollToEnd();
}

void GraficoMedidas::btAnteriores() {
  // Moves by one full window, 30 points for the diary or 14 for the counter; negative goes towards
  // older entries.
  if (grafico) grafico->scrollBy(-grafico->visiblePoints);
}

void GraficoMedidas::btRecentes() {
  if (grafico) grafico->scrollBy(grafico->visiblePoints);
}

void GraficoMedidas::preencheContador() {
  const auto* entradas = listado(contador->gameData2, contador->contentH);
  FormatoRegional formato(engine().locale());
  // Cuts the local time down to midnight: 100000 s becomes 86400. It is also part of the key, so
  // the window moves on at midnight even if the list stays the same.
  const double hoje = std::floor(engine().clock().localNow() / 86400) * 86400;
  const std::string chave =
      chaveDe(entradas, GerenciadorAguaCafe::tipoParamscene) + "|" + std::to_string(hoje);
  if (chave == chave_) return;
  chave_ = chave;

  const FormatoRegional::DiaMes diaMes(formato);
  engine::Chart& g = *grafico;
  g.kind = engine::Chart::Kind::Bars;
  g.visiblePoints = kDiasContador;
  g.emptyText = "Nenhum registro nos últimos 14 dias.";
  // With no counter at that position, the empty chart keeps the first counter's name.
  const TipoDeMedida* especie =
      TipoDeMedida::da(TipoDeMedida::Tela::Contador, GerenciadorAguaCafe::tipoParamscene);
  // The series name is read next without a null check, so position 0 must exist.
  if (!especie) especie = TipoDeMedida::da(TipoDeMedida::Tela::Contador, 0);
  g.series = {{especie->serie, kValor, {}}};
  g.pointLabels.clear();
  std::map<double, float> porDia;
  if (entradas)
    for (const ActData& entrada : *entradas) {
      // A date without a time becomes midnight in seconds, a whole number that a double holds
      // exactly, so the lookup below can match it. A later entry for the same date replaces the
      // earlier one, in line with indiceDoDia, which picks the last.
      auto data = LeituraMedida::momento(entrada.datahora);
      auto conta = LeituraMedida::valor(especie->tipo, entrada.medida);
      if (data && conta)
        porDia[LeituraMedida::segundosLocais(*data)] = static_cast<float>(conta->primeiro);
    }
  // Runs from 13 days ago to today, oldest first, and adds a point even for a day without an
  // entry, so the bars stay one day apart.
  for (int dia = kDiasContador - 1; dia >= 0; --dia) {
    const double quando = hoje - dia * 86400.0;
    auto achado = porDia.find(quando);
    g.series[0].values.push_back(achado == porDia.end() ? kSemValor : achado->second);
    const LeituraMedida::Momento data = LeituraMedida::deSegundosLocais(quando);
    g.pointLabels.push_back(diaMes(data.dia, data.mes));
  }
  // Glasses and cups are counted whole: no tick between two counts.
  g.fitValueAxis(
      true, [&formato](float v) { return formato.ateDuasDecimais(v); }, 1);
}
