#include "characters/FalaSpcetro.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/Picking.h"

namespace {

constexpr FalaSpcetro::Rosto kRostos[] = {
    {&FalaSpcetro::idle, "idle"},
    {&FalaSpcetro::idlePiscaMeio, "idlePiscaMeio"},
    {&FalaSpcetro::idlePisca, "idlePisca"},
    {&FalaSpcetro::falaA, "falaA"},
    {&FalaSpcetro::falaAPisca, "falaAPisca"},
    {&FalaSpcetro::falaE, "falaE"},
    {&FalaSpcetro::falaFV, "falaFV"},
    {&FalaSpcetro::falaFVPisca, "falaFVPisca"},
    {&FalaSpcetro::falaLN, "falaLN"},
    {&FalaSpcetro::falaMBP, "falaMBP"},
    {&FalaSpcetro::falaO, "falaO"},
    {&FalaSpcetro::falaTS, "falaTS"},
    {&FalaSpcetro::falaTSPisca, "falaTSPisca"},
    {&FalaSpcetro::falaUQ, "falaUQ"},
    {&FalaSpcetro::falaWR, "falaWR"},
};

}  // namespace

std::span<const FalaSpcetro::Rosto> FalaSpcetro::rostos() {
  return kRostos;
}

// Registered here rather than at construction so that copies of the object get their own.
void FalaSpcetro::awake() {
  registerTimedMethod("desativaVideo", [this] { desativaVideo(); });
  registerTimedMethod("canecalaFala", [this] { canecalaFala(); });
}

