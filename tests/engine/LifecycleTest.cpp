/*
 * Checks when the engine calls the steps of a component, when objects and scenes come and go, and
 * which camera counts as the main one. Probe writes each step it receives into a journal that the
 * test owns, and the tests compare that journal with the exact sequence expected. Creating,
 * showing and hiding take effect at once, while destroy() and loadScene() wait for the end of the
 * frame, so the place of each frame() call between the checks is part of what is tested.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// Writes every lifecycle step it gets into a shared journal.
class Probe : public engine::ComponentOf<Probe> {
 public:
  static constexpr std::string_view kTypeName = "Probe";
  // Borrows the journal without owning it. The engine calls onDisable and onDestroy while it is
  // being torn down, so the journal has to be declared before the engine.
  Probe(std::vector<std::string>* journal, std::string tag) : journal_(journal), tag_(tag) {}

  void awake() override { note("awake"); }
  void onEnable() override { note("enable"); }
  void start() override { note("start"); }
  void update() override { note("update"); }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }

 private:
  // An entry is the tag and the step joined by a colon, such as "a:awake".
  void note(const char* step) { journal_->push_back(tag_ + ":" + step); }
  std::vector<std::string>* journal_;
  std::string tag_;
};

// Overrides no step, so the engine can leave it out of the update round.
class Quiet : public engine::ComponentOf<Quiet> {
 public:
  static constexpr std::string_view kTypeName = "Quiet";
};

// Follows one component through its life. Hiding and showing it again gives another disable and
// enable, but awake and start come just once.
TEST(Lifecycle, StepsRunInOrderAndStartComesBeforeTheFirstUpdate) {
  std::vector<std::string> journal;  // outlives the engine, whose teardown writes to it
  engine::Engine e;
  auto& object = e.createObject("A");
  object.addComponent<Probe>(&journal, "a");
  EXPECT_EQ(journal, (std::vector<std::string>{"a:awake", "a:enable"}));
  e.frame(kFrame);
  e.frame(kFrame);
  object.setActive(false);
  object.setActive(true);
  // The object is only marked here: it still gets an update in the coming frame, and disable and
  // destroy follow at the end of it.
  e.destroy(object);
  e.frame(kFrame);
  EXPECT_EQ(journal, (std::vector<std::string>{"a:awake", "a:enable", "a:start", "a:update",
                                               "a:update", "a:disable", "a:enable", "a:update",
                                               "a:disable", "a:destroy"}));
}

TEST(Lifecycle, AnObjectCreatedInactiveWakesWhenFirstShown) {
  std::vector<std::string> journal;  // outlives the engine, whose teardown writes to it
  engine::Engine e;
  auto& parent = e.createObject("Parent");
  // The parent is hidden before the child exists, so the child's component is added under an
  // inactive object and must hear nothing, not even awake.
  parent.setActive(false);
  auto& child = parent.createChild("Child");
  child.addComponent<Probe>(&journal, "c");
  e.frame(kFrame);
  EXPECT_TRUE(journal.empty());
  // The child's own flag stays true; what makes it inactive is its parent. Showing the parent is
  // therefore enough to wake it.
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  parent.setActive(true);
  e.frame(kFrame);
  EXPECT_EQ(journal, (std::vector<std::string>{"c:awake", "c:enable", "c:start", "c:update"}));
}

// The components are added in the order second, inner, first, so the expected sequence can come
// only from the hierarchy: a parent, then its children, then the next root.
TEST(Lifecycle, UpdatesFollowHierarchyOrderAndOnlyVisitOverriders) {
  std::vector<std::string> journal;  // outlives the engine, whose teardown writes to it
  engine::Engine e;
  auto& first = e.createObject("First");
  auto& second = e.createObject("Second");
  second.addComponent<Probe>(&journal, "second");
  first.createChild("Inner").addComponent<Probe>(&journal, "inner");
  first.addComponent<Probe>(&journal, "first");
  first.addComponent<Quiet>();
  EXPECT_FALSE(first.getComponent<Quiet>()->updates());
  EXPECT_TRUE(first.getComponent<Probe>()->updates());
  e.frame(kFrame);
  // Drops the awake, enable and start entries along with the first round, which leaves one plain
  // round of updates to compare.
  journal.clear();
  e.frame(kFrame);
  EXPECT_EQ(journal, (std::vector<std::string>{"first:update", "inner:update", "second:update"}));
}

TEST(Lifecycle, DestroyWaitsForTheEndOfTheFrame) {
  engine::Engine e;
  auto& object = e.createObject("Gone");
  object.createChild("Child");
  e.destroy(object);
  // The object remains among the roots until the frame ends, which keeps the reference valid for
  // the next check, but a search by name already passes over it.
  ASSERT_EQ(e.sceneRoots().size(), 1u) << "destroyed at once";
  EXPECT_TRUE(object.pendingDestroy());
  EXPECT_EQ(e.find("Gone"), nullptr) << "an object on its way out is not found by name";
  e.frame(kFrame);
  EXPECT_EQ(e.find("Gone"), nullptr);
  // The child was never destroyed by itself; it goes with its parent.
  EXPECT_EQ(e.find("Gone/Child"), nullptr);
  EXPECT_TRUE(e.sceneRoots().empty());
}

TEST(Lifecycle, ClonesCarryCloneInTheirNameAndCopyTheirSubtree) {
  std::vector<std::string> journal;  // outlives the engine, whose teardown writes to it
  engine::Engine e;
  auto& parent = e.createObject("Lista");
  auto& original = e.createObject("Linha");
  original.setLocalScale({2, 2, 2});
  original.createChild("Texto").addComponent<Probe>(&journal, "t");
  // Removes the entries of the original, so what is left in the journal comes from the clone.
  journal.clear();
  auto& clone = e.instantiate(original, &parent);
  EXPECT_EQ(clone.name(), "Linha(Clone)");
  EXPECT_EQ(clone.path(), "Lista/Linha(Clone)");
  ASSERT_EQ(clone.childCount(), 1u);
  EXPECT_EQ(clone.child(0).name(), "Texto");
  EXPECT_EQ(clone.localScale(), (engine::Vector3{2, 2, 2}));
  // The clone has a component of its own. Its entries still carry the tag "t" and land in the same
  // journal, which shows that the members were copied.
  EXPECT_NE(clone.child(0).getComponent<Probe>(), original.child(0).getComponent<Probe>());
  EXPECT_EQ(journal, (std::vector<std::string>{"t:awake", "t:enable"}));
}

// A path has to name each level from its starting point, so "Canvas/resultado" fails for want of
// "Painel". A single name without a slash is looked for at any depth.
TEST(Lifecycle, FindsByPathAndByName) {
  engine::Engine e;
  auto& canvas = e.createObject("Canvas");
  auto& panel = canvas.createChild("Painel");
  auto& result = panel.createChild("resultado");
  EXPECT_EQ(e.find("Canvas/Painel/resultado"), &result);
  EXPECT_EQ(e.find("resultado"), &result);
  EXPECT_EQ(canvas.find("Painel/resultado"), &result);
  EXPECT_EQ(e.find("Canvas/resultado"), nullptr);
  EXPECT_EQ(e.find("nada"), nullptr);
}

// Builds the smallest scene whose coming and going shows in the journal: one root with a Probe,
// both named after the tag.
void buildScene(engine::Engine& e, std::vector<std::string>* journal, const std::string& tag) {
  e.createObject(tag).addComponent<Probe>(journal, tag);
}

TEST(SceneLoad, ReplacesTheSceneAtTheEndOfTheFrameAndKeepsSurvivors) {
  std::vector<std::string> journal;  // outlives the engine, whose teardown writes to it
  engine::Engine e;
  e.registerScene("um", [&](engine::Engine& en) { buildScene(en, &journal, "um"); });
  e.registerScene("dois", [&](engine::Engine& en) { buildScene(en, &journal, "dois"); });
  ASSERT_TRUE(e.loadSceneNow("um").ok());
  auto& survivor = e.createObject("Sobrevivente");
  // Survivors are kept apart from the scene's own roots, so replacing the scene leaves this object
  // alive at the same address.
  e.dontDestroyOnLoad(survivor);
  e.frame(kFrame);
  journal.clear();

  // Only a request: the old scene stays active and still gets its update in this frame. Then it is
  // taken down completely before the new one is built, and the new one has its first update a
  // frame later.
  e.loadScene("dois");
  EXPECT_EQ(e.activeSceneName(), "um");
  e.frame(kFrame);
  EXPECT_EQ(e.activeSceneName(), "dois");
  EXPECT_EQ(journal, (std::vector<std::string>{"um:update", "um:disable", "um:destroy",
                                               "dois:awake", "dois:enable"}));
  EXPECT_EQ(e.find("um"), nullptr);
  EXPECT_EQ(e.find("Sobrevivente"), &survivor);
  e.frame(kFrame);
  EXPECT_EQ(journal.back(), "dois:update");
}

// An object destroyed but not yet removed goes with its scene; a destroyed survivor still goes
// at the end of the frame (the sanitizers catch a queue read through removed objects).
TEST(SceneLoad, ObjectsDestroyedInTheFrameOfALoadGoWithTheirScene) {
  engine::Engine e;
  e.registerScene("um", [](engine::Engine& en) { en.createObject("x").createChild("y"); });
  e.registerScene("dois", [](engine::Engine& en) { en.createObject("z"); });
  ASSERT_TRUE(e.loadSceneNow("um").ok());
  auto& survivor = e.createObject("Sobrevivente");
  e.dontDestroyOnLoad(survivor);
  // The child is now waiting for removal while the load below removes its parent, so its place in
  // the queue must go too, or the end of the frame would reach for an object that no longer
  // exists.
  e.destroy(*e.find("x/y"));
  e.destroy(survivor);
  ASSERT_TRUE(e.loadSceneNow("dois").ok());
  EXPECT_EQ(e.find("x"), nullptr);
  EXPECT_EQ(e.survivorRoots().size(), 1u) << "a survivor waits for the end of the frame";
  e.frame(kFrame);
  EXPECT_TRUE(e.survivorRoots().empty());
  EXPECT_NE(e.find("z"), nullptr);
  // No frame follows, so the engine is torn down with an object still waiting for removal.
  e.destroy(*e.find("z"));
}

// A scene that is declared but has no builder fails in the same way as an unknown name. Both
// requests fall in one frame and each leaves its own error, while the scene in use is not touched.
TEST(SceneLoad, AMissingSceneIsLoggedAndTheCurrentOneStays) {
  engine::Engine e;
  engine::MemoryLog log(e.log());
  e.registerScene("um", [](engine::Engine& en) { en.createObject("x"); });
  e.declareScene("futura");
  ASSERT_TRUE(e.loadSceneNow("um").ok());
  e.loadScene("futura");
  e.loadScene("inexistente");
  e.frame(kFrame);
  EXPECT_EQ(e.activeSceneName(), "um");
  EXPECT_TRUE(log.contains(engine::LogLevel::Error, "scene not available: futura"));
  EXPECT_TRUE(log.contains(engine::LogLevel::Error, "scene not available: inexistente"));
  EXPECT_FALSE(e.loadSceneNow("futura").ok());
}

}  // namespace

namespace {

// The main camera is kept between structure changes: every change that decides which camera is
// the main one is seen at once, without a frame in between.
TEST(MainCamera, FollowsEveryChangeOfWhichCameraIsShownAndEnabled) {
  // The camera is asked for after each single step, because a remembered answer that misses one
  // kind of change would show only there: adding, enabling, showing, destroying, moving or hiding
  // a parent.
  engine::Engine e;
  EXPECT_EQ(engine::mainCamera(e), nullptr);
  auto& first = e.createObject("first");
  auto& a = first.addComponent<engine::Camera>();
  EXPECT_EQ(engine::mainCamera(e), &a);
  auto& second = e.createObject("second");
  auto& b = second.addComponent<engine::Camera>();
  EXPECT_EQ(engine::mainCamera(e), &a) << "the first in hierarchy order";
  // Disabling the component and hiding its object, further down, are two separate ways to drop
  // out; either one hands the role to the next camera in line.
  a.setEnabled(false);
  EXPECT_EQ(engine::mainCamera(e), &b);
  a.setEnabled(true);
  EXPECT_EQ(engine::mainCamera(e), &a);
  first.setActive(false);
  EXPECT_EQ(engine::mainCamera(e), &b);
  first.setActive(true);
  EXPECT_EQ(engine::mainCamera(e), &a);
  e.destroy(first);
  EXPECT_EQ(engine::mainCamera(e), &b) << "at once, before the end of the frame";
  // The first camera is really removed here, so the answer must not lead back to it.
  e.frame(kFrame);
  EXPECT_EQ(engine::mainCamera(e), &b);
  auto& holder = e.createObject("holder");
  auto& child = holder.createChild("child");
  auto& c = child.addComponent<engine::Camera>();
  child.setAsFirstSibling();
  // The holder was created last, so its camera came after b. Moving the holder to the front is
  // what changes the order, as the child has no siblings to pass.
  holder.setAsFirstSibling();
  EXPECT_EQ(engine::mainCamera(e), &c) << "moved before the other";
  holder.setActive(false);
  EXPECT_EQ(engine::mainCamera(e), &b) << "its parent hidden";
}

}  // namespace
