// One lock guards the list of open jobs and every job's counts; a job lives on its poster's stack, so
// the poster takes it off the list and waits until the last helper has left it before returning.
#include "WorkCrew.h"

#include <algorithm>

namespace quorvane {

TWorkCrew::TWorkCrew(int Helpers) {
  for (int h = 0; h < Helpers; ++h) Own.emplace_back([this] { HelpUntil([] { return false; }); });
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
    }
    Posted.notify_all();
  }
  Own();
  if (!Post) return;
  std::unique_lock<std::mutex> Guard(Lock);
  Open.erase(std::find(Open.begin(), Open.end(), &Job));
  Left.wait(Guard, [&] { return Job.Inside == 0; });
}

void TWorkCrew::Serve(const std::function<bool()>& Stop) { HelpUntil(Stop); }

void TWorkCrew::Wake() {
  { std::lock_guard<std::mutex> Guard(Lock); }
  Posted.notify_all();
}

void TWorkCrew::HelpUntil(const std::function<bool()>& Stop) {
  std::unique_lock<std::mutex> Guard(Lock);
  for (;;) {
    Idle.fetch_add(1, std::memory_order_relaxed);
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
    ++Job->Inside;
    Guard.unlock();
    (*Job->Help)();
    Guard.lock();
    if (--Job->Inside == 0) Left.notify_all();
  }
}

}  // namespace quorvane
