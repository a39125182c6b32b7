#pragma once
// The simple user-interface elements: text labels, images with sprites, sliders and scroll views.
#include <memory>
#include <string>

#include "assets.h"
#include "component.h"
#include "game_object.h"
#include "math.h"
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

  template <class B>
  static void Describe(B& t) {
    t.Field("text", &Text::text);
    t.Field("fontSize", &Text::fontSize);
    t.Field("color", &Text::color);
    t.Field("alignment", &Text::alignment);
  }
};

class Image : public Component {
 public:
  std::shared_ptr<Sprite> sprite;
  Color color;

  // Sizes the element to its sprite's own size.
  void SetNativeSize();

  template <class B>
  static void Describe(B& t) {
    t.Field("sprite", &Image::sprite);
    t.Field("color", &Image::color);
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

class ScrollRect : public Component {
 public:
  // (0, 0) is the bottom left of the content, (1, 1) the top right.
  Vec2 normalizedPosition{0, 1};

  void SetNormalizedPosition(Vec2 p);
  void SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({normalizedPosition.x, y}); }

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
