/*
 * Works out the screen rectangles of shown widgets, in pixels with y growing downwards, and their
 * draw order. update() runs a pass only after an invalidation; the pass walks down from the canvas
 * roots, measuring preferred sizes before it places children. Those sizes are kept in a memo on
 * the object, valid for one scale and generation, so unchanged subtrees need no new measuring.
 * Overlays are set aside during the walk and placed after the rest of their canvas, against the
 * whole screen. Drop-down options and label measurements are worked out later from the stored
 * rectangles.
 */
#include "platform/engine/Layout.h"

#include <algorithm>
#include <deque>

#include "platform/engine/CanvasScaler.h"
#include "platform/engine/ContentSizeFitter.h"
#include "platform/engine/Dropdown.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Label.h"
#include "platform/engine/LayoutElement.h"
#include "platform/engine/LayoutGroup.h"
#include "platform/engine/RawImage.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/ScrollView.h"
#include "platform/engine/TextMeasurer.h"

namespace engine {

namespace {

// Used when the engine has no TextMeasurer service; it has static lifetime, so measurer() can
// return a reference to it.
const EstimatingTextMeasurer kEstimate;

// A disabled component counts as absent, so switching off a fitter or layout element gives the
// object its plain behaviour again.
template <class T>
T* enabledComponent(const SceneObject& object) {
  T* component = object.getComponent<T>();
  return component && component->enabled() ? component : nullptr;
}

// The cast also finds classes derived from LayoutGroup; the first enabled one in component order
// wins.
LayoutGroup* groupOf(const SceneObject& object) {
  for (const auto& component : object.components()) {
    if (auto* group = dynamic_cast<LayoutGroup*>(component.get()); group && component->enabled())
      return group;
  }
  return nullptr;
}

// Overlays are placed against the screen, so they must not take up a slot among their siblings
// either.
bool ignoresLayout(const SceneObject& object) {
  auto* element = enabledComponent<LayoutElement>(object);
  return element && (element->ignoreLayout() || element->overlay());
}

bool shown(const SceneObject& object) {
  return object.activeInHierarchy() && !object.pendingDestroy();
}

// Shown children with a rectangle: the widgets below an object.
std::vector<SceneObject*> widgetChildren(const SceneObject& object) {
  std::vector<SceneObject*> found;
  for (const auto& child : object.children()) {
    if (shown(*child) && child->getComponent<RectTransform>()) found.push_back(child.get());
  }
  return found;
}

// The children that a group arranges. placeChildren() matches them against widgetChildren() in one
// forward walk, so both must keep the same order.
std::vector<SceneObject*> members(const SceneObject& object) {
  auto found = widgetChildren(object);
  std::erase_if(found, [](SceneObject* child) { return ignoresLayout(*child); });
  return found;
}

// The offset from the start edge: with 30 pixels of room, Centre gives 15 and End 30. Negative
// room gives a negative offset, so callers clamp it to 0 where an overflow must begin at the edge.
float aligned(LayoutGroup::Align align, float room) {
  switch (align) {
    case LayoutGroup::Align::Start:
      return 0;
    case LayoutGroup::Align::Centre:
      return room / 2;
    case LayoutGroup::Align::End:
      return room;
  }
  return 0;
}

// Anchors and pivots count y upwards from the bottom and screen rectangles downwards from the top,
// hence the 1 - y terms. The size is added to the span between the anchors: in a parent 400 wide
// at scale 1, anchors 0 and 1 with a size of -20 give 380, while equal anchors make the size the
// whole width.
Rect anchoredRect(const RectTransform& rt, const Rect& parent, Vector2 s) {
  float left = parent.x + rt.anchorMin().x * parent.width;
  float right = parent.x + rt.anchorMax().x * parent.width;
  float top = parent.y + (1 - rt.anchorMax().y) * parent.height;
  float bottom = parent.y + (1 - rt.anchorMin().y) * parent.height;
  float width = right - left + rt.size().x * s.x;
  float height = bottom - top + rt.size().y * s.y;
  // In that example a pivot of 0.5 and no offset put pivotX at 200, and the left edge at 200 - 190
  // = 10.
  float pivotX = left + rt.pivot().x * (right - left) + rt.anchoredPosition().x * s.x;
  float pivotY = bottom - rt.pivot().y * (bottom - top) - rt.anchoredPosition().y * s.y;
  return {pivotX - rt.pivot().x * width, pivotY - (1 - rt.pivot().y) * height, width, height};
}

// The part of a scroll view's window that its scrolling content shows in.
Rect betweenBars(const Rect& rect, const ScrollView& scroll, Vector2 s) {
  // Negative bars count as none, and bars taller than the window leave a height of 0, not a
  // negative one.
  const float top = std::max(0.0f, scroll.barTop()) * s.y;
  const float bottom = std::max(0.0f, scroll.barBottom()) * s.y;
  return {rect.x, rect.y + top, rect.width, std::max(0.0f, rect.height - top - bottom)};
}

// Columns of fewer rows are placed whole, every row laid out: leaving rows out pays only in a
// long list.
constexpr std::size_t kLongList = 100;

// Whether each rectangle starts and ends no higher than the one before: a column of rows.
bool descending(const std::vector<Rect>& rects) {
  // placeRows() searches by bottom edge and stops by top edge, so both must be in order. A large
  // negative spacing can break that, and the list is then placed whole.
  for (std::size_t i = 1; i < rects.size(); ++i) {
    if (rects[i].y < rects[i - 1].y || rects[i].bottom() < rects[i - 1].bottom()) return false;
  }
  return true;
}

// The rectangle resized about its pivot.
Rect resized(const Rect& rect, Vector2 pivot, float width, float height) {
  // A rectangle at y 100, 40 high, that grows to 60 keeps its top at 100 with a pivot y of 1, and
  // its bottom at 140 with a pivot y of 0.
  float pivotX = rect.x + pivot.x * rect.width;
  float pivotY = rect.y + (1 - pivot.y) * rect.height;
  return {pivotX - pivot.x * width, pivotY - (1 - pivot.y) * height, width, height};
}

}  // namespace

// One recomputation: preferred sizes and placement, in screen pixels.
struct Layout::Placer {
  Layout& layout;
  const Theme& theme;
  const TextMeasurer& measurer;
  Rect screen;
  struct Deferred {
    SceneObject* object;
    // The scale below the parent it was found under, which it keeps when placed against the
    // screen.
    Vector2 scale;
  };
  std::deque<Deferred> overlays;
  // How many scroll views the object being placed is inside.
  int scrolling = 0;

