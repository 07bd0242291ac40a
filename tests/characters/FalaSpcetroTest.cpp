#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "characters/FalaSpcetro.h"
#include "scenes/LivrosConteudo.h"
#include "tests/characters/CenaDeTeste.h"

namespace {

using Spectrum = engine::AudioSource::Spectrum;

// The magnitude that lands in the middle of a classifier level, clear of rounding.
float magnitudeDoNivel(int nivel) {
  return (static_cast<float>(nivel) + 0.5f) / 2000.0f;
}

Spectrum bandas(int s10, int s20, int s30) {
  Spectrum bands{};
  bands[10] = magnitudeDoNivel(s10);
  bands[20] = magnitudeDoNivel(s20);
  bands[30] = magnitudeDoNivel(s30);
  return bands;
}

struct CasoLetra {
  int s10, s20, s30;
  char32_t letra;
};

TEST(FalaSpcetroLetra, TheHighestBandThatIsLoudEnoughDecides) {
  const CasoLetra casos[] = {
      {0, 0, 21, U'O'},   {90, 90, 21, U'O'}, {0, 0, 400, U'O'}, {0, 11, 20, U'F'},
      {90, 11, 20, U'F'}, {10, 10, 20, U'A'}, {9, 10, 20, U'T'}, {1, 0, 0, U'T'},
      {0, 10, 20, U' '},  {0, 0, 0, U' '},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(FalaSpcetro::letra(bandas(c.s10, c.s20, c.s30)), c.letra)
        << "s10=" << c.s10 << " s20=" << c.s20 << " s30=" << c.s30;
  }
}

TEST(FalaSpcetroLetra, LevelsAreTruncatedAndAnInfiniteProductCountsAsZero) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float magnitude;
    int nivel;
  } casos[] = {
      {0, 0},         {0.0004999f, 0}, {0.0005f, 1},
      {0.01075f, 21}, {1, 2000},       {-0.00075f, -1},
      {inf, 0},       {-inf, 0},       {std::numeric_limits<float>::quiet_NaN(), 0},
      {3e38f, 0},
  };
  for (const auto& c : casos)
    EXPECT_EQ(FalaSpcetro::nivel(c.magnitude), c.nivel) << c.magnitude;

  Spectrum bands = bandas(12, 0, 0);
  bands[30] = inf;
  EXPECT_EQ(FalaSpcetro::letra(bands), U'A');
}

// Every face a texture of its field's name, so that the table can be read back.
class MouthShapes : public ::testing::Test {
 protected:
  MouthShapes() {
    for (const auto& [campo, nome] : FalaSpcetro::rostos())
      fala.*campo = std::make_shared<engine::Texture>(engine::Texture{std::string(nome), 256, 256});
  }
  std::string rosto(char32_t c, bool pisca) {
    const auto& t = fala.texturaDaLetra(c, pisca);
    return t ? t->name : "";
  }
  FalaSpcetro fala;
};

TEST_F(MouthShapes, EveryCharacterHasItsFaceAndOnlySomeShapesBlink) {
  const struct {
    std::u32string caracteres;
    const char* aberto;
    const char* piscando;
  } tabela[] = {
      {U" _", "idle", "idle"},
      {U",", "idlePiscaMeio", "idlePiscaMeio"},
      {U".", "idlePisca", "idlePisca"},
      {U"AHK", "falaA", "falaAPisca"},
      {U"BMP", "falaMBP", "falaMBP"},
      {U"CST\u00C7", "falaTS", "falaTSPisca"},
      {U"DEIXYZ", "falaE", "falaE"},
      {U"FV", "falaFV", "falaFVPisca"},
      {U"GJO", "falaO", "falaO"},
      {U"LN", "falaLN", "falaLN"},
      {U"QU", "falaUQ", "falaUQ"},
      {U"RW", "falaWR", "falaWR"},
      {U"aoz\u00E7079?!-\u00C9", "falaA", "falaA"},
  };
  for (const auto& linha : tabela) {
    for (char32_t c : linha.caracteres) {
      EXPECT_EQ(rosto(c, false), linha.aberto) << static_cast<unsigned>(c);
      EXPECT_EQ(rosto(c, true), linha.piscando) << static_cast<unsigned>(c);
    }
  }
}

TEST(FalaSpcetroRespostas, TheKeyNamesTheRightButtonOfEachQuestion) {
  FalaSpcetro fala;
  const std::array<std::string, 8> esperado{"btBResp", "btCResp", "btBResp", "btAResp",
                                            "btCResp", "btBResp", "btAResp", "btCResp"};
  EXPECT_EQ(fala.respostas, esperado);
}

