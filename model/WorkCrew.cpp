// One lock guards the list of open jobs and every job's counts; a job lives on its poster's stack, so
// the poster takes it off the list and waits until the last helper has left it before returning.
#include "WorkCrew.h"

#include <algorithm>
#include <chrono>

namespace {

// How long a helper looks for the next job after leaving one before it goes to sleep: longer than
// the gaps between a large run's questions (a turn's moves, the log), which sometimes reach a few
// milliseconds; 2 ms let the helper fall asleep often enough to cost a visible part of its help here.
// It yields all the while, so a busy machine loses little to it.
constexpr std::chrono::microseconds Linger{20000};

}  // namespace

namespace quorvane {

TWorkCrew::TWorkCrew(int Helpers) {
  for (int h = 0; h < Helpers; ++h) Own.emplace_back([this] { HelpUntil([] { return false; }); });
  while (IdleHelpers() < Helpers) std::this_thread::yield();
}

void TWorkCrew::Pause(int& Spins) {
  if (++Spins < 256) {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  } else {
    std::this_thread::yield();
  }
}

TWorkCrew::~TWorkCrew() {
  {
    std::lock_guard<std::mutex> Guard(Lock);
    Closing = true;
  }
  Posted.notify_all();
  for (std::thread& Thread : Own) Thread.join();
}

void TWorkCrew::Run(int MaxHelpers, const std::function<void()>& Own, const std::function<void()>& Help) {
  TJob Job;
  Job.Help = &Help;
  Job.Room = std::max(0, MaxHelpers);
  const bool Post = Job.Room > 0 && IdleHelpers() > 0;
  if (Post) {
    {
      std::lock_guard<std::mutex> Guard(Lock);
      Open.push_back(&Job);
      Posts.fetch_add(1, std::memory_order_release);
    }
    Posted.notify_all();
  }
  Own();
  if (!Post) return;
  {
    std::lock_guard<std::mutex> Guard(Lock);
    Open.erase(std::find(Open.begin(), Open.end(), &Job));
  }
  // The helpers still inside are finishing their last piece, which takes microseconds: waiting on the
  // condition variable would put this thread to sleep and cost a wake-up, tens of microseconds on a
  // virtual machine, after every question.
  for (int Spins = 0; Job.Inside.load(std::memory_order_acquire) > 0;) Pause(Spins);
}

void TWorkCrew::Serve(const std::function<bool()>& Stop) { HelpUntil(Stop); }

void TWorkCrew::Wake() {
  { std::lock_guard<std::mutex> Guard(Lock); }
  Posted.notify_all();
}

void TWorkCrew::HelpUntil(const std::function<bool()>& Stop) {
  std::unique_lock<std::mutex> Guard(Lock);
  Idle.fetch_add(1, std::memory_order_relaxed);
  bool Lingering = false;
  for (;;) {
    if (Lingering) {
      // Awake and watching for a post, without the lock, until one comes or Linger is over.
      const uint64_t Seen = Posts.load(std::memory_order_acquire);
      Guard.unlock();
      const auto Until = std::chrono::steady_clock::now() + Linger;
      for (int Spins = 0; Posts.load(std::memory_order_acquire) == Seen; ++Spins) {
        if (Spins % 64 == 63 && std::chrono::steady_clock::now() > Until) break;
        std::this_thread::yield();  // gives way at once when the machine has other work
      }
      Guard.lock();
    }
    TJob* Job = nullptr;
    Posted.wait(Guard, [&] {
      if (Closing || Stop()) return true;
      for (TJob* Candidate : Open)
        if (Candidate->Room > 0) {
          Job = Candidate;
          return true;
        }
      return false;
    });
    Idle.fetch_sub(1, std::memory_order_relaxed);
    if (!Job) return;
    --Job->Room;
    Job->Inside.fetch_add(1, std::memory_order_relaxed);
    Guard.unlock();
    (*Job->Help)();
    Guard.lock();
    // Idle again before the poster can see the job left: its next question finds this helper.
    Idle.fetch_add(1, std::memory_order_relaxed);
    Job->Inside.fetch_sub(1, std::memory_order_release);  // the last access to Job: it may end now
    Lingering = true;
  }
}

}  // namespace quorvane
