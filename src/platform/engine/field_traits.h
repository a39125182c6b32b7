#pragma once
// How each kind of configured field is read from a scene file or a scenario, written back for
// checks, and followed when it refers to an object. A kind is a specialisation of FieldTraits<T>:
//   static void Read(T& slot, const Json& value, const RefContext& ctx);  // FieldError if unfit
//   static void Write(const T& slot, Json& out);
//   static GameObject* Object(const T& slot);                              // reference kinds
// The document type is only declared here: what looks inside a document is defined in .cpp files
// (field_traits.cpp for the engine's kinds, the owner's .cpp for a game's own kind, including
// json_reader.h), so that the many components describing their fields never compile the JSON
// library. The templates below reach a document only through the helpers of `detail`.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "assets.h"
#include "component.h"
#include "game_object.h"
#include "handle.h"
#include "math.h"
#include "type_registry.h"

namespace engine {

template <class T, class = void>
struct FieldTraits;

namespace detail {
// A whole number (a number with no fraction counts) within [least, most]; FieldError otherwise.
int64_t ReadWhole(const Json& v, int64_t least, int64_t most);
uint64_t ReadUnsignedWhole(const Json& v, uint64_t most);
void WriteWhole(int64_t value, Json& out);
void WriteUnsignedWhole(uint64_t value, Json& out);
// An enumeration member by name (by number when the value has no member's name).
void WriteEnum(const EnumInfo& info, int value, Json& out);
// A list of `least` to `most` numbers, each within a float's range; FieldError naming `what`.
std::vector<float> Floats(const Json& v, size_t least, size_t most, const char* what);
// The object a path names in `ctx`; null for a null value, FieldError for an unknown path.
GameObject* ResolveObject(const Json& v, const RefContext& ctx);
// An object by its name, or null.
void WriteObjectName(const GameObject* object, Json& out);
// An asset's name into `name`; false for null, FieldError for anything but a text.
bool ReadAssetName(const Json& v, std::string& name);
void WriteTextOrNull(const std::string* text, Json& out);
// A list's length (FieldError when the value is no list), one of its entries, and building one.
size_t ListSize(const Json& v);
const Json& ListEntry(const Json& v, size_t index);
void MakeList(Json& out);
Json& AppendEntry(Json& list);
void SetNull(Json& out);
}  // namespace detail

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static constexpr const char* kKind = "int";
  static void Read(T& slot, const Json& v, const RefContext&) {
    if constexpr (std::is_signed_v<T>)
      slot = static_cast<T>(detail::ReadWhole(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
    else
      slot = static_cast<T>(detail::ReadUnsignedWhole(v, std::numeric_limits<T>::max()));
  }
  static void Write(const T& slot, Json& out) {
    if constexpr (std::is_signed_v<T>) detail::WriteWhole(slot, out);
    else detail::WriteUnsignedWhole(slot, out);
  }
  static GameObject* Object(const T&) { return nullptr; }
};

template <>
struct FieldTraits<float> {
  static constexpr const char* kKind = "float";
  static void Read(float& slot, const Json& v, const RefContext&);
  static void Write(const float& slot, Json& out);
  static GameObject* Object(const float&) { return nullptr; }
};

template <>
struct FieldTraits<double> {
  static constexpr const char* kKind = "float";
  static void Read(double& slot, const Json& v, const RefContext&);
  static void Write(const double& slot, Json& out);
  static GameObject* Object(const double&) { return nullptr; }
};

template <>
struct FieldTraits<bool> {
  static constexpr const char* kKind = "bool";
  static void Read(bool& slot, const Json& v, const RefContext&);
  static void Write(const bool& slot, Json& out);
  static GameObject* Object(const bool&) { return nullptr; }
};

template <>
struct FieldTraits<std::string> {
  static constexpr const char* kKind = "text";
  static void Read(std::string& slot, const Json& v, const RefContext&);
  static void Write(const std::string& slot, Json& out);
  static GameObject* Object(const std::string&) { return nullptr; }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static constexpr const char* kKind = "enum";
  static void Read(E& slot, const Json& v, const RefContext&) {
    slot = static_cast<E>(EnumTraits<E>::Info().Parse(v));
  }
  static void Write(const E& slot, Json& out) { detail::WriteEnum(EnumTraits<E>::Info(), static_cast<int>(slot), out); }
  static GameObject* Object(const E&) { return nullptr; }
};

template <>
struct FieldTraits<Vec2> {
  static constexpr const char* kKind = "vector2";
  static void Read(Vec2& slot, const Json& v, const RefContext&);
  static void Write(const Vec2& slot, Json& out);
  static GameObject* Object(const Vec2&) { return nullptr; }
};

template <>
struct FieldTraits<Vec3> {
  static constexpr const char* kKind = "vector3";
  static void Read(Vec3& slot, const Json& v, const RefContext&);
  static void Write(const Vec3& slot, Json& out);
  static GameObject* Object(const Vec3&) { return nullptr; }
};

template <>
struct FieldTraits<Color> {
  static constexpr const char* kKind = "colour";
  static void Read(Color& slot, const Json& v, const RefContext&);
  static void Write(const Color& slot, Json& out);
  static GameObject* Object(const Color&) { return nullptr; }
};

template <>
struct FieldTraits<Handle<GameObject>> {
  static constexpr const char* kKind = "object";
  static void Read(Handle<GameObject>& slot, const Json& v, const RefContext& ctx) {
    GameObject* o = detail::ResolveObject(v, ctx);
    slot = o ? o->handle() : Handle<GameObject>();
  }
  static void Write(const Handle<GameObject>& s, Json& out) { detail::WriteObjectName(s.Get(), out); }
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
  static void Write(const Handle<C>& s, Json& out) { detail::WriteObjectName(s ? &s->gameObject() : nullptr, out); }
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
    std::string name;
    if (!detail::ReadAssetName(v, name)) {
      slot.reset();
      return;
    }
    slot = Find(ctx.GetAssets(), name);
    if (!slot) throw FieldError("unknown asset \"" + name + "\"");
  }
  static void Write(const std::shared_ptr<A>& s, Json& out) { detail::WriteTextOrNull(s ? &s->name : nullptr, out); }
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
    const size_t size = detail::ListSize(v);
    std::vector<T> out(size);
    for (size_t i = 0; i < size; ++i) {
      try {
        FieldTraits<T>::Read(out[i], detail::ListEntry(v, i), ctx);
      } catch (const FieldError& e) {
        throw FieldError("entry " + std::to_string(i) + ": " + e.what());
      }
    }
    slot = std::move(out);
  }
  static void Write(const std::vector<T>& s, Json& out) {
    detail::MakeList(out);
    for (const auto& e : s) FieldTraits<T>::Write(e, detail::AppendEntry(out));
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
  static void Write(const std::atomic<T>& slot, Json& out) { FieldTraits<T>::Write(slot.load(), out); }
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
    o.write = [](const void* slot, Json& out) { FieldTraits<T>::Write(*static_cast<const T*>(slot), out); };
    o.object = [](const void* slot) { return FieldTraits<T>::Object(*static_cast<const T*>(slot)); };
    o.normalize = [](const Json& v, const RefContext& ctx, Json& out) {
      T value{};
      FieldTraits<T>::Read(value, v, ctx);
      FieldTraits<T>::Write(value, out);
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
      o.writeAt = [](const void* slot, long i, Json& out) {
        const T& list = *static_cast<const T*>(slot);
        if (i >= 0 && i < static_cast<long>(list.size())) FieldTraits<E>::Write(list[i], out);
        else detail::SetNull(out);
      };
      o.normalizeEntry = [](const Json& v, const RefContext& ctx, Json& out) {
        E value{};
        FieldTraits<E>::Read(value, v, ctx);
        FieldTraits<E>::Write(value, out);
      };
    } else {
      o.count = [](const void*) { return -1L; };
      o.objectAt = [](const void*, long) -> GameObject* { return nullptr; };
      o.readAt = [](void*, long, const Json&, const RefContext&) { throw FieldError("not a list"); };
      o.writeAt = [](const void*, long, Json& out) { detail::SetNull(out); };
      o.normalizeEntry = [](const Json&, const RefContext&, Json&) { throw FieldError("not a list"); };
    }
    return o;
  }();
  return ops;
}

}  // namespace engine