// The cartoon as the book scene builds it, over a page that has been found.
class Personagem : public CenaDeTeste {
 protected:
  Personagem() : fala(livros_conteudo::buildPersonagem(*alvo)) {
    mostraPagina(fala.object());
    fala.object().setActive(true);
    engine.frame(kFrame);
  }
  engine::AudioSource& fonte() { return *fala.audioSource; }
  std::string tocando() { return fonte().isPlaying() ? nomeDoClip(fonte()) : ""; }
  std::string figura(const engine::MaterialPtr& m) {
    return m->mainTexture ? m->mainTexture->name : "";
  }
  std::vector<std::string> figuras() {
    return {figura(fala.texturaBtA), figura(fala.texturaBtB), figura(fala.texturaBtC)};
  }
  std::vector<std::string> figurasDa(int pergunta) {
    std::string n = "Respostas/" + std::to_string(pergunta);
    return {n + "A", n + "B", n + "C"};
  }
  std::string estado() { return fala.anim->currentState(); }
  engine::SceneObject& objeto(const std::string& nome) {
    return *fala.object().findDescendant(nome);
  }

  FalaSpcetro& fala;
};

TEST_F(Personagem, GreetsAtTheWaveThenInvitesThenOffersTheStoryAndTheGame) {
  EXPECT_EQ(tocando(), "");
  EXPECT_FALSE(fala.habilitaFala);
  rodaAte([&] { return estado() == "Waving"; }, 2);
  EXPECT_EQ(tocando(), "Personagem/Saudacao");
  EXPECT_TRUE(fala.startAudio);
  EXPECT_TRUE(fala.habilitaFala);
  EXPECT_EQ(linhas(engine::LogLevel::Error, "FalaTexto"), 1);

  rodaAte([&] { return estado() == "Fimloop1"; }, 8);
  EXPECT_EQ(tocando(), "Personagem/SaberMais");
  EXPECT_FALSE(fala.startAudio);
  EXPECT_FALSE(fala.btHistoria->activeSelf());

  rodaAte([&] { return estado() == "Historia"; }, 9);
  EXPECT_TRUE(fala.btHistoria->activeSelf());
  EXPECT_FALSE(fala.btJogo->activeSelf());
  rodaAte([&] { return estado() == "Game"; }, 3);
  EXPECT_TRUE(fala.btJogo->activeSelf());
  rodaAte([&] { return estado() == "IDLE"; }, 3);
  engine.runFor(1, kFrame);
  EXPECT_TRUE(fala.btHistoria->activeSelf());
  EXPECT_TRUE(fala.btJogo->activeSelf());
}

TEST_F(Personagem, TheGameButtonAsksTheFirstQuestionWithItsPictures) {
  rodaAte([&] { return estado() == "Game"; }, 30);
  toca(objeto("btGame"));
  EXPECT_EQ(linhas(engine::LogLevel::Error, "btGame"), 1);
  EXPECT_EQ(tocando(), "Personagem/Pergunta1");
  EXPECT_EQ(fala.numeroPergunta, 1);
  EXPECT_TRUE(fala.gruopBts->activeSelf());
  EXPECT_EQ(figuras(), figurasDa(1));
  EXPECT_EQ(estado(), "IDLE");
}

TEST_F(Personagem, RightAnswersWalkEveryQuestionAndTheLastOneEndsInADance) {
  fala.verificaCollider("btGame");
  for (int n = 1; n < 8; ++n) {
    fala.verificaCollider(fala.respostas[n - 1]);
    EXPECT_EQ(fala.numeroPergunta, n + 1);
    EXPECT_EQ(tocando(), "Personagem/Pergunta" + std::to_string(n + 1));
    EXPECT_EQ(figuras(), figurasDa(n + 1));
    engine.runFor(0.5, kFrame);
  }
  toca(objeto("btCResp"));
  EXPECT_EQ(tocando(), "Personagem/Parabens");
  EXPECT_EQ(estado(), "Dance");
  EXPECT_FALSE(fala.gruopBts->activeSelf());
  EXPECT_EQ(fala.numeroPergunta, 8);

  engine.runFor(2.8, kFrame);
  EXPECT_TRUE(fala.habilitaFala);
  engine.runFor(0.3, kFrame);
  EXPECT_FALSE(fala.habilitaFala);
  EXPECT_FALSE(fala.isInvoking("canecalaFala"));
  // The cycle under way ends; after it the face keeps its texture while the clip goes on.
  engine.runFor(0.1, kFrame);
  auto rosto = fala.textura->mainTexture;
  int ciclos = linhas(engine::LogLevel::Error, "FalaTexto");
  engine.runFor(1, kFrame);
  EXPECT_TRUE(fonte().isPlaying());
  EXPECT_EQ(fala.textura->mainTexture, rosto);
  EXPECT_EQ(linhas(engine::LogLevel::Error, "FalaTexto"), ciclos);
}