  // Wrapped to the width, if the label wraps; a width of 0 keeps whole paragraphs on a line.
  TextMeasurer::Block measureLabel(const Label& label, float width, Vector2 s) const {
    return measurer.measure(label.text(), static_cast<float>(label.fontSize()),
                            theme.textScale(s.y), label.wrap() ? std::max(width, 0.0f) : 0,
                            label.richText());
  }

  float padX(const LayoutGroup& g, Vector2 s) const {
    return static_cast<float>(g.paddingLeft() + g.paddingRight()) * s.x;
  }
  float padY(const LayoutGroup& g, Vector2 s) const {
    return static_cast<float>(g.paddingTop() + g.paddingBottom()) * s.y;
  }

  // Measured once for each change below the object (Layout::invalidate).
  float preferredWidth(const SceneObject& object, Vector2 s) const {
    // The reference stays valid during the measuring, which touches only the memos of descendants.
    auto& memo = layout.memo(object, s);
    if (!memo.hasWidth) {
      memo.width = measureWidth(object, s);
      memo.hasWidth = true;
    }
    return memo.width;
  }

  // Height follows from width, through wrapped text and image proportions. Only the last width
  // asked for is remembered, so asking for two widths in turn measures each time.
  float preferredHeight(const SceneObject& object, float width, Vector2 s) const {
    auto& memo = layout.memo(object, s);
    if (!memo.hasHeight || memo.heightFor != width) {
      memo.height = measureHeight(object, width, s);
      memo.heightFor = width;
      memo.hasHeight = true;
    }
    return memo.height;
  }

