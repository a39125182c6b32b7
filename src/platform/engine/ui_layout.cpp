/*
 * Flattens the active canvases into a list of screen rectangles and finds the element under a
 * point. Build walks each canvas parent first, so later elements lie on top, and HitAt searches
 * the list from its end. Along the way Add notes the transform versions, scroll positions and
 * sprites it relied on. Current compares those with the live objects to tell whether the list
 * still holds or Build must run again.
 */
#include "ui_layout.h"

#include <algorithm>
#include <cmath>

#include "engine_world.h"
#include "pointer_handler.h"
#include "widgets.h"

namespace engine {

// Rectangles that do not overlap give an inverted result: 0..10 with 20..30 becomes x0 = 20, x1 =
// 10.
UiRect UiRect::Intersect(const UiRect& o) const {
  return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

UiRect UiRect::Everywhere() {
  constexpr float kFar = 1e7f;
  return {-kFar, -kFar, kFar, kFar};
}

bool UiLayout::IsCanvas(const GameObject& o) {
  Vec2 size = o.transform().sizeDelta();
  return o.parent() == nullptr && size.x > 0 && size.y > 0 && (o.layer() == kUiLayer || o.name() == "Canvas");
}

namespace {

// Whether the object takes pointers where it is drawn.
bool IsRaycastTarget(const GameObject& o) {
  for (const auto& c : o.components()) {
    if (!c->IsAlive() || !c->enabled()) continue;
    if (auto* image = dynamic_cast<const Image*>(c.get())) {
      if (image->raycastTarget) return true;
    } else if (auto* text = dynamic_cast<const Text*>(c.get())) {
      if (text->raycastTarget) return true;
    } else if (auto* handler = dynamic_cast<const PointerHandler*>(c.get())) {
      if (handler->TakesPress() || handler->TakesDrag() || handler->TakesScroll()) return true;
    }
  }
  return false;
}

}  // namespace

void UiLayout::Build(EngineWorld& world) {
  elements_.clear();
  noted_.clear();
  world_ = &world;
  tree_ = world.treeVersion();
  for (GameObject* root : world.RootObjects()) {
    if (!IsCanvas(*root) || !root->activeInHierarchy()) continue;
    Vec2 reference = root->transform().sizeDelta();
    // The smaller ratio fits the whole canvas on screen: ratios of 2 and 4 give k = 2. IsCanvas
    // has already ruled out a zero divisor.
    float k = std::min(kScreenWidth / reference.x, kScreenHeight / reference.y);
    Frame f{kScreenWidth / 2, kScreenHeight / 2, k, k, reference.x * k, reference.y * k, UiRect::Everywhere()};
    Add(*root, f, true);
  }
}

bool UiLayout::Current(const EngineWorld& world) const {
  // Comes first because noted_ holds raw pointers, which may be followed only while the tree is
  // the one Build saw.
  if (world_ != &world || tree_ != world.treeVersion()) return false;
  for (const Noted& n : noted_) {
    if (n.object->transform().version() != n.transform) return false;
    if (n.scroll != nullptr && !(n.scroll->normalizedPosition == n.scrolledTo)) return false;
    if (n.image != nullptr && n.image->sprite.get() != n.sprite) return false;
  }
  return true;
}

void UiLayout::Add(GameObject& o, const Frame& parent, bool isRoot) {
  if (!o.activeInHierarchy()) return;
  const Transform& t = o.transform();
  Frame f = parent;
  Vec3 scale = isRoot ? Vec3{1, 1, 1} : t.localScale();
  if (!isRoot) {
    f.cx = parent.cx + t.localPosition().x * parent.kx;
    // Local y points up and screen y down: a parent centre of 500 with scale 2 and a local y of
    // 100 gives 300. The offset uses the parent's scale; the object's own applies to its size and
    // children.
    f.cy = parent.cy - t.localPosition().y * parent.ky;
    f.kx = parent.kx * scale.x;
    f.ky = parent.ky * scale.y;
  }
  auto* image = o.GetComponent<Image>();
  Vec2 size = t.sizeDelta();
  const Sprite* sizedBy = nullptr;
  // The sprite is remembered only when it supplies the size, since otherwise swapping it leaves
  // the layout unchanged.
  if ((size.x <= 0 || size.y <= 0) && image != nullptr && image->sprite) {
    size = image->sprite->nativeSize;
    sizedBy = image->sprite.get();
  }
  if (size.x > 0 && size.y > 0) {
    // A negative scale mirrors the children through kx and ky, but the size must stay positive.
    f.w = std::fabs(size.x * f.kx);
    f.h = std::fabs(size.y * f.ky);
  } else if (!isRoot) {
    // Without a size of its own the object takes its parent's box, scaled: 400 wide at 0.5 gives
    // 200.
    f.w = parent.w * std::fabs(scale.x);
    f.h = parent.h * std::fabs(scale.y);
  }
  UiRect rect{f.cx - f.w / 2, f.cy - f.h / 2, f.cx + f.w / 2, f.cy + f.h / 2};
  auto* scroll = o.GetComponent<ScrollRect>();
  noted_.push_back(Noted{&o, t.version(), scroll, scroll ? scroll->normalizedPosition : Vec2{}, sizedBy ? image : nullptr, sizedBy});

  // Added before the object's own node, so it covers what was listed earlier but stays beneath the
  // object and its children. It ignores any scroll clip around it.
  if (auto* backdrop = o.GetComponent<Backdrop>(); backdrop != nullptr && backdrop->enabled() && !isRoot) {
    UiElement e;
    e.kind = UiElement::Kind::Backdrop;
    e.object = o.handle();
    e.rect = UiRect::Everywhere();
    e.clip = UiRect::Everywhere();
    e.kx = f.kx, e.ky = f.ky;
    e.raycastTarget = true;
    elements_.push_back(e);
  }
  UiElement e;
  e.kind = isRoot ? UiElement::Kind::Canvas : UiElement::Kind::Node;
  e.object = o.handle();
  e.rect = isRoot ? UiRect::Everywhere() : rect;
  e.clip = parent.clip;
  e.kx = f.kx, e.ky = f.ky;
  e.raycastTarget = IsRaycastTarget(o);
  elements_.push_back(e);

  Frame inner = f;
  // Only the children are clipped to the view; nested scroll areas narrow the clip further.
  if (scroll != nullptr) inner.clip = rect.Intersect(parent.clip);
  for (size_t i = 0; i < o.childCount(); ++i) {
    GameObject* child = o.GetChild(i);
    if (child == nullptr) continue;
    Frame base = inner;
    Vec2 content = child->transform().sizeDelta();
    if (scroll != nullptr && content.x > 0 && content.y > 0) {
      // The content moves so that a normalized position of (0, 0) shows its bottom left.
      float excessX = std::max(0.0f, content.x * std::fabs(f.kx) - f.w);
      float excessY = std::max(0.0f, content.y * std::fabs(f.ky) - f.h);
      // With content 300 wide in a view of 100 the excess is 200: position 0 shifts the centre
      // right by 100, lining up the left edges, 0.5 leaves it, and 1 shifts it left by 100.
      base.cx -= excessX / 2 * (2 * scroll->normalizedPosition.x - 1);
      base.cy += excessY / 2 * (2 * scroll->normalizedPosition.y - 1);
    }
    Add(*child, base, false);
  }
}

int UiLayout::HitAt(Vec2 p) const {
  for (size_t i = elements_.size(); i-- > 0;) {
    const UiElement& e = elements_[i];
    // An element whose object is gone is passed over, so the one beneath can be hit.
    if (e.Hits(p) && e.object) return static_cast<int>(i);
  }
  return -1;
}

// Backdrops are skipped because they share their object's handle and come before its node. The
// pointer holds until the next Build.
const UiElement* UiLayout::Find(const GameObject& object) const {
  for (const UiElement& e : elements_)
    if (e.kind != UiElement::Kind::Backdrop && e.object.Get() == &object) return &e;
  return nullptr;
}

}  // namespace engine
