#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ar/ManagerHPV.h"
#include "ar/ManagerLinkQuiz.h"
#include "ar/TrackableHandleCuston.h"
#include "ar/TrackableHandleCustonCloud.h"
#include "ar/TrackableHandlePadrao.h"
#include "ar/TrackableHandleVideo.h"
#include "core/ManagerLinks.h"
#include "core/SharedState.h"
#include "health/GerenciadorAguaCafe.h"
#include "online/GerenciadorPreAtendimento.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/Collider.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Renderer.h"
#include "platform/tracking/VideoController.h"

namespace {

using tracking::ImageTarget;
using tracking::TrackingStatus;
using tracking::TrackingStatusInfo;
using Filter = TrackingStatusFilter;

constexpr TrackingStatus kAll[] = {TrackingStatus::NO_POSE, TrackingStatus::LIMITED,
                                   TrackingStatus::DETECTED, TrackingStatus::TRACKED,
                                   TrackingStatus::EXTENDED_TRACKED};

// Records which of the two content steps ran, in order.
class Espiao : public TrackableHandleCuston {
 public:
  std::vector<std::string> steps;
  void OnTrackingFound() override {
    steps.push_back("found");
    TrackableHandleCuston::OnTrackingFound();
  }
  void OnTrackingLost() override {
    steps.push_back("lost");
    TrackableHandleCuston::OnTrackingLost();
  }
  bool callbackReceivedOnce() const { return m_CallbackReceivedOnce; }
};

// A target "Corrimento" with content (a shown and a hidden part), a quiz dispatcher and the
// HPV dispatcher, whose log line counts the forwards.
template <class Handler>
struct Alvo {
  engine::Engine engine;
  engine::MemoryLog log{engine.log()};
  engine::SceneObject& object;
  ImageTarget& target;
  Handler& handler;
  engine::SceneObject& conteudo;
  engine::SceneObject& escondido;
  engine::SceneObject& quiz;
  ManagerLinkQuiz& links;
  ManagerHPV& hpv;