int FalaSpcetro::nivel(float magnitude) {
  float produto = magnitude * 2000.0f;
  if (!std::isfinite(produto)) return 0;
  if (produto >= static_cast<float>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (produto <= static_cast<float>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  return static_cast<int>(produto);
}

char32_t FalaSpcetro::letra(const engine::AudioSource::Spectrum& bands) {
  if (nivel(bands[30]) >= 21) return U'O';
  if (nivel(bands[20]) >= 11) return U'F';
  int s10 = nivel(bands[10]);
  if (s10 >= 10) return U'A';
  if (s10 >= 1) return U'T';
  return U' ';
}

const engine::TexturePtr& FalaSpcetro::texturaDaLetra(char32_t c, bool piscando) const {
  switch (c) {
    case U' ':
    case U'_':
      return idle;
    case U',':
      return idlePiscaMeio;
    case U'.':
      return idlePisca;
    case U'A':
    case U'H':
    case U'K':
      return piscando ? falaAPisca : falaA;
    case U'B':
    case U'M':
    case U'P':
      return falaMBP;
    case U'C':
    case U'S':
    case U'T':
    case U'\u00C7':
      return piscando ? falaTSPisca : falaTS;
    case U'D':
    case U'E':
    case U'I':
    case U'X':
    case U'Y':
    case U'Z':
      return falaE;
    case U'F':
    case U'V':
      return piscando ? falaFVPisca : falaFV;
    case U'G':
    case U'J':
    case U'O':
      return falaO;
    case U'L':
    case U'N':
      return falaLN;
    case U'Q':
    case U'U':
      return falaUQ;
    case U'R':
    case U'W':
      return falaWR;
    default:
      return falaA;
  }
}

int FalaSpcetro::totalPerguntas() const {
  return std::min(static_cast<int>(audioPergutas.size()), kPerguntas);
}

void FalaSpcetro::update() {
  if (!anim || !audioSource) return;
  const std::string estado = anim->currentState();
  if (estado == "Waving" && !startAudio) {
    startAudio = true;
    timeroff = true;
    toca(audio);
    habilitaFala = true;
  }
  if (estado == "Fimloop1" && startAudio) {
    startAudio = false;
    toca(audioSaberMais);
  }
  if (estado == "Historia") mostra(btHistoria, true);
  if (estado == "Game") mostra(btJogo, true);
  if (timeroff && habilitaFala) {
    timeroff = false;
    engine().log().error("FalaTexto");
    startRoutine(FalaTexto());
  }
  RayCast2D();
}

// letra reads three bands of the spectrum: only those are computed.
engine::Routine FalaSpcetro::FalaTexto() {
  static constexpr std::array<int, 3> kLidas{10, 20, 30};
  static const engine::FrequencyBands lidas(kLidas);
  engine::AudioSource::Spectrum bands{};
  if (audioSource) {
    std::array<float, kLidas.size()> magnitudes{};
    audioSource->bandMagnitudes(lidas, magnitudes);
    for (std::size_t i = 0; i < kLidas.size(); ++i)
      bands[kLidas[i]] = magnitudes[i];
  }
  int contado = countBlink++;
  if (contado >= kCiclosPisca) {
    pisca = true;
    countBlink = 0;
  }
  char32_t c = letra(bands);
  co_await engine::Seconds{kPeriodoBoca};
  if (textura) textura->mainTexture = texturaDaLetra(c, pisca);
  timeroff = true;
  pisca = false;
}

void FalaSpcetro::verificaCollider(const std::string& tag) {
  engine().log().error(tag);
  if (tag == "btGame") {
    toca(audioPergutas.empty() ? nullptr : audioPergutas.front());
    mostra(gruopBts, true);
    numeroPergunta = 1;
    setTexturaBt(1);
    habilitaFala = true;
    mostra(objVideo, false);
    cancelInvoke("desativaVideo");
    if (anim) anim->crossFade("IDLE", kTransicao);
    return;
  }
  if (tag == "btHistoria") {
    toca(audioHistoria);
    mostra(gruopBts, false);
    habilitaFala = true;
    mostra(objVideo, true);
    invoke("desativaVideo", kAtrasoVideo, kRepeticao);
    if (anim) anim->crossFade("IDLE", kTransicao);
    return;
  }
  if (tag.find("Resp") != std::string::npos) responde(tag);
}

void FalaSpcetro::responde(const std::string& nome) {
  const int n = numeroPergunta;
  if (n < 1 || n > kPerguntas) return;
  if (nome != respostas[n - 1]) {
    toca(audioErrado);
    return;
  }
  if (n < totalPerguntas()) {
    toca(audioPergutas[n]);
    numeroPergunta = n + 1;
    setTexturaBt(n + 1);
    return;
  }
  toca(audioParabens);
  if (anim) anim->crossFade("Dance", kTransicao);
  invoke("canecalaFala", kAtrasoCancelaFala, kRepeticao);
  mostra(gruopBts, false);
}

void FalaSpcetro::ativaFala(bool ativa) {
  startAudio = false;
  if (audioSource) audioSource->stop();
  timeroff = ativa;
  mostra(flu, ativa);
  mostra(objVideo, false);
}

void FalaSpcetro::habilitaVideo(bool togle) {
  mostra(objVideo, togle);
}

void FalaSpcetro::desativaVideo() {
  mostra(objVideo, false);
  cancelInvoke("desativaVideo");
}

void FalaSpcetro::canecalaFala() {
  habilitaFala = false;
  cancelInvoke("canecalaFala");
}

void FalaSpcetro::setTexturaBt(int pergunta) {
  const std::array<std::pair<const char*, engine::MaterialPtr*>, 3> botoes{
      {{"A", &texturaBtA}, {"B", &texturaBtB}, {"C", &texturaBtC}}};
  for (const auto& [opcao, material] : botoes) {
    if (!*material) continue;
    auto figura = engine().resources().loadTexture("Respostas/" + std::to_string(pergunta) + opcao);
    (*material)->mainTexture = figura ? *figura : nullptr;
  }
}

void FalaSpcetro::toca(const engine::AudioClipPtr& clip) {
  if (!audioSource) return;
  audioSource->clip = clip;
  audioSource->play();
}

void FalaSpcetro::mostra(engine::SceneObject* objeto, bool ativo) {
  if (objeto) objeto->setActive(ativo);
}

void FalaSpcetro::dump(engine::Json& out) const {
  out = {{"numeroPergunta", numeroPergunta},
         {"respostas", respostas},
         {"startAudio", startAudio},
         {"habilitaFala", habilitaFala},
         {"timeroff", timeroff},
         {"countBlink", countBlink},
         {"pisca", pisca},
         {"tagObj", tagObj}};
}
