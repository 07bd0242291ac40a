#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/tracking/ImageTarget.h"
#include "platform/tracking/ScriptedTracking.h"
#include "platform/tracking/TrackingStatus.h"

namespace {

using tracking::ImageTarget;
using tracking::TrackingStatus;
using tracking::TrackingStatusInfo;

TEST(TrackingStatusNames, RoundTripExactlyAndCaseSensitively) {
  for (auto status : {TrackingStatus::NO_POSE, TrackingStatus::LIMITED, TrackingStatus::DETECTED,
                      TrackingStatus::TRACKED, TrackingStatus::EXTENDED_TRACKED}) {
    EXPECT_EQ(tracking::parseTrackingStatus(tracking::toString(status)), status);
  }
  for (auto info :
       {TrackingStatusInfo::NORMAL, TrackingStatusInfo::UNKNOWN, TrackingStatusInfo::INITIALIZING,
        TrackingStatusInfo::RELOCALIZING, TrackingStatusInfo::EXCESSIVE_MOTION,
        TrackingStatusInfo::INSUFFICIENT_FEATURES, TrackingStatusInfo::INSUFFICIENT_LIGHT,
        TrackingStatusInfo::NO_DETECTION_RECOMMENDING_GUIDANCE, TrackingStatusInfo::WRONG_SCALE}) {
    EXPECT_EQ(tracking::parseTrackingStatusInfo(tracking::toString(info)), info);
  }
  EXPECT_EQ(tracking::toString(TrackingStatus::EXTENDED_TRACKED), "EXTENDED_TRACKED");
  EXPECT_EQ(tracking::toString(TrackingStatusInfo::WRONG_SCALE), "WRONG_SCALE");
  for (const char* wrong : {"tracked", "Tracked", "TRACKED ", "", "LOST"})
    EXPECT_FALSE(tracking::parseTrackingStatus(wrong)) << wrong;
  EXPECT_FALSE(tracking::parseTrackingStatusInfo("normal"));
}

struct Recorded {
  std::vector<std::string> calls;
};

struct Target {
  engine::Engine engine;
  ImageTarget& target = engine.createObject("Capalivro").addComponent<ImageTarget>();
  Recorded seen;
  ImageTarget::Registration status =
      target.addStatusChangedHandler([this](TrackingStatus was, TrackingStatus now) {
        seen.calls.push_back("status " + std::string(tracking::toString(was)) + ">" +
                             std::string(tracking::toString(now)) + " info " +
                             std::string(tracking::toString(target.statusInfo())));
      });
  ImageTarget::Registration info =
      target.addStatusInfoChangedHandler([this](TrackingStatusInfo was, TrackingStatusInfo now) {
        seen.calls.push_back("info " + std::string(tracking::toString(was)) + ">" +
                             std::string(tracking::toString(now)));
      });
};

TEST(ImageTarget, ReportsStatusThenChangedInformationWithBothUpdated) {
  Target t;
  t.target.report(TrackingStatus::TRACKED, TrackingStatusInfo::WRONG_SCALE);
  t.target.report(TrackingStatus::TRACKED, TrackingStatusInfo::WRONG_SCALE);
  t.target.report(TrackingStatus::LIMITED, std::nullopt);
  EXPECT_EQ(t.seen.calls, (std::vector<std::string>{"status NO_POSE>TRACKED info WRONG_SCALE",
                                                    "info NORMAL>WRONG_SCALE",
                                                    "status TRACKED>TRACKED info WRONG_SCALE",
                                                    "status TRACKED>LIMITED info WRONG_SCALE"}));
  EXPECT_EQ(t.target.status(), TrackingStatus::LIMITED);
  EXPECT_EQ(t.target.name(), "Capalivro");
}

TEST(ImageTarget, UnregisteredHandlersHearNothing) {
  Target t;
  t.target.removeStatusInfoChangedHandler(t.info);
  t.target.removeStatusChangedHandler(t.status);
  t.target.report(TrackingStatus::TRACKED, TrackingStatusInfo::RELOCALIZING);
  EXPECT_TRUE(t.seen.calls.empty());
}

TEST(ImageTarget, AHandlerMayUnregisterItselfWhileNotified) {
  Target t;
  int calls = 0;
  ImageTarget::Registration self = 0;
  self = t.target.addStatusChangedHandler([&](TrackingStatus, TrackingStatus) {
    ++calls;
    t.target.removeStatusChangedHandler(self);
  });
  t.target.report(TrackingStatus::TRACKED, std::nullopt);
  t.target.report(TrackingStatus::NO_POSE, std::nullopt);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(t.seen.calls.size(), 2u);
}

TEST(ScriptedTracking, ReachesShownTargetsOfThatNameOnly) {
  Target t;
  auto& other = t.engine.createObject("Revista").addComponent<ImageTarget>();
  tracking::ScriptedTracking backend(t.engine);
  ASSERT_TRUE(backend.report("Capalivro", "DETECTED", "INITIALIZING"));
  EXPECT_EQ(t.target.status(), TrackingStatus::DETECTED);
  EXPECT_EQ(t.target.statusInfo(), TrackingStatusInfo::INITIALIZING);
  EXPECT_EQ(other.status(), TrackingStatus::NO_POSE);
  t.target.object().setActive(false);
  EXPECT_FALSE(backend.report("Capalivro", "TRACKED", ""));
}

TEST(ScriptedTracking, RefusesUnknownNamesAndTellsNobody) {
  Target t;
  tracking::ScriptedTracking backend(t.engine);
  struct Case {
    const char* target;
    const char* status;
    const char* info;
    const char* message;
  };
  for (const Case& c :
       {Case{"Capalivro", "FOUND", "", "track: unknown status FOUND"},
        Case{"Capalivro", "tracked", "", "track: unknown status tracked"},
        Case{"Capalivro", "TRACKED", "BLURRY", "track: unknown status information BLURRY"},
        Case{"capalivro", "TRACKED", "", "track: no image target capalivro"}}) {
    auto reported = backend.report(c.target, c.status, c.info);
    ASSERT_FALSE(reported) << c.status;
    EXPECT_EQ(reported.error().message.rfind(c.message, 0), 0u) << reported.error().message;
  }
  EXPECT_TRUE(t.seen.calls.empty());
}

TEST(ImageTarget, APoseMovesWithoutTellingAndGoesWithTheImage) {
  Target t;
  tracking::Pose seen{{0.1f, -0.2f, 0.5f}, {0, 30, 0}};
  EXPECT_EQ(tracking::deliver(t.engine, {"Capalivro", TrackingStatus::TRACKED, std::nullopt, seen}),
            1);
  EXPECT_EQ(t.target.pose(), seen);
  tracking::Pose moved{{0.1f, -0.1f, 0.4f}, {0, 35, 0}};
  tracking::deliver(t.engine, {"Capalivro", std::nullopt, std::nullopt, moved});
  EXPECT_EQ(t.target.pose(), moved);
  EXPECT_EQ(t.seen.calls.size(), 1u) << "a pose alone notifies nobody";
  engine::Json dump;
  t.target.dump(dump);
  EXPECT_EQ(dump["pose"]["euler"][1], 35);
  t.target.report(TrackingStatus::NO_POSE, std::nullopt);
  EXPECT_FALSE(t.target.pose());
  t.target.dump(dump);
  EXPECT_FALSE(dump.contains("pose"));
}

// The first pose after a find places the page as measured; later ones are smoothed toward the
// measure; a loss keeps the last place (the content is hidden anyway) and the next find starts
// afresh.
TEST(ImageTarget, ItsPosesPlaceItsObjectAndALossStartsThemAfresh) {
  Target t;
  engine::SceneObject& page = t.target.object();
  page.setLocalScale({0.037f, 0.037f, 0.037f});
  const tracking::Pose first{{0.02f, -0.01f, 0.4f}, {5, 20, -3}};
  tracking::deliver(t.engine, {"Capalivro", TrackingStatus::TRACKED, std::nullopt, first});
  EXPECT_EQ(page.localPosition(), first.position);
  EXPECT_EQ(page.localEuler, first.euler);
  EXPECT_EQ(page.localScale(), (engine::Vector3{0.037f, 0.037f, 0.037f})) << "its own scale";
  t.engine.frame(1.0 / 30);
  const tracking::Pose jump{{0.03f, -0.01f, 0.4f}, {5, 20, -3}};
  tracking::deliver(t.engine, {"Capalivro", std::nullopt, std::nullopt, jump});
  EXPECT_GT(page.localPosition().x, first.position.x);
  EXPECT_LT(page.localPosition().x, jump.position.x) << "smoothed toward the measure";
  t.engine.frame(1.0 / 30);
  tracking::deliver(t.engine, {"Capalivro", TrackingStatus::EXTENDED_TRACKED, std::nullopt, {}});
  const engine::Vector3 held = page.localPosition();
  t.engine.frame(1.0 / 30);
  EXPECT_EQ(page.localPosition(), held) << "extended tracking holds the last place";
  t.target.report(TrackingStatus::NO_POSE, std::nullopt);
  t.engine.frame(1.0 / 30);
  const tracking::Pose again{{-0.05f, 0.02f, 0.6f}, {0, -10, 0}};
  tracking::deliver(t.engine, {"Capalivro", TrackingStatus::TRACKED, std::nullopt, again});
  EXPECT_EQ(page.localPosition(), again.position) << "a new find is not pulled back to the old";
}

TEST(ScriptedTracking, APoseGoesWithItsReport) {
  Target t;
  tracking::ScriptedTracking backend(t.engine);
  const tracking::Pose seen{{0, 0.01f, 0.45f}, {0, 15, 0}};
  ASSERT_TRUE(backend.report("Capalivro", "TRACKED", "", seen));
  EXPECT_EQ(t.target.pose(), seen);
  EXPECT_EQ(t.target.object().localPosition(), seen.position);
  ASSERT_TRUE(backend.report("Capalivro", "TRACKED", "NORMAL"));
  EXPECT_EQ(t.target.pose(), seen) << "a report without a pose keeps the last";
}

TEST(ScriptedTracking, AnUnconnectedSourceReachesNobody) {
  Target t;
  tracking::ScriptedTracking backend;
  EXPECT_FALSE(backend.report("Capalivro", "TRACKED", ""));
  int reached = 0;
  backend.connect([&](const tracking::TargetReport& report) {
    reached = tracking::deliver(t.engine, report);
    return reached;
  });
  EXPECT_TRUE(backend.report("Capalivro", "TRACKED", ""));
  EXPECT_EQ(reached, 1);
}

}  // namespace