  explicit Alvo(std::string name = "Corrimento")
      : object(engine.createObject(name)),
        target(object.addComponent<ImageTarget>()),
        handler(object.addComponent<Handler>()),
        conteudo(object.createChild("modelo")),
        escondido(conteudo.createChild("painel")),
        quiz(engine.createObject("quizCorrimento")),
        links(engine.createObject("links").addComponent<ManagerLinkQuiz>()),
        hpv(engine.createObject("hpv").addComponent<ManagerHPV>()) {
    conteudo.addComponent<engine::Renderer>();
    conteudo.addComponent<engine::Collider>();
    escondido.addComponent<engine::Canvas>();
    escondido.addComponent<engine::Renderer>();
    escondido.setActive(false);
    links.quizCorrimento = &quiz;
    quiz.setActive(false);
    engine.frame(1.0 / 60);  // the handler starts and registers
  }
  void wire() {
    handler.mglinksQuiz = &links;
    handler.mglinksDoencas = &hpv;
  }
  int forwards() const {
    return log.count(engine::LogLevel::Info, "recebeTrackerFound: " + object.name());
  }
  // Every renderer, collider and canvas below the target, inactive ones included, agree.
  std::optional<bool> contentShown() const {
    std::set<bool> states;
    for (auto* r : object.getComponentsInChildren<engine::Renderer>(true))
      states.insert(r->enabled());
    for (auto* c : object.getComponentsInChildren<engine::Collider>(true))
      states.insert(c->enabled());
    for (auto* c : object.getComponentsInChildren<engine::Canvas>(true))
      states.insert(c->enabled());
    if (states.size() != 1) return std::nullopt;
    return *states.begin();
  }
};

// Which statuses each filter shows, written out independently of the code under test.
const std::set<TrackingStatus>& shownBy(Filter filter) {
  static const std::set<TrackingStatus> tracked{TrackingStatus::DETECTED, TrackingStatus::TRACKED};
  static const std::set<TrackingStatus> extended{TrackingStatus::DETECTED, TrackingStatus::TRACKED,
                                                 TrackingStatus::EXTENDED_TRACKED};
  static const std::set<TrackingStatus> limited{TrackingStatus::DETECTED, TrackingStatus::TRACKED,
                                                TrackingStatus::EXTENDED_TRACKED,
                                                TrackingStatus::LIMITED};
  switch (filter) {
    case Filter::Tracked:
      return tracked;
    case Filter::Tracked_ExtendedTracked:
      return extended;
    default:
      return limited;
  }
}

class DecisionTable : public ::testing::TestWithParam<Filter> {};

TEST_P(DecisionTable, EveryPairOfStatusesBeforeAndAfterTheFirstReport) {
  const Filter filter = GetParam();
  for (bool receivedOnce : {false, true}) {
    for (TrackingStatus previous : kAll) {
      for (TrackingStatus current : kAll) {
        Alvo<Espiao> alvo;
        alvo.wire();
        alvo.handler.StatusFilter = filter;
        if (receivedOnce) {
          alvo.handler.OnTrackableStatusChanged(TrackingStatus::NO_POSE, TrackingStatus::NO_POSE);
          alvo.handler.steps.clear();
          trackable_content::setShown(alvo.object, true);
        }
        alvo.handler.OnTrackableStatusChanged(previous, current);
        bool p = shownBy(filter).contains(previous);
        bool n = shownBy(filter).contains(current);
        std::vector<std::string> steps;
        int forwards = 0;
        if (!p && n) {
          steps = {"found"};
          forwards = 1;
        } else if (p && !n) {
          steps = {"lost"};
          forwards = 1;
        } else if (!p && !n && !receivedOnce) {
          steps = {"lost"};
        }
        SCOPED_TRACE(std::string(tracking::toString(previous)) + " -> " +
                     std::string(tracking::toString(current)) +
                     (receivedOnce ? " (later)" : " (first)"));
        EXPECT_EQ(alvo.handler.steps, steps);
        EXPECT_EQ(alvo.forwards(), forwards);
        if (forwards == 1) {
          EXPECT_EQ(alvo.quiz.activeSelf(), n);
        }
        EXPECT_TRUE(alvo.handler.callbackReceivedOnce());
        EXPECT_EQ(alvo.contentShown(), steps.empty() ? std::optional<bool>(true)
                                                     : std::optional<bool>(steps[0] == "found"));
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Filters, DecisionTable,
                         ::testing::Values(Filter::Tracked, Filter::Tracked_ExtendedTracked,
                                           Filter::Tracked_ExtendedTracked_Limited));

TEST(TrackableHandler, DefaultFilterShowsLimitedAndForwardsThroughTheTarget) {
  Alvo<TrackableHandleCuston> alvo;
  alvo.wire();
  EXPECT_EQ(alvo.handler.StatusFilter, Filter::Tracked_ExtendedTracked_Limited);
  alvo.target.report(TrackingStatus::NO_POSE, std::nullopt);
  EXPECT_EQ(alvo.contentShown(), false);
  EXPECT_EQ(alvo.forwards(), 0);
  alvo.target.report(TrackingStatus::LIMITED, std::nullopt);
  EXPECT_EQ(alvo.contentShown(), true);
  EXPECT_TRUE(alvo.quiz.activeSelf());
  alvo.target.report(TrackingStatus::TRACKED, std::nullopt);
  alvo.target.report(TrackingStatus::LIMITED, std::nullopt);
  EXPECT_EQ(alvo.forwards(), 1);
  alvo.target.report(TrackingStatus::EXTENDED_TRACKED, std::nullopt);
  alvo.target.report(TrackingStatus::NO_POSE, std::nullopt);
  EXPECT_EQ(alvo.contentShown(), false);
  EXPECT_FALSE(alvo.quiz.activeSelf());
  EXPECT_EQ(alvo.forwards(), 2);
  EXPECT_TRUE(alvo.escondido.getComponent<engine::Canvas>() != nullptr);
  EXPECT_FALSE(alvo.escondido.activeSelf()) << "objects keep their own state";
}

TEST(TrackableHandler, OnlyTheDispatchersThatAreSetAreCalledInOrder) {
  Alvo<TrackableHandleCuston> alvo("CAPA_SAUDE_BOCAL_2");
  auto& hub = alvo.engine.createObject("hub").addComponent<ManagerLinks>();
  alvo.handler.mglinks = &hub;
  alvo.handler.mglinksDoencas = &alvo.hpv;
  alvo.target.report(TrackingStatus::TRACKED, std::nullopt);
  std::vector<std::string> forwarded;
  for (const auto& line : alvo.log.lines()) {
    if (line.text == "CAPA_SAUDE_BOCAL_2" || line.text == "recebeTrackerFound: CAPA_SAUDE_BOCAL_2")
      forwarded.push_back(line.text);
  }
  EXPECT_EQ(forwarded, (std::vector<std::string>{"CAPA_SAUDE_BOCAL_2",
                                                 "recebeTrackerFound: CAPA_SAUDE_BOCAL_2"}));
}

TEST(TrackableHandler, CustonWritesTheStatusLineTwicePadraoOnce) {
  Alvo<TrackableHandleCuston> custon("Capalivro");
  custon.target.report(TrackingStatus::TRACKED, TrackingStatusInfo::RELOCALIZING);
  EXPECT_EQ(custon.log.count(engine::LogLevel::Info, "Trackable Capalivro TRACKED -- RELOCALIZING"),
            2);
  Alvo<TrackableHandlePadrao> padrao("Capalivro");
  padrao.target.report(TrackingStatus::TRACKED, std::nullopt);
  EXPECT_EQ(padrao.log.count(engine::LogLevel::Info, "Trackable Capalivro TRACKED -- NORMAL"), 1);
}

TEST(TrackableHandler, WrongScaleIsLoggedOncePerReportWhateverTheStatus) {
  Alvo<TrackableHandleCuston> alvo("Revista");
  const std::string line =
      "The target Revista appears to be scaled incorrectly. This might result in tracking issues. "
      "Please make sure that the target size corresponds to the size of the physical object in "
      "meters and regenerate the target or set the correct size in the target's inspector.";
  alvo.target.report(TrackingStatus::NO_POSE, TrackingStatusInfo::WRONG_SCALE);
  EXPECT_EQ(alvo.log.count(engine::LogLevel::Error, line), 1);
  alvo.handler.OnTrackableStatusInfoChanged(TrackingStatusInfo::WRONG_SCALE,
                                            TrackingStatusInfo::WRONG_SCALE);
  EXPECT_EQ(alvo.log.count(engine::LogLevel::Error, line), 2);
  alvo.target.report(TrackingStatus::TRACKED, TrackingStatusInfo::NORMAL);
  EXPECT_EQ(alvo.log.count(engine::LogLevel::Error, line), 2);
}

TEST(TrackableHandler, WithoutATargetStaysInert) {
  engine::Engine engine;
  auto& object = engine.createObject("semAlvo");
  auto& handler = object.addComponent<TrackableHandleCuston>();
  object.createChild("modelo").addComponent<engine::Renderer>();
  engine.frame(1.0 / 60);
  handler.OnTrackingLost();
  EXPECT_TRUE(object.child(0).getComponent<engine::Renderer>()->enabled());
}

TEST(TrackableHandleVideo, PausesTheFirstActiveVideoOnLossThenHides) {
  Alvo<TrackableHandleVideo> alvo("PersonagemLivro");
  auto& parado = alvo.conteudo.createChild("videoParado");
  auto& inativo = parado.addComponent<tracking::VideoController>();
  inativo.play();
  parado.setActive(false);
  auto& video = alvo.conteudo.addComponent<tracking::VideoController>();
  EXPECT_EQ(alvo.engine.find("PersonagemLivro")->getComponent<TrackableHandlePadrao>(),
            &alvo.handler);
  EXPECT_EQ(alvo.handler.typeName(), "TrackableHandleVideo");
  alvo.target.report(TrackingStatus::TRACKED, std::nullopt);
  video.play();
  alvo.target.report(TrackingStatus::NO_POSE, std::nullopt);
  EXPECT_FALSE(video.playing());
  EXPECT_TRUE(inativo.playing());
  EXPECT_EQ(alvo.contentShown(), false);
}

TEST(TrackableHandleCustonCloud, FindSelectsTheTopicBeforeStartingTheConversation) {
  shared_state::reset();
  engine::Engine engine;
  auto& object = engine.createObject("cartaz");
  auto& target = object.addComponent<ImageTarget>();
  auto& handler = object.addComponent<TrackableHandleCustonCloud>();
  auto& conversa = engine.createObject("AI_PreAtendimento");
  conversa.setActive(false);
  auto& painel = engine.createObject("PainelClick");
  painel.setActive(false);
  auto& gerenciador = engine.createObject("gerenciador").addComponent<GerenciadorPreAtendimento>();
  handler.idPreatendimento = "7";
  handler.gerenciadorPreAtendimento = &gerenciador;
  handler.gobjPreAtendimento = &conversa;
  handler.PainelClick = &painel;
  engine.frame(1.0 / 60);
  GerenciadorAguaCafe::idPreatendimentoDt = "10";
  target.report(TrackingStatus::TRACKED, std::nullopt);
  EXPECT_EQ(GerenciadorAguaCafe::idPreatendimento, "7");
  // StartAlt only clears the answer path when a topic is selected.
  EXPECT_EQ(GerenciadorAguaCafe::idPreatendimentoDt, "null");
  EXPECT_TRUE(conversa.activeSelf());
  EXPECT_TRUE(painel.activeSelf());
  target.report(TrackingStatus::NO_POSE, std::nullopt);
  EXPECT_FALSE(painel.activeSelf());
  EXPECT_TRUE(conversa.activeSelf());
  shared_state::reset();
}

}  // namespace