  // The first rule that applies wins: an explicit preferred width, then the group's members, then
  // the label's text, and last the control minimum, stretched children and own size.
  float measureWidth(const SceneObject& object, Vector2 s) const {
    ++layout.measures_;
    auto& rt = *object.getComponent<RectTransform>();
    if (auto* e = enabledComponent<LayoutElement>(object); e && e->preferredWidth() >= 0)
      return e->preferredWidth() * s.x;
    if (auto* g = groupOf(object)) {
      auto list = members(object);
      float sum = 0;
      float widest = 0;
      for (auto* child : list) {
        float w = preferredWidth(*child, s);
        sum += w;
        widest = std::max(widest, w);
      }
      // Members 50 and 80 wide with a spacing of 10 and no padding make a column 80 wide or a row
      // 140 wide.
      if (g->axis() == LayoutGroup::Axis::Vertical) return padX(*g, s) + widest;
      return padX(*g, s) + sum + g->spacing() * s.x * gaps(list.size());
    }
    // Width 0 keeps each paragraph on one line; rounding up makes the result no narrower than the
    // text.
    if (auto* label = enabledComponent<Label>(object))
      return std::ceil(measureLabel(*label, 0, s).width);
    float width = Widget::of(object).control() ? theme.minTapTarget * s.x : 0;
    bool stretched = false;
    for (auto* child : widgetChildren(object)) {
      auto& c = *child->getComponent<RectTransform>();
      // A child whose anchors coincide does not follow this object's width, so it does not say how
      // wide the object must be.
      if (c.anchorMin().x == c.anchorMax().x) continue;
      stretched = true;
      // Undoes the size that anchoredRect() adds: a child with anchors 0 and 1 and a size of -20
      // that wants 100 needs 120 here.
      width = std::max(width, preferredWidth(*child, s) - c.size().x * s.x);
    }
    // The object's own size counts only when no child stretches with it.
    return stretched ? width : std::max(width, rt.size().x * s.x);
  }

  // Needs the width the object will get. The rules run in the same order as in measureWidth(),
  // with theme heights for controls and sliders and the texture's proportions for images.
  float measureHeight(const SceneObject& object, float width, Vector2 s) const {
    ++layout.measures_;
    auto& rt = *object.getComponent<RectTransform>();
    if (auto* e = enabledComponent<LayoutElement>(object); e && e->preferredHeight() >= 0)
      return e->preferredHeight() * s.y;
    if (auto* g = groupOf(object)) {
      auto list = members(object);
      Rect inner{0, 0, width - padX(*g, s), 0};
      float total = 0;
      if (g->axis() == LayoutGroup::Axis::Vertical) {
        for (auto* child : list)
          total += childHeight(*g, *child, crossWidth(*g, *child, inner.width, s), s);
        total += g->spacing() * s.y * gaps(list.size());
      } else {
        // These are the widths that arrange() will give for the same room, so the heights measured
        // here match the placement.
        auto widths = rowWidths(*g, list, inner.width, s);
        for (std::size_t i = 0; i < list.size(); ++i)
          total = std::max(total, childHeight(*g, *list[i], widths[i], s));
      }
      return padY(*g, s) + total;
    }
    if (auto* label = enabledComponent<Label>(object))
      return std::ceil(measureLabel(*label, width, s).height);
    const Widget widget = Widget::of(object);
    float height = 0;
    if (widget.control()) height = theme.controlHeight * s.y;
    if (widget.slider) height = theme.sliderHeight * s.y;
    // Replaces the control and slider heights: a 200 by 100 texture at a width of 300 gives 150.
    // The width check prevents a division by zero.
    if (auto* image = enabledComponent<RawImage>(object);
        image && image->texture() && image->texture()->width > 0) {
      height = width * static_cast<float>(image->texture()->height) /
               static_cast<float>(image->texture()->width);
    }
    bool stretched = false;
    for (auto* child : widgetChildren(object)) {
      auto& c = *child->getComponent<RectTransform>();
      if (c.anchorMin().y == c.anchorMax().y) continue;
      stretched = true;
      // Only a child that stretches in x has its size added: for a width of 300 and a size of -20
      // it is measured at 280, and a child with equal x anchors at 300.
      float inner = width + c.size().x * s.x * (c.anchorMin().x != c.anchorMax().x ? 1.0f : 0.0f);
      height = std::max(height, preferredHeight(*child, inner, s) - c.size().y * s.y);
    }
    return stretched || height > 0 ? height : rt.size().y * s.y;
  }

