#pragma once
// Rates the device once per run from its memory and processor figures, sorts it into a quality
// tier and switches the engine's quality level to match. One checker lives per run.
#include <cstdint>
#include <string>

#include "engine/engine.h"

class GPULevelChecker : public engine::Component {
 public:
  enum class GraphicLevelGPUBased : int32_t { High = 0, Standered = 1, Low = 2 };

  float MaxAvrageValue = 4500;
  float HighLevelAvrage = 55;
  float StandardLevelAvrage = 35;

  static inline GraphicLevelGPUBased graphicLevelGPUBased = GraphicLevelGPUBased::High;
  static inline engine::Handle<GPULevelChecker> Instance;

  void Awake() override;
  void Start() override;

  // (m + g + c + f) as 32-bit integers, then * 0.25 * 100 / maxAvrage, in single precision.
  static float Score(const engine::DeviceFigures& device, float maxAvrage);
  // High from `high`, Standered from `standard`, otherwise (and for a score that is not a
  // number) Low.
  static GraphicLevelGPUBased TierFor(float score, float high, float standard);
  static int QualityLevelFor(GraphicLevelGPUBased tier);
  // The score as the log shows it: the shortest text that reads back as the same float.
  static std::string ScoreText(float score);

  template <class B>
  static void Describe(B& t) {
    t.Field("MaxAvrageValue", &GPULevelChecker::MaxAvrageValue);
    t.Field("HighLevelAvrage", &GPULevelChecker::HighLevelAvrage);
    t.Field("StandardLevelAvrage", &GPULevelChecker::StandardLevelAvrage);
    t.Static("graphicLevelGPUBased", &GPULevelChecker::graphicLevelGPUBased);
    t.Static("Instance", &GPULevelChecker::Instance);
    t.Operation("OnLowMemory", &GPULevelChecker::OnLowMemory, engine::Visibility::Private);
  }

 private:
  // Not connected to any notification: the game keeps running when memory runs low.
  void OnLowMemory();
};

template <>
struct engine::EnumTraits<GPULevelChecker::GraphicLevelGPUBased> {
  static const EnumInfo& Info();
};
