#pragma once
// How each kind of configured field is read from a scene file or a scenario, written back for
// checks, and followed when it refers to an object. A kind is a specialisation of FieldTraits<T>:
//   static void Read(T& slot, const Json& value, const RefContext& ctx);  // FieldError if unfit
//   static Json Write(const T& slot);
//   static GameObject* Object(const T& slot);                              // reference kinds
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "assets.h"
#include "component.h"
#include "game_object.h"
#include "handle.h"
#include "json_reader.h"
#include "math.h"
#include "type_registry.h"

namespace engine {

template <class T, class = void>
struct FieldTraits;

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static constexpr const char* kKind = "int";
  static void Read(T& slot, const Json& v, const RefContext&) { slot = JsonToWhole<T>(v); }
  static Json Write(const T& slot) { return slot; }
  static GameObject* Object(const T&) { return nullptr; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static constexpr const char* kKind = "float";
  static void Read(T& slot, const Json& v, const RefContext&) {
    if constexpr (std::is_same_v<T, float>) {
      slot = JsonToFloat(v);
    } else {
      if (!v.is_number()) throw FieldError("expected a number");
      double d = v.get<double>();
      if (!std::isfinite(d)) throw FieldError("number out of range");
      slot = static_cast<T>(d);
    }
  }
  static Json Write(const T& slot) { return static_cast<double>(slot); }
  static GameObject* Object(const T&) { return nullptr; }
};

template <>
struct FieldTraits<bool> {
  static constexpr const char* kKind = "bool";
  static void Read(bool& slot, const Json& v, const RefContext&) {
    if (v.is_boolean()) slot = v.get<bool>();
    else if (v.is_number_integer() && (v == 0 || v == 1)) slot = v == 1;
    else throw FieldError("expected true or false");
  }
  static Json Write(const bool& slot) { return slot; }
  static GameObject* Object(const bool&) { return nullptr; }
};

template <>
struct FieldTraits<std::string> {
  static constexpr const char* kKind = "text";
  static void Read(std::string& slot, const Json& v, const RefContext&) {
    if (!v.is_string()) throw FieldError("expected a text");
    slot = v.get<std::string>();
  }
  static Json Write(const std::string& slot) { return slot; }
  static GameObject* Object(const std::string&) { return nullptr; }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static constexpr const char* kKind = "enum";
  static void Read(E& slot, const Json& v, const RefContext&) {
    slot = static_cast<E>(EnumTraits<E>::Info().Parse(v));
  }
  static Json Write(const E& slot) {
    const std::string* name = EnumTraits<E>::Info().NameOf(static_cast<int>(slot));
    return name ? Json(*name) : Json(static_cast<int>(slot));
  }
  static GameObject* Object(const E&) { return nullptr; }
};

namespace detail {
inline std::vector<float> Floats(const Json& v, size_t least, size_t most, const char* what) {
  if (!v.is_array() || v.size() < least || v.size() > most) throw FieldError(std::string("expected ") + what);
  std::vector<float> out;
  for (const auto& e : v) {
    if (!e.is_number()) throw FieldError(std::string("expected ") + what);
    out.push_back(JsonToFloat(e));
  }
  return out;
}
}  // namespace detail

template <>
struct FieldTraits<Vec2> {
  static constexpr const char* kKind = "vector2";
  static void Read(Vec2& slot, const Json& v, const RefContext&) {
    auto f = detail::Floats(v, 2, 2, "[x, y]");
    slot = {f[0], f[1]};
  }
  static Json Write(const Vec2& s) { return Json::array({s.x, s.y}); }
  static GameObject* Object(const Vec2&) { return nullptr; }
};

template <>
struct FieldTraits<Vec3> {
  static constexpr const char* kKind = "vector3";
  static void Read(Vec3& slot, const Json& v, const RefContext&) {
    auto f = detail::Floats(v, 3, 3, "[x, y, z]");
    slot = {f[0], f[1], f[2]};
  }
  static Json Write(const Vec3& s) { return Json::array({s.x, s.y, s.z}); }
  static GameObject* Object(const Vec3&) { return nullptr; }
};

template <>
struct FieldTraits<Color> {
  static constexpr const char* kKind = "colour";
  static void Read(Color& slot, const Json& v, const RefContext&) {
    auto f = detail::Floats(v, 3, 4, "[r, g, b] or [r, g, b, a]");
    slot = {f[0], f[1], f[2], f.size() > 3 ? f[3] : 1.0f};
  }
  static Json Write(const Color& s) { return Json::array({s.r, s.g, s.b, s.a}); }
  static GameObject* Object(const Color&) { return nullptr; }
};

namespace detail {
inline GameObject* ResolveObject(const Json& v, const RefContext& ctx) {
  if (v.is_null()) return nullptr;
  if (!v.is_string()) throw FieldError("expected the path of an object, or null");
  GameObject* o = ctx.FindObject(v.get<std::string>());
  if (o == nullptr) throw FieldError("unknown reference \"" + v.get<std::string>() + "\"");
  return o;
}
}  // namespace detail

template <>
struct FieldTraits<Handle<GameObject>> {
  static constexpr const char* kKind = "object";
  static void Read(Handle<GameObject>& slot, const Json& v, const RefContext& ctx) {
    GameObject* o = detail::ResolveObject(v, ctx);
    slot = o ? o->handle() : Handle<GameObject>();
  }
  static Json Write(const Handle<GameObject>& s) { return s ? Json(s->name()) : Json(nullptr); }
  static GameObject* Object(const Handle<GameObject>& s) { return s.Get(); }
};

// A reference to a component: the path of its object, whose component of that type it is.
template <class C>
struct FieldTraits<Handle<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static constexpr const char* kKind = "component";
  static void Read(Handle<C>& slot, const Json& v, const RefContext& ctx) {
    GameObject* o = detail::ResolveObject(v, ctx);
    if (o == nullptr) {
      slot.Reset();
      return;
    }
    C* c = o->GetComponent<C>();
    if (c == nullptr) throw FieldError("\"" + o->name() + "\" has no component of the referenced type");
    slot = c->template Self<C>();
  }
  static Json Write(const Handle<C>& s) { return s ? Json(s->gameObject().name()) : Json(nullptr); }
  static GameObject* Object(const Handle<C>& s) { return s ? &s->gameObject() : nullptr; }
};

