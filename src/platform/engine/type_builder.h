#pragma once
// Describing a component type: its fields (with the kinds of FieldTraits), its static fields and
// its operations. Each type writes one Describe:
//
//   void SplashScreen::Describe(engine::TypeBuilder<SplashScreen>& t) {
//     t.Field("Splash_Screen", &SplashScreen::Splash_Screen);
//     t.Operation("Accept", &SplashScreen::Accept);
//     t.Operation("Loadscene", &SplashScreen::Loadscene, engine::Visibility::Private);
//   }
//   engine::Register<SplashScreen>("SplashScreen");
#include <atomic>
#include <concepts>
#include <string>
#include <type_traits>

#include "call_boundary.h"
#include "component.h"
#include "field_traits.h"
#include "game_object.h"
#include "type_registry.h"
#include "world.h"

namespace engine {

template <class T>
inline TypeInfo* typeOf = nullptr;

template <class T>
const TypeInfo& TypeOf() {
  ENGINE_EXPECT(typeOf<T> != nullptr, "component type used before it was registered; call Register<T> at start-up");
  return *typeOf<T>;
}

enum class Visibility { Public, Private };

template <class T>
struct IsAtomic : std::false_type {};
template <class T>
struct IsAtomic<std::atomic<T>> : std::true_type {};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}
  TypeInfo& info() { return info_; }

  template <class F, class C>
    requires std::derived_from<T, C>
  TypeBuilder& Field(std::string name, F C::*member) {
    info_.fields.push_back(FieldInfo{std::move(name), &OpsOf<F>(),
                                     [member](Component* c) -> void* { return &(static_cast<T*>(c)->*member); }, false});
    return *this;
  }

  // A process-wide static; its value now is its start value, restored by ResetStatics.
  template <class F>
  TypeBuilder& Static(std::string name, F* variable) {
    if constexpr (IsAtomic<F>::value) {
      TypeRegistry::AddStaticReset([variable, start = variable->load()] { variable->store(start); });
    } else {
      TypeRegistry::AddStaticReset([variable, start = *variable] { *variable = start; });
    }
    info_.statics.push_back(FieldInfo{std::move(name), &OpsOf<F>(), [variable](Component*) -> void* { return variable; }, true});
    return *this;
  }

  template <class R, class C>
    requires std::derived_from<T, C>
  TypeBuilder& Operation(std::string name, R (C::*fn)(), Visibility v = Visibility::Public) {
    Add(std::move(name), ArgKind::None, nullptr, v, [fn](Component& c, const OpArg&) { (static_cast<T&>(c).*fn)(); });
    return *this;
  }

  template <class R, class C, class A>
    requires std::derived_from<T, C>
  TypeBuilder& Operation(std::string name, R (C::*fn)(A), Visibility v = Visibility::Public) {
    using Arg = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<Arg, std::string>) {
      Add(std::move(name), ArgKind::Text, nullptr, v,
          [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(a.text); });
    } else if constexpr (std::is_enum_v<Arg>) {
      Add(std::move(name), ArgKind::Int, &EnumTraits<Arg>::Info(), v,
          [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(static_cast<Arg>(a.intValue)); });
    } else {
      static_assert(std::is_integral_v<Arg>, "operations take no argument, a whole number, an enumeration or a text");
      Add(std::move(name), ArgKind::Int, nullptr, v,
          [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(static_cast<Arg>(a.intValue)); });
    }
    return *this;
  }

  TypeBuilder& ExecutionOrder(int order) {
    info_.executionOrder = order;
    return *this;
  }

 private:
  // Every caller of an operation (a button, an animation event, a delayed call, a scenario)
  // calls it through the engine's call boundary.
  void Add(std::string name, ArgKind arg, const EnumInfo* e, Visibility v,
           std::function<void(Component&, const OpArg&)> invoke) {
    std::function<void(Component&, const OpArg&)> guarded = [invoke = std::move(invoke), name](Component& c, const OpArg& a) {
      CallInto(c, name, [&] { invoke(c, a); });
    };
    info_.operations.push_back(OperationInfo{std::move(name), arg, e, v == Visibility::Public, std::move(guarded)});
  }
  TypeInfo& info_;
};

namespace detail {
template <class T>
constexpr unsigned HooksOf() {
  unsigned hooks = 0;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) hooks |= kHookFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) hooks |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) hooks |= kHookLateUpdate;
  return hooks;
}
}  // namespace detail

// Registers T under `name` (T::Describe fills in the rest); `Base` is a described base type
// whose fields and operations T inherits. Registering twice is harmless.
template <class T, class Base = Component>
const TypeInfo& Register(const std::string& name) {
  TypeInfo& info = TypeRegistry::Describe(name);
  if (typeOf<T> == &info) return info;
  typeOf<T> = &info;
  if constexpr (!std::is_same_v<Base, Component>) info.base = &TypeOf<Base>();
  if constexpr (!std::is_abstract_v<T>) {
    info.create = [] { return std::static_pointer_cast<Component>(std::make_shared<T>()); };
  }
  info.hooks = detail::HooksOf<T>();
  TypeBuilder<T> builder(info);
  T::Describe(builder);
  return info;
}

template <class T>
T* GameObject::AddComponent() {
  return static_cast<T*>(AddComponent(TypeOf<T>()));
}

}  // namespace engine
