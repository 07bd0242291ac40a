/*
 * Checks that the layout is redone when something it reads changes, and left alone when nothing
 * does. Tree builds a small screen and lays it out once; kChanges holds edits to it, and the first
 * test applies each to a new Tree and compares the updated layout with one rebuilt after
 * invalidateAll. The remaining tests watch the counters version() and measures() across repeated
 * values, idle frames and a single changed label. Changes take effect on the rectangles only at
 * layout().update(), so the tests call it before they read a result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Button.h"
#include "platform/engine/CanvasScaler.h"
#include "platform/engine/ContentSizeFitter.h"
#include "platform/engine/Engine.h"
#include "platform/engine/HorizontalLayout.h"
#include "platform/engine/Label.h"
#include "platform/engine/LayoutElement.h"
#include "platform/engine/RawImage.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/ScrollView.h"
#include "platform/engine/TextMeasurer.h"
#include "platform/engine/VerticalLayout.h"

namespace {

using engine::Rect;
using engine::SceneObject;

constexpr double kFrame = 1.0 / 60;

// Every character 10 pixels wide (12 when bold), so that a text's size follows its length.
class FixedWidth : public engine::LineMeasurer {
 public:
  explicit FixedWidth(float unit = 10) : unit_(unit) {}
  // The unnamed float is ignored: a width here depends on the text, the weight and the unit alone.
  float width(std::string_view text, float, bool bold) const override {
    float w = 0;
    for (unsigned char c : text)
      w += (c & 0xC0) != 0x80 ? (bold ? unit_ * 1.2f : unit_) : 0.0f;
    return w;
  }

 private:
  float unit_;
};

engine::TexturePtr picture(int width, int height) {
  return std::make_shared<engine::Texture>(engine::Texture{"Foto", width, height});
}

// A screen with one widget of each kind the layout reads: a scrolling column of texts, a row
// of weighted cells, a picture and tall fillers, a popup fitted to its caption and a box
// placed by its anchors.
struct Tree {
  engine::Engine engine;
  FixedWidth measurer;
  // Plain pointers to objects in the engine's scene. Two of the changes destroy title, after which
  // its pointer must not be followed.
  SceneObject* canvas;
  SceneObject* list;
  SceneObject* title;
  SceneObject* body;
  SceneObject* row;
  SceneObject* left;
  SceneObject* right;
  SceneObject* image;
  SceneObject* filler;
  SceneObject* panel;
  SceneObject* caption;
  SceneObject* box;

  Tree() {
    engine.setScreenSize(540, 960);
    // Provided before the first update, so that the labels are measured with fixed widths from the
    // start.
    engine.provide<engine::TextMeasurer>(measurer);
    canvas = &widget(nullptr, "Canvas");
    canvas->addComponent<engine::CanvasScaler>();
    list = &widget(canvas, "list");
    rect(*list).stretch({40, 100, 40, 100});
    auto& column = list->addComponent<engine::VerticalLayout>();
    column.setPadding(20);
    column.setSpacing(10);
    list->addComponent<engine::ScrollView>();
    title = &widget(list, "title");
    title->addComponent<engine::Label>("Título").setFontSize(20);
    body = &widget(list, "body");
    // On one line the 300 characters would be 3000 wide, far more than the column, so turning wrap
    // off makes a difference.
    body->addComponent<engine::Label>(std::string(300, 'x') + "\nfim");
    row = &widget(list, "row");
    row->addComponent<engine::HorizontalLayout>();
    row->addComponent<engine::LayoutElement>().setPreferredHeight(120);
    left = &widget(row, "left");
    left->addComponent<engine::LayoutElement>().setPreferredWidth(200);
    // With weight 0 here and weight 1 on right, the row's spare width goes to right, and a new
    // width for left moves its neighbour too.
    left->getComponent<engine::LayoutElement>()->setFlexibleWidth(0);
    right = &widget(row, "right");
    right->addComponent<engine::LayoutElement>().setFlexibleWidth(1);
    image = &widget(list, "image");
    image->addComponent<engine::RawImage>().setTexture(picture(200, 100));
    for (int i = 0; i < 4; ++i) {
      // Overwritten on each turn, so filler ends as the last one, filler3; "child moved first"
      // then carries it past all its siblings. Together the four add 1600 to the column's height,
      // which gives the scroll changes a distance to move.
      filler = &widget(list, "filler" + std::to_string(i));
      filler->addComponent<engine::LayoutElement>().setPreferredHeight(400);
    }
    panel = &widget(canvas, "panel");
    panel->addComponent<engine::LayoutElement>().setIgnoreLayout(true);
    panel->addComponent<engine::VerticalLayout>().setPadding(10);
    auto& fitter = panel->addComponent<engine::ContentSizeFitter>();
    fitter.setFitWidth(true);
    caption = &widget(panel, "caption");
    // The tags matter to the "rich text" change: read as markup they leave 5 bold characters, 60
    // wide; read as plain text the caption has 12 characters and is 120 wide. Without wrapping,
    // the fitted panel can follow that width.
    caption->addComponent<engine::Label>("<b>Aviso</b>").setWrap(false);
    box = &widget(canvas, "box");
    rect(*box).setSize({100, 100});
    // The first layout is done here, so a test starts from settled rectangles and whatever it
    // counts afterwards comes from its own changes.
    engine.layout().update();
  }
  // A null parent makes a root object, as for the canvas. The RectTransform is added to every
  // widget because rect() dereferences it without a check.
  SceneObject& widget(SceneObject* parent, const std::string& name) {
    SceneObject& object = engine.createObject(name, parent);
    object.addComponent<engine::RectTransform>();
    return object;
  }
  static engine::RectTransform& rect(SceneObject& object) {
    return *object.getComponent<engine::RectTransform>();
  }
  static engine::Label& label(SceneObject& object) { return *object.getComponent<engine::Label>(); }
  static engine::LayoutElement& element(SceneObject& object) {
    return *object.getComponent<engine::LayoutElement>();
  }
  // Looks for a vertical group first and takes a horizontal one otherwise. The object must have
  // one of the two, since the second result is not checked.
  static engine::LayoutGroup& group(SceneObject& object) {
    if (auto* vertical = object.getComponent<engine::VerticalLayout>()) return *vertical;
    return *object.getComponent<engine::HorizontalLayout>();
  }
  engine::ScrollView& scroll() { return *list->getComponent<engine::ScrollView>(); }

  struct Placed {
    const SceneObject* object;
    Rect rect;
    Rect clip;
    // Compares the object and both rectangles exactly, with no tolerance: the same inputs must
    // lead to the same numbers, whether the layout was kept or rebuilt.
    bool operator==(const Placed&) const = default;
  };
  // What the last layout left: every shown widget in drawing order, with its rectangles.
  std::vector<Placed> placed() const {
    // Kept in drawing order, so a changed order of siblings or a widget that is no longer drawn
    // makes two results differ even where the rectangles agree.
    std::vector<Placed> all;
    for (const engine::Widget& w : engine.layout().drawOrder())
      all.push_back({w.object, w.rect->screenRect(), w.rect->clipRect()});
    return all;
  }
};

// apply gets a Tree that is already laid out. It may run a layout of its own to settle a preparing
// step, and leaves the last one to the test.
struct Change {
  const char* what;
  std::function<void(Tree&)> apply;
};

// Each change of something the layout reads, made through what the scenes call.
const Change kChanges[] = {
    {"text", [](Tree& t) { Tree::label(*t.caption).setText("<b>Aviso importante</b>"); }},
    {"font size", [](Tree& t) { Tree::label(*t.body).setFontSize(28); }},
    {"rich text", [](Tree& t) { Tree::label(*t.caption).setRichText(true); }},
    {"wrap", [](Tree& t) { Tree::label(*t.body).setWrap(false); }},
    {"active flag", [](Tree& t) { t.title->setActive(false); }},
    {"parent's active flag", [](Tree& t) { t.row->setActive(false); }},
    {"enabled component", [](Tree& t) { Tree::element(*t.row).setEnabled(false); }},
    {"added component",
     [](Tree& t) { t.title->addComponent<engine::LayoutElement>().setPreferredHeight(300); }},
    {"size",
     [](Tree& t) {
       Tree::rect(*t.box).setSize({300, 50});
     }},
    {"anchors",
     [](Tree& t) {
       Tree::rect(*t.box).setAnchors({0, 0}, {1, 0});
     }},
    {"pivot",
     [](Tree& t) {
       Tree::rect(*t.box).setPivot({0, 0});
     }},
    {"anchored position",
     [](Tree& t) {
       Tree::rect(*t.box).setAnchoredPosition({30, 40});
     }},
    {"stretch",
     [](Tree& t) {
       Tree::rect(*t.box).stretch({10, 10, 10, 10});
     }},
    {"anchor to the top", [](Tree& t) { Tree::rect(*t.box).anchorTop(80); }},
    {"anchor to the bottom", [](Tree& t) { Tree::rect(*t.box).anchorBottom(80, 10); }},
    {"local position",
     [](Tree& t) {
       t.box->setLocalPosition({25, -25, 0});
     }},
    {"local scale",
     [](Tree& t) {
       t.list->setLocalScale({0.5f, 0.5f, 1});
     }},
    {"padding", [](Tree& t) { Tree::group(*t.list).setPaddingLeft(60); }},
    {"padding top", [](Tree& t) { Tree::group(*t.list).setPaddingTop(60); }},
    {"padding bottom", [](Tree& t) { Tree::group(*t.panel).setPaddingBottom(50); }},
    {"padding right", [](Tree& t) { Tree::group(*t.panel).setPaddingRight(50); }},
    {"spacing", [](Tree& t) { Tree::group(*t.list).setSpacing(40); }},
    {"alignment across",
     [](Tree& t) {
       // Only a child narrower than the column is aligned.
       Tree::group(*t.list).setExpandChildWidth(false);
       // Settles the preparing step, so that the alignment alone has to mark the layout stale
       // again.
       t.engine.layout().update();
       Tree::group(*t.list).setAlignX(engine::LayoutGroup::Align::End);
     }},
    {"alignment along",
     [](Tree& t) {
       // The row is 120 high. Once it stops setting its children's height, left keeps its own 40,
       // and the 80 left over is the room in which the alignment can move it.
       Tree::group(*t.row).setControlChildHeight(false);
       Tree::rect(*t.left).setSize({0, 40});
       t.engine.layout().update();
       Tree::group(*t.row).setAlignY(engine::LayoutGroup::Align::End);
     }},
    {"control of width", [](Tree& t) { Tree::group(*t.row).setControlChildWidth(false); }},
    {"control of height", [](Tree& t) { Tree::group(*t.row).setControlChildHeight(false); }},
    {"expanded width", [](Tree& t) { Tree::group(*t.list).setExpandChildWidth(false); }},
    {"expanded height", [](Tree& t) { Tree::group(*t.row).setExpandChildHeight(false); }},
    {"preferred width", [](Tree& t) { Tree::element(*t.left).setPreferredWidth(300); }},
    {"preferred height", [](Tree& t) { Tree::element(*t.row).setPreferredHeight(200); }},
    {"flexible width", [](Tree& t) { Tree::element(*t.left).setFlexibleWidth(1); }},
    {"flexible height",
     [](Tree& t) {
       // A weight only shows where there is height to share out. The scroll view is turned off and
       // the fillers shrink from 400 to 10 each, 40 in all instead of 1600, so the column has some
       // to spare for the last one.
       t.list->getComponent<engine::ScrollView>()->setEnabled(false);
       t.engine.layout().update();
       Tree::element(*t.filler).setFlexibleHeight(1);
       for (int i = 0; i < 4; ++i)
         Tree::element(*t.list->find("filler" + std::to_string(i))).setPreferredHeight(10);
     }},
    {"ignored by the layout", [](Tree& t) { Tree::element(*t.left).setIgnoreLayout(true); }},
    {"overlay", [](Tree& t) { Tree::element(*t.panel).setOverlay(true); }},
    {"fitted width",
     [](Tree& t) { t.panel->getComponent<engine::ContentSizeFitter>()->setFitWidth(false); }},
    {"fitted height",
     [](Tree& t) { t.panel->getComponent<engine::ContentSizeFitter>()->setFitHeight(false); }},
    {"scroll position", [](Tree& t) { t.scroll().scrollTo(300); }},
    {"scrolled by", [](Tree& t) { t.scroll().scrollBy(150); }},
    {"glide",
     [](Tree& t) {
       // The frame that follows gives the glide a step of time in which to move the list.
       t.scroll().fling(2000);
       t.engine.frame(kFrame);
     }},
    {"top bar", [](Tree& t) { t.scroll().setBarTop(100); }},
    {"bottom bar", [](Tree& t) { t.scroll().setBarBottom(100); }},
    {"picture",
     [](Tree& t) { t.image->getComponent<engine::RawImage>()->setTexture(picture(100, 100)); }},
    {"reference resolution",
     [](Tree& t) {
       t.canvas->getComponent<engine::CanvasScaler>()->setReferenceResolution({540, 960});
     }},
    {"child added",
     [](Tree& t) {
       t.widget(t.list, "new").addComponent<engine::LayoutElement>().setPreferredHeight(90);
     }},
    {"child added without a rectangle first",
     [](Tree& t) {
       // The child goes through one layout without a rectangle. Adding the RectTransform
       // afterwards must then mark the layout stale by itself, as the creation of the child has
       // already been dealt with.
       SceneObject& late = t.list->createChild("late");
       t.engine.layout().update();
       late.addComponent<engine::RectTransform>();
     }},
    {"child removed", [](Tree& t) { t.engine.destroy(*t.title); }},
    {"child removed at the end of the frame",
     [](Tree& t) {
       // Here a frame runs between the removal and the layout, while "child removed" has none, so
       // the removal has to count in both orders.
       t.engine.destroy(*t.title);
       t.engine.frame(kFrame);
     }},
    {"child moved first", [](Tree& t) { t.filler->setAsFirstSibling(); }},
    {"copy", [](Tree& t) { t.engine.instantiate(*t.row, t.list); }},
    {"screen size", [](Tree& t) { t.engine.setScreenSize(1080, 1920); }},
    {"text measurer",
     [](Tree& t) {
       // Static because the layouts that measure with it run after this function has returned; a
       // local would be gone by then. At 20 a character, plain texts become twice as wide as
       // before.
       static FixedWidth wide(20);
       t.engine.provide<engine::TextMeasurer>(wide);
     }},
};

// A layout kept from before the change would differ from one made from nothing after it.
TEST(LayoutInvalidation, EveryChangeTheLayoutReadsLaysTheScreenOutAgain) {
  for (const Change& change : kChanges) {
    SCOPED_TRACE(change.what);
    // A new tree for each change, so that no change builds on the one before it.
    Tree t;
    const auto before = t.placed();
    const auto passes = t.engine.layout().version();
    change.apply(t);
    t.engine.layout().update();
    EXPECT_GT(t.engine.layout().version(), passes) << "the change did not mark the layout stale";
    // Taken before invalidateAll, since the rebuild replaces these rectangles. A higher version
    // only shows that a layout ran; comparing the two results also finds a pass that reused an old
    // measure.
    const auto kept = t.placed();
    t.engine.layout().invalidateAll();
    t.engine.layout().update();
    const auto fresh = t.placed();
    // Guards the table itself: an edit without visible effect would pass the comparison below even
    // if the layout had ignored it.
    EXPECT_NE(fresh, before) << "the change moves nothing: it proves nothing";
    EXPECT_EQ(kept, fresh) << "the layout after the change is stale";
  }
}

// Setting a value to what it is already changes nothing, so a scene that writes its texts
// every frame costs no layout.
TEST(LayoutInvalidation, WritingTheSameValuesLaysNothingOut) {
  // The values below must match the tree. The text and its size, the box's size, the padding, the
  // width of left and the screen size repeat what the constructor set; the scroll position, the
  // scale and the two flags are the ones the objects start with. A changed constructor needs the
  // same change here.
  Tree t;
  const auto passes = t.engine.layout().version();
  Tree::label(*t.body).setText(Tree::label(*t.body).text());
  Tree::label(*t.title).setFontSize(20);
  Tree::rect(*t.box).setSize({100, 100});
  t.box->setLocalPosition(t.box->localPosition());
  t.list->setLocalScale({1, 1, 1});
  Tree::group(*t.list).setPadding(20);
  Tree::element(*t.left).setPreferredWidth(200);
  t.scroll().scrollTo(0);
  t.title->setActive(true);
  Tree::element(*t.row).setEnabled(true);
  t.engine.setScreenSize(540, 960);
  t.engine.layout().update();
  EXPECT_EQ(t.engine.layout().version(), passes);
}

// Counts its updates, which proves that the frames really ran: without it, unchanged layout
// counters could also come from frames that did nothing.
class Ticker : public engine::ComponentOf<Ticker> {
 public:
  static constexpr std::string_view kTypeName = "Ticker";
  void update() override { ++ticks; }
  int ticks = 0;
};

TEST(LayoutInvalidation, FramesOfAnUnchangedScreenLayNothingOut) {
  Tree t;
  auto& ticker = t.canvas->addComponent<Ticker>();
  // A 3D object that moves every frame is not on a canvas.
  SceneObject& model = t.engine.createObject("Modelo");
  // Run after the ticker and the model are added, so that any layout they cause is finished before
  // the counters are read.
  t.engine.layout().update();
  const auto passes = t.engine.layout().version();
  // Kept besides the version, so that measuring done without a new layout pass is noticed too.
  const auto measures = t.engine.layout().measures();
  for (int i = 0; i < 30; ++i) {
    model.setLocalPosition({static_cast<float>(i), 0, 0});
    t.engine.frame(kFrame);
    t.engine.layout().update();
  }
  EXPECT_EQ(ticker.ticks, 30);
  EXPECT_EQ(t.engine.layout().version(), passes);
  EXPECT_EQ(t.engine.layout().measures(), measures);
}

// A changed text is measured again with the objects above it; its neighbours keep their
// measures.
TEST(LayoutInvalidation, AChangedLabelIsMeasuredAgainWithItsParentsOnly) {
  // Built by hand instead of with Tree, because the exact count below needs a list of equal rows
  // with nothing else to measure.
  engine::Engine e;
  FixedWidth measurer;
  e.setScreenSize(540, 960);
  e.provide<engine::TextMeasurer>(measurer);
  SceneObject& canvas = e.createObject("Canvas");
  canvas.addComponent<engine::RectTransform>();
  SceneObject& list = canvas.createChild("list");
  list.addComponent<engine::RectTransform>().stretch();
  list.addComponent<engine::VerticalLayout>();
  // Makes the list's width follow its widest label, so a text's width can reach beyond its own
  // row. From "linha 10" on the labels have 8 characters and are 80 wide, which sets the list's
  // width.
  list.addComponent<engine::ContentSizeFitter>().setFitWidth(true);
  std::vector<engine::Label*> labels;
  for (int i = 0; i < 50; ++i) {
    SceneObject& row = list.createChild("row" + std::to_string(i));
    row.addComponent<engine::RectTransform>();
    labels.push_back(&row.addComponent<engine::Label>("linha " + std::to_string(i)));
  }
  e.layout().update();
  const auto first = e.layout().measures();
  // A lower bound: 50 rows with 2 measures each make 100, and the objects above them may add their
  // own.
  EXPECT_GE(first, 100u) << "every row's width and height";
  // As long as before: the list keeps its width, so the other rows keep their measures.
  labels[7]->setText("linha X");
  // "linha 7" and "linha X" both have 7 characters and are 70 wide, below the 80 of the widest
  // rows.
  e.layout().update();
  // The row's width and height, and the list's.
  EXPECT_EQ(e.layout().measures() - first, 4u);
  e.layout().update();
  EXPECT_EQ(e.layout().measures() - first, 4u) << "nothing changed since";
}

}  // namespace