  // The count is unsigned, so subtracting 1 from an empty list's 0 would wrap round to a huge
  // number.
  static float gaps(std::size_t count) { return count > 1 ? static_cast<float>(count - 1) : 0; }

  // A weight, not a length. The child's own value goes before the group's setting, so a
  // LayoutElement with 0 keeps one child from growing in a group that expands the others.
  float flexibleWidth(const LayoutGroup& g, const SceneObject& child) const {
    auto* e = enabledComponent<LayoutElement>(child);
    if (e && e->flexibleWidth() >= 0) return e->flexibleWidth();
    return g.expandChildWidth() ? 1 : 0;
  }
  float flexibleHeight(const LayoutGroup& g, const SceneObject& child) const {
    auto* e = enabledComponent<LayoutElement>(child);
    if (e && e->flexibleHeight() >= 0) return e->flexibleHeight();
    return g.expandChildHeight() ? 1 : 0;
  }

  // A vertical group's child: its width.
  float crossWidth(const LayoutGroup& g, const SceneObject& child, float room, Vector2 s) const {
    // Without control the child keeps its own size, even beyond the room. With it, any positive
    // weight takes the whole room, as nothing else shares a column's width.
    if (!g.controlChildWidth()) return child.getComponent<RectTransform>()->size().x * s.x;
    if (flexibleWidth(g, child) > 0) return room;
    return std::min(preferredWidth(child, s), room);
  }

  // A child's height where the group does not share out height.
  float childHeight(const LayoutGroup& g, const SceneObject& child, float width, Vector2 s) const {
    if (!g.controlChildHeight()) return child.getComponent<RectTransform>()->size().y * s.y;
    return preferredHeight(child, width, s);
  }

  // A horizontal group's children: their widths, sharing out the room left over or, when the
  // children want more than there is, giving each a share of it in proportion.
  std::vector<float> rowWidths(const LayoutGroup& g, const std::vector<SceneObject*>& list,
                               float room, Vector2 s) const {
    std::vector<float> widths;
    float sum = 0;
    float weights = 0;
    for (auto* child : list) {
      widths.push_back(g.controlChildWidth()
                           ? preferredWidth(*child, s)
                           : child->getComponent<RectTransform>()->size().x * s.x);
      sum += widths.back();
      weights += flexibleWidth(g, *child);
    }
    if (!g.controlChildWidth()) return widths;
    // Negative when the gaps alone exceed the room; the clamp below then makes the widths 0.
    float free = room - g.spacing() * s.x * gaps(list.size());
    // Wanted widths of 100 and 300 in a free room of 200 shrink to 50 and 150.
    if (sum > free && sum > 0) {
      for (auto& w : widths)
        w *= std::max(0.0f, free) / sum;
    } else if (weights > 0) {
      // Two members wanting 50 each in a room of 200, with weights 1 and 3, share the spare 100
      // and become 75 and 125.
      for (std::size_t i = 0; i < list.size(); ++i)
        widths[i] += (free - sum) * flexibleWidth(g, *list[i]) / weights;
    }
    return widths;
  }

