// Runs a slice of a sweep on several threads and hands the items' output to the caller strictly
// in sweep order, so the files written do not depend on the number of threads. Each thread owns
// one model for its whole life; a bounded window of finished items, and an item that hands its
// log and rows over in pieces once it holds more than a bound, keep memory flat however long the
// sweep is and however many runs an item has.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Cancellation.h"
#include "ExperimentSettings.h"
#include "RunPictures.h"
#include "RunRecorder.h"
#include "StateFile.h"
#include "Sweep.h"
#include "TableRows.h"
#include "model/Simulation.h"

namespace quorvane {

struct TItemOutput {
  std::string Log;
  TTableRows Rows;
  // With TSweepPlan::RowsAsText, the rows as the tables' CSV lines instead (TableCsv.h).
  std::string Csv, Summary, PartySummary;
  std::string Error;  // a picture or movie not written, or settings out of range: the sweep stops

  // The memory the log and the rows take.
  std::size_t Bytes() const {
    return Log.size() + Rows.Bytes() + Csv.size() + Summary.size() + PartySummary.size();
  }
  void Clear() {
    Log.clear();
    Rows.Clear();
    Csv.clear();
    Summary.clear();
    PartySummary.clear();
  }
};

struct TSweepPlan {
  const TSweep* Sweep = nullptr;
  // Everything the experiment was asked: runs per item, threads, what holds for every item (an
  // electorate file, start cells, the stop switch) and each worker's cache budget. Read, never
  // copied, so a new setting reaches the workers without passing through the plan.
  const TExperimentSettings* Settings = nullptr;
  TSweep::TRange Range;
  TRunRecorder::TWants Wants;
  // The rows become CSV text in the worker threads, which share the formatting out as they share
  // the runs; the sink then only writes. Without, the sink gets the typed rows.
  bool RowsAsText = false;
  // Where each run's map and chart go (by the run's number in the whole sweep); empty: no pictures
  // per run. The names are the output's business, not the sweep's.
  std::function<TPicturePaths(uint64_t RunNumber)> RunPicturePaths;
  TPicturesFactory Pictures;  // needed with RunPicturePaths, the last item's pictures or the movies below
  std::string LastMapPath;    // pictures of the slice's very last run, empty for none
  std::string LastChartPath;
  // Where the state after the slice's very last run is saved (a path the caller has made ready),
  // empty for none, and the digest its file carries. With a loaded state (Settings->LoadedState)
  // every item starts from that population instead of a set-up.
  std::string SaveStatePath;
  TStateDigest StateDigest;
  // Movies of the runs, frame by frame: one file of every run of the slice, in sequence (MoviePath:
  // for a slice of one item), and one file per run (by the run's number in the whole sweep; empty:
  // none). Either needs Pictures.
  std::string MoviePath;
  std::function<std::string(uint64_t RunNumber)> RunMoviePath;
  int MovieFps = 10;
  // An item holding more than this (Bytes()) hands its log and rows to the sink as soon as the
  // item is the next to be written, and waits for that before holding more.
  std::size_t PieceBytes = std::size_t{1} << 20;
  std::atomic<uint64_t>* RunsFinished = nullptr;  // counts the runs as they finish, when given
  std::function<void()> Heartbeat;                // called by the calling thread about ten times a second
};

// Whether the plan asks for any picture or movie, so that the workers need Pictures.
bool WantsPictures(const TSweepPlan& Plan);

enum class TSweepEnd { Done, Failed, Cancelled };

using TItemSink = std::function<bool(const TItemOutput&, std::string& Error)>;

// Sink gets every item's output in order, an item's log and rows possibly in several pieces, and returns
// false to stop the sweep with Error set. Sink is called by one thread at a time, not always the
// caller's. Once Cancellation is cancelled, no further run starts and nothing more reaches Sink.
TSweepEnd RunSweep(const TSweepPlan& Plan, const TCancellation& Cancellation, const TItemSink& Sink,
                   std::string& Error);

// Takes the log and rows an item has gathered so far after each run; false stops the item.
using TPieceSink = std::function<bool(TItemOutput& Piece)>;

// The output of one item: a population, then the settings' runs on it, fewer once Cancellation is
// cancelled. Used by every worker thread. With Pieces, the log and rows gathered are offered to
// it after every run; what it leaves in the piece stays for the item's output.
TItemOutput RunItem(const TSweepPlan& Plan, const TCancellation& Cancellation, const TSweepItem& Item,
                    TSimulation& Simulation, TRunPictures* Pictures, const TPieceSink& Pieces = {});

}  // namespace quorvane
