// Runs a slice of a sweep on several threads and hands the items' output to the caller strictly
// in sweep order, so the files written do not depend on the number of threads. Each thread owns
// one model for its whole life; a bounded window of finished items keeps memory flat however long
// the sweep is.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Cancellation.h"
#include "RunPictures.h"
#include "RunRecorder.h"
#include "Sweep.h"

namespace quorvane {

struct TItemOutput {
  std::string Log, Csv, Summary;
  std::string Error;                       // a per-run picture not written: the sweep stops
  std::vector<std::string> PictureErrors;  // the last run's --map-png / --chart-png not written
};

struct TSweepPlan {
  const TSweep* Sweep = nullptr;
  TSweep::TRange Range;
  int Runs = 1;
  int Threads = 1;
  TRunRecorder::TWants Wants;
  std::string PngDir;         // empty: no pictures per run
  TPicturesFactory Pictures;  // needed with PngDir, or with the last item's pictures below
  std::string LastMapPath;    // pictures of the slice's very last run, empty for none
  std::string LastChartPath;
};

enum class TSweepEnd { Done, Failed, Cancelled };

using TItemSink = std::function<bool(const TItemOutput&, std::string& Error)>;

// Sink gets every item's output in order and returns false to stop the sweep with Error set. Once
// Cancellation is cancelled, no further run starts and no further item reaches Sink.
TSweepEnd RunSweep(const TSweepPlan& Plan, const TCancellation& Cancellation, const TItemSink& Sink,
                   std::string& Error);

// The output of one item: a population, then Plan.Runs runs on it, fewer once Cancellation is
// cancelled. Used by every worker thread.
TItemOutput RunItem(const TSweepPlan& Plan, const TCancellation& Cancellation, const TSweepItem& Item, TModel& Model,
                    TRunPictures* Pictures);

}  // namespace quorvane