  // The rectangles of a group's members inside the object's rectangle.
  std::vector<Rect> arrange(const LayoutGroup& g, const std::vector<SceneObject*>& list,
                            const Rect& rect, Vector2 s, const ScrollView* scroll,
                            float& length) const {
    // length is set to the content's height with padding, for rows as well as columns; the scroll
    // range is worked out from it.
    Rect inner{rect.x + static_cast<float>(g.paddingLeft()) * s.x,
               rect.y + static_cast<float>(g.paddingTop()) * s.y, rect.width - padX(g, s),
               rect.height - padY(g, s)};
    std::vector<Rect> rects(list.size());
    if (g.axis() == LayoutGroup::Axis::Vertical) {
      float total = g.spacing() * s.y * gaps(list.size());
      float weights = 0;
      for (std::size_t i = 0; i < list.size(); ++i) {
        rects[i].width = crossWidth(g, *list[i], inner.width, s);
        rects[i].x = inner.x + aligned(g.alignX(), inner.width - rects[i].width);
        rects[i].height = childHeight(g, *list[i], rects[i].width, s);
        total += rects[i].height;
        weights += flexibleHeight(g, *list[i]);
      }
      float free = inner.height - total;
      // A scroll view's own members keep their heights. Elsewhere spare height goes by weight: 60
      // pixels with weights 1 and 2 add 20 and 40.
      if (!scroll && g.controlChildHeight() && free > 0 && weights > 0) {
        for (std::size_t i = 0; i < list.size(); ++i)
          rects[i].height += free * flexibleHeight(g, *list[i]) / weights;
        total = inner.height;
      }
      length = total + padY(g, s);
      // The scroll position is in unscaled units and moves the content up. A column that overflows
      // without scrolling starts at the top, whatever its alignment.
      float y = inner.y + (scroll ? -scroll->position() * s.y
                                  : aligned(g.alignY(), std::max(0.0f, inner.height - total)));
      for (auto& r : rects) {
        r.y = y;
        y += r.height + g.spacing() * s.y;
      }
      return rects;
    }
    auto widths = rowWidths(g, list, inner.width, s);
    float total = g.spacing() * s.x * gaps(list.size());
    for (float w : widths)
      total += w;
    float x = inner.x + aligned(g.alignX(), std::max(0.0f, inner.width - total));
    float tallest = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
      Rect& r = rects[i];
      r.x = x;
      r.width = widths[i];
      x += r.width + g.spacing() * s.x;
      bool fill = g.controlChildHeight() && flexibleHeight(g, *list[i]) > 0;
      // Unlike in a column, a member's height is cut to the group's inner height.
      r.height = fill ? inner.height : std::min(childHeight(g, *list[i], r.width, s), inner.height);
      r.y = inner.y + aligned(g.alignY(), inner.height - r.height);
      tallest = std::max(tallest, r.height);
    }
    length = tallest + padY(g, s);
    // A row scrolls along y too, so the shift is applied on top of the alignment.
    if (scroll) {
      for (auto& r : rects)
        r.y -= scroll->position() * s.y;
    }
    return rects;
  }

  // Stores the object's rectangle and lays out what is below it; the lowest bottom edge of the
  // subtree.
  float place(SceneObject& object, Rect rect, Vector2 s, Rect clip) {
    auto& rt = *object.getComponent<RectTransform>();
    const Vector3& position = object.localPosition();
    const Vector3& scale = object.localScale();
    // The local position counts y upwards and is measured in the parent's scale; the object's own
    // scale applies to what is below it.
    rect.x += position.x * s.x;
    rect.y -= position.y * s.y;
    Vector2 own{s.x * scale.x, s.y * scale.y};
    // Scaling comes after the parent has shared out its room, so siblings do not move: a scale of
    // 0.5 turns 200 by 100 into 100 by 50 about the pivot.
    rect = resized(rect, rt.pivot(), rect.width * scale.x, rect.height * scale.y);
    rt.screenRect_ = rect;
    // The scroll view itself keeps its parent's clip; only what is below it is cut to its window.
    rt.clipRect_ = clip;
    rt.pixelScale_ = own;
    rt.laidOutPass_ = layout.pass_;
    // Added before the children, so a parent comes earlier in the draw order than what lies on it.
    layout.drawOrder_.push_back(Widget::of(object));
    layout.placed_.insert(&object);
    auto* scroll = enabledComponent<ScrollView>(object);
    if (scroll) {
      clip = clip.intersect(rect);
      // A count, not a flag, because leaving an inner scroll view must not end the outer one.
      ++scrolling;
    }
    float bottom = placeChildren(object, rect, own, clip, scroll);
    // Content that overflows a scroll view is reached by scrolling, so it does not lower the
    // bottom edge reported to the parent.
    if (!scroll) return std::max(bottom, rect.bottom());
    --scrolling;
    return rect.bottom();
  }