TEST_F(Personagem, AWrongAnswerKeepsTheQuestionAndItsPictures) {
  fala.verificaCollider("btGame");
  fala.verificaCollider("btBResp");
  ASSERT_EQ(fala.numeroPergunta, 2);
  for (const char* errada : {"btAResp", "btBResp"}) {
    fala.verificaCollider(errada);
    EXPECT_EQ(tocando(), "Personagem/Errado");
    EXPECT_EQ(fala.numeroPergunta, 2);
    EXPECT_EQ(figuras(), figurasDa(2));
  }
}

TEST_F(Personagem, AGameOfFiveClipsHasFiveQuestions) {
  fala.audioPergutas.resize(5);
  fala.verificaCollider("btGame");
  fala.verificaCollider("btBResp");
  fala.verificaCollider("btCResp");
  EXPECT_EQ(fala.numeroPergunta, 3);
  EXPECT_EQ(tocando(), "Personagem/Pergunta3");
  EXPECT_EQ(figuras(), figurasDa(3));
  fala.verificaCollider("btBResp");
  fala.verificaCollider("btAResp");
  fala.verificaCollider("btCResp");
  EXPECT_EQ(fala.numeroPergunta, 5);
  EXPECT_EQ(tocando(), "Personagem/Parabens");
  EXPECT_EQ(estado(), "Dance");
}

TEST_F(Personagem, AnswersOutsideAGameAreIgnored) {
  for (int n : {0, 9, -1}) {
    fala.numeroPergunta = n;
    fala.verificaCollider("btBResp");
    EXPECT_EQ(tocando(), "") << n;
    EXPECT_EQ(fala.numeroPergunta, n);
  }
  // Other names are only logged.
  fala.verificaCollider("Nulo");
  EXPECT_EQ(linhas(engine::LogLevel::Error, "Nulo"), 1);
  EXPECT_EQ(tocando(), "");
}

TEST_F(Personagem, AMissingAnswerPictureLeavesThatButtonBare) {
  fala.setTexturaBt(9);
  EXPECT_EQ(figuras(), (std::vector<std::string>{"", "", ""}));
  fala.setTexturaBt(4);
  EXPECT_EQ(figuras(), figurasDa(4));
}

TEST_F(Personagem, TheStoryVideoHidesAtTheEarliestPendingCallAndCancelsTheLaterOne) {
  fala.verificaCollider("btHistoria");
  EXPECT_EQ(tocando(), "Personagem/Historia");
  EXPECT_TRUE(fala.objVideo->activeSelf());
  EXPECT_FALSE(fala.gruopBts->activeSelf());
  EXPECT_EQ(estado(), "IDLE");
  engine.runFor(50, kFrame);
  fala.verificaCollider("btHistoria");
  engine.runFor(50.9, kFrame);
  EXPECT_TRUE(fala.objVideo->activeSelf());
  engine.runFor(0.2, kFrame);
  EXPECT_FALSE(fala.objVideo->activeSelf());
  EXPECT_FALSE(fala.isInvoking("desativaVideo"));
  fala.habilitaVideo(true);
  engine.runFor(60, kFrame);
  EXPECT_TRUE(fala.objVideo->activeSelf());
}

TEST_F(Personagem, TheGameButtonHidesTheVideoAndItsPendingHiding) {
  fala.verificaCollider("btHistoria");
  engine.runFor(10, kFrame);
  fala.verificaCollider("btGame");
  EXPECT_FALSE(fala.objVideo->activeSelf());
  EXPECT_FALSE(fala.isInvoking("desativaVideo"));
  fala.habilitaVideo(true);
  engine.runFor(100, kFrame);
  EXPECT_TRUE(fala.objVideo->activeSelf());
  fala.habilitaVideo(false);
  EXPECT_FALSE(fala.objVideo->activeSelf());
}

