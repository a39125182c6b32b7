#pragma once
// The timer queue behind delayed calls and routine waits. Entries are due in (due time, order of
// scheduling); an entry scheduled in frame N is first due in frame N + 1 whatever its delay.
#include <cstdint>
#include <memory>
#include <queue>
#include <vector>

namespace engine {

class Component;
struct OperationInfo;

struct RoutineState {
  uint64_t id = 0;
  Component* owner = nullptr;  // the owner holds this state; it outlives it
  void* frame = nullptr;       // the coroutine frame (Routine::CoroHandle address)
  bool running = false;
  bool cancelled = false;
  ~RoutineState();
};

struct InvokeState {
  Component* owner = nullptr;  // the owner holds this state; it outlives it
  const OperationInfo* op = nullptr;
  double repeatSeconds = 0;  // 0: once
  bool cancelled = false;
};

class Scheduler {
 public:
  void Schedule(const std::shared_ptr<RoutineState>& routine, double due, uint64_t frame);
  void Schedule(const std::shared_ptr<InvokeState>& invoke, double due, uint64_t frame);
  // Runs what is due at `time` in frame `frame`, in due order. Work scheduled while this runs is
  // left for a later frame.
  void RunDue(double time, uint64_t frame);
  void Clear();

  // Resumes a routine until its next wait and schedules that wait; used by StartCoroutine too.
  void Resume(const std::shared_ptr<RoutineState>& routine, double now, uint64_t frame);

 private:
  struct Entry {
    double due;
    uint64_t seq;
    uint64_t frame;
    std::weak_ptr<RoutineState> routine;
    std::weak_ptr<InvokeState> invoke;
  };
  struct Later {
    bool operator()(const Entry& a, const Entry& b) const { return a.due != b.due ? a.due > b.due : a.seq > b.seq; }
  };
  std::priority_queue<Entry, std::vector<Entry>, Later> queue_;
  uint64_t nextSeq_ = 0;
};

}  // namespace engine
