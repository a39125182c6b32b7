// Scene and template files: JSON documents of objects, created in file order.
//
//   {"name": "startup", "settings": {"ambientLight": [0.2, 0.2, 0.2]},
//    ("settings" may also say "skybox": MATERIAL, and "pauseUnderFullScreenContent": true for a
//    scene that stands still while an ad covers it, see World::Frame)
//    "objects": [{"name": "Canvas", "tag": "Untagged", "layer": 5, "active": true,
//                 "position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1], "size": [w, h],
//                 "components": [{"type": "SplashScreen", "enabled": true,
//                                 "fields": {"PrivcyImage": "Canvas/Privacy"}}],
//                 "children": [...]}]}
//
// References are paths from a root of the same file. Any unknown type, field or reference fails
// the whole file with an error naming the file, the object and the field; nothing of it stays.
#include <stdexcept>

#include "engine_world.h"
#include "field_traits.h"
#include "json_reader.h"
#include "lifecycle.h"
#include "scene_loader.h"

namespace engine {

namespace {

// Resolves the references of one file against that file's own roots. It keeps references to both
// arguments, so the list of roots and the assets must outlive it.
class FileRefs : public RefContext {
 public:
  FileRefs(const std::vector<GameObject*>& roots, const Assets& assets) : roots_(roots), assets_(assets) {}
  GameObject* FindObject(std::string_view path) const override { return FindByPath(roots_, path); }
  const Assets& GetAssets() const override { return assets_; }

