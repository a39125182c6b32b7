#include "lamps.h"

#include <algorithm>
#include <cstddef>

namespace window {

namespace {

float Dot(const engine::Vec3& a, const engine::Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

void MergePairs(std::vector<Lamp>& lamps) {
  for (size_t i = 0; i < lamps.size(); ++i)
    for (size_t j = i + 1; j < lamps.size(); ++j) {
      Lamp& a = lamps[i];
      const Lamp& b = lamps[j];
      if ((a.position - b.position).Length() > kLampPairApart || Dot(a.direction, b.direction) < 0.999f || a.range != b.range ||
          a.cosCutoff != b.cosCutoff)
        continue;
      a.position = (a.position + b.position) * 0.5f;
      a.color = {a.color.r + b.color.r, a.color.g + b.color.g, a.color.b + b.color.b, 1};
      lamps.erase(lamps.begin() + static_cast<std::ptrdiff_t>(j));
      break;  // a pair, not a cluster: a lamp takes at most one other
    }
}

// Metres by which the sphere a lamp's light fills lies outside the view (0 where it touches it).
float OutOfView(const Lamp& lamp, const float (&planes)[6][4]) {
  float out = 0;
  for (const float* p : planes)
    out = std::max(out, -(p[0] * lamp.position.x + p[1] * lamp.position.y + p[2] * lamp.position.z + p[3]) - lamp.range);
  return out;
}

}  // namespace

std::vector<Lamp> ChooseLamps(std::vector<Lamp> lamps, const engine::Vec3& camera, const float (&planes)[6][4], int budget) {
  MergePairs(lamps);
  struct Ranked {
    float key;
    size_t index;
  };
  std::vector<Ranked> order;
  order.reserve(lamps.size());
  for (size_t i = 0; i < lamps.size(); ++i) {
    const Lamp& lamp = lamps[i];
    order.push_back({(lamp.position - camera).Length() - lamp.range + kLampOutOfView * OutOfView(lamp, planes), i});
  }
  // By position on a tie, so that the choice never depends on the order the scene lists them in.
  std::sort(order.begin(), order.end(), [&](const Ranked& a, const Ranked& b) {
    if (a.key != b.key) return a.key < b.key;
    const engine::Vec3 &p = lamps[a.index].position, &q = lamps[b.index].position;
    return p.x != q.x ? p.x < q.x : p.y != q.y ? p.y < q.y : p.z < q.z;
  });
  const size_t count = std::min(order.size(), static_cast<size_t>(std::max(0, budget)));
  const float cut = count < order.size() ? order[count].key : 1e30f;
  std::vector<Lamp> chosen;
  chosen.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const float weight = std::clamp((cut - order[i].key) / kLampFade, 0.0f, 1.0f);
    if (weight <= 0) continue;
    Lamp lamp = lamps[order[i].index];
    lamp.color = {lamp.color.r * weight, lamp.color.g * weight, lamp.color.b * weight, 1};
    chosen.push_back(lamp);
  }
  return chosen;
}

}  // namespace window
