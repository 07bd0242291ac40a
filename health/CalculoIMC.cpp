/*
 * Turns a typed weight and height into a body-mass index, writes it with an assessment and sweeps
 * a needle to it. CalculaIMC checks the references and text lengths, calcula parses the texts and
 * publishes the result, and avalia adds colour and sentence. The needle is driven separately:
 * calcula sets ANGULO_MAX and puts valorImc back to 0, and later update calls raise valorImc until
 * the needle arrives.
 */
#include "health/CalculoIMC.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "health/FormatoRegional.h"
#include "platform/engine/Engine.h"

namespace {

// Counted in characters, spaces and sign included. It also keeps the parsed numbers at 9999 or
// less.
constexpr std::size_t kMaximoCaracteres = 4;
constexpr float kVelocidade = 30;

// One class of the index. The bound is exclusive and the rows rise, so the first row whose bound
// lies above the index applies: 18.5 itself belongs to the second row.
struct Faixa {
  double abaixoDe;
  const char* registro;
  engine::Color cor;
  const char* frase;
};

// The sentences carry the two characters backslash and n, turned into a line break on display.
constexpr std::array<Faixa, 4> kFaixas = {{
    {18.5, "-> F Abaixo do Normal", {0, 0, 1, 1}, "\\nVocê está abaixo do peso ideal"},
    {25, "-> F Normal", {0, 1, 0, 1}, "\\nVocê está dentro do peso ideal"},
    {30, "-> F Escesso de peso", {1, 0, 1, 1}, "\\nVocê está um pouco acima do peso ideal"},
    {std::numeric_limits<double>::infinity(),
     "-> F Obeso",
     {1, 0, 0, 1},
     "\\nVocê está muito acima do peso ideal"},
}};

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx), so "é", two bytes long,
// counts once.
std::size_t caracteres(const std::string& texto) {
  std::size_t total = 0;
  for (unsigned char c : texto)
    total += (c & 0xC0) != 0x80;
  return total;
}

// A whole number with an optional sign and surrounding spaces; no decimal separator.
std::optional<int> inteiro(std::string_view texto) {
  auto inicio = texto.find_first_not_of(' ');
  if (inicio == std::string_view::npos) return std::nullopt;
  texto = texto.substr(inicio, texto.find_last_not_of(' ') - inicio + 1);
  // from_chars accepts a minus sign but no plus, so the plus is taken off first.
  if (texto.front() == '+') texto.remove_prefix(1);
  int valor = 0;
  auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
  // The whole text must be consumed: "72,5" stops at the comma and is refused, as is a lone "+".
  if (texto.empty() || erro != std::errc{} || fim != texto.data() + texto.size())
    return std::nullopt;
  return valor;
}

std::string substituiQuebras(std::string texto) {
  for (auto pos = texto.find("\\n"); pos != std::string::npos; pos = texto.find("\\n", pos + 1))
    texto.replace(pos, 2, "\n");
  return texto;
}

}  // namespace

int CalculoIMC::alturaInformada = 0;

void CalculoIMC::awake() {
  valorImcMaximo = 31;
  valorImc = 0;
}

double CalculoIMC::arredonda(double valor) {
  return std::nearbyint(valor * 100) / 100;
}

// Linear from ANGULO_MIN at valorImc 0 to ANGULO_MAX at valorImcMaximo. valorImc is the progress
// of the sweep, not the index; valorImcMaximo is the divisor and must not be 0.
float CalculoIMC::GetRotacaoIMC() const {
  return ANGULO_MIN - (ANGULO_MIN - ANGULO_MAX) * (valorImc / valorImcMaximo);
}

void CalculoIMC::CalculaIMC() {
  if (!peso || !altura || !resultado) {
    engine().log().error("CalculoIMC: weight, height or result label not set");
    return;
  }
  if (caracteres(peso->text()) > kMaximoCaracteres ||
      caracteres(altura->text()) > kMaximoCaracteres) {
    resultado->setText("Erro ao calcular o seu IMC");
    return;
  }
  if (!calcula(peso->text(), altura->text())) resultado->setText("Erro ao calcular o seu IMC!");
}

bool CalculoIMC::calcula(const std::string& textoPeso, const std::string& textoAltura) {
  auto kg = inteiro(textoPeso);
  auto cm = inteiro(textoAltura);
  // Nobody weighs or measures nothing: refusing it keeps the index finite.
  if (!kg || !cm || *kg <= 0 || *cm <= 0) return false;
  const double metros = *cm / 100.0;
  const double quadrado = metros * metros;
  // 70 kg and 175 cm give 70 / 3.0625 = 22.857, rounded to 22.86.
  const double imc = arredonda(*kg / quadrado);
  // Stored only once both inputs are accepted, so a refused entry leaves the earlier height in
  // place.
  alturaInformada = *cm;
  const FormatoRegional formato(engine().locale());
  engine().log().info(formato.curto(imc) + " " + std::to_string(*kg) + " " +
                      formato.curto(quadrado));
  resultado->setText("Seu IMC é de: " + formato.ateDuasDecimais(imc));
  // Each index point takes 3.6 degrees off 180: 22.86 gives about 97.7, and 50 gives 0.
  ANGULO_MAX = static_cast<float>(180 - (imc / 100 * 2 * 180));
  valorImc = 0;
  engine().log().info(formato.curto(FormatoRegional::comoDecimal(ANGULO_MAX)));
  // Must follow the setText above, because avalia appends its sentence to the label's current
  // text.
  avalia(imc);
  return true;
}

// Without a Gender of 0 or 1 the label keeps the bare index and its previous colour. Both values
// use the same table.
void CalculoIMC::avalia(double imc) {
  if (!Gender || (Gender->value() != 0 && Gender->value() != 1)) return;
  for (const Faixa& faixa : kFaixas) {
    // The index arrives already rounded, so 24.996 is compared as 25 and falls into the third row.
    if (imc >= faixa.abaixoDe) continue;
    engine().log().info(faixa.registro);
    resultado->color = faixa.cor;
    resultado->setText(substituiQuebras(resultado->text() + faixa.frase));
    return;
  }
}

void CalculoIMC::update() {
  if (!setaTransform) return;
  if (ANGULO_MAX >= ANGULO_MIN) ANGULO_MAX = ANGULO_MIN;
  // Scaled by the frame time, so the sweep's speed does not depend on the frame rate. Progress
  // runs from 0 to valorImcMaximo for every result, so a larger index turns the needle faster, not
  // longer.
  valorImc += kVelocidade * static_cast<float>(engine().clock().deltaTime());
  if (valorImc > valorImcMaximo) valorImc = valorImcMaximo;
  setaTransform->localEuler = {0, 0, GetRotacaoIMC()};
}

void CalculoIMC::dump(engine::Json& out) const {
  out = {{"ANGULO_MIN", FormatoRegional::comoDecimal(ANGULO_MIN)},
         {"ANGULO_MAX", FormatoRegional::comoDecimal(ANGULO_MAX)},
         {"valorImcMaximo", FormatoRegional::comoDecimal(valorImcMaximo)},
         {"valorImc", FormatoRegional::comoDecimal(valorImc)}};
}
