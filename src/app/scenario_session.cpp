#include "scenario_session.h"

#include <cstdio>

#include "ad_units.h"
#include "driving_commands.h"
#include "engine/field_traits.h"

namespace app {

using engine::Component;
using engine::GameObject;
using engine::Json;
using engine::Log;
using engine::TypeRegistry;

namespace {

// "Type.field" or "Type.field[3]".
bool SplitFieldRef(const std::string& ref, std::string& type, std::string& field, long& index) {
  size_t dot = ref.find('.');
  if (dot == std::string::npos || dot == 0) return false;
  type = ref.substr(0, dot);
  field = ref.substr(dot + 1);
  index = -1;
  size_t bracket = field.find('[');
  if (bracket != std::string::npos) {
    if (field.back() != ']') return false;
    try {
      index = std::stol(field.substr(bracket + 1, field.size() - bracket - 2));
    } catch (...) {
      return false;
    }
    field = field.substr(0, bracket);
  }
  return !field.empty();
}

bool IsPlainKind(const std::string& kind) {
  return kind == "int" || kind == "float" || kind == "bool" || kind == "text" || kind == "enum" || kind == "vector2" ||
         kind == "vector3" || kind == "colour";
}

}  // namespace

namespace {
// The figures (or the profile) a `device` command names.
std::string DeviceOf(const Command& c, const SessionConfig& config, engine::DeviceOverride& into) {
  std::string words;
  for (const Token& t : c.args) words += t.text + " ";
  return ParseDevice(config.game.assetDir, words, into);
}
}  // namespace

void ApplyToConfig(const Command& c, SessionConfig& config, bool running) {
  const auto& a = c.args;
  if (c.name == "device") {
    engine::DeviceOverride o;
    if (DeviceOf(c, config, o).empty()) config.game.device.Merge(o);
  } else if (c.name == "network") {
    config.game.offline = a[0].IsWord("offline");
  } else if (c.name == "frame-time") {
    double s = ValueOf(a[0]).get<double>();
    if (s > 0) config.game.frameSeconds = s;
  } else if (c.name == "seed") {
    config.game.seed = static_cast<uint32_t>(ValueOf(a[0]).get<double>());
  } else if (c.name == "remote") {
    if (a[0].IsWord("value")) config.game.online.remoteValues[a[1].text] = a[2].text;
    else config.game.online.remoteUnavailable = a[0].IsWord("offline");
  } else if (c.name == "services") {
    if (auto status = online::ParseDependencyStatus(a[1].text)) config.game.online.dependencies = *status;
  } else if (c.name == "analytics") {
    config.game.online.analyticsFails = a[1].IsWord("on");
  } else if (c.name == "ads") {
    config.ads.push_back(c);
  } else if (c.name == "set") {
    std::string type, field;
    long index;
    if (!SplitFieldRef(a[0].text, type, field, index)) return;
    const engine::TypeInfo* info = TypeRegistry::Find(type);
    if (info == nullptr) return;
    if (const engine::FieldInfo* s = info->FindStatic(field)) {
      if (!running) config.statics.push_back({info, s, index, ValueOf(a[1])});
    } else if (const engine::FieldInfo* f = info->FindField(field)) {
      config.configured.push_back({info, f, index, ValueOf(a[1])});
    }
  }
}

Session::Session(const Script& script, SessionConfig& config, Reporter& reporter)
    : script_(script), config_(config), reporter_(reporter) {
  RegisterAllTypes();
}

Session::~Session() = default;

std::pair<size_t, StopKind> Session::Run(size_t from, bool startFirst) {
  if (startFirst && from > 0) Start(script_.commands[from - 1].line);
  for (size_t i = from; i < script_.commands.size(); ++i) {
    StopKind stop = StopKind::End;
    if (!Execute(script_.commands[i], stop)) return {i, stop};
  }
  return {script_.commands.size(), StopKind::End};
}

bool Session::RequireGame(const Command& c) {
  if (game_) return true;
  Fail(c, "the game is not running: start it first");
  return false;
}

void Session::Start(int line) {
  logMark_ = Log::NextSeq();
  eventMark_ = 0;
  try {
    game_ = std::make_unique<Game>(config_.game);
  } catch (const std::exception& e) {
    game_.reset();
    reporter_.Fail(line, std::string("the game cannot start: ") + e.what());
    return;
  }
  WorldRefs refs(game_->world());
  for (const auto& s : config_.statics) {
    try {
      s.field->Assign(s.field->slot(nullptr), s.index, s.value, refs);
    } catch (const std::exception&) {
      // Reported when the set command ran.
    }
  }
  game_->world().onConfigured = [this](Component& c) { ApplyConfigured(c); };
  for (const Command& ads : config_.ads)
    if (std::string error = ApplyAds(ads); !error.empty()) reporter_.Fail(ads.line, error);
  requestMark_.clear();
  game_->Boot();
}

void Session::ApplyConfigured(Component& c) {
  if (!game_) return;
  WorldRefs refs(game_->world());
  for (const auto& a : config_.configured) {
    if (!c.Type().IsA(*a.type)) continue;
    try {
      a.field->Assign(a.field->slot(&c), a.index, a.value, refs);
    } catch (const std::exception& e) {
      Log::Error(std::string("scenario value for ") + a.type->name + "." + a.field->name + " does not fit: " + e.what());
    }
  }
}

engine::Component* Session::TheComponent(const engine::TypeInfo& type, std::string& error) {
  std::vector<Component*> all = game_->world().FindComponents(type, true);
  if (all.size() == 1) return all.front();
  if (all.empty()) {
    error = "no " + type.name + " in the loaded scenes";
    return nullptr;
  }
  std::vector<Component*> active;
  for (Component* c : all)
    if (c->gameObject().activeInHierarchy()) active.push_back(c);
  if (active.size() == 1) return active.front();
  error = std::to_string(all.size()) + " components of type " + type.name + " in the loaded scenes";
  return nullptr;
}

Session::FieldRef Session::ResolveField(const std::string& ref) {
  FieldRef r;
  std::string type, field;
  if (!SplitFieldRef(ref, type, field, r.index)) {
    r.error = "\"" + ref + "\" is not Type.field";
    return r;
  }
  const engine::TypeInfo* info = TypeRegistry::Find(type);
  if (info == nullptr) {
    r.error = "unknown type " + type;
    return r;
  }
  if ((r.field = info->FindStatic(field)) != nullptr) return r;
  r.field = info->FindField(field);
  if (r.field == nullptr) {
    r.error = type + " has no field " + field;
    return r;
  }
  if (!game_) {
    r.error = "the game is not running";
    r.field = nullptr;
    return r;
  }
  r.component = TheComponent(*info, r.error);
  if (r.component == nullptr) r.field = nullptr;
  return r;
}

GameObject* Session::ResolveObject(const std::string& ref, std::string& error) {
  if (!game_) {
    error = "the game is not running";
    return nullptr;
  }
  size_t slash = ref.find('/');
  std::string base = ref.substr(0, slash);
  GameObject* object = nullptr;
  size_t dot = base.find('.');
  if (ResolveDrivingRef(game_->world(), base, object, error)) {
    if (object == nullptr) return nullptr;
  } else if (dot != std::string::npos && TypeRegistry::Find(base.substr(0, dot)) != nullptr) {
    FieldRef f = ResolveField(base);
    if (f.field == nullptr) {
      error = f.error;
      return nullptr;
    }
    const void* slot = f.field->slot(f.component);
    object = f.index >= 0 ? f.field->ops->objectAt(slot, f.index) : f.field->ops->object(slot);
    if (object == nullptr) {
      error = base + " refers to no living object";
      return nullptr;
    }
  } else {
    object = game_->world().FindObject(base);
    if (object == nullptr) {
      error = "no object named \"" + base + "\"";
      return nullptr;
    }
  }
  while (slash != std::string::npos) {
    size_t next = ref.find('/', slash + 1);
    std::string part = ref.substr(slash + 1, next == std::string::npos ? std::string::npos : next - slash - 1);
    bool numeric = !part.empty() && part.find_first_not_of("0123456789") == std::string::npos;
    GameObject* child = numeric ? object->GetChild(std::stoul(part)) : object->FindChild(part);
    if (child == nullptr) {
      error = "\"" + object->name() + "\" has no child " + part;
      return nullptr;
    }
    object = child;
    slash = next;
  }
  return object;
}

bool Session::Execute(const Command& c, StopKind& stop) {
  const auto& a = c.args;
  const std::string& n = c.name;
  if (n == "restart") {
    stop = StopKind::Restart;
    return false;
  }
  if (n == "crash") {
    stop = StopKind::Crash;
    return false;
  }
  if (n == "device" || n == "network" || n == "frame-time" || n == "seed") {
    if (n == "device") {
      engine::DeviceOverride o;
      if (std::string e = DeviceOf(c, config_, o); !e.empty()) {
        Fail(c, "device: " + e);
        return true;
      }
      if (game_) game_->world().device().Override(o);
    }
    ApplyToConfig(c, config_, game_ != nullptr);
    if (game_) {
      game_->options().frameSeconds = config_.game.frameSeconds;
      if (n == "network")
        game_->world().device().SetReachability(config_.game.offline ? engine::NetworkReachability::NotReachable
                                                                     : engine::NetworkReachability::ReachableViaLocalAreaNetwork);
      if (n == "seed") game_->world().Seed(config_.game.seed);
    }
    return true;
  }
  if (n == "remote" || n == "services" || n == "analytics") {
    if (n == "services" && !online::ParseDependencyStatus(a[1].text)) {
      Fail(c, "services deps takes a status: Available, UnavailableDisabled, UnavailableInvalid, UnavailableMissing, "
              "UnavailablePermission, UnavailableUpdating, UnavailableUpdaterequired or UnavailableOther");
      return true;
    }
    ApplyToConfig(c, config_, game_ != nullptr);
    if (game_) {
      online::OnlineServices& services = game_->services();
      if (n == "remote" && a[0].IsWord("value")) services.remoteConfig().SetServerValue(a[1].text, a[2].text);
      else if (n == "remote") services.remoteConfig().SetServerAvailable(!a[0].IsWord("offline"));
      else if (n == "services") services.dependencies().SetStatus(config_.game.online.dependencies);
      else services.analytics().SetFailing(config_.game.online.analyticsFails);
    }
    return true;
  }
  if (n == "ads") {
    if (game_) {
      if (std::string error = ApplyAds(c); !error.empty()) {
        Fail(c, error);
        return true;
      }
    }
    ApplyToConfig(c, config_, game_ != nullptr);
    return true;
  }
  if (n == "pref") {
    int value = static_cast<int>(ValueOf(a[1]).get<long long>());
    if (game_) {
      game_->store().SetInt(a[0].text, value);
    } else {
      prefs::PrefStore store(config_.game.dataDir / "prefs.db");
      store.SetInt(a[0].text, value);
    }
    return true;
  }
  if (n == "set") {
    std::string type, field;
    long index;
    if (!SplitFieldRef(a[0].text, type, field, index)) {
      Fail(c, "set takes Type.field or Type.field[i]");
      return true;
    }
    const engine::TypeInfo* info = TypeRegistry::Find(type);
    const engine::FieldInfo* target = info ? (info->FindStatic(field) ? info->FindStatic(field) : info->FindField(field)) : nullptr;
    if (target == nullptr) {
      Fail(c, info ? type + " has no field " + field : "unknown type " + type);
      return true;
    }
    // Before a world exists, values are checked against no objects.
    engine::Assets noAssets;
    engine::NoObjectRefs none(noAssets);
    std::unique_ptr<engine::RefContext> live;
    if (game_) live = std::make_unique<WorldRefs>(game_->world());
    const engine::RefContext& refs = live ? *live : static_cast<const engine::RefContext&>(none);
    Json value = ValueOf(a[1]);
    try {
      if (target->isStatic) {
        target->Assign(target->slot(nullptr), index, value, refs);
      } else if (game_) {
        for (Component* comp : game_->world().FindComponents(*info, true)) target->Assign(target->slot(comp), index, value, refs);
      } else if (IsPlainKind(target->ops->kind)) {
        // Checked now, so that a value that does not fit is reported at its own line; references
        // can only be checked once there are objects to refer to.
        if (index >= 0) target->ops->normalizeEntry(value, refs);
        else target->ops->normalize(value, refs);
      }
    } catch (const std::exception& e) {
      Fail(c, a[0].text + ": " + e.what());
      return true;
    }
    ApplyToConfig(c, config_, game_ != nullptr);
    return true;
  }
  if (n == "start") {
    if (game_) Fail(c, "the game is already running");
    else Start(c.line);
    return true;
  }
  if (n == "mark") {
    logMark_ = Log::NextSeq();
    eventMark_ = game_ ? game_->services().analytics().nextSeq() : 0;
    requestMark_.clear();
    if (game_)
      for (const char* record : {"production", "test"})
        for (const auto& [name, id] : game_->adUnits()[record].items())
          requestMark_[id.get<std::string>()] = game_->adNetwork().RequestsFor(id.get<std::string>());
    return true;
  }
  if (n == "print") {
    Print(a[0].text);
    return true;
  }
  if (!RequireGame(c)) return true;
  engine::World& world = game_->world();

  if (n == "ad" || n == "banner" || n == "app") {
    ads_sdk::AdNetwork& network = game_->adNetwork();
    bool done = true;
    if (n == "app") network.RaiseAppState(a[0].IsWord("foreground") ? ads_sdk::AppState::Foreground : ads_sdk::AppState::Background);
    else if (n == "ad" && a[0].IsWord("close")) done = network.CloseOnScreen();
    else if (n == "ad" && a[0].IsWord("reward")) done = network.RewardOnScreen();
    else if (n == "ad" && a[0].IsWord("click")) done = network.ClickOnScreen();
    else if (n == "ad") done = network.FailOnScreen();
    else {
      ads_sdk::AdSize size = a[0].IsWord("small") ? ads_sdk::AdSize::Banner() : ads_sdk::AdSize::MediumRectangle();
      done = a[1].IsWord("click") ? network.ClickBanner(size) : network.CloseBannerOverlay(size);
    }
    if (!done) Fail(c, n == "ad" ? "no full-screen ad is on screen" : "no " + a[0].text + " banner is on screen");
    return true;
  }
  if (IsDrivingCommand(n)) {
    DrivingContext context{*game_, [this](const std::string& ref, std::string& error) { return ResolveObject(ref, error); }};
    DrivingOutcome o = RunDrivingCommand(context, n, a);
    if (!o.ok) Fail(c, o.message);
    else if (o.isCheck) reporter_.Pass();
    return true;
  }
  if (n == "push") {
    if (a[0].IsWord("token")) game_->services().messaging().RefreshToken(a.size() > 1 ? a[1].text : std::string());
    else game_->services().messaging().DeliverMessage(a[1].text);
  } else if (n == "wait") {
    game_->RunFor(ValueOf(a[0]).get<double>());
  } else if (n == "frames") {
    game_->RunFrames(static_cast<uint64_t>(std::max(0.0, ValueOf(a[0]).get<double>())));
  } else if (n == "wait-until") {
    size_t within = a.size() - 2;
    double seconds = ValueOf(a.back()).get<double>();
    uint64_t limit = Game::FramesFor(seconds, game_->options().frameSeconds);
    for (uint64_t frame = 0;; ++frame) {
      Outcome o = Evaluate(a, 0, within);
      if (o.ok) {
        reporter_.Pass();
        break;
      }
      if (frame >= limit || !game_) {
        Fail(c, o.message + " (waited " + ValueOf(a.back()).dump() + " s)");
        break;
      }
      game_->Frame();
    }
  } else if (n == "call" || n == "press") {
    std::string ref = a[0].text;
    size_t dot = ref.rfind('.');
    const engine::TypeInfo* info = dot == std::string::npos ? nullptr : TypeRegistry::Find(ref.substr(0, dot));
    if (info == nullptr) {
      Fail(c, n + " takes Type.operation");
      return true;
    }
    std::string opName = ref.substr(dot + 1);
    const engine::OperationInfo* op = info->FindOperation(opName);
    if (op == nullptr) {
      Fail(c, info->name + " has no operation " + opName);
      return true;
    }
    engine::OpArg arg;
    try {
      arg = op->ParseArg(a.size() > 1 ? ValueOf(a[1]) : Json());
    } catch (const std::exception& e) {
      Fail(c, e.what());
      return true;
    }
    if (n == "call") {
      std::string error;
      Component* target = TheComponent(*info, error);
      if (target == nullptr) Fail(c, error);
      else op->invoke(*target, arg);
      return true;
    }
    std::vector<engine::Button*> buttons;
    world.ForEachObject([&](GameObject& o) {
      auto* b = o.GetComponent<engine::Button>();
      if (b == nullptr || !b->CanPress()) return;
      for (const auto& binding : b->onClick) {
        Component* t = binding.target.Get();
        if (t != nullptr && t->Type().IsA(*info) && binding.operation != nullptr && binding.operation->name == opName &&
            (a.size() < 2 || binding.arg == arg)) {
          buttons.push_back(b);
          return;
        }
      }
    });
    if (buttons.size() != 1) {
      Fail(c, "expected one active, interactable button bound to " + ref + (a.size() > 1 ? " " + arg.ToString() : "") +
                  ", got " + std::to_string(buttons.size()));
      return true;
    }
    buttons.front()->Press();
    reporter_.Pass();
  } else if (n == "tap" || n == "activate" || n == "deactivate") {
    std::string error;
    GameObject* o = ResolveObject(a[0].text, error);
    if (o == nullptr) {
      Fail(c, error);
      return true;
    }
    if (n != "tap") {
      o->SetActive(n == "activate");
      return true;
    }
    auto* b = o->GetComponent<engine::Button>();
    if (b == nullptr) Fail(c, "\"" + o->name() + "\" is not a button");
    else if (!b->Press()) Fail(c, "\"" + o->name() + "\" cannot be pressed: it is inactive or not interactable");
    else reporter_.Pass();
  } else if (n == "expect") {
    Outcome o = Evaluate(a, 0, a.size());
    if (o.ok) reporter_.Pass();
    else Fail(c, o.message);
  }
  return true;
}

std::string Session::ApplyAds(const Command& c) {
  const auto& a = c.args;
  ads_sdk::AdNetwork& network = game_->adNetwork();
  const std::string& what = a[0].text;
  if (what == "fill" || what == "show") {
    std::string error;
    std::vector<std::string> ids = UnitIds(game_->adUnits(), a[1].text, error);
    if (ids.empty()) return error;
    for (const std::string& id : ids) {
      if (what == "fill")
        network.SetFill(id, a[2].IsWord("fill") ? ads_sdk::Fill::Fill : a[2].IsWord("nofill") ? ads_sdk::Fill::NoFill : ads_sdk::Fill::Error);
      else
        network.SetShowOutcome(id, a[2].IsWord("ok") ? ads_sdk::ShowOutcome::Ok : ads_sdk::ShowOutcome::Fail);
    }
  } else if (what == "adapters") {
    std::vector<std::pair<std::string, ads_sdk::AdapterStatus>> adapters;
    for (size_t i = 1; i < a.size(); ++i) {
      size_t eq = a[i].text.rfind('=');
      std::string state = eq == std::string::npos ? "" : a[i].text.substr(eq + 1);
      if (state != "ready" && state != "notready") return "ads adapters takes CLASS=ready or CLASS=notready";
      bool ready = state == "ready";
      adapters.push_back({a[i].text.substr(0, eq),
                          ads_sdk::AdapterStatus{ready ? ads_sdk::AdapterStatus::State::Ready : ads_sdk::AdapterStatus::State::NotReady,
                                                 ready ? "Ready." : "Timeout.", 0}});
    }
    network.SetAdapters(std::move(adapters));
  } else if (what == "latency") {
    network.SetLatency(ValueOf(a[1]).get<double>());
  } else if (what == "dwell") {
    ads_sdk::FullScreenFormat format = a[1].IsWord("interstitial") ? ads_sdk::FullScreenFormat::Interstitial
                                       : a[1].IsWord("rewarded")   ? ads_sdk::FullScreenFormat::Rewarded
                                                                   : ads_sdk::FullScreenFormat::AppOpen;
    network.SetDwell(format, ValueOf(a[2]).get<double>());
  } else if (what == "reward-order") {
    network.SetRewardOrder(a[1].IsWord("before-close") ? ads_sdk::RewardOrder::BeforeClose : ads_sdk::RewardOrder::AfterClose);
  }
  return "";
}

void Session::Print(const std::string& what) {
  if (what == "log") {
    for (const auto& line : Log::Since(logMark_))
      std::printf("%s %s\n", line.channel == engine::LogChannel::Info ? "log:  " : "error:", line.text.c_str());
  } else if (what == "ads") {
    if (game_) {
      if (auto ad = game_->adNetwork().OnScreen()) std::printf("on screen: full-screen ad of %s\n", ad->unitId().c_str());
      for (const auto& v : game_->adNetwork().Banners())
        if (v->visible())
          std::printf("on screen: %dx%d banner of %s at position %d\n", v->size().width, v->size().height, v->unitId().c_str(),
                      static_cast<int>(v->position()));
    }
  } else if (what == "events") {
    if (game_)
      for (const auto& e : game_->services().analytics().sent())
        if (e.seq >= eventMark_) std::printf("event: %s %s\n", e.time.c_str(), e.name.c_str());
  } else {
    std::string error;
    GameObject* o = ResolveObject(what, error);
    if (o == nullptr) {
      std::printf("print %s: %s\n", what.c_str(), error.c_str());
    } else {
      std::printf("%s (active %s, in hierarchy %s, tag %s, layer %d)\n", o->Path().c_str(), o->activeSelf() ? "yes" : "no",
                  o->activeInHierarchy() ? "yes" : "no", o->tag().c_str(), o->layer());
      std::printf("%s\n", DescribePose(*o).c_str());
      for (const auto& c : o->components()) {
        Json fields = Json::object();
        for (const auto& f : c->Type().fields) fields[f.name] = f.ops->write(f.slot(c.get()));
        std::printf("  %s%s %s\n", c->Type().name.c_str(), c->enabled() ? "" : " (disabled)", fields.dump().c_str());
      }
      for (size_t i = 0; i < o->childCount(); ++i)
        std::printf("  /%zu %s%s\n", i, o->GetChild(i)->name().c_str(), o->GetChild(i)->activeSelf() ? "" : " (inactive)");
    }
  }
  std::fflush(stdout);
}

}  // namespace app
