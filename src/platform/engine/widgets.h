#pragma once
// The simple user-interface elements: text labels, images with sprites, sliders, scroll views
// and the backdrop of a modal panel. Images and labels take the pointer where they are drawn
// unless `raycastTarget` is false (ui_layout.h).
#include <memory>
#include <string>

#include "assets.h"
#include "component.h"
#include "game_object.h"
#include "math.h"
#include "pointer_handler.h"
#include "type_registry.h"

namespace engine {

// How a label's lines sit within its element's width (vertically they are always centred).
enum class TextAlignment { Left, Center, Right };

class Text : public Component {
 public:
  std::string text;
  float fontSize = 40;  // canvas units
  Color color{1, 1, 1, 1};
  TextAlignment alignment = TextAlignment::Center;
  bool raycastTarget = true;

  template <class B>
  static void Describe(B& t) {
    t.Field("text", &Text::text);
    t.Field("fontSize", &Text::fontSize);
    t.Field("color", &Text::color);
    t.Field("alignment", &Text::alignment);
    t.Field("raycastTarget", &Text::raycastTarget);
  }
};

class Image : public Component {
 public:
  std::shared_ptr<Sprite> sprite;
  Color color;
  bool raycastTarget = true;

  // Sizes the element to its sprite's own size.
  void SetNativeSize();

  template <class B>
  static void Describe(B& t) {
    t.Field("sprite", &Image::sprite);
    t.Field("color", &Image::color);
    t.Field("raycastTarget", &Image::raycastTarget);
    t.Operation("SetNativeSize", &Image::SetNativeSize);
  }
};

class Slider : public Component {
 public:
  float minValue = 0;
  float maxValue = 1;
  float value = 0;

  // Sets the value, held within [minValue, maxValue].
  void SetValue(float v);

  template <class B>
  static void Describe(B& t) {
    t.Field("minValue", &Slider::minValue);
    t.Field("maxValue", &Slider::maxValue);
    t.Field("value", &Slider::value);
  }
};

// A panel that its own controls can open and close (a message's OK button, say).
class Panel : public Component {
 public:
  void Show() { gameObject().SetActive(true); }
  void Hide() { gameObject().SetActive(false); }

  template <class B>
  static void Describe(B& t) {
    t.Operation("Show", &Panel::Show);
    t.Operation("Hide", &Panel::Hide);
  }
};

// A modal panel's backdrop: the whole screen under the panel, dimmed, taking every pointer that
// would reach what lies under it. Shown whenever its panel is; drawn just before the panel.
class Backdrop : public Component {
 public:
  Color color{0, 0, 0, 0.55f};

  template <class B>
  static void Describe(B& t) {
    t.Field("color", &Backdrop::color);
  }
};

// A view onto content larger than itself (its first child with a size): a pointer dragged
// inside it, or the mouse wheel over it, moves the content.
class ScrollRect : public Component, public PointerHandler {
 public:
  // (0, 0) is the bottom left of the content, (1, 1) the top right.
  Vec2 normalizedPosition{0, 1};

  void SetNormalizedPosition(Vec2 p);
  void SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({normalizedPosition.x, y}); }

  bool TakesDrag() const override { return true; }
  bool TakesScroll() const override { return true; }
  void OnDrag(const PointerEvent& e) override;
  void OnScroll(const PointerEvent& e, float notches) override;

  template <class B>
  static void Describe(B& t) {
    t.Field("normalizedPosition", &ScrollRect::normalizedPosition);
  }
};

}  // namespace engine

template <>
struct engine::EnumTraits<engine::TextAlignment> {
  static const EnumInfo& Info();
};
