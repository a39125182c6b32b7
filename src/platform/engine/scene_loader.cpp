// Scene and template files: JSON documents of objects, created in file order.
//
//   {"name": "startup", "settings": {"ambientLight": [0.2, 0.2, 0.2]},
//    "objects": [{"name": "Canvas", "tag": "Untagged", "layer": 5, "active": true,
//                 "position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1], "size": [w, h],
//                 "components": [{"type": "SplashScreen", "enabled": true,
//                                 "fields": {"PrivcyImage": "Canvas/Privacy"}}],
//                 "children": [...]}]}
//
// References are paths from a root of the same file. Any unknown type, field or reference fails
// the whole file with an error naming the file, the object and the field; nothing of it stays.
#include <stdexcept>

#include "field_traits.h"
#include "lifecycle.h"
#include "world.h"

namespace engine {

namespace {

class FileRefs : public RefContext {
 public:
  FileRefs(const std::vector<GameObject*>& roots, const Assets& assets) : roots_(roots), assets_(assets) {}
  GameObject* FindObject(std::string_view path) const override { return FindByPath(roots_, path); }
  const Assets& GetAssets() const override { return assets_; }

 private:
  const std::vector<GameObject*>& roots_;
  const Assets& assets_;
};

[[noreturn]] void Fail(const std::string& file, const GameObject* object, const std::string& what) {
  throw std::runtime_error(file + ": object \"" + (object ? object->Path() : std::string("?")) + "\": " + what);
}

Vec3 ReadVec3(const Json& v, const std::string& file, GameObject* o, const char* key) {
  if (!v.is_array() || v.size() != 3) Fail(file, o, std::string(key) + ": expected [x, y, z]");
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

}  // namespace

void Lifecycle::CreateTree(const Json& node, GameObject* parent, const std::string& file,
                       std::vector<GameObject*>& created, std::vector<PendingComponent>& pending) {
  if (!node.is_object() || !node.contains("name") || !node["name"].is_string())
    Fail(file, parent, "every object needs a \"name\"");
  GameObject* o = CreateObject(node["name"].get<std::string>(), parent);
  created.push_back(o);
  for (const auto& [key, value] : node.items()) {
    if (key == "name" || key == "components" || key == "children") continue;
    if (key == "tag") o->SetTag(value.get<std::string>());
    else if (key == "layer") o->SetLayer(value.get<int>());
    else if (key == "active") o->activeSelf_ = value.get<bool>();
    else if (key == "position") o->transform().SetLocalPosition(ReadVec3(value, file, o, "position"));
    else if (key == "rotation") o->transform().SetLocalEulerAngles(ReadVec3(value, file, o, "rotation"));
    else if (key == "scale") o->transform().SetLocalScale(ReadVec3(value, file, o, "scale"));
    else if (key == "size") {
      if (!value.is_array() || value.size() != 2) Fail(file, o, "size: expected [width, height]");
      o->transform().SetSizeDelta({value[0].get<float>(), value[1].get<float>()});
    } else Fail(file, o, "unknown object key \"" + key + "\"");
  }
  // Nothing runs until the whole file is configured.
  o->activeInHierarchy_ = false;
  // Iterated in place: the pending fields point into the document, which outlives the load.
  static const Json kNone = Json::array();
  const Json& components = node.contains("components") ? node["components"] : kNone;
  const Json& children = node.contains("children") ? node["children"] : kNone;
  for (const auto& c : components) {
    std::string type = c.value("type", "");
    const TypeInfo* info = TypeRegistry::Find(type);
    if (info == nullptr || !info->create) Fail(file, o, "unknown component type \"" + type + "\"");
    Component* comp = Attach(*o, *info, false);
    comp->enabled_ = c.value("enabled", true);
    pending.push_back(PendingComponent{comp, c.contains("fields") ? &c["fields"] : nullptr, o});
  }
  for (const auto& child : children)
    CreateTree(child, o, file, created, pending);
}

std::vector<GameObject*> Lifecycle::Spawn(const Json& doc, const std::string& file, GameObject* parent) {
  const int sceneSlot = SlotFor(parent);
  std::vector<GameObject*> roots;
  std::vector<GameObject*> created;
  std::vector<PendingComponent> pending;
  try {
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
      throw std::runtime_error(file + ": expected {\"objects\": [...]}");
    for (const auto& node : doc["objects"]) {
      size_t first = created.size();
      CreateTree(node, parent, file, created, pending);
      roots.push_back(created[first]);
    }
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
          Fail(file, p.object, p.component->Type().name + ": field \"" + name + "\": " + e.what());
        }
      }
    }
  } catch (const std::exception& e) {
    // Nothing of a broken file stays in the scene. Every root of the file (a partly built one
    // too) was created with `parent` as its parent.
    std::vector<std::shared_ptr<GameObject>> doomed;
    for (GameObject* o : created) {
      if (o->parent_ != parent) continue;
      doomed.push_back(o->shared_from_this());
      Unlink(*o);
      o->parent_ = nullptr;
    }
    DestroyNow(doomed);
    if (dynamic_cast<const Json::exception*>(&e) != nullptr) throw std::runtime_error(file + ": " + e.what());
    throw;
  }
  for (GameObject* root : roots) SetSceneSlot(*root, sceneSlot);
  if (world_.onConfigured)
    for (const PendingComponent& p : pending) world_.onConfigured(*p.component);
  for (GameObject* root : roots) ActivationChanged(*root);
  return roots;
}

}  // namespace engine
