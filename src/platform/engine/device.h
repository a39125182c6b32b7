#pragma once
// The device the game runs on: its figures (read from the host unless overridden, as a test or
// a low-end profile does) and its network reachability.
#include <atomic>
#include <optional>
#include <string>

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

struct DeviceFigures {
  int systemMemoryMB = 0;
  int graphicsMemoryMB = 0;
  int processorCount = 0;
  int processorFrequencyMHz = 0;
};

struct DeviceOverride {
  std::optional<int> systemMemoryMB, graphicsMemoryMB, processorCount, processorFrequencyMHz;
  // Reads "memory=MB graphics=MB cores=N mhz=N" (spaces or commas between, any subset);
  // returns an error text, or empty on success.
  std::string Parse(const std::string& text);
  void ApplyTo(DeviceFigures& figures) const;
  // Takes on the figures that `later` sets, keeping the others.
  void Merge(const DeviceOverride& later);
};

class Device {
 public:
  Device();  // reads the host
  const DeviceFigures& figures() const { return figures_; }
  void Override(const DeviceOverride& o) { o.ApplyTo(figures_); }

  // Any thread: an SDK reads it where it issues a request, which may be its own thread.
  NetworkReachability reachability() const { return reachability_.load(std::memory_order_relaxed); }
  void SetReachability(NetworkReachability r) { reachability_.store(r, std::memory_order_relaxed); }

  // What the host reports; a figure it cannot tell is 0.
  static DeviceFigures ReadHost();

 private:
  DeviceFigures figures_;
  std::atomic<NetworkReachability> reachability_{NetworkReachability::ReachableViaLocalAreaNetwork};
};

}  // namespace engine
