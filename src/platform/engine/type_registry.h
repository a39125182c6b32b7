#pragma once
// The self-description of component types: type name, configured fields, static fields and
// operations by name. One description serves scene files (fields by name), button bindings and
// delayed calls (operations by name) and the scenario runner (fields and operations by name).
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// The document type of scene files, templates and configuration. Only declared here: the code
// that reads or builds documents includes json_reader.h, which brings the whole library.
using Json = nlohmann::json;
class Component;
class GameObject;
class Assets;

// A field value that does not fit its field: the message says what was expected.
class FieldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a field assignment may refer to: the objects of the file or scenes being assigned from,
// and the shared assets.
class RefContext {
 public:
  virtual ~RefContext() = default;
  virtual GameObject* FindObject(std::string_view path) const = 0;
  virtual const Assets& GetAssets() const = 0;
};

// For values that refer to no object (configuration, values given before a scene exists).
class NoObjectRefs : public RefContext {
 public:
  explicit NoObjectRefs(const Assets& assets) : assets_(assets) {}
  GameObject* FindObject(std::string_view) const override { return nullptr; }
  const Assets& GetAssets() const override { return assets_; }

 private:
  const Assets& assets_;
};

struct EnumInfo {
  std::string name;
  std::vector<std::pair<std::string, int>> members;
  std::optional<int> ValueOf(std::string_view member) const;
  const std::string* NameOf(int value) const;
  // A member by name or by number; FieldError otherwise.
  int Parse(const Json& value) const;
};

// Specialise for each enumeration used in a field or an operation argument:
//   template <> struct engine::EnumTraits<E> { static const EnumInfo& Info(); };
template <class E>
struct EnumTraits;

// Type-erased operations on one field slot; built from FieldTraits<T> in field_traits.h. Values
// go out through a reference, so that the components describing their fields never need the
// document type's definition; the member functions return them, for the engine's readers.
struct FieldOps {
  const char* kind;
  void (*read)(void* slot, const Json& value, const RefContext& ctx);
  void (*write)(const void* slot, Json& out);
  GameObject* (*object)(const void* slot);  // the object a reference refers to; null otherwise
  long (*count)(const void* slot);          // list length, or -1 for a single value
  GameObject* (*objectAt)(const void* slot, long index);
  void (*readAt)(void* slot, long index, const Json& value, const RefContext& ctx);
  void (*writeAt)(const void* slot, long index, Json& out);  // null past the end of the list
  // A value as this kind writes it back (an enumeration member by name, a number at the field's
  // precision); FieldError when it does not fit. For lists, `normalizeEntry` does it for one entry.
  void (*normalize)(const Json& value, const RefContext& ctx, Json& out);
  void (*normalizeEntry)(const Json& value, const RefContext& ctx, Json& out);

  Json Write(const void* slot) const;
  Json WriteAt(const void* slot, long index) const;
  Json Normalize(const Json& value, const RefContext& ctx) const;
  Json NormalizeEntry(const Json& value, const RefContext& ctx) const;
};

struct FieldInfo {
  std::string name;
  const FieldOps* ops = nullptr;
  // The slot: of the given component for a configured field; the component is ignored (may be
  // null) for a static field.
  std::function<void*(Component*)> slot;
  bool isStatic = false;

  // Reads `value` into the slot, or into its list entry `index` when that is 0 or more.
  void Assign(void* slotAddress, long index, const Json& value, const RefContext& ctx) const {
    if (index >= 0) ops->readAt(slotAddress, index, value, ctx);
    else ops->read(slotAddress, value, ctx);
  }
};

enum class ArgKind { None, Int, Text };

struct OpArg {
  ArgKind kind = ArgKind::None;
  int intValue = 0;
  std::string text;
  bool operator==(const OpArg&) const = default;
  std::string ToString() const;
};

struct OperationInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  const EnumInfo* enumArg = nullptr;  // an int argument that is an enumeration
  bool isPublic = true;                // bindable to buttons
  std::function<void(Component&, const OpArg&)> invoke;
  // Reads an argument from a scenario or binding value; FieldError when it does not fit.
  OpArg ParseArg(const Json& value) const;
};

enum HookFlags : unsigned {
  kHookFixedUpdate = 1u << 0,
  kHookUpdate = 1u << 1,
  kHookLateUpdate = 1u << 2,
};

struct TypeInfo {
  std::string name;
  const TypeInfo* base = nullptr;
  std::function<std::shared_ptr<Component>()> create;  // null for abstract or static-only types
  std::vector<FieldInfo> fields;
  std::vector<FieldInfo> statics;
  std::vector<OperationInfo> operations;
  int executionOrder = 0;
  unsigned hooks = 0;

  bool IsA(const TypeInfo& other) const;
  // Each searches this type, then its bases.
  const FieldInfo* FindField(std::string_view field) const;
  const FieldInfo* FindStatic(std::string_view field) const;
  const OperationInfo* FindOperation(std::string_view op) const;
};

class TypeRegistry {
 public:
  // The description of that name, created empty on first use; a type's statics and its
  // component part may be described from different places.
  static TypeInfo& Describe(const std::string& name);
  static const TypeInfo* Find(std::string_view name);
  static std::vector<const TypeInfo*> All();
  // Runs every registered reset, restoring all game statics to their start values.
  static void ResetStatics();
  static void AddStaticReset(std::function<void()> reset);
};

}  // namespace engine
