#include "health/TipoDeMedida.h"

#include <algorithm>
#include <utility>

namespace {

using Tipo = LeituraMedida::Tipo;
using Escrita = LeituraMedida::Escrita;
using Tela = TipoDeMedida::Tela;
using Categoria = std::optional<ClassificacaoMedida::Categoria>;
using Contexto = ClassificacaoMedida::Contexto;

constexpr const char* kLoinc = "http://loinc.org";

constexpr TipoDeMedida kEspecies[] = {
    {.tipo = Tipo::Batimentos,
     .arquivo = "/databatimentos.json",
     .tela = Tela::Diario,
     .posicao = 1,
     .botao = "btBatimentosCardiacos",
     .rotulo = "Batimentos cardíacos",
     .ilustracao = "Medidas/Batimentos",
     .unidade = " bpm",
     .serie = "Batimentos",
     .diario = {.titulo = "Batimentos", .legenda = "Batimentos por minuto", .faixa = {50, 200, 80}},
     .exportacao = {.nome = "frequência cardíaca",
                    .unidade = "bpm",
                    .loinc = {kLoinc, "8867-4", "Heart rate"},
                    .ucum = "/min",
                    .categoria = "vital-signs"},
     .classe = [](const LeituraMedida::Valor& v, const Contexto&) -> Categoria {
       return ClassificacaoMedida::batimentosRepouso(v.primeiro);
     }},
    {.tipo = Tipo::Glicose,
     .arquivo = "/dataclicose.json",
     .tela = Tela::Diario,
     .posicao = 2,
     .botao = "btGlicose",
     .rotulo = "Glicose",
     .ilustracao = "Medidas/Glicose",
     .unidade = " mg/dL",
     .serie = "Glicose",
     .diario = {.titulo = "Glicose", .legenda = "Glicose no sangue", .faixa = {20, 515, 100}},
     .exportacao = {.nome = "glicose",
                    .unidade = "mg/dL",
                    // The diary keeps what a person measures at home: a meter's drop of
                    // capillary blood, not a laboratory's sample.
                    .loinc = {kLoinc, "41653-7",
                              "Glucose [Mass/volume] in Capillary blood by Glucometer"},
                    .ucum = "mg/dL",
                    .categoria = "laboratory",
                    .loincGeral = {kLoinc, "2339-0", "Glucose [Mass/volume] in Blood"},
                    // The screen asks the moment only to class the reading now; the files
                    // keep no moment, so the record must not let a fasting cut-off be read in.
                    .nota = "Medida em casa pela própria pessoa, com glicosímetro. O momento da "
                            "medida em relação às refeições (jejum, antes ou 2 h após uma "
                            "refeição, aleatória) não foi registrado."},
     .classe = [](const LeituraMedida::Valor& v, const Contexto& c) -> Categoria {
       if (!c.momento) return std::nullopt;
       return ClassificacaoMedida::glicose(*c.momento, v.primeiro);
     },
     .pedeMomento = true},
    {.tipo = Tipo::Peso,
     .arquivo = "/datapeso.json",
     .tela = Tela::Diario,
     .posicao = 3,
     .botao = "btPeso",
     .rotulo = "Peso",
     .ilustracao = "Medidas/Peso",
     .unidade = " kg",
     .escrita = Escrita::Decimal,
     .serie = "Peso",
     .diario = {.titulo = "Peso", .legenda = "Peso do corpo", .faixa = {20, 250, 100}},
     .exportacao = {.nome = "peso",
                    .unidade = "kg",
                    .loinc = {kLoinc, "29463-7", "Body weight"},
                    .ucum = "kg",
                    .categoria = "vital-signs"},
     .classe = [](const LeituraMedida::Valor& v, const Contexto& c) -> Categoria {
       if (c.alturaCm <= 0) return std::nullopt;
       const double metros = c.alturaCm / 100.0;
       return ClassificacaoMedida::imc(v.primeiro / (metros * metros));
     },
     .pedeAltura = true},
    {.tipo = Tipo::Pressao,
     .arquivo = "/datapressao.json",
     .tela = Tela::Diario,
     .posicao = 0,
     .botao = "btPressao",
     .rotulo = "Pressão arterial",
     .ilustracao = "Medidas/Pressao",
     .unidade = " mmHg",
     .escrita = Escrita::Par,
     .serie = "Sistólica",
     .serie2 = "Diastólica",
     .diario = {.titulo = "Pressão",
                .legenda = "Pressão diastólica (a menor)",
                .faixa = {0, 131, 80},
                .faixa2 = {94, 300, 120},
                .fonte = 16},
     .exportacao = {.nome = "pressão arterial",
                    .unidade = "mmHg",
                    .loinc = {kLoinc, "85354-9", "Blood pressure panel with all children optional"},
                    .ucum = "mm[Hg]",
                    .categoria = "vital-signs",
                    .componentes = {{{kLoinc, "8480-6", "Systolic blood pressure"},
                                     {kLoinc, "8462-4", "Diastolic blood pressure"}}}},
     // The diary's readings are taken at home.
     .classe = [](const LeituraMedida::Valor& v, const Contexto&) -> Categoria {
       if (!v.segundo) return std::nullopt;
       return ClassificacaoMedida::pressaoEmCasa(v.primeiro, *v.segundo);
     }},
    {.tipo = Tipo::Agua,
     .arquivo = "/dataagua.json",
     .tela = Tela::Contador,
     .posicao = 0,
     .botao = "btAgua",
     .rotulo = "Água",
     .ilustracao = "AguaCafe/Agua",
     .unidade = " Copos",
     .serie = "Água",
     .contador = {"Adicionar um copo", "Retirar um copo"},
     .exportacao = {.nome = "água", .unidade = "copos"}},
    {.tipo = Tipo::Cafe,
     .arquivo = "/datacafe.json",
     .tela = Tela::Contador,
     .posicao = 1,
     .botao = "btCafe",
     .rotulo = "Café",
     .ilustracao = "AguaCafe/Cafe",
     .unidade = " Xícaras",
     .serie = "Café",
     .contador = {"Adicionar uma xícara", "Retirar uma xícara"},
     .exportacao = {.nome = "café", .unidade = "xícaras"}},
};

}  // namespace

std::span<const TipoDeMedida> TipoDeMedida::todas() {
  return kEspecies;
}

std::vector<const TipoDeMedida*> TipoDeMedida::emOrdem() {
  std::vector<const TipoDeMedida*> ordem;
  for (const TipoDeMedida& e : kEspecies)
    ordem.push_back(&e);
  std::sort(ordem.begin(), ordem.end(), [](const TipoDeMedida* a, const TipoDeMedida* b) {
    return std::pair(a->tela, a->posicao) < std::pair(b->tela, b->posicao);
  });
  return ordem;
}

const TipoDeMedida* TipoDeMedida::de(LeituraMedida::Tipo tipo) {
  for (const TipoDeMedida& e : kEspecies)
    if (e.tipo == tipo) return &e;
  return nullptr;
}

const TipoDeMedida* TipoDeMedida::da(Tela tela, int posicao) {
  for (const TipoDeMedida& e : kEspecies)
    if (e.tela == tela && e.posicao == posicao) return &e;
  return nullptr;
}