  // The group's arrangement in a rectangle of this size, kept until something below the object
  // changes: scrolling moves a list without arranging its rows again.
  const SceneObject::LayoutMemo::Arranged& arranged(const SceneObject& object, const LayoutGroup& g,
                                                    const Rect& rect, Vector2 s) const {
    auto& memo = layout.memo(object, s);
    const Vector2 size{rect.width, rect.height};
    // memo() has already dropped an arrangement of another scale or generation, so only the size
    // is left to compare.
    if (memo.arranged && memo.arranged->size == size) return *memo.arranged;
    auto made = std::make_unique<SceneObject::LayoutMemo::Arranged>();
    made->size = size;
    made->members = members(object);
    // Arranged from the corner 0, 0, so the slots stay usable when the list only moves;
    // placeRows() adds the position back.
    made->slots =
        arrange(g, made->members, {0, 0, rect.width, rect.height}, s, nullptr, made->length);
    // placeRows() visits nothing but members, so an overlay or a child outside the layout rules
    // out the short way.
    made->listOnly = g.axis() == LayoutGroup::Axis::Vertical && made->members.size() >= kLongList &&
                     made->members.size() == widgetChildren(object).size() &&
                     descending(made->slots);
    memo.arranged = std::move(made);
    return *memo.arranged;
  }

  // A column of rows inside a scroll view: only the rows near the window are placed (laid out,
  // drawn and reached by presses); the rest keep their room, so the list keeps its length.
  float placeRows(const SceneObject::LayoutMemo::Arranged& rows, const Rect& rect, Vector2 s,
                  const Rect& clip) {
    // Half a window is added on both sides. With a clip from 0 to 600 and the list at y -1000,
    // from is 700 and to is 1900, in the list's own coordinates.
    const float margin = clip.height / 2;
    const float from = clip.y - margin - rect.y;
    const float to = clip.bottom() + margin - rect.y;
    auto first = std::partition_point(rows.slots.begin(), rows.slots.end(),
                                      [&](const Rect& r) { return r.bottom() < from; });
    float bottom = rect.bottom();
    // The last slot counts even when its row is not placed; otherwise the scroll range would end
    // with the rows near the window.
    if (!rows.slots.empty()) bottom = std::max(bottom, rect.y + rows.slots.back().bottom());
    for (auto slot = first; slot != rows.slots.end() && slot->y <= to; ++slot) {
      SceneObject& row = *rows.members[static_cast<std::size_t>(slot - rows.slots.begin())];
      const Rect r{rect.x + slot->x, rect.y + slot->y, slot->width, slot->height};
      bottom = std::max(bottom, place(row, r, s, clip));
    }
    return bottom;
  }