// Shared assets by name.
template <class A>
struct AssetTraits {
  static constexpr const char* kKind = "asset";
  static std::shared_ptr<A> Find(const Assets& assets, const std::string& name) {
    if constexpr (std::is_same_v<A, Sprite>) return assets.FindSprite(name);
    else if constexpr (std::is_same_v<A, Texture>) return assets.FindTexture(name);
    else if constexpr (std::is_same_v<A, AudioClip>) return assets.FindClip(name);
    else return assets.FindMaterial(name);
  }
  static void Read(std::shared_ptr<A>& slot, const Json& v, const RefContext& ctx) {
    if (v.is_null()) {
      slot.reset();
      return;
    }
    if (!v.is_string()) throw FieldError("expected the name of an asset, or null");
    slot = Find(ctx.GetAssets(), v.get<std::string>());
    if (!slot) throw FieldError("unknown asset \"" + v.get<std::string>() + "\"");
  }
  static Json Write(const std::shared_ptr<A>& s) { return s ? Json(s->name) : Json(nullptr); }
  static GameObject* Object(const std::shared_ptr<A>&) { return nullptr; }
};
template <> struct FieldTraits<std::shared_ptr<Sprite>> : AssetTraits<Sprite> {};
template <> struct FieldTraits<std::shared_ptr<Texture>> : AssetTraits<Texture> {};
template <> struct FieldTraits<std::shared_ptr<AudioClip>> : AssetTraits<AudioClip> {};
template <> struct FieldTraits<std::shared_ptr<Material>> : AssetTraits<Material> {};

