#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ar/ManagerCustons.h"
#include "ar/ManagerHPV.h"
#include "ar/ManagerLinkQuiz.h"
#include "characters/FalaBlendshapes.h"
#include "characters/ManagerCustomBts.h"
#include "characters/ManagerDoencas.h"
#include "core/ManagerLinks.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Slider.h"

namespace {

using engine::SceneObject;

SceneObject& hidden(engine::Engine& engine, const std::string& name) {
  auto& object = engine.createObject(name);
  object.setActive(false);
  return object;
}

struct CoverCase {
  const char* target;
  const char* suffix;
  SceneObject* ManagerLinks::*avatar;
  SceneObject* ManagerLinks::*fundo;
  SceneObject* ManagerLinks::*voz;
  FalaBlendshapes* ManagerLinks::*fala;
  bool warns;
};

// The fields of a group share the suffix of their names.
#define COVER(target, suffix, warns)                                               \
  CoverCase {                                                                      \
    target, #suffix, &ManagerLinks::drsaude##suffix, &ManagerLinks::fundo##suffix, \
        &ManagerLinks::voz##suffix, &ManagerLinks::falaBlendshapes##suffix, warns  \
  }

const std::vector<CoverCase>& covers() {
  static const std::vector<CoverCase> all{
      COVER("Capalivro", , false),
      COVER("CapaTLV2021", Guia2021, false),
      COVER("capalivro2024", Guia2024, false),
      COVER("CapaGuiaCompletoMedicinaDigital", Guia, false),
      COVER("capa_tratado", Tratado, false),
      COVER("SlidesMedicina1", Banner, false),
      COVER("BannerOdonto", BannerOdonto, false),
      COVER("CAPA_SAUDE_BUCAL_1", Odonto, false),
      COVER("CAPA_SAUDE_BOCAL_2", Odonto2, true),
      COVER("CapaDura_Odonto", OdontoCapaDura, true),
      COVER("Prospect_odonto", OdontoProspecto, false),
      COVER("SIPAT", Sipat, false),
      COVER("PreventivaAzul", SipatPasta, false),
      COVER("Revista", Revista, false),
  };
  return all;
}

// A hub with every group set, all hidden, speech held back.
struct Hub {
  engine::Engine engine;
  engine::MemoryLog log{engine.log()};
  ManagerLinks& hub = engine.createObject("Canvas").addComponent<ManagerLinks>();
  Hub() {
    for (const CoverCase& c : covers()) {
      std::string s = c.suffix;
      hub.*c.avatar = &hidden(engine, "drsaude" + s);
      hub.*c.fundo = &hidden(engine, "fundo" + s);
      hub.*c.voz = &hidden(engine, "voz" + s);
      hub.*c.fala = &(hub.*c.avatar)->addComponent<FalaBlendshapes>();
      (hub.*c.fala)->startAudio = true;
    }
  }
  // The group whose objects are shown, by avatar name; "" for none.
  std::vector<std::string> shown() const {
    std::vector<std::string> names;
    for (const CoverCase& c : covers()) {
      for (auto field : {c.avatar, c.fundo, c.voz}) {
        if ((hub.*field)->activeSelf()) names.push_back((hub.*field)->name());
      }
    }
    return names;
  }
};

TEST(ManagerLinksDispatch, EachCoverNameSwitchesItsOwnGroupOnly) {
  for (const CoverCase& c : covers()) {
    Hub h;
    h.hub.recebeTrackerFound(c.target, true);
    std::string s = c.suffix;
    EXPECT_EQ(h.shown(), (std::vector<std::string>{"drsaude" + s, "fundo" + s, "voz" + s}))
        << c.target;
    EXPECT_FALSE((h.hub.*c.fala)->startAudio) << c.target;
    int armed = 0;
    for (const CoverCase& other : covers())
      armed += (h.hub.*other.fala)->startAudio ? 0 : 1;
    EXPECT_EQ(armed, 1) << c.target;
    EXPECT_EQ(h.log.count(engine::LogLevel::Warning, c.target), c.warns ? 1 : 0) << c.target;
    h.hub.recebeTrackerFound(c.target, false);
    EXPECT_TRUE(h.shown().empty()) << c.target;
    EXPECT_TRUE((h.hub.*c.fala)->startAudio) << c.target;
  }
}

TEST(ManagerLinksDispatch, NamesAreExactAndCaseSensitive) {
  for (const char* name : {"capalivro", "CAPALIVRO", "Capalivro ", "CAPA_SAUDE_BUCAL_2",
                           "CAPA_SAUDE_BOCAL_1", "revista", "", "HPV1"}) {
    Hub h;
    h.hub.recebeTrackerFound(name, true);
    EXPECT_TRUE(h.shown().empty()) << name;
    EXPECT_TRUE(h.log.lines().empty()) << name;
  }
}

TEST(ManagerLinksDispatch, UnsetReferencesAreSkipped) {
  engine::Engine engine;
  auto& hub = engine.createObject("Canvas").addComponent<ManagerLinks>();
  auto& fundo = hidden(engine, "fundo");
  hub.fundo = &fundo;
  hub.recebeTrackerFound("Capalivro", true);
  EXPECT_TRUE(fundo.activeSelf());
}

struct QuizCase {
  const char* target;
  SceneObject* ManagerLinkQuiz::*field;
};

TEST(ManagerLinkQuizDispatch, EachQuizNameSwitchesItsQuizAndTheSharedVoice) {
  const std::vector<QuizCase> cases{{"Corrimento", &ManagerLinkQuiz::quizCorrimento},
                                    {"EjaculacaoPrecoce", &ManagerLinkQuiz::quizEjaculacao},
                                    {"DorDeCabeca", &ManagerLinkQuiz::quizDorDeCabeca},
                                    {"Q_COSTAS", &ManagerLinkQuiz::quizDorCostas},
                                    {"Q_CABELO", &ManagerLinkQuiz::quizQuedaCabelo},
                                    {"Q_SEXO", &ManagerLinkQuiz::quizErecaoDificil},
                                    {"Q_MAMA", &ManagerLinkQuiz::quizMamas},
                                    {"Q_DOR_SEXO", &ManagerLinkQuiz::quizDorSexo}};
  engine::Engine engine;
  auto& links = engine.createObject("links").addComponent<ManagerLinkQuiz>();
  links.voz = &hidden(engine, "voz");
  for (const QuizCase& c : cases)
    links.*c.field = &hidden(engine, c.target);
  for (const QuizCase& c : cases) {
    links.recebeTrackerFound(c.target, true);
    for (const QuizCase& other : cases)
      EXPECT_EQ((links.*other.field)->activeSelf(), &other == &c) << c.target;
    EXPECT_TRUE(links.voz->activeSelf());
    links.recebeTrackerFound(c.target, false);
    EXPECT_FALSE((links.*c.field)->activeSelf());
    EXPECT_FALSE(links.voz->activeSelf());
  }
  for (const char* name : {"corrimento", "Q_costas", "Capalivro"}) {
    links.recebeTrackerFound(name, true);
    EXPECT_FALSE(links.voz->activeSelf()) << name;
  }
}

TEST(ManagerLinkQuizDispatch, LosingOneQuizHidesTheSharedVoiceForAll) {
  engine::Engine engine;
  auto& links = engine.createObject("links").addComponent<ManagerLinkQuiz>();
  links.voz = &hidden(engine, "voz");
  links.quizMamas = &hidden(engine, "quizMamas");
  links.quizDorSexo = &hidden(engine, "quizDorSexo");
  links.recebeTrackerFound("Q_MAMA", true);
  links.recebeTrackerFound("Q_DOR_SEXO", true);
  links.recebeTrackerFound("Q_MAMA", false);
  EXPECT_TRUE(links.quizDorSexo->activeSelf());
  EXPECT_FALSE(links.voz->activeSelf());
}

struct Hpv {
  engine::Engine engine;
  engine::MemoryLog log{engine.log()};
  ManagerHPV& hpv = engine.createObject("hpv").addComponent<ManagerHPV>();
  Hpv() {
    SceneObject* ManagerHPV::*models[] = {&ManagerHPV::HPV1, &ManagerHPV::HPV2, &ManagerHPV::HPV3};
    ManagerDoencas* ManagerHPV::*viewers[] = {&ManagerHPV::mHpv1, &ManagerHPV::mHpv2,
                                              &ManagerHPV::mHpv3};
    SceneObject* ManagerHPV::*warts[] = {&ManagerHPV::hpvVerrugas1, &ManagerHPV::hpvVerrugas2,
                                         &ManagerHPV::hpvVerrugas3};
    engine::Slider* ManagerHPV::*sliders[] = {&ManagerHPV::mainSlider1, &ManagerHPV::mainSlider2,
                                              &ManagerHPV::mainSlider3};
    for (int i = 0; i < 3; ++i) {
      std::string n = std::to_string(i + 1);
      auto& model = hidden(engine, "HPV" + n);
      hpv.*models[i] = &model;
      auto& viewer = model.addComponent<ManagerDoencas>();
      viewer.canvas = &model.createChild("canvas");
      hpv.*viewers[i] = &viewer;
      hpv.*warts[i] = &engine.createObject("hpvVerrugas" + n);
      auto& slider = engine.createObject("mainSlider" + n).addComponent<engine::Slider>();
      slider.setRange(0.2f, 2);
      slider.setValue(0.5f * static_cast<float>(i + 1));
      hpv.*sliders[i] = &slider;
    }
  }
  float scaleOf(SceneObject* object) const { return object->localScale().x; }
};

TEST(ManagerHPVDispatch, TargetsSwitchTheirModelResetItsViewerAndRememberTheLabel) {
  struct Case {
    const char* target;
    SceneObject* ManagerHPV::*model;
    const char* label;
  };
  for (const Case& c :
       {Case{"HPV1", &ManagerHPV::HPV1, "HPV1"}, Case{"HPV2", &ManagerHPV::HPV2, "HPV2"},
        Case{"295_2", &ManagerHPV::HPV3, "HPV3"}}) {
    Hpv h;
    auto* viewerCanvas = (h.hpv.*c.model)->find("canvas");
    viewerCanvas->setActive(true);
    h.hpv.recebeTrackerFound(c.target, true);
    EXPECT_TRUE((h.hpv.*c.model)->activeSelf()) << c.target;
    EXPECT_FALSE(viewerCanvas->activeSelf()) << "reset on found: " << c.target;
    EXPECT_EQ(h.hpv.hpvAtivo, c.label);
    viewerCanvas->setActive(true);
    h.hpv.recebeTrackerFound(c.target, false);
    EXPECT_FALSE((h.hpv.*c.model)->activeSelf()) << c.target;
    EXPECT_FALSE(viewerCanvas->activeSelf()) << "reset on lost: " << c.target;
    EXPECT_EQ(h.hpv.hpvAtivo, c.label) << "kept after a loss";
    EXPECT_EQ(h.log.count(engine::LogLevel::Info, std::string("recebeTrackerFound: ") + c.target),
              2);
  }
}

TEST(ManagerHPVDispatch, UnknownNamesOnlyLog) {
  Hpv h;
  for (const char* name : {"HPV3", "hpv1", "295", "Capalivro"}) {
    h.hpv.recebeTrackerFound(name, true);
    EXPECT_TRUE(h.log.contains(engine::LogLevel::Info, std::string("recebeTrackerFound: ") + name));
  }
  EXPECT_EQ(h.hpv.hpvAtivo, "");
  EXPECT_FALSE(h.hpv.HPV3->activeSelf());
}

TEST(ManagerHPVDispatch, OnlyTheLastReportedModelsSliderScalesItsWarts) {
  Hpv h;
  h.hpv.sliderHpv();
  for (auto* warts : {h.hpv.hpvVerrugas1, h.hpv.hpvVerrugas2, h.hpv.hpvVerrugas3})
    EXPECT_EQ(h.scaleOf(warts), 1.0f) << "no report yet";
  h.hpv.recebeTrackerFound("295_2", true);
  h.hpv.mainSlider1->setValue(1.8f);
  h.hpv.sliderHpv();
  EXPECT_EQ(h.hpv.hpvVerrugas3->localScale(), (engine::Vector3{1.5f, 1.5f, 1.5f}));
  EXPECT_EQ(h.scaleOf(h.hpv.hpvVerrugas1), 1.0f);
  h.hpv.recebeTrackerFound("HPV2", false);
  h.hpv.sliderHpv();
  EXPECT_EQ(h.scaleOf(h.hpv.hpvVerrugas2), 1.0f);
}

TEST(ManagerCustonsDispatch, OnlyThePortfolioNameSwitchesTheGuideAndArmsIt) {
  engine::Engine engine;
  auto& custons = engine.createObject("custons").addComponent<ManagerCustons>();
  custons.portifolioQZ = &hidden(engine, "portifolioQZ");
  custons.voz = &hidden(engine, "voz");
  custons._managerCustom = &custons.portifolioQZ->addComponent<ManagerCustomBts>();
  custons._managerCustom->startAudio = true;
  for (const char* name : {"portifolioQZ", "PORTIFOLIOQZ", "PortfolioQZ", "Capalivro"}) {
    custons.recebeTrackerFound(name, true);
    EXPECT_FALSE(custons.portifolioQZ->activeSelf()) << name;
    EXPECT_TRUE(custons._managerCustom->startAudio) << name;
  }
  custons.recebeTrackerFound("PortifolioQZ", true);
  EXPECT_TRUE(custons.portifolioQZ->activeSelf());
  EXPECT_TRUE(custons.voz->activeSelf());
  EXPECT_FALSE(custons._managerCustom->startAudio);
  custons.recebeTrackerFound("PortifolioQZ", false);
  EXPECT_FALSE(custons.portifolioQZ->activeSelf());
  EXPECT_FALSE(custons.voz->activeSelf());
  EXPECT_TRUE(custons._managerCustom->startAudio);
}

}  // namespace