TEST_F(Personagem, AtivaFalaSilencesAndRearmsTheGreeting) {
  rodaAte([&] { return estado() == "Waving"; }, 2);
  fala.verificaCollider("btHistoria");
  fala.ativaFala(true);
  EXPECT_FALSE(fonte().isPlaying());
  EXPECT_FALSE(fala.startAudio);
  EXPECT_TRUE(fala.timeroff);
  EXPECT_TRUE(fala.flu->activeSelf());
  EXPECT_FALSE(fala.objVideo->activeSelf());
  fala.anim->crossFade("Waving", 0.1f);
  engine.frame(kFrame);
  EXPECT_EQ(tocando(), "Personagem/Saudacao");
  fala.ativaFala(false);
  EXPECT_FALSE(fala.flu->activeSelf());
  EXPECT_FALSE(fala.timeroff);
}

// A character on its own, speaking a steady tone, so that every mouth cycle gets one letter.
class CicloDaBoca : public CenaDeTeste {
 protected:
  CicloDaBoca() {
    objeto = &engine.createObject("personagem", alvo);
    objeto->setActive(false);
    anim = &objeto->addComponent<engine::Animator>();
    anim->addState("Waving");
    fonte = &objeto->addComponent<engine::AudioSource>();
    fonte->loop = true;
    fala = &objeto->addComponent<FalaSpcetro>();
    fala->anim = anim;
    fala->audioSource = fonte;
    fala->textura = std::make_shared<engine::Material>();
    fala->idle = face("idle");
    fala->falaA = face("falaA");
    fala->falaAPisca = face("falaAPisca");
  }
  static engine::TexturePtr face(const char* nome) {
    return std::make_shared<engine::Texture>(engine::Texture{nome, 1, 1});
  }
  // A full-scale sine on the centre of band 10 at 48 kHz: level 1000 there, nothing above.
  static engine::AudioClipPtr tom() {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = "tom";
    clip->sampleRate = 48000;
    clip->channels = 1;
    for (int i = 0; i < 48000; ++i)
      clip->samples.push_back(static_cast<float>(std::sin(2 * M_PI * 10 * i / 512.0)));
    return clip;
  }
  // The cycles (counted from 1) that put the given face on; a face stays until the next
  // cycle ends, so only the changes count.
  std::set<int> ciclosCom(const std::string& nome, int ciclos) {
    std::set<int> vistos;
    objeto->setActive(true);
    engine::TexturePtr antes;
    while (linhas(engine::LogLevel::Error, "FalaTexto") <= ciclos) {
      engine.frame(kFrame);
      auto t = fala->textura->mainTexture;
      if (t && t != antes && t->name == nome)
        vistos.insert(linhas(engine::LogLevel::Error, "FalaTexto"));
      antes = t;
    }
    return vistos;
  }

  engine::SceneObject* objeto = nullptr;
  engine::Animator* anim = nullptr;
  engine::AudioSource* fonte = nullptr;
  FalaSpcetro* fala = nullptr;
};

TEST_F(CicloDaBoca, EveryThirtyFirstCycleShowsTheClosedEyesVariant) {
  fala->audio = tom();
  EXPECT_EQ(ciclosCom("falaAPisca", 100), (std::set<int>{31, 62, 93}));
  EXPECT_FALSE(fala->pisca);
}

TEST_F(CicloDaBoca, SilenceShowsTheRestingFaceAndDropsThePendingBlink) {
  EXPECT_TRUE(ciclosCom("falaAPisca", 70).empty());
  EXPECT_EQ(fala->textura->mainTexture, fala->idle);
  EXPECT_FALSE(fala->pisca);
  EXPECT_LT(fala->countBlink, FalaSpcetro::kCiclosPisca + 1);
}

TEST_F(CicloDaBoca, TheFaceLagsTheSoundByTheWaitAndOneCycleRunsAtATime) {
  fala->audio = tom();
  objeto->setActive(true);
  engine.frame(kFrame);  // start, then the first update: the greeting and the first cycle
  EXPECT_EQ(linhas(engine::LogLevel::Error, "FalaTexto"), 1);
  EXPECT_EQ(fala->textura->mainTexture, nullptr);
  engine.runFrames(2, kFrame);
  EXPECT_EQ(fala->textura->mainTexture, nullptr);
  engine.frame(kFrame);
  EXPECT_EQ(fala->textura->mainTexture, fala->falaA);
  EXPECT_EQ(linhas(engine::LogLevel::Error, "FalaTexto"), 1);
  engine.frame(kFrame);
  EXPECT_EQ(linhas(engine::LogLevel::Error, "FalaTexto"), 2);
}

}  // namespace