template <class T>
struct FieldTraits<std::vector<T>> {
  static constexpr const char* kKind = "list";
  static void Read(std::vector<T>& slot, const Json& v, const RefContext& ctx) {
    if (!v.is_array()) throw FieldError("expected a list");
    std::vector<T> out(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
      try {
        FieldTraits<T>::Read(out[i], v[i], ctx);
      } catch (const FieldError& e) {
        throw FieldError("entry " + std::to_string(i) + ": " + e.what());
      }
    }
    slot = std::move(out);
  }
  static Json Write(const std::vector<T>& s) {
    Json out = Json::array();
    for (const auto& e : s) out.push_back(FieldTraits<T>::Write(e));
    return out;
  }
  static GameObject* Object(const std::vector<T>&) { return nullptr; }
};

// A static written on another thread (an SDK's callback thread) and read here.
template <class T>
struct FieldTraits<std::atomic<T>> {
  static constexpr const char* kKind = FieldTraits<T>::kKind;
  static void Read(std::atomic<T>& slot, const Json& v, const RefContext& ctx) {
    T value{};
    FieldTraits<T>::Read(value, v, ctx);
    slot.store(value);
  }
  static Json Write(const std::atomic<T>& slot) { return FieldTraits<T>::Write(slot.load()); }
  static GameObject* Object(const std::atomic<T>&) { return nullptr; }
};

template <class T>
struct IsList : std::false_type {};
template <class T>
struct IsList<std::vector<T>> : std::true_type {};

template <class T>
const FieldOps& OpsOf() {
  static const FieldOps ops = [] {
    FieldOps o{};
    o.kind = FieldTraits<T>::kKind;
    o.read = [](void* slot, const Json& v, const RefContext& ctx) { FieldTraits<T>::Read(*static_cast<T*>(slot), v, ctx); };
    o.write = [](const void* slot) { return FieldTraits<T>::Write(*static_cast<const T*>(slot)); };
    o.object = [](const void* slot) { return FieldTraits<T>::Object(*static_cast<const T*>(slot)); };
    o.normalize = [](const Json& v, const RefContext& ctx) {
      T value{};
      FieldTraits<T>::Read(value, v, ctx);
      return FieldTraits<T>::Write(value);
    };
    static_assert(std::is_default_constructible_v<T>, "field kinds are default constructible");
    if constexpr (IsList<T>::value) {
      using E = typename T::value_type;
      o.count = [](const void* slot) { return static_cast<long>(static_cast<const T*>(slot)->size()); };
      o.objectAt = [](const void* slot, long i) -> GameObject* {
        const T& list = *static_cast<const T*>(slot);
        return i >= 0 && i < static_cast<long>(list.size()) ? FieldTraits<E>::Object(list[i]) : nullptr;
      };
      o.readAt = [](void* slot, long i, const Json& v, const RefContext& ctx) {
        T& list = *static_cast<T*>(slot);
        if (i < 0 || i >= static_cast<long>(list.size()))
          throw FieldError("entry " + std::to_string(i) + " is past the end of a list of " + std::to_string(list.size()));
        E value = list[i];
        FieldTraits<E>::Read(value, v, ctx);
        list[i] = std::move(value);
      };
      o.writeAt = [](const void* slot, long i) -> Json {
        const T& list = *static_cast<const T*>(slot);
        return i >= 0 && i < static_cast<long>(list.size()) ? FieldTraits<E>::Write(list[i]) : Json(nullptr);
      };
      o.normalizeEntry = [](const Json& v, const RefContext& ctx) {
        E value{};
        FieldTraits<E>::Read(value, v, ctx);
        return FieldTraits<E>::Write(value);
      };
    } else {
      o.count = [](const void*) { return -1L; };
      o.objectAt = [](const void*, long) -> GameObject* { return nullptr; };
      o.readAt = [](void*, long, const Json&, const RefContext&) { throw FieldError("not a list"); };
      o.writeAt = [](const void*, long) -> Json { return nullptr; };
      o.normalizeEntry = [](const Json&, const RefContext&) -> Json { throw FieldError("not a list"); };
    }
    return o;
  }();
  return ops;
}

}  // namespace engine
