/*
 * Turns JSON values into field values and back, throwing FieldError for input that does not fit.
 * Readers finish their checks and conversions before assigning the slot, so a failed read leaves
 * the old value in place. Integers of every JSON kind first go through one common form and are
 * then held against the caller's limits, while vectors and colours share one checked list of
 * floats. The list helpers let the header's templates walk an array and build one entry by entry.
 */
#include "field_traits.h"

#include <cmath>
#include <utility>

#include "json_reader.h"

namespace engine {

namespace detail {

namespace {
FieldError OutOfRange(const std::string& least, const std::string& most) {
  return FieldError("whole number out of range (" + least + " to " + most + ")");
}

// A whole number of any JSON kind, before its range is checked: `negative` tells which of the
// two holds it.
struct Whole {
  bool negative = false;
  int64_t signedValue = 0;
  uint64_t unsignedValue = 0;
};

// False when the value is a number beyond int64_t (only a fraction-less double can be).
bool ReadAnyWhole(const Json& v, Whole& out) {
  if (v.is_number_unsigned()) {
    // Values above the int64_t maximum arrive here too, so signedValue stays 0 and callers must
    // use unsignedValue whenever negative is false.
    out.unsignedValue = v.get<uint64_t>();
    return true;
  }
  if (v.is_number_integer()) {
    out.signedValue = v.get<int64_t>();
    out.negative = out.signedValue < 0;
    // Keeps the rule that a non-negative number is found in unsignedValue, whichever JSON kind it
    // came from.
    if (!out.negative) out.unsignedValue = static_cast<uint64_t>(out.signedValue);
    return true;
  }
  if (v.is_number_float()) {
    double d = v.get<double>();
    // Comes before the range check so that 2.5 is reported as a fraction, while 3.0 goes on as 3.
    // An infinity or NaN skips this test and is reported as out of range.
    if (std::isfinite(d) && std::floor(d) != d) throw FieldError("expected a whole number");
    // Within int64_t before the conversion, which is undefined beyond it.
    if (!std::isfinite(d) || !(d >= -9.0e18 && d <= 9.0e18)) return false;
    out.signedValue = static_cast<int64_t>(d);
    out.negative = out.signedValue < 0;
    if (!out.negative) out.unsignedValue = static_cast<uint64_t>(out.signedValue);
    return true;
  }
  throw FieldError("expected a whole number");
}
}  // namespace

// Negative values are held only against least and the rest only against most, compared as unsigned
// so that a number above the int64_t maximum cannot wrap to a negative one and pass. With limits
// -128 and 127, -5 passes the first test, while 200 fails both and throws. The cast requires that
// most is not negative.
int64_t ReadWhole(const Json& v, int64_t least, int64_t most) {
  Whole w;
  bool fits = ReadAnyWhole(v, w);
  if (fits && w.negative && w.signedValue >= least) return w.signedValue;
  if (fits && !w.negative && w.unsignedValue <= static_cast<uint64_t>(most)) return static_cast<int64_t>(w.unsignedValue);
  throw OutOfRange(std::to_string(least), std::to_string(most));
}

uint64_t ReadUnsignedWhole(const Json& v, uint64_t most) {
  Whole w;
  bool fits = ReadAnyWhole(v, w);
  // The sign is tested first, because for a negative number unsignedValue is still 0 and would
  // pass the limit.
  if (fits && !w.negative && w.unsignedValue <= most) return w.unsignedValue;
  throw OutOfRange("0", std::to_string(most));
}

void WriteWhole(int64_t value, Json& out) { out = value; }
void WriteUnsignedWhole(uint64_t value, Json& out) { out = value; }

void WriteEnum(const EnumInfo& info, int value, Json& out) {
  const std::string* name = info.NameOf(value);
  if (name != nullptr) out = *name;
  else out = value;
}

std::vector<float> Floats(const Json& v, size_t least, size_t most, const char* what) {
  // Callers index the result without further checks, so the length has to be settled here. Only a
  // caller with least below most, as for colours, must look at the size again.
  if (!v.is_array() || v.size() < least || v.size() > most) throw FieldError(std::string("expected ") + what);
  std::vector<float> out;
  for (const auto& e : v) {
    if (!e.is_number()) throw FieldError(std::string("expected ") + what);
    out.push_back(JsonToFloat(e));
  }
  return out;
}

GameObject* ResolveObject(const Json& v, const RefContext& ctx) {
  if (v.is_null()) return nullptr;
  if (!v.is_string()) throw FieldError("expected the path of an object, or null");
  // A path that finds nothing throws, so a null result means that the document itself said null.
  GameObject* o = ctx.FindObject(v.get<std::string>());
  if (o == nullptr) throw FieldError("unknown reference \"" + v.get<std::string>() + "\"");
  return o;
}

void WriteObjectName(const GameObject* object, Json& out) {
  if (object != nullptr) out = object->name();
  else out = nullptr;
}

bool ReadAssetName(const Json& v, std::string& name) {
  // The name is left untouched for null, so callers must test the result before using it.
  if (v.is_null()) return false;
  if (!v.is_string()) throw FieldError("expected the name of an asset, or null");
  name = v.get<std::string>();
  return true;
}

void WriteTextOrNull(const std::string* text, Json& out) {
  if (text != nullptr) out = *text;
  else out = nullptr;
}

size_t ListSize(const Json& v) {
  if (!v.is_array()) throw FieldError("expected a list");
  return v.size();
}

// Does no bounds check: the index must be below what ListSize returned for the same value.
const Json& ListEntry(const Json& v, size_t index) { return v[index]; }

// Starting from an empty array means that a list without entries is written as [] and not as null.
void MakeList(Json& out) { out = Json::array(); }

Json& AppendEntry(Json& list) {
  // The null is a placeholder for the caller to overwrite through the returned reference. Use that
  // reference before the next append, which may move the entries.
  list.push_back(nullptr);
  return list.back();
}

void SetNull(Json& out) { out = nullptr; }

}  // namespace detail

void FieldTraits<float>::Read(float& slot, const Json& v, const RefContext&) { slot = JsonToFloat(v); }
void FieldTraits<float>::Write(const float& slot, Json& out) { out = static_cast<double>(slot); }

void FieldTraits<double>::Read(double& slot, const Json& v, const RefContext&) {
  if (!v.is_number()) throw FieldError("expected a number");
  double d = v.get<double>();
  if (!std::isfinite(d)) throw FieldError("number out of range");
  slot = d;
}
void FieldTraits<double>::Write(const double& slot, Json& out) { out = slot; }

void FieldTraits<bool>::Read(bool& slot, const Json& v, const RefContext&) {
  if (v.is_boolean()) slot = v.get<bool>();
  else if (v.is_number_integer() && (v == 0 || v == 1)) slot = v == 1;
  else throw FieldError("expected true or false");
}
void FieldTraits<bool>::Write(const bool& slot, Json& out) { out = slot; }

void FieldTraits<std::string>::Read(std::string& slot, const Json& v, const RefContext&) {
  if (!v.is_string()) throw FieldError("expected a text");
  slot = v.get<std::string>();
}
void FieldTraits<std::string>::Write(const std::string& slot, Json& out) { out = slot; }

void FieldTraits<Vec2>::Read(Vec2& slot, const Json& v, const RefContext&) {
  auto f = detail::Floats(v, 2, 2, "[x, y]");
  slot = {f[0], f[1]};
}
void FieldTraits<Vec2>::Write(const Vec2& s, Json& out) { out = Json::array({s.x, s.y}); }

void FieldTraits<Vec3>::Read(Vec3& slot, const Json& v, const RefContext&) {
  auto f = detail::Floats(v, 3, 3, "[x, y, z]");
  slot = {f[0], f[1], f[2]};
}
void FieldTraits<Vec3>::Write(const Vec3& s, Json& out) { out = Json::array({s.x, s.y, s.z}); }

void FieldTraits<Color>::Read(Color& slot, const Json& v, const RefContext&) {
  auto f = detail::Floats(v, 3, 4, "[r, g, b] or [r, g, b, a]");
  // A missing alpha means opaque: [1, 0, 0] becomes {1, 0, 0, 1}. Writing gives four numbers
  // either way.
  slot = {f[0], f[1], f[2], f.size() > 3 ? f[3] : 1.0f};
}
void FieldTraits<Color>::Write(const Color& s, Json& out) { out = Json::array({s.r, s.g, s.b, s.a}); }

}  // namespace engine
