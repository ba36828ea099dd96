// The frames of one run, handed out one at a time as Python asks for them: a thread of the stream's
// own paints the run (TPopulation::Frames) and waits after every frame until the frame is taken,
// so memory holds one frame whatever the run's length, and a frame not asked for is never drawn
// beyond the run's replay. Closing (or dropping) the stream stops the thread at its next frame.
#pragma once

#include <QImage>

#include <condition_variable>
#include <exception>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

#include "Population.h"

namespace quorvane {

class TFrameStream {
 public:
  // The frames of run Number of Population, which must outlive the stream. Needs the GUI
  // application (EnsureGuiApplication) first.
  TFrameStream(TPopulation& Population, uint64_t Number);
  ~TFrameStream() { Close(); }
  TFrameStream(const TFrameStream&) = delete;
  TFrameStream& operator=(const TFrameStream&) = delete;

  // Waits up to Patience for the next frame: the frame, or none when the run is over (Over() then
  // says so) or when the wait ran out. Rethrows what stopped the painting.
  std::optional<QImage> Next(std::chrono::milliseconds Patience);
  bool Over();
  void Close();

 private:
  void Paint();

  TPopulation& Population;
  uint64_t Number;
  std::mutex Lock;
  std::condition_variable Changed;
  std::optional<QImage> Slot;
  bool Finished = false, Closed = false;
  std::exception_ptr Failure;
  std::thread Painter;
};

}  // namespace quorvane
