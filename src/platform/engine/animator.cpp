/*
 * Plays keyframed clips on a game object, one track per layer. Play puts a state on a layer and
 * poses it at time 0; Update then advances each track, poses the transform and fires the events
 * passed in that step. Events call operations by name on the object's components, and those may
 * play other states or remove the object, so Update checks its state again after each call. Clips
 * are read from and written to JSON here too, and reading sorts keys and events by time, which
 * playback relies on.
 */
#include "animator.h"

#include <algorithm>

#include "game_object.h"
#include "json_reader.h"
#include "log.h"
#include "type_registry.h"
#include "world.h"

namespace engine {

namespace {

std::vector<AnimationKey> ReadKeys(const Json& v, const char* what) {
  if (!v.is_array()) throw FieldError(std::string(what) + ": expected a list of [time, x, y, z]");
  std::vector<AnimationKey> keys;
  for (const auto& k : v) {
    auto f = detail::Floats(k, 4, 4, "[time, x, y, z]");
    keys.push_back({f[0], {f[1], f[2], f[3]}});
  }
  // Sample needs ascending times. The stable sort keeps keys of equal time in their listed order,
  // so two keys at one time make a jump: up to that time the first holds, after it the second.
  std::stable_sort(keys.begin(), keys.end(), [](const AnimationKey& a, const AnimationKey& b) { return a.time < b.time; });
  return keys;
}

Json WriteKeys(const std::vector<AnimationKey>& keys) {
  Json out = Json::array();
  for (const auto& k : keys) out.push_back(Json::array({k.time, k.value.x, k.value.y, k.value.z}));
  return out;
}

// Holds the first value before the first key and the last value after the last. Between keys it
// blends linearly: with keys at 1 and 3, t = 2 gives f = 0.5. The list must not be empty; Pose
// checks that.
Vec3 Sample(const std::vector<AnimationKey>& keys, float t) {
  if (t <= keys.front().time) return keys.front().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t > keys[i].time) continue;
    const AnimationKey& a = keys[i - 1];
    const AnimationKey& b = keys[i];
    float span = b.time - a.time;
    float f = span > 0 ? (t - a.time) / span : 1.0f;
    return a.value + (b.value - a.value) * f;
  }
  return keys.back().value;
}

}  // namespace

