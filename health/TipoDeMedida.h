#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "health/ClassificacaoMedida.h"
#include "health/LeituraMedida.h"

// One kind of measurement and everything the app does differently for it: its file in the data
// folder, the screen that keeps it and the menu button that opens it, its picture, texts, unit,
// slider ranges, chart lines, guideline and clinical code. A kind is one row of the table in
// TipoDeMedida.cpp; adding one is a value of LeituraMedida::Tipo, a row, its picture and its
// tests.
//
//   const TipoDeMedida* peso = TipoDeMedida::da(TipoDeMedida::Tela::Diario, 3);
//   peso->diario.titulo;  // "Peso"
struct TipoDeMedida {
  // The screen that keeps a kind; a kind's position there is the value its menu button passes.
  enum class Tela { Diario, Contador };

  struct Faixa {
    float minimo = 0;
    float maximo = 0;
    float inicial = 0;
  };

  struct Diario {
    // Shown in place of the value until a slider moves.
    const char* titulo = nullptr;
    // What the first slider sets.
    const char* legenda = nullptr;
    Faixa faixa{};
    // The second slider of a pair; it sets the value written first ("120" of "120/80").
    Faixa faixa2{};
    // The font size of the value and of the history's rows; 0 keeps the screen's own.
    int fonte = 0;
  };

  // The captions of the counter's buttons that add and take away one.
  struct Contador {
    const char* mais = nullptr;
    const char* menos = nullptr;
  };

  struct Codigo {
    const char* sistema = nullptr;
    const char* codigo = nullptr;
    const char* nome = nullptr;
  };

  // How the kind reaches a doctor: its name and unit in the CSV and, when it has a UCUM unit, an
  // Observation in the clinical record coded by LOINC.
  struct Exportacao {
    const char* nome = nullptr;
    const char* unidade = nullptr;
    Codigo loinc{};
    const char* ucum = nullptr;
    const char* categoria = nullptr;
    // A broader code the reading also carries, for a record that knows only that one.
    Codigo loincGeral{};
    // What the clinical record says of every reading beyond its value and time.
    const char* nota = nullptr;
    // The codes of a pair's two values, the first written first.
    std::array<Codigo, 2> componentes{};
  };

  using Classe = std::optional<ClassificacaoMedida::Categoria> (*)(
      const LeituraMedida::Valor&, const ClassificacaoMedida::Contexto&);

  LeituraMedida::Tipo tipo;
  // In the data folder, with its leading slash.
  const char* arquivo;
  Tela tela;
  int posicao;
  // The menu's button: its name and caption.
  const char* botao;
  const char* rotulo;
  // The resource path of the picture the screen shows for the kind.
  const char* ilustracao;
  // After a value on the screen, with its leading space.
  const char* unidade;
  LeituraMedida::Escrita escrita = LeituraMedida::Escrita::Inteiro;
  // The chart's line of the first value and, for a pair, of the second.
  const char* serie = nullptr;
  const char* serie2 = nullptr;
  Diario diario{};
  Contador contador{};
  Exportacao exportacao{};
  // What a value means by the kind's guideline; none for a kind without categories.
  Classe classe = nullptr;
  // The guideline classes a body-mass index, so the kind has no class until a height is known.
  bool pedeAltura = false;
  // The guideline's cut-offs depend on when the reading was taken, which the files do not keep:
  // only a value set now, with its moment, has a class.
  bool pedeMomento = false;

  // Every kind, in the order the settings screen erases their files.
  static std::span<const TipoDeMedida> todas();
  // Every kind as the menu lists them: the diary's, then the counter's, each by position.
  static std::vector<const TipoDeMedida*> emOrdem();
  static const TipoDeMedida* de(LeituraMedida::Tipo tipo);
  // Nothing when the screen keeps no kind at that position.
  static const TipoDeMedida* da(Tela tela, int posicao);
};
