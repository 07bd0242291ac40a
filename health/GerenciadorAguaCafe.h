#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "health/GameData.h"
#include "health/ListaHistorico.h"
#include "health/TelaDoDiario.h"
#include "platform/engine/Component.h"
#include "platform/engine/Label.h"
#include "platform/engine/Result.h"
#include "platform/engine/SceneObject.h"

// The water and coffee counter: today's count of glasses or cups, kept as one entry per day in
// the kind's file and listed newest day first. Also owns three of the shared values: which
// counter to show, and the selected pre-attendance topic and answer path.
class GerenciadorAguaCafe : public TelaDoDiario<GerenciadorAguaCafe> {
 public:
  static constexpr std::string_view kTypeName = "GerenciadorAguaCafe";
  static std::int32_t tipoParamscene;
  static std::string idPreatendimento;
  static std::string idPreatendimentoDt;

  static constexpr int kMaximo = 99;

  std::string unidade;
  std::vector<engine::SceneObject*> imagensMap;
  engine::Label* tx_valor = nullptr;
  // The captions of the buttons that add and take away one (optional): a glass or a cup.
  engine::Label* txMais = nullptr;
  engine::Label* txMenos = nullptr;

  void start() override;
  void update() override;
  void dump(engine::Json& out) const override;

  void btGravar(int valor);
  void apagarXml();
  void btVoltar();
  void quantidadeAtual();

  engine::Result<GameData> loadGameDataObj();

  // The position of the last entry dated today, or -1.
  static int indiceDoDia(const GameData& documento, const std::string& hoje);

  ListaHistorico::Linhas linhas() const;

 private:
  std::string hoje() const;
  void mostra(const std::string& texto);
  enum class Leitura { Lido, Ilegivel, Falhou };
  // Reads the working document; an unreadable one leaves it fresh and empty.
  Leitura leDocumento();
  // Copies the file's bytes beside it under the first free copy name (PastaDeDados).
  engine::Result<void> guardaIlegivel(const std::filesystem::path& arquivo);
  std::filesystem::path copiaLivre() const;
  // Applies the press to the working document; false when the count would leave its bounds.
  bool conta(int valor);
};