void FieldTraits<AnimationClip>::Read(AnimationClip& slot, const Json& v, const RefContext&) {
  if (!v.is_object() || !v.contains("name") || !v["name"].is_string()) throw FieldError("a clip needs a \"name\"");
  // Filled separately and moved into the slot at the end, so a bad field throws without leaving
  // the slot half changed.
  AnimationClip clip;
  for (const auto& [key, value] : v.items()) {
    if (key == "name") clip.name = value.get<std::string>();
    else if (key == "length") {
      if (!value.is_number() || value.get<double>() < 0) throw FieldError("length: expected seconds, 0 or more");
      clip.length = value.get<float>();
    } else if (key == "loop") {
      if (!value.is_boolean()) throw FieldError("loop: expected true or false");
      clip.loop = value.get<bool>();
    } else if (key == "events") {
      if (!value.is_array()) throw FieldError("events: expected a list of [time, \"operation\"]");
      for (const auto& e : value) {
        if (!e.is_array() || e.size() != 2 || !e[0].is_number() || !e[1].is_string())
          throw FieldError("events: expected [time, \"operation\"]");
        clip.events.push_back({e[0].get<float>(), e[1].get<std::string>()});
      }
      // Sorted so that events passed in one step fire in time order; those with equal times keep
      // their listed order.
      std::stable_sort(clip.events.begin(), clip.events.end(),
                       [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    } else if (key == "position") clip.position = ReadKeys(value, "position");
    else if (key == "rotation") clip.rotation = ReadKeys(value, "rotation");
    else throw FieldError("unknown clip key \"" + key + "\"");
  }
  slot = std::move(clip);
}

void FieldTraits<AnimationClip>::Write(const AnimationClip& c, Json& out) {
  Json events = Json::array();
  for (const auto& e : c.events) events.push_back(Json::array({e.time, e.function}));
  out = {{"name", c.name}, {"length", c.length}, {"loop", c.loop}, {"events", events},
         {"position", WriteKeys(c.position)}, {"rotation", WriteKeys(c.rotation)}};
}

// The first clip of that name wins. The result points into `clips`, and a track keeps it, so that
// list must not change while a state is playing.
const AnimationClip* Animator::FindClip(const std::string& state) const {
  for (const AnimationClip& c : clips)
    if (c.name == state) return &c;
  return nullptr;
}

void Animator::OnEnable() {
  if (!defaultState.empty()) Play(defaultState, 0);
}

void Animator::Play(const std::string& state, int layer) {
  const AnimationClip* clip = FindClip(state);
  bool listed = std::find(states.begin(), states.end(), state) != states.end();
  // An unknown state is refused and the layer keeps its track, except when both lists are empty:
  // then every name is accepted. A listed state without a clip is recorded too, but Update has
  // nothing to play for it.
  if (clip == nullptr && !listed && (!states.empty() || !clips.empty())) {
    Log::Error("Animator on \"" + gameObject().name() + "\": state \"" + state + "\" could not be found");
    return;
  }
  last_ = state;
  // Replaces the track even if the same state is playing, so it restarts from 0. The last value
  // marks it fresh, meaning not yet stepped.
  byLayer_[layer] = Track{state, clip, 0, true};
  if (clip != nullptr) Pose(byLayer_[layer]);
}

void Animator::Update() {
  const float dt = world().deltaTime();
  // Layers in order; an event may play another state, disable this animator or remove its object.
  for (auto it = byLayer_.begin(); it != byLayer_.end(); ++it) {
    const int layer = it->first;
    Track& track = it->second;
    if (track.clip == nullptr) continue;
    const AnimationClip& clip = *track.clip;
    // A finished clip stays in its final pose. The fresh check still gives a clip of length 0 its
    // one step, so its events at time 0 fire.
    if (!clip.loop && track.time >= clip.length && !track.fresh) continue;
    float from = track.time;
    float to = from + dt;
    bool fresh = track.fresh;
    track.fresh = false;
    // Stopping exactly at the length lets an event placed there fire once; one placed later is not
    // reached.
    if (!clip.loop) to = std::min(to, clip.length);
    track.time = clip.loop && clip.length > 0 ? std::fmod(to, clip.length) : to;
    Pose(track);
    // Events with from < time <= to (and time == from on the clip's first step); a looping clip
    // that wrapped fires the events of the start of its next round as well.
    auto due = [&](float lo, float hi, bool inclusiveLo) {
      std::vector<std::string> calls;
      for (const AnimationEvent& e : clip.events)
        if ((inclusiveLo ? e.time >= lo : e.time > lo) && e.time <= hi) calls.push_back(e.function);
      return calls;
    };
    // Names are collected before any is called, since a call may replace the track and its clip.
    std::vector<std::string> calls = due(from, to, fresh);
    if (clip.loop && clip.length > 0 && to >= clip.length) {
      // In a looping clip of length 1, a step from 0.9 to 1.1 fires events up to 1.1 and then
      // those from 0 to 0.1. A step ending exactly on 1 fires the event at 0 now, and the next
      // step, which excludes its start, does not repeat it.
      for (auto& f : due(0, to - clip.length, true)) calls.push_back(std::move(f));
    }
    if (calls.empty()) continue;
    // A copy, because Play overwrites the track that `track` refers to.
    const std::string state = track.state;
    for (const std::string& f : calls) {
      Fire(f);
      if (!IsAlive() || !isActiveAndEnabled()) return;
      // A state played by the event replaces this track: its clip starts on the next frame.
      auto now = byLayer_.find(layer);
      // The fresh test catches an event that replays the same state, where the names alone would
      // match. Only this layer's remaining events are dropped; the loop goes on with the other
      // layers.
      if (now == byLayer_.end() || now->second.state != state || now->second.fresh) break;
    }
  }
}

// An empty key list leaves that part of the transform alone. Layers are posed in turn, so a later
// one overwrites an earlier one. Rotation blends each angle as a plain number: halfway from 350 to
// 10 is 180, not 0.
void Animator::Pose(const Track& track) {
  const AnimationClip& clip = *track.clip;
  if (!clip.position.empty()) transform().SetLocalPosition(Sample(clip.position, track.time));
  if (!clip.rotation.empty()) transform().SetLocalEulerAngles(Sample(clip.rotation, track.time));
}

void Animator::Fire(const std::string& function) {
  bool received = false;
  GameObject& owner = gameObject();
  // Loops by index and rereads the size, because an operation may add or remove components while
  // the loop runs. Every living component that has the operation receives it, not just the first.
  for (size_t i = 0; i < owner.components().size(); ++i) {
    Component* c = owner.components()[i].get();
    if (!c->IsAlive()) continue;
    const OperationInfo* op = c->Type().FindOperation(function);
    if (op == nullptr) continue;
    received = true;
    op->invoke(*c, OpArg{});
    // Once the object is gone, its remaining components must not be called.
    if (!owner.IsAlive()) return;
  }
  if (!received)
    Log::Error("Animation event \"" + function + "\" on \"" + owner.name() + "\" has no receiver");
}

// A finished clip's state is still reported, since its track stays; a layer that was never played
// gives an empty string.
std::string Animator::stateOf(int layer) const {
  auto it = byLayer_.find(layer);
  return it == byLayer_.end() ? std::string() : it->second.state;
}

bool Animator::IsPlaying(int layer) const {
  auto it = byLayer_.find(layer);
  if (it == byLayer_.end() || it->second.clip == nullptr) return false;
  // A looping clip counts as playing until it is replaced, and a clip of length 0 until its first
  // step.
  return it->second.clip->loop || it->second.time < it->second.clip->length || it->second.fresh;
}

}  // namespace engine