  float placeChildren(SceneObject& object, const Rect& rect, Vector2 s, const Rect& clip,
                      ScrollView* scroll) {
    auto* group = groupOf(object);
    // The scroll view's own group takes the long way, because its slots depend on the scroll
    // position.
    if (group && !scroll && scrolling > 0) {
      const auto& rows = arranged(object, *group, rect, s);
      if (rows.listOnly) return placeRows(rows, rect, s, clip);
    }
    auto list = group ? members(object) : std::vector<SceneObject*>{};
    float length = 0;
    auto slots = group ? arrange(*group, list, rect, s, scroll, length) : std::vector<Rect>{};
    float bottom = rect.bottom();
    float membersBottom = rect.y;
    std::size_t next = 0;
    // Remembers where this object's descendants begin in both lists, so that a second placement
    // can take back the first.
    std::size_t firstDrawn = layout.drawOrder_.size();
    std::size_t firstOverlay = overlays.size();
    // Members show only between the bars; children outside the layout may use the whole window.
    const Rect contentClip = scroll ? clip.intersect(betweenBars(rect, *scroll, s)) : clip;
    for (auto* child : widgetChildren(object)) {
      if (isOverlay(*child)) {
        overlays.push_back({child, s});
        continue;
      }
      // Both lists are in child order, so comparing with the next member is enough to tell whether
      // the child has a slot.
      bool member = next < list.size() && list[next] == child;
      Rect r =
          member ? slots[next++]
                 : fitted(*child, anchoredRect(*child->getComponent<RectTransform>(), rect, s), s);
      float childBottom = place(*child, r, s, member ? contentClip : clip);
      if (member) membersBottom = std::max(membersBottom, childBottom);
      bottom = std::max(bottom, childBottom);
    }
    if (!scroll) return bottom;
    // Everything the group placed can be scrolled into view, even where a negative padding
    // made the group shorter than its content.
    float extent = std::max(length, membersBottom - rect.y + scroll->position() * s.y +
                                        (group ? std::max(0, group->paddingBottom()) * s.y : 0));
    float before = scroll->position();
    // Converts pixels to the position's unscaled units: an extent of 1500 in a window of 600 at a
    // scale of 2 gives a limit of 450.
    scroll->setMaxPosition((extent - rect.height) / s.y);
    // The slots were worked out for the old position, so the entries added here are removed and
    // the children placed again at the new one.
    if (scroll->position() != before) {
      layout.drawOrder_.resize(firstDrawn);
      overlays.resize(firstOverlay);
      return placeChildren(object, rect, s, clip, scroll);
    }
    return bottom;
  }

  // Width comes first, as the height must be measured for the width the object really gets.
  Rect fitted(const SceneObject& object, Rect rect, Vector2 s) const {
    auto* fitter = enabledComponent<ContentSizeFitter>(object);
    if (!fitter) return rect;
    float width = fitter->fitWidth() ? preferredWidth(object, s) : rect.width;
    float height = fitter->fitHeight() ? preferredHeight(object, width, s) : rect.height;
    return resized(rect, object.getComponent<RectTransform>()->pivot(), width, height);
  }
};

// Narrower than ignoresLayout(): a child that only ignores the layout is still placed by its
// anchors inside its parent.
bool isOverlay(const SceneObject& object) {
  auto* element = enabledComponent<LayoutElement>(object);
  return element && element->overlay();
}

// Looked up on each call, but sizes already in memos stay until they are invalidated.
const TextMeasurer& Layout::measurer() const {
  auto* provided = engine_.service<TextMeasurer>();
  if (provided) return *provided;
  return kEstimate;
}

void Layout::update() {
  if (!dirty_) return;
  compute();
  // Cleared after the pass, so an invalidation raised during the pass does not cause another.
  dirty_ = false;
  ++version_;
}

// A parent's preferred size can depend on its descendants, so the memos up to the root become
// stale while those of siblings and children stay. Generation 0 marks a stale memo, which relies
// on generation_ never being 0.
void Layout::invalidate(const SceneObject& object) {
  const SceneObject* top = &object;
  for (const SceneObject* o = &object; o; o = o->parent()) {
    o->layoutMemo_.generation = 0;
    top = o;
  }
  // Only a screen canvas is laid out: a root without a rectangle is the 3D world.
  if (top->getComponent<RectTransform>()) dirty_ = true;
}

