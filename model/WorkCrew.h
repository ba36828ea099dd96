// Threads that stand by to help one question of a run over many voters. Starting a thread costs far
// more than a question over a few thousand voters, so the threads live as long as their crew (an
// engine's, or a sweep's shared by all its workers) and sleep on a condition variable between jobs.
// A job is always run by the thread that posts it too, so a crew with no idle helper (every worker of
// a sweep busy with runs of its own) costs its caller one lock and nothing else. A sweep's worker
// with no run left joins the crew (Serve), so the tail of a sweep lends its idle threads to the runs
// still going.
//
// A run asks its questions back to back, with little between them, and waking a sleeping thread can
// take milliseconds on a busy machine (longer than a whole question): so a helper that has just left
// a job keeps looking for the next for a short while (Linger) before it sleeps again.
//
// The crew hands out participation, never work: a job's Help claims its own pieces (OrderedBlocks.h),
// so a helper that joins late finds nothing left and returns at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quorvane {

class TWorkCrew {
 public:
  // A crew with Helpers threads of its own (0: only threads that Serve), returning once they all
  // stand by, so that the first job already finds them.
  explicit TWorkCrew(int Helpers = 0);
  ~TWorkCrew();
  TWorkCrew(const TWorkCrew&) = delete;
  TWorkCrew& operator=(const TWorkCrew&) = delete;

  // Runs Own on the calling thread and Help on at most MaxHelpers helpers that are idle now or become
  // idle before Own returns; returns when every helper has left Help too.
  void Run(int MaxHelpers, const std::function<void()>& Own, const std::function<void()>& Help);

  // Helpers standing by right now (a hint: they may be taken before a job is posted).
  int IdleHelpers() const { return Idle.load(std::memory_order_relaxed); }

  // The calling thread helps jobs until Stop says so (checked whenever the crew wakes it) or the
  // crew closes. Stop is read under the crew's lock; call Wake after making it true.
  void Serve(const std::function<bool()>& Stop);
  void Wake();

  // One step of a short wait for another thread: a spin, then, after a few hundred, a yield (the
  // machine may have fewer cores than threads). Spins counts the steps; set it to 0 after progress.
  static void Pause(int& Spins);

 private:
  struct TJob {
    const std::function<void()>* Help = nullptr;
    int Room = 0;    // helpers that may still join
    std::atomic<int> Inside{0};  // helpers in Help now; joins under the lock, leaves without it
  };

  // Waits for a job with room (or Stop / closing), runs it, and goes back to waiting.
  void HelpUntil(const std::function<bool()>& Stop);

  std::mutex Lock;
  std::condition_variable Posted;  // a job was posted, or the crew closes, or Wake
  std::vector<TJob*> Open;         // jobs that helpers may still join
  bool Closing = false;
  std::atomic<int> Idle{0};
  std::atomic<uint64_t> Posts{0};  // jobs posted so far, for the lingering helpers to watch
  std::vector<std::thread> Own;
};

}  // namespace quorvane
