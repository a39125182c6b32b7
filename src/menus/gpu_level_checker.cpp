/*
 * Turns the device's figures into a score, the score into a tier, and the tier into an engine
 * quality level. Awake keeps the first checker and destroys later ones; Start then does the rating
 * and stores the tier in a static for others to read.
 */
#include "gpu_level_checker.h"

#include <charconv>
#include <cmath>

const engine::EnumInfo& engine::EnumTraits<GPULevelChecker::GraphicLevelGPUBased>::Info() {
  static const EnumInfo info{"GraphicLevelGPUBased", {{"High", 0}, {"Standered", 1}, {"Low", 2}}};
  return info;
}

void GPULevelChecker::Awake() {
  if (Instance) {
    world().Destroy(&gameObject());
    return;
  }
  Instance = Self<GPULevelChecker>();
  world().DontDestroyOnLoad(&gameObject());
}

void GPULevelChecker::Start() {
  float score = Score(world().device().figures(), MaxAvrageValue);
  engine::Log::Info(ScoreText(score) + " %");
  GraphicLevelGPUBased tier = TierFor(score, HighLevelAvrage, StandardLevelAvrage);
  graphicLevelGPUBased = tier;
  world().quality().SetLevel(QualityLevelFor(tier));
}

float GPULevelChecker::Score(const engine::DeviceFigures& d, float maxAvrage) {
  // 32-bit signed addition that wraps, as the platform's integers do, instead of overflowing.
  uint32_t sum = static_cast<uint32_t>(d.systemMemoryMB) + static_cast<uint32_t>(d.graphicsMemoryMB) +
                 static_cast<uint32_t>(d.processorCount) + static_cast<uint32_t>(d.processorFrequencyMHz);
  // With 4096 + 2048 + 8 + 2000 the sum is 8152; a quarter of it times 100 is 203800, and over
  // 4500 that is about 45.3, which is Standered at the default limits.
  float score = static_cast<float>(static_cast<int32_t>(sum));
  score = score * 0.25f;
  score = score * 100.0f;
  score = score / maxAvrage;
  return score;
}

GPULevelChecker::GraphicLevelGPUBased GPULevelChecker::TierFor(float score, float high, float standard) {
  if (score >= high) return GraphicLevelGPUBased::High;
  if (score >= standard) return GraphicLevelGPUBased::Standered;
  return GraphicLevelGPUBased::Low;
}

// The two scales run in opposite directions (High is 0 as a tier but 2 as a quality level), so a
// plain cast would be wrong.
int GPULevelChecker::QualityLevelFor(GraphicLevelGPUBased tier) {
  switch (tier) {
    case GraphicLevelGPUBased::High: return 2;
    case GraphicLevelGPUBased::Standered: return 1;
    case GraphicLevelGPUBased::Low: return 0;
  }
  return 0;
}

std::string GPULevelChecker::ScoreText(float score) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, score);
  // to_chars writes no terminator, so the end pointer sets the length.
  return std::string(buffer, result.ptr);
}

void GPULevelChecker::OnLowMemory() {
  engine::Log::Info("Memory Low");
  engine::Log::Info("Quiting Application");
  world().application().Quit();
}
