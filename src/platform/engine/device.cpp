/*
 * Reads the host's figures from the Linux /proc and /sys files and lays optional overrides over
 * them. A figure that cannot be read becomes 0 rather than an error. An override holds a value
 * only for the keys it was given, so parsing, merging and applying leave the other figures alone.
 */
#include "device.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <thread>

namespace engine {

namespace {
// Takes the first run of digits after the label on the first line that starts with it. "MemTotal:
// 16384000 kB" gives 16384000, which ReadHost divides by 1024 to get 16000 MB.
long ReadFirstNumberAfter(const char* file, const std::string& label) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(label, 0) != 0) continue;
    size_t p = line.find_first_of("0123456789", label.size());
    if (p == std::string::npos) return 0;
    // strtol stops at the decimal point, so a clock of 2400.12 is read as 2400.
    return std::strtol(line.c_str() + p, nullptr, 10);
  }
  return 0;
}

long ReadNumberFile(const char* file) {
  std::ifstream in(file);
  long v = 0;
  in >> v;
  return in ? v : 0;
}
}  // namespace

DeviceFigures Device::ReadHost() {
  // The host does not change during a run; reading /proc once is enough.
  static const DeviceFigures host = [] {
  DeviceFigures f;
  f.systemMemoryMB = static_cast<int>(ReadFirstNumberAfter("/proc/meminfo", "MemTotal:") / 1024);
  f.processorCount = static_cast<int>(std::thread::hardware_concurrency());
  long khz = ReadNumberFile("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
  // The frequency file counts in kHz, so 3600000 becomes 3600 MHz; without it, the clock listed in
  // /proc/cpuinfo is used.
  f.processorFrequencyMHz = khz > 0 ? static_cast<int>(khz / 1000)
                                    : static_cast<int>(ReadFirstNumberAfter("/proc/cpuinfo", "cpu MHz"));
  // A headless host has no graphics memory to report.
  f.graphicsMemoryMB = 0;
  return f;
  }();
  return host;
}

Device::Device() : figures_(ReadHost()) {}

std::string DeviceOverride::Parse(const std::string& text) {
  std::string figures = text;
  for (char& c : figures)
    if (c == ',') c = ' ';
  std::istringstream words(figures);
  std::string word;
  while (words >> word) {
    size_t eq = word.find('=');
    if (eq == std::string::npos) return "expected KEY=NUMBER, got \"" + word + "\"";
    std::string key = word.substr(0, eq);
    std::string value = word.substr(eq + 1);
    int n = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    // The number must fill the whole value: "4GB" stops at the G and is refused, as are an empty
    // value and one too large for an int. Figures from earlier words stay set.
    if (ec != std::errc() || end != value.data() + value.size()) return "\"" + value + "\" is not a whole number";
    if (key == "memory") systemMemoryMB = n;
    else if (key == "graphics") graphicsMemoryMB = n;
    else if (key == "cores") processorCount = n;
    else if (key == "mhz") processorFrequencyMHz = n;
    else return "unknown device figure \"" + key + "\" (memory, graphics, cores, mhz)";
  }
  return "";
}

void DeviceOverride::Merge(const DeviceOverride& later) {
  // Tests whether a figure was given, not its value, so an explicit 0 also replaces the earlier
  // one.
  if (later.systemMemoryMB) systemMemoryMB = later.systemMemoryMB;
  if (later.graphicsMemoryMB) graphicsMemoryMB = later.graphicsMemoryMB;
  if (later.processorCount) processorCount = later.processorCount;
  if (later.processorFrequencyMHz) processorFrequencyMHz = later.processorFrequencyMHz;
}

void DeviceOverride::ApplyTo(DeviceFigures& f) const {
  if (systemMemoryMB) f.systemMemoryMB = *systemMemoryMB;
  if (graphicsMemoryMB) f.graphicsMemoryMB = *graphicsMemoryMB;
  if (processorCount) f.processorCount = *processorCount;
  if (processorFrequencyMHz) f.processorFrequencyMHz = *processorFrequencyMHz;
}

}  // namespace engine
