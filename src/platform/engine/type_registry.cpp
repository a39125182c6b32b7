/*
 * Holds the process-wide table of type descriptions and answers lookups by name in it. Describe
 * creates an entry that registration then fills in; the finders search a type first and then its
 * bases. Values from documents are turned into enumeration members and operation arguments here,
 * and one that does not fit raises FieldError. The resets collected beside the types put the
 * statics back to their start values.
 */
#include "type_registry.h"

#include <deque>

#include "json_reader.h"

namespace engine {

std::optional<int> EnumInfo::ValueOf(std::string_view member) const {
  for (const auto& [n, v] : members)
    if (n == member) return v;
  return std::nullopt;
}

const std::string* EnumInfo::NameOf(int value) const {
  for (const auto& [n, v] : members)
    if (v == value) return &n;
  return nullptr;
}

// Text is matched against member names only, so "2" in quotes is not taken as the number 2, and
// 2.0 is refused because it is not stored as an integer.
int EnumInfo::Parse(const Json& value) const {
  if (value.is_string()) {
    if (auto v = ValueOf(value.get<std::string>())) return *v;
    throw FieldError("\"" + value.get<std::string>() + "\" is not a member of " + name);
  }
  if (value.is_number_integer()) {
    // A number is accepted for the member it stands for, and only then: a value from a file
    // that is no member would reach a switch or a table as a case it does not have.
    int n = JsonToWhole<int>(value);
    if (NameOf(n) != nullptr) return n;
    throw FieldError(std::to_string(n) + " is not a member of " + name);
  }
  throw FieldError("expected a member of " + name);
}

// Adapts the out-parameter callback to a return value, as the next three do; the result stays null
// if the callback writes nothing.
Json FieldOps::Write(const void* slot) const {
  Json out;
  write(slot, out);
  return out;
}

Json FieldOps::WriteAt(const void* slot, long index) const {
  Json out;
  writeAt(slot, index, out);
  return out;
}

Json FieldOps::Normalize(const Json& value, const RefContext& ctx) const {
  Json out;
  normalize(value, ctx, out);
  return out;
}

Json FieldOps::NormalizeEntry(const Json& value, const RefContext& ctx) const {
  Json out;
  normalizeEntry(value, ctx, out);
  return out;
}

std::string OpArg::ToString() const {
  switch (kind) {
    case ArgKind::None: return "";
    case ArgKind::Int: return std::to_string(intValue);
    case ArgKind::Text: return "\"" + text + "\"";
  }
  return "";
}

// The operation's declared kind decides what is accepted, not the value's own type. An operation
// without an argument accepts only null.
OpArg OperationInfo::ParseArg(const Json& value) const {
  OpArg a;
  a.kind = arg;
  switch (arg) {
    case ArgKind::None:
      if (!value.is_null()) throw FieldError("operation " + name + " takes no argument");
      break;
    case ArgKind::Int:
      if (enumArg != nullptr) {
        a.intValue = enumArg->Parse(value);
      } else if (value.is_number_integer()) {
        a.intValue = JsonToWhole<int>(value);
      } else {
        throw FieldError("operation " + name + " takes a whole number");
      }
      break;
    case ArgKind::Text:
      if (!value.is_string()) throw FieldError("operation " + name + " takes a text");
      a.text = value.get<std::string>();
      break;
  }
  return a;
}

// Comparing addresses is enough because the registry keeps one TypeInfo per name. A type counts as
// its own kind.
bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t != nullptr; t = t->base)
    if (t == &other) return true;
  return false;
}

namespace {
// The nearest type wins, so an entry in a derived type hides one of the same name in its base. The
// result points into the type's vector and is invalidated if that vector grows.
template <class List>
auto FindIn(const TypeInfo* t, List TypeInfo::*list, std::string_view name) -> decltype(&(t->*list)[0]) {
  for (; t != nullptr; t = t->base)
    for (const auto& entry : t->*list)
      if (entry.name == name) return &entry;
  return nullptr;
}

struct RegistryState {
  // A deque keeps every TypeInfo at a fixed address as more are described.
  std::deque<TypeInfo> types;
  // The transparent comparator lets Find look up a string_view without building a string.
  std::map<std::string, TypeInfo*, std::less<>> byName;
  std::vector<std::function<void()>> resets;
};
// Built on first use, so types can be described while other files' globals are still being
// initialised.
RegistryState& Registry() {
  static RegistryState state;
  return state;
}
}  // namespace

const FieldInfo* TypeInfo::FindField(std::string_view n) const { return FindIn(this, &TypeInfo::fields, n); }
const FieldInfo* TypeInfo::FindStatic(std::string_view n) const { return FindIn(this, &TypeInfo::statics, n); }
const OperationInfo* TypeInfo::FindOperation(std::string_view n) const {
  return FindIn(this, &TypeInfo::operations, n);
}

// The same name gives the same address each time, which is how Register recognises a repeated
// registration.
TypeInfo& TypeRegistry::Describe(const std::string& name) {
  RegistryState& r = Registry();
  auto it = r.byName.find(name);
  if (it != r.byName.end()) return *it->second;
  TypeInfo& t = r.types.emplace_back();
  t.name = name;
  r.byName.emplace(name, &t);
  return t;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
  RegistryState& r = Registry();
  auto it = r.byName.find(name);
  return it == r.byName.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
  std::vector<const TypeInfo*> all;
  for (const TypeInfo& t : Registry().types) all.push_back(&t);
  return all;
}

void TypeRegistry::ResetStatics() {
  for (auto& reset : Registry().resets) reset();
}

void TypeRegistry::AddStaticReset(std::function<void()> reset) { Registry().resets.push_back(std::move(reset)); }

}  // namespace engine
