// One slot between the painter and the taker: the painter fills it and waits until it is empty
// again (or the stream is closed, which ends the painting by refusing the frame).
#include "FrameStream.h"

namespace quorvane {

TFrameStream::TFrameStream(TPopulation& Owner, uint64_t RunNumber)
    : Population(Owner), Number(RunNumber), Painter([this] { Paint(); }) {}

void TFrameStream::Paint() {
  try {
    Population.Frames(
        Number,
        [this](const QImage& Frame, int) {
          std::unique_lock<std::mutex> Guard(Lock);
          Changed.wait(Guard, [this] { return Closed || !Slot; });
          if (Closed) return false;
          Slot = Frame.copy();
          Changed.notify_all();
          return true;
        },
        [] {});
  } catch (...) {
    const std::lock_guard<std::mutex> Guard(Lock);
    Failure = std::current_exception();
  }
  const std::lock_guard<std::mutex> Guard(Lock);
  Finished = true;
  Changed.notify_all();
}

std::optional<QImage> TFrameStream::Next(std::chrono::milliseconds Patience) {
  std::unique_lock<std::mutex> Guard(Lock);
  Changed.wait_for(Guard, Patience, [this] { return Slot || Finished; });
  if (Slot) {
    std::optional<QImage> Taken = std::move(Slot);
    Slot.reset();
    Changed.notify_all();
    return Taken;
  }
  if (Finished && Failure) {
    const std::exception_ptr Thrown = Failure;
    Failure = nullptr;
    std::rethrow_exception(Thrown);
  }
  return std::nullopt;
}

bool TFrameStream::Over() {
  const std::lock_guard<std::mutex> Guard(Lock);
  return Finished && !Slot;
}

void TFrameStream::Close() {
  {
    const std::lock_guard<std::mutex> Guard(Lock);
    Closed = true;
    Slot.reset();
  }
  Changed.notify_all();
  if (Painter.joinable()) Painter.join();
}

}  // namespace quorvane