void Layout::invalidateAll() {
  // Outdates every memo at once without walking the tree.
  ++generation_;
  dirty_ = true;
}

SceneObject::LayoutMemo& Layout::memo(const SceneObject& object, Vector2 scale) const {
  auto& memo = object.layoutMemo_;
  // Kept sizes are in pixels, so another scale makes them useless.
  if (memo.generation != generation_ || memo.scale != scale) {
    memo = SceneObject::LayoutMemo{};
    memo.generation = generation_;
    memo.scale = scale;
  }
  return memo;
}

void Layout::compute() {
  // What this pass does not place is no longer laid out (RectTransform::laidOut()).
  ++pass_;
  drawOrder_.clear();
  placed_.clear();
  Rect screen{0, 0, static_cast<float>(engine_.screenWidth()),
              static_cast<float>(engine_.screenHeight())};
  Placer placer{*this, engine_.theme(), measurer(), screen, {}, 0};
  auto canvases = [&](const std::vector<std::unique_ptr<SceneObject>>& roots) {
    for (const auto& root : roots) {
      if (!shown(*root) || !root->getComponent<RectTransform>()) continue;
      auto* scaler = enabledComponent<CanvasScaler>(*root);
      float scale = scaler ? scaler->scaleFactor(screen.width, screen.height) : 1.0f;
      // A root gets the whole screen as its rectangle; its own anchors and size are not read here.
      placer.place(*root, screen, {scale, scale}, screen);
      // Placing an overlay can queue others nested in it, so this runs until none are left. They
      // all come after their canvas in the draw order and before the next root.
      while (!placer.overlays.empty()) {
        auto [object, s] = placer.overlays.front();
        placer.overlays.pop_front();
        Rect r = placer.fitted(*object,
                               anchoredRect(*object->getComponent<RectTransform>(), screen, s), s);
        placer.place(*object, r, s, screen);
      }
    }
  };
  // Survivors follow the scene's roots in the draw order, even the scene's overlays.
  canvases(engine_.sceneRoots());
  canvases(engine_.survivorRoots());
}

std::vector<Rect> Layout::dropdownOptionRects(const Dropdown& dropdown) const {
  auto* rt = dropdown.object().getComponent<RectTransform>();
  // A drop-down that the last pass did not place has an outdated rectangle, so it gets no options.
  if (!dropdown.expanded() || !rt || !rt->laidOut()) return {};
  const Rect& box = rt->screenRect();
  const float height = std::max(box.height, engine_.theme().minTapTarget * rt->pixelScale().y);
  const auto count = static_cast<float>(dropdown.options.size());
  const float screenHeight = static_cast<float>(engine_.screenHeight());
  // Below the drop-down if the list fits there, else above it, else from the screen's top.
  float top = box.bottom();
  // Ten options of 48 under a box from 500 to 540 on a screen 800 high would end at 1020, so the
  // list starts above, at 20. Twelve need 576, more than the 500 above, and start at 0.
  if (top + count * height > screenHeight) top = box.y - count * height;
  if (top < 0) top = 0;
  std::vector<Rect> rects;
  for (std::size_t i = 0; i < dropdown.options.size(); ++i)
    rects.push_back({box.x, top + static_cast<float>(i) * height, box.width, height});
  return rects;
}

float Layout::textScale(const Label& label) const {
  auto* rt = label.object().getComponent<RectTransform>();
  return engine_.theme().textScale(rt ? rt->pixelScale().y : 1.0f);
}

// Wraps at the width stored by the last pass, so the result fits the current layout only after
// update().
TextMeasurer::Block Layout::measure(const Label& label) const {
  auto* rt = label.object().getComponent<RectTransform>();
  float width = rt && label.wrap() ? std::max(rt->screenRect().width, 0.0f) : 0;
  return measurer().measure(label.text(), static_cast<float>(label.fontSize()), textScale(label),
                            width, label.richText());
}

}  // namespace engine