 private:
  const std::vector<GameObject*>& roots_;
  const Assets& assets_;
};

// Ends the load by throwing, so code after a failed check can rely on the value being good. A null
// object, as for a nameless node at the top of a scene, is shown as "?".
[[noreturn]] void Fail(const std::string& file, const GameObject* object, const std::string& what) {
  throw std::runtime_error(file + ": object \"" + (object ? object->Path() : std::string("?")) + "\": " + what);
}

// Numbers of a transform: each in a float's range.
std::vector<float> ReadFloats(const Json& v, size_t count, const std::string& file, GameObject* o, const char* key,
                              const char* shape) {
  if (!v.is_array() || v.size() != count) Fail(file, o, std::string("field \"") + key + "\": expected " + shape);
  std::vector<float> out;
  for (size_t i = 0; i < count; ++i) {
    try {
      // The conversion error does not know its place in the file, so it is caught and thrown again
      // with the element's index: a bad y of a position is reported as "position[1]".
      out.push_back(JsonToFloat(v[i]));
    } catch (const FieldError& e) {
      Fail(file, o, std::string("field \"") + key + "[" + std::to_string(i) + "]\": " + e.what());
    }
  }
  return out;
}

Vec3 ReadVec3(const Json& v, const std::string& file, GameObject* o, const char* key) {
  std::vector<float> f = ReadFloats(v, 3, file, o, key, "[x, y, z]");
  return {f[0], f[1], f[2]};
}

// The list under `key`, or an empty one; anything else fails the file.
const Json& ListAt(const Json& node, const char* key, const std::string& file, GameObject* o) {
  // Static because a reference is returned. For a list that is present, the reference points into
  // the document itself, which CreateTree relies on when it keeps pointers to the fields.
  static const Json kNone = Json::array();
  auto it = node.find(key);
  if (it == node.end()) return kNone;
  if (!it->is_array()) Fail(file, o, std::string("field \"") + key + "\": expected a list");
  return *it;
}

}  // namespace

// Returns an empty string on success and the error text otherwise, without creating any object.
// `out` is reset once the top level has the right form and then filled as the checks pass, so
// after an error it may hold only part of the header.
std::string ReadSceneHeader(const Json& doc, const std::string& file, const std::string& fallbackName,
                            const Assets& assets, SceneHeader& out) {
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
    return file + ": expected {\"name\": ..., \"settings\": {...}, \"objects\": [...]}";
  // These defaults stand for whatever the file leaves out: a scene without "name" keeps
  // `fallbackName`.
  out = SceneHeader{fallbackName, RenderSettings{}, false};
  for (const auto& item : doc.items())
    if (item.key() != "name" && item.key() != "settings" && item.key() != "objects")
      return file + ": unknown scene key \"" + item.key() + "\" (name, settings, objects)";
  if (auto name = doc.find("name"); name != doc.end()) {
    if (!name->is_string()) return file + ": field \"name\": expected a text";
    out.name = name->get<std::string>();
  }
  auto settings = doc.find("settings");
  if (settings == doc.end()) return "";
  if (!settings->is_object()) return file + ": field \"settings\": expected {\"skybox\": MATERIAL, \"ambientLight\": [r, g, b]}";
  for (const auto& item : settings->items())
    if (item.key() != "skybox" && item.key() != "ambientLight" && item.key() != "pauseUnderFullScreenContent")
      return file + ": field \"settings\": unknown setting \"" + item.key() +
             "\" (skybox, ambientLight, pauseUnderFullScreenContent)";
  if (auto pause = settings->find("pauseUnderFullScreenContent"); pause != settings->end()) {
    if (!pause->is_boolean()) return file + ": field \"settings.pauseUnderFullScreenContent\": expected true or false";
    out.pauseUnderFullScreenContent = pause->get<bool>();
  }
  // A null skybox is accepted and has the same effect as leaving the key out.
  if (auto sky = settings->find("skybox"); sky != settings->end() && !sky->is_null()) {
    if (!sky->is_string()) return file + ": field \"settings.skybox\": expected the name of a material, or null";
    out.settings.skybox = assets.FindMaterial(sky->get<std::string>());
    if (out.settings.skybox == nullptr)
      return file + ": field \"settings.skybox\": unknown asset \"" + sky->get<std::string>() + "\"";
  }
  if (auto ambient = settings->find("ambientLight"); ambient != settings->end()) {
    try {
      // Read into a local first, so that a failed read leaves the default ambient light in `out`.
      Color c;
      FieldTraits<Color>::Read(c, *ambient, NoObjectRefs(assets));
      out.settings.ambientLight = c;
    } catch (const FieldError& e) {
      return file + ": field \"settings.ambientLight\": " + e.what();
    }
  }
  return "";
}

// Builds one node and then its children, adding objects to `created` and components to `pending`.
// Field values are only checked to be an object here and are read later by Spawn, since a
// reference may name an object further down the file. Errors are thrown without any clean-up;
// Spawn does that from `created`.
void Lifecycle::CreateTree(const Json& node, GameObject* parent, const std::string& file,
                       std::vector<GameObject*>& created, std::vector<PendingComponent>& pending) {
  if (!node.is_object() || !node.contains("name") || !node["name"].is_string())
    Fail(file, parent, "every object needs a \"name\"");
  GameObject* o = CreateObject(node["name"].get<std::string>(), parent);
  // Recorded before the keys are read, so that Spawn can still remove the object when one of them
  // fails.
  created.push_back(o);
  for (const auto& item : node.items()) {
    const std::string& key = item.key();
    const Json& value = item.value();
    if (key == "name" || key == "components" || key == "children") continue;
    // Fail throws, so this never returns and the setters below see only values that passed their
    // check.
    auto expected = [&](const char* what) { Fail(file, o, "field \"" + key + "\": expected " + what); };
    if (key == "tag") {
      if (!value.is_string()) expected("a text");
      o->SetTag(value.get<std::string>());
    } else if (key == "layer") {
      // Layers index 32-bit masks.
      if (!value.is_number_integer() || value < 0 || value > 31) expected("a whole number from 0 to 31");
      // The value is a whole number from 0 to 31 here: 32 was refused for its range, and 3.0
      // because JSON reads it as a floating-point number.
      o->SetLayer(value.get<int>());
    } else if (key == "active") {
      if (!value.is_boolean()) expected("true or false");
      // Only the object's own flag is set; activation waits for ActivationChanged at the end of
      // Spawn.
      o->activeSelf_ = value.get<bool>();
    } else if (key == "position") {
      o->transform().SetLocalPosition(ReadVec3(value, file, o, "position"));
    } else if (key == "rotation") {
      o->transform().SetLocalEulerAngles(ReadVec3(value, file, o, "rotation"));
    } else if (key == "scale") {
      o->transform().SetLocalScale(ReadVec3(value, file, o, "scale"));
    } else if (key == "size") {
      std::vector<float> f = ReadFloats(value, 2, file, o, "size", "[width, height]");
      o->transform().SetSizeDelta({f[0], f[1]});
    } else {
      Fail(file, o, "unknown object key \"" + key + "\"");
    }
  }
  // Nothing runs until the whole file is configured.
  o->activeInHierarchy_ = false;
  // Iterated in place: the pending fields point into the document, which outlives the load.
  const Json& components = ListAt(node, "components", file, o);
  // Looked up before the components are attached, so a malformed "children" fails the file before
  // this object gets a component.
  const Json& children = ListAt(node, "children", file, o);
  for (size_t i = 0; i < components.size(); ++i) {
    const Json& c = components[i];
    const std::string where = "components[" + std::to_string(i) + "]";
    if (!c.is_object()) Fail(file, o, where + ": expected {\"type\": NAME, \"enabled\": BOOL, \"fields\": {...}}");
    for (const auto& item : c.items())
      if (item.key() != "type" && item.key() != "enabled" && item.key() != "fields")
        Fail(file, o, where + ": unknown key \"" + item.key() + "\" (type, enabled, fields)");
    auto type = c.find("type");
    if (type == c.end() || !type->is_string()) Fail(file, o, where + ": field \"type\": expected the name of a component type");
    const std::string typeName = type->get<std::string>();
    const TypeInfo* info = TypeRegistry::Find(typeName);
    // A type that is registered but has no `create` function cannot be built from a file and gets
    // the same error as an unknown one.
    if (info == nullptr || !info->create) Fail(file, o, "unknown component type \"" + typeName + "\"");
    auto enabled = c.find("enabled");
    if (enabled != c.end() && !enabled->is_boolean()) Fail(file, o, typeName + ": field \"enabled\": expected true or false");
    auto fields = c.find("fields");
    if (fields != c.end() && !fields->is_object())
      Fail(file, o, typeName + ": field \"fields\": expected an object of field name to value");
    Component* comp = Attach(*o, *info, false);
    // A component is enabled unless the file says false.
    comp->enabled_ = enabled == c.end() || enabled->get<bool>();
    // A null fields pointer marks a component that keeps its default values; Spawn skips it when
    // reading fields but still passes it to `onConfigured`.
    pending.push_back(PendingComponent{comp, fields != c.end() ? &*fields : nullptr, o});
  }
  // Going down after the object's own components fixes the order of `pending`: for A with children
  // B and C it holds A's components, then those of B and everything below it, then C's.
  for (const auto& child : children)
    CreateTree(child, o, file, created, pending);
}

// Works in passes: build every tree, read the component fields, then set the scene slots, report
// the components and activate the roots. References can therefore point forwards in the file, and
// activation starts only after every field is set. `doc` must stay alive and unchanged throughout,
// because `pending` points into it. If building or reading fails, the new objects are removed and
// the error goes on to the caller.
std::vector<GameObject*> Lifecycle::Spawn(const Json& doc, const std::string& file, GameObject* parent) {
  const int sceneSlot = SlotFor(parent);
  std::vector<GameObject*> roots;
  std::vector<GameObject*> created;
  std::vector<PendingComponent> pending;
  try {
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
      throw std::runtime_error(file + ": expected {\"objects\": [...]}");
    for (const auto& node : doc["objects"]) {
      // CreateTree records the node itself before its children, so this index will be the root's.
      // If the first tree made 4 objects, the second root is `created[4]`.
      size_t first = created.size();
      CreateTree(node, parent, file, created, pending);
      roots.push_back(created[first]);
    }
    // Made after all trees exist, so that a field in the first root can refer to an object in the
    // last one.
    FileRefs refs(roots, world_.assets());
    for (const PendingComponent& p : pending) {
      if (p.fields == nullptr) continue;
      for (const auto& [name, value] : p.fields->items()) {
        const FieldInfo* field = p.component->Type().FindField(name);
        if (field == nullptr) Fail(file, p.object, p.component->Type().name + ": unknown field \"" + name + "\"");
        try {
          field->ops->read(field->slot(p.component), value, refs);
        } catch (const FieldError& e) {
          Fail(file, p.object, p.component->Type().name + ": field \"" + name + "\": " + e.what());
        } catch (const Json::exception& e) {
          // The JSON library throws its own exception type for a value of the wrong kind. It is
          // reworded here, where the object and the field are still known; the outer handler could
          // add only the file name.
          Fail(file, p.object, p.component->Type().name + ": field \"" + name + "\": " + e.what());
        }
      }
    }
  } catch (const std::exception& e) {
    // Nothing of a broken file stays in the scene. Every root of the file (a partly built one
    // too) was created with `parent` as its parent.
    std::vector<std::shared_ptr<GameObject>> doomed;
    // Goes through `created` and not `roots`, because a root whose CreateTree threw was never
    // added to `roots`. Descendants are skipped, as their parent is another object of the file.
    for (GameObject* o : created) {
      if (o->parent_ != parent) continue;
      // Taken before Unlink, so that the object stays alive until DestroyNow even if unlinking
      // gives up the last other owner.
      doomed.push_back(o->shared_from_this());
      Unlink(*o);
      o->parent_ = nullptr;
    }
    DestroyNow(doomed);
    // A JSON exception does not say which file it came from, so the name is added. Other errors
    // are passed on unchanged with their original type.
    if (dynamic_cast<const Json::exception*>(&e) != nullptr) throw std::runtime_error(file + ": " + e.what());
    throw;
  }
  // From here on the whole file has been read without error.
  for (GameObject* root : roots) SetSceneSlot(*root, sceneSlot);
  // The hook sees each component with its fields set, but before the roots are activated.
  if (world_.onConfigured)
    for (const PendingComponent& p : pending) world_.onConfigured(*p.component);
  // Last, and in file order, so that whatever the first root starts finds the later roots already
  // configured.
  for (GameObject* root : roots) ActivationChanged(*root);
  return roots;
}

}  // namespace engine
