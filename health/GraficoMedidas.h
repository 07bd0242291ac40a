#pragma once

#include <string>

#include "platform/engine/Chart.h"
#include "platform/engine/Component.h"

class GerenciadorMedidas;
class GerenciadorAguaCafe;

// The "Gráfico" panel: the diary's history of the shown kind as a line chart (blood pressure as
// its systolic and diastolic lines), or the counter's last fourteen days as bars. It follows the
// screen's history list, so it changes when a save or an erase changes the list.
class GraficoMedidas : public engine::ComponentOf<GraficoMedidas> {
 public:
  static constexpr std::string_view kTypeName = "GraficoMedidas";
  static constexpr int kPontosVisiveis = 30;
  static constexpr int kDiasContador = 14;

  // One of the two screens.
  GerenciadorMedidas* diario = nullptr;
  GerenciadorAguaCafe* contador = nullptr;
  engine::Chart* grafico = nullptr;

  void update() override;
  // The chart's buttons: the previous and the next thirty entries.
  void btAnteriores();
  void btRecentes();

 private:
  void preencheDiario();
  void preencheContador();
  std::string chave_;
};
