/*
 * Converts button bindings between JSON and live references, and runs them on a press. Reading
 * resolves names step by step, from object to component type to component to operation, and throws
 * a FieldError at the first that fails. Pressing then needs no name lookup, only the stored handle
 * and operation.
 */
#include "button.h"

#include "game_object.h"
#include "json_reader.h"
#include "log.h"

namespace engine {

void FieldTraits<ButtonBinding>::Read(ButtonBinding& slot, const Json& v, const RefContext& ctx) {
  if (!v.is_object()) throw FieldError("expected {\"target\", \"type\", \"operation\", \"arg\"}");
  auto text = [&v](const char* key) {
    auto it = v.find(key);
    if (it == v.end()) return std::string();
    if (!it->is_string()) throw FieldError(std::string(key) + ": expected a text");
    return it->get<std::string>();
  };
  auto targetPath = v.find("target");
  GameObject* object = detail::ResolveObject(targetPath == v.end() ? Json() : *targetPath, ctx);
  if (object == nullptr) throw FieldError("a binding needs a target");
  std::string typeName = text("type");
  const TypeInfo* type = TypeRegistry::Find(typeName);
  if (type == nullptr) throw FieldError("unknown component type \"" + typeName + "\"");
  Component* target = object->GetComponent(*type);
  if (target == nullptr) throw FieldError("\"" + object->name() + "\" has no " + typeName);
  std::string opName = text("operation");
  const OperationInfo* op = target->Type().FindOperation(opName);
  // Bindings read from data are held to public operations; AddListener makes no such check.
  if (op == nullptr || !op->isPublic) throw FieldError(typeName + " has no public operation \"" + opName + "\"");
  slot.target = target->Self();
  slot.operation = op;
  auto arg = v.find("arg");
  // A missing argument is parsed as JSON null, leaving the operation to accept or refuse it.
  slot.arg = op->ParseArg(arg == v.end() ? Json() : *arg);
}

void FieldTraits<ButtonBinding>::Write(const ButtonBinding& slot, Json& out) {
  out = Json::object();
  // A binding whose target is gone is written without target and type, the two values that need
  // the live component.
  if (slot.target) {
    out["target"] = slot.target->gameObject().name();
    out["type"] = slot.target->Type().name;
  }
  if (slot.operation != nullptr) out["operation"] = slot.operation->name;
  if (slot.arg.kind == ArgKind::Int) out["arg"] = slot.arg.intValue;
  if (slot.arg.kind == ArgKind::Text) out["arg"] = slot.arg.text;
}

bool Button::Press() {
  // Checked once, so a binding that disables the button does not stop the ones after it.
  if (!CanPress()) return false;
  // A bound operation may change the bindings or remove the button: run a copy.
  std::vector<ButtonBinding> bindings = onClick;
  for (const ButtonBinding& b : bindings) {
    Component* target = b.target.Get();
    // The handle is resolved just before its own call because an earlier binding may have
    // destroyed the target; that binding is skipped and the rest still run.
    if (target == nullptr || b.operation == nullptr) continue;
    b.operation->invoke(*target, b.arg);
  }
  return true;
}

void Button::AddListener(Component& target, std::string_view operation, OpArg arg) {
  const OperationInfo* op = target.Type().FindOperation(operation);
  if (!ENGINE_EXPECT(op != nullptr, "binding a button to an operation the target type does not describe")) return;
  onClick.push_back(ButtonBinding{target.Self(), op, std::move(arg)});
}

}  // namespace engine
