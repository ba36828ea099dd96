// quorvane._core: the engine, the runner's sweep and the pictures, for the package's Python layer
// (quorvane/__init__.py), which gives them their keywords, frames and progress bars. Arrays handed
// out are views on memory owned by C++ objects that the arrays keep alive, never copies. Every long
// call lets go of the interpreter lock and looks for Python's signals (Ctrl-C) from the calling
// thread at most every 100 ms; a signal's exception cancels the work and is raised when the work
// has been put back or abandoned.
#include <pybind11/functional.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FrameStream.h"
#include "GuiApplication.h"
#include "Keywords.h"
#include "Population.h"
#include "SweepFiles.h"
#include "SweepTables.h"
#include "VoterArray.h"
#include "experiment/SettingWords.h"
#include "experiment/SettingsTable.h"
#include "experiment/StateFile.h"
#include "model/Engine.h"
#include "model/SimdPath.h"
#include "output/BuildInfo.h"
#include "output/FileDescriptor.h"
#include "output/HiddenName.h"
#include "output/MovieEncoder.h"
#include "output/Sha256.h"
#include "qtcanvas/MovieFrame.h"

namespace py = pybind11;
using namespace quorvane;

namespace {

// Python's signal handlers run when the thread holding the interpreter asks for them; the work
// calls this between its steps.
std::function<void()> SignalPoll() {
  // The time sits behind a shared_ptr because std::function copies its callable: the copies of one
  // poll then share one clock. It starts at the present moment, so the first look for signals
  // comes 100 ms after the poll was made at the earliest.
  auto Last = std::make_shared<std::chrono::steady_clock::time_point>(std::chrono::steady_clock::now());
  return [Last] {
    const auto Now = std::chrono::steady_clock::now();
    // The clock is compared before the interpreter lock is asked for, so a call that comes too
    // early costs one clock reading and never waits for Python.
    if (Now - *Last < std::chrono::milliseconds(100)) return;
    *Last = Now;
    // The work polls with the interpreter lock released, and PyErr_CheckSignals needs it held. The
    // exception is also built under the lock, since it takes over Python's pending error; it then
    // unwinds through the work to the caller.
    const py::gil_scoped_acquire Gil;
    if (PyErr_CheckSignals() != 0) throw py::error_already_set();
  };
}

// Hands a vector to numpy without copying its elements: the vector moves to the heap, and a
// capsule that deletes it becomes the array's base, so the memory goes when the last array on it
// goes. The array stays writable, since nothing else refers to that memory.
template <typename T>
py::array OwnedArray(std::vector<T>&& Values, std::vector<py::ssize_t> Shape) {
  auto* Kept = new std::vector<T>(std::move(Values));
  py::capsule Owner(Kept, [](void* Pointer) { delete static_cast<std::vector<T>*>(Pointer); });
  // The pointer comes from Kept, as Values has been emptied by the move. Naming Owner as the base
  // is what makes pybind11 wrap the memory; without a base it would copy the data.
  return py::array_t<T>(Shape, Kept->data(), Owner);
}

// Clears numpy's write flag. The views made here look straight into C++ objects, where an
// assignment from Python would change the state behind the engine's back.
void ReadOnly(py::array& Array) { Array.attr("setflags")(py::arg("write") = false); }

// A view of C++ memory owned by Owner (a Python object), read-only.
template <typename T>
py::array View(const T* Data, std::vector<py::ssize_t> Shape, std::vector<py::ssize_t> Strides, py::handle Owner) {
  // The strides are in bytes. The array takes a reference to Owner, so the memory stays valid
  // after the caller has dropped the object itself, as long as that object does not reallocate it.
  py::array Array(py::dtype::of<T>(), std::move(Shape), std::move(Strides), Data, Owner);
  ReadOnly(Array);
  return Array;
}

// Turns a picture into a read-only (height, width, 3) array of bytes. The converted QImage is kept
// on the heap and deleted by the capsule, and its pixels are read through constBits, which does
// not detach shared image data as bits would.
py::array ImageArray(const QImage& Image) {
  auto* Kept = new QImage(Image.convertToFormat(QImage::Format_RGB888));
  py::capsule Owner(Kept, [](void* Pointer) { delete static_cast<QImage*>(Pointer); });
  // Qt pads each line to a multiple of four bytes, so the row stride must be bytesPerLine, not
  // width times three: a picture 5 pixels wide has 15 bytes of colour in a line of 16.
  py::array Array(py::dtype::of<uint8_t>(),
                  std::vector<py::ssize_t>{Kept->height(), Kept->width(), 3},
                  std::vector<py::ssize_t>{static_cast<py::ssize_t>(Kept->bytesPerLine()), 3, 1}, Kept->constBits(),
                  Owner);
  ReadOnly(Array);
  return Array;
}

// The c_style and forcecast flags make pybind11 convert the argument first: a padded or strided
// array arrives as a packed copy, and other number types are cast to uint8 as numpy casts them, so
// 0.5 becomes 0.
py::bytes PngBytes(py::array_t<uint8_t, py::array::c_style | py::array::forcecast> Pixels) {
  if (Pixels.ndim() != 3 || Pixels.shape(2) != 3) throw py::value_error("a picture is an (H, W, 3) array of uint8");
  const int Height = static_cast<int>(Pixels.shape(0));
  const int Width = static_cast<int>(Pixels.shape(1));
  // The image borrows the array's memory, which Pixels holds until the function returns. The line
  // length is given because the packed array has no padding: 15 bytes for a width of 5, where Qt
  // would otherwise assume 16.
  const QImage Image(Pixels.data(), Width, Height, Width * 3, QImage::Format_RGB888);
  QByteArray Bytes;
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::WriteOnly);
  // An array with no rows or no columns gives a null QImage, which Qt does not save, so it ends
  // here as well.
  if (!Image.save(&Buffer, "PNG")) throw std::runtime_error("the PNG could not be encoded");
  return py::bytes(Bytes.constData(), static_cast<std::size_t>(Bytes.size()));
}

// Gives a list of (name, values, words) with one entry per column, words being None for all but
// word columns. The vectors are moved out of Table, so a table can be converted only once and is
// not to be read afterwards.
template <typename TRow>
py::object ColumnsToPython(TTableArrays<TRow>& Table) {
  py::list Columns;
  // The row count is taken before the loop, while the columns still hold their data.
  const auto Rows = static_cast<py::ssize_t>(Table.Rows());
  for (TColumnArray& Column : Table.Arrays()) {
    py::object Values;
    py::object Words = py::none();
    switch (Column.Type) {
      case TColumnType::Whole:
        Values = OwnedArray(std::move(Column.Wholes), {Rows});
        break;
      case TColumnType::Real:
        Values = OwnedArray(std::move(Column.Reals), {Rows});
        break;
      case TColumnType::Word:
        Values = OwnedArray(std::move(Column.Codes), {Rows});
        Words = py::cast(Column.Words);
        break;
      case TColumnType::Truth:
        // The bytes are 0 or 1, so numpy's bool reads them in place.
        Values = OwnedArray(std::move(Column.Truths), {Rows}).attr("view")(py::dtype("bool"));
        break;
    }
    Columns.append(py::make_tuple(Column.Name, Values, Words));
  }
  return Columns;
}

// The columns of one of a run's tables.
template <typename TRow>
py::object RunTableArrays(const TTableColumns<TRow>& Columns, const std::vector<TRow>& Rows) {
  // The table is built anew from the run's rows at every call, so emptying it into Python leaves
  // the record as it was, and two calls give arrays that are independent of each other.
  TTableArrays<TRow> Table(Columns);
  Table.Reserve(Rows.size());
  Table.Append(Rows);
  return ColumnsToPython(Table);
}

// Each column's name and type (whole, real, word, truth), in the table's order.
template <typename TRow>
py::list ColumnTypes(const TTableColumns<TRow>& Columns) {
  // Indexed by the number of the column's TColumnType, so the order here must be the order of that
  // enumeration; a new type needs its word at the same place.
  static const char* const Names[] = {"whole", "real", "word", "truth"};
  py::list Types;
  for (const TTableColumn<TRow>& Column : Columns)
    Types.append(py::make_tuple(Column.Name, Names[static_cast<int>(Column.Type)]));
  return Types;
}

// A (rounds, parties) view of one of a run's per-round tables.
template <std::vector<double> TRunRecord::*Table>
py::array RoundTable(py::object Self) {
  // The table is a template argument, so one getter serves votes, last votes and popularity. The
  // values lie round after round: with 5 parties the row stride is 40 bytes, and entry [2, 3] is
  // number 2 * 5 + 3 = 13 of the vector, counted from 0.
  const auto& Record = Self.cast<const TRunRecord&>();
  const py::ssize_t Row = Record.PartyCount * static_cast<py::ssize_t>(sizeof(double));
  return View((Record.*Table).data(), {Record.RoundsMade, Record.PartyCount}, {Row, sizeof(double)}, Self);
}

// A (50, 50) view of one field of the grid's cells, indexed [row - 1, column - 1] like an image, so
// that imshow shows it the way the map does (y downward). The grid itself is kept column first; the
// view only swaps the strides, so nothing is copied.
template <auto Field>
py::array GridView(py::object Self) {
  // The view starts at Grid[1][1], as index 0 is not part of the map, and each column therefore
  // takes GridSize + 1 cells. With a grid of 50, one step along the second axis skips 51 cells:
  // entry [0, 1] is Grid[2][1], and entry [1, 0] is Grid[1][2].
  const TModelState& State = Self.cast<const TPopulation&>().State();
  constexpr auto Cell = static_cast<py::ssize_t>(sizeof(TCell));
  return View(&(State.Grid[1][1].*Field), {GridSize, GridSize}, {Cell, Cell * (GridSize + 1)}, Self);
}

// A population from the keywords of the settings a population takes, or with Voters, an (N, 2)
// array, the electorate given as an array.
std::unique_ptr<TPopulation> MakePopulation(const py::dict& Keywords, std::optional<py::array> Voters) {
  TExperimentSettings Settings = SettingsFromKeywords(Keywords, UsePopulation);
  // A population is one item: several values would silently build the first.
  for (const auto& [Name, Values] : {std::pair{"distribution", Settings.Axes.Distributions.size()},
                                     std::pair{"voters", Settings.Axes.Voters.size()},
                                     std::pair{"parties", Settings.Axes.Parties.size()}})
    if (Values != 1)
      throw TKeywordError(std::string(Name) + ": a population takes one value, not " + std::to_string(Values) +
                          "; make a sweep for several");
  // This comes after the check for single values and replaces the voters axis by the array's own
  // count, so the axis still has one value. No path is set here; an electorate without a path is
  // what PopulationSettingsDict reports as "array".
  if (Voters) {
    auto Electorate = std::make_shared<const TElectorate>(ElectorateOfArray(*Voters));
    Settings.Axes.Voters = {Electorate->Count()};
    Settings.Axes.FromFile = true;
    Settings.Electorate = std::move(Electorate);
  }
  return std::make_unique<TPopulation>(std::move(Settings));
}

// What one call of run asks for, in the form TPopulation::Run takes it. RunSettingsOf fills it by
// position, so the order of the fields matters.
struct TRunAsked {
  TRunSettings Settings;
  TRuleSet Rules;
  TLongRunSettings LongRun;
  int Threads = 1;  // that share the run's questions; no result depends on it
};

// The one digest used for writing a state and for reading it back, from bytes or from a file; the
// two sides must agree, or a saved state would fail its check.
std::string StateDigest(std::string_view Bytes) { return Sha256Hex(Bytes); }

// Party p to (Column, Row), each checked before it is narrowed to a cell.
void MovePartyChecked(TPopulation& Population, int64_t p, int64_t Column, int64_t Row) {
  // The numbers come in as 64-bit so that a wrong one is still wrong when it is checked: narrowed
  // first, column 257 would become 1 and pass. The binding calls this without the interpreter
  // lock, so it must not touch Python objects.
  const int Parties = Population.State().PartyCount;
  if (p < 1 || p > Parties)
    throw TSettingsError("party: " + std::to_string(p) + " is not a party of this population; give 1 .. " +
                         std::to_string(Parties));
  for (const auto& [Name, Value] : {std::pair{"column", Column}, std::pair{"row", Row}})
    if (Value < 1 || Value > GridSize)
      throw TSettingsError(std::string("cell: the ") + Name + " " + std::to_string(Value) +
                           " is not on the grid; give 1 .. " + std::to_string(GridSize));
  Population.MoveParty(static_cast<int>(p), TCellPosition{static_cast<uint8_t>(Column), static_cast<uint8_t>(Row)});
}

// A run's settings from the keywords of the settings a run takes, for a population of Parties
// parties (a rule set of one rule per party must have that many); a run takes one value of each.
// The engine's settings come from the item as a sweep's do.
TRunAsked RunSettingsOf(const py::dict& Keywords, int Parties) {
  // The party count is put into the base settings before the keywords are read, since the check of
  // a rule set with one rule per party needs it.
  TExperimentSettings Known;
  Known.Axes.Parties = {Parties};
  const TExperimentSettings Settings = SettingsFromKeywords(Keywords, UseRun, std::move(Known));
  const TSweepAxes& Axes = Settings.Axes;
  // This check is also what makes the calls of front() below valid, as an empty axis has no first
  // value. Two round counts stop here with "rounds: a run takes one value, not 2; make a sweep for
  // several".
  for (const auto& [Name, Values] :
       {std::pair{"rounds", Axes.Rounds.size()}, std::pair{"popularity", Axes.PopularityRules.size()},
        std::pair{"rules", Axes.RuleSets.size()}, std::pair{"vote_model", Axes.VoteModels.size()}})
    if (Values != 1)
      throw TKeywordError(std::string(Name) + ": a run takes one value, not " + std::to_string(Values) +
                          "; make a sweep for several");
  TSweepItem Item;
  Item.PartyCount = Parties;
  Item.Rounds = Axes.Rounds.front();
  Item.Popularity = Axes.PopularityRules.front();
  Item.Rules = Axes.RuleSets.front();
  Item.VoteModel = Axes.VoteModels.front();
  return {Settings.RunOf(Item), Item.Rules, Settings.LongRun, Settings.ThreadCount()};
}

// In the order of the run's keywords.
py::dict RunSettingsDict(const TRunRecord& Record) {
  // Read from the record, so it tells what the run was made with, whatever later runs use. The
  // thread count is left out because no result depends on it.
  const TRunSettings& Settings = Record.Settings;
  py::dict Fields;
  Fields["rounds"] = Settings.MaxRound;
  Fields["popularity"] = PopularityWord(Settings.Popularity);
  Fields["rules"] = RuleSetWord(Record.Rules);
  Fields["vote_model"] = VoteModelWord(Settings.VoteModel);
  Fields["stop_when_still"] = Settings.StopWhenStill;
  Fields["trace"] = Settings.Trace;
  Fields["burn_in"] = Record.LongRun.BurnIn;
  Fields["cycle_window"] = Record.LongRun.CycleWindow;
  return Fields;
}

py::dict PopulationSettingsDict(const TPopulation& Population) {
  const TExperimentSettings& Settings = Population.Settings();
  const TSweepItem& Item = Population.Item();
  py::dict Fields;
  Fields["seed"] = Item.Seed;
  // An electorate held without a path was given as an array and has no distribution name of its
  // own; otherwise the name follows from the item.
  Fields["distribution"] =
      Settings.Electorate && Settings.ElectoratePath.empty() ? "array" : DistributionName(Item.Distribution, Item.FromFile);
  Fields["voters"] = Item.VoterCount;
  Fields["parties"] = Item.PartyCount;
  Fields["electorate"] = Settings.ElectoratePath.empty() ? py::object(py::none()) : py::str(Settings.ElectoratePath);
  py::object Start = py::none();
  // No start cells give None rather than an empty list, as an unset keyword would be.
  if (!Settings.StartCells.empty()) {
    py::list Cells;
    for (const TCellPosition Cell : Settings.StartCells) Cells.append(py::make_tuple(Cell.Column, Cell.Row));
    Start = Cells;
  }
  Fields["start"] = Start;
  return Fields;
}

// The tables a sweep's call names: "rows", "summary", "party_summary" (the Python layer has checked them).
TTablesWanted TablesNamed(const std::vector<std::string>& Names) {
  // The three answers fill TTablesWanted by position, so they must keep the order of its fields. A
  // name that is none of the three is ignored here, and an empty list asks for no table.
  const auto Asked = [&Names](const char* Name) { return std::find(Names.begin(), Names.end(), Name) != Names.end(); };
  return {Asked("rows"), Asked("summary"), Asked("party_summary")};
}

// A sweep's heartbeat in Python: Ctrl-C and the progress callback (finished, total), with the
// interpreter taken for the moment. The first exception cancels the sweep and is raised after it.
class TPythonHeartbeat {
 public:
  // Total is kept as a reference, so that each beat reports the count as it stands then, not as it
  // was when the heartbeat was made. The object that holds it must therefore be declared before
  // the heartbeat and outlive it.
  TPythonHeartbeat(std::optional<py::function> Progress, const uint64_t& Total)
      : Progress(std::move(Progress)), Total(Total) {}

  // The function holds this object's address, so the heartbeat must stay in place until the sweep
  // has ended. Returning false asks the sweep to stop.
  TSweepHeartbeat Function() {
    return [this](uint64_t RunsFinished) {
      const py::gil_scoped_acquire Gil;
      try {
        if (PyErr_CheckSignals() != 0) throw py::error_already_set();
        if (Progress) (*Progress)(RunsFinished, Total);
      } catch (py::error_already_set& Error) {
        // The error is stored while the interpreter lock is held, since it owns Python references.
        // A beat that fails after the first one does not replace it, so the caller sees the
        // original cause.
        if (!Raised) Raised.emplace(std::move(Error));
        return false;
      }
      return true;
    };
  }

  // After the sweep, with the interpreter held: what stopped it, raised.
  void Raise(TSweepEnd End, const std::string& Error) {
    // The stored exception goes first: a sweep stopped by Ctrl-C also ends as cancelled, and the
    // general message would hide the KeyboardInterrupt. It is moved out, so this is to be called
    // once.
    if (Raised) throw std::move(*Raised);
    if (End == TSweepEnd::Cancelled) throw std::runtime_error("the sweep was cancelled");
    if (End == TSweepEnd::Failed) throw std::runtime_error(Error);
  }

 private:
  std::optional<py::function> Progress;
  const uint64_t& Total;
  std::optional<py::error_already_set> Raised;
};

}  // namespace

PYBIND11_MODULE(_core, Module) {
  Module.doc() = "The Quorvane engine and the runner's sweep; use the package quorvane.";
  // Each of the three becomes its own subclass of ValueError, so Python code can catch them apart
  // or together.
  py::register_exception<TKeywordError>(Module, "KeywordError", PyExc_ValueError);
  py::register_exception<TSettingsError>(Module, "SettingsError", PyExc_ValueError);
  py::register_exception<TStateFileError>(Module, "StateFileError", PyExc_ValueError);

  Module.attr("version") = std::string(ProgramVersion());
  Module.attr("commit") = std::string(BuildCommit());
  Module.attr("instruction_set") = std::string(SimdPathName(TEngineSettings{}.Path));
  Module.def(
      "version_text", [] { return VersionText(SimdPathName(TEngineSettings{}.Path)); },
      "What quorvane-batch --version prints.");
  Module.def("settings", &SettingRows, "The experiment's settings table, one dict per setting.");

  // The shared_ptr holder lets C++ and Python own a record together. Votes, last_votes, popularity
  // and cells are views that keep the Python record alive, while the three table methods build new
  // arrays at each call.
  py::class_<TRunRecord, std::shared_ptr<TRunRecord>>(Module, "RunRecord")
      .def_property_readonly("number", [](const TRunRecord& R) { return R.Number; })
      .def_property_readonly("rounds_made", [](const TRunRecord& R) { return R.RoundsMade; })
      .def_property_readonly("votes", RoundTable<&TRunRecord::Votes>)
      .def_property_readonly("last_votes", RoundTable<&TRunRecord::LastVotes>)
      .def_property_readonly("popularity", RoundTable<&TRunRecord::Popularity>)
      .def_property_readonly("cells",
                             [](py::object Self) {
                               const auto& R = Self.cast<const TRunRecord&>();
                               // There is one entry more than rounds made, so a run of no rounds
                               // still has one. The strides count 4-byte numbers in pairs: with 5
                               // parties, 40 bytes to the next entry, 8 to the next party and 4
                               // between column and row.
                               return View(R.Cells.data(), {R.RoundsMade + 1, R.PartyCount, 2},
                                           {R.PartyCount * 8, 8, 4}, Self);
                             })
      .def_property_readonly("log_text", [](const TRunRecord& R) { return R.Log; })
      .def_property_readonly("settings", &RunSettingsDict)
      .def("rows", [](const TRunRecord& R) { return RunTableArrays(RoundColumns(), R.Rows.Rounds); })
      .def("summary", [](const TRunRecord& R) { return RunTableArrays(RunSummaryColumns(), R.Rows.Summaries); })
      .def("party_summary",
           [](const TRunRecord& R) { return RunTableArrays(PartySummaryColumns(), R.Rows.PartyRows); });

  // Voters, density and levels look into the population's own state and keep its Python object
  // alive; cells hands out a separate array. Where the interpreter lock is released, other Python
  // threads run on and may call the same population meanwhile.
  py::class_<TPopulation>(Module, "Population")
      .def(py::init(&MakePopulation), py::arg("settings"), py::arg("voters"))
      .def_property_readonly("settings", &PopulationSettingsDict)
      .def_property_readonly("seed", &TPopulation::Seed)
      .def_property_readonly("runs_made", &TPopulation::RunsMade, py::call_guard<py::gil_scoped_release>())
      .def_property_readonly("party_count", [](const TPopulation& P) { return int(P.State().PartyCount); })
      .def_property_readonly("voters",
                             [](py::object Self) {
                               const TModelState& State = Self.cast<const TPopulation&>().State();
                               return View(State.Voters.Pairs(), {State.VoterCount, 2}, {8, 4}, Self);
                             })
      .def_property_readonly("density", GridView<&TCell::Count>)
      .def_property_readonly("levels", GridView<&TCell::Level>)
      .def_property_readonly("cells",
                             [](TPopulation& P) {
                               std::vector<int32_t> Cells;
                               {
                                 const py::gil_scoped_release Released;
                                 Cells = P.Cells();
                               }
                               // Cells holds two numbers per party, so 10 numbers make a (5, 2)
                               // array. The size must be read before the vector is moved away.
                               const auto Parties = static_cast<py::ssize_t>(Cells.size() / 2);
                               return OwnedArray(std::move(Cells), {Parties, 2});
                             })
      .def(
          "run",
          [](TPopulation& P, const py::dict& Keywords) {
            // The keywords are Python objects and must be read before the interpreter lock is
            // released. The guard ends with the function body, so pybind11 wraps the returned
            // record with the lock held again.
            const TRunAsked Asked = RunSettingsOf(Keywords, P.State().PartyCount);
            const auto Poll = SignalPoll();
            const py::gil_scoped_release Released;
            return P.Run(Asked.Settings, Asked.Rules, Asked.LongRun, Poll, Asked.Threads);
          },
          py::arg("settings"))
      .def("state_bytes",
           [](TPopulation& P) {
             std::string Bytes;
             {
               const py::gil_scoped_release Released;
               Bytes = EncodeState(P.Saved(), StateDigest);
             }
             // Wrapped as bytes explicitly, since pybind11 turns a plain std::string into str and
             // would try to decode the state as UTF-8.
             return py::bytes(Bytes);
           })
      .def("move_party", &MovePartyChecked, py::arg("party"), py::arg("column"), py::arg("row"),
           py::call_guard<py::gil_scoped_release>())
      .def("map_image",
           [](TPopulation& P) {
             const auto Poll = SignalPoll();
             QImage Image;
             {
               // The inner block ends before ImageArray is called, because making the array needs
               // the interpreter lock while the painting does not.
               const py::gil_scoped_release Released;
               Image = P.MapImage(Poll);
             }
             return ImageArray(Image);
           })
      .def("chart_image", [](TPopulation& P, uint64_t Number) {
        const auto Poll = SignalPoll();
        QImage Image;
        {
          const py::gil_scoped_release Released;
          Image = P.ChartImage(Number, Poll);
        }
        return ImageArray(Image);
      })
      .def(
          "frame_stream",
          [](TPopulation& P, uint64_t Number) {
            // The application is made here, on the caller's thread, not on the stream's.
            EnsureGuiApplication();
            // Runs are numbered from 1: after three runs, 1, 2 and 3 are accepted and 0 and 4
            // raise IndexError.
            if (Number == 0 || Number > P.RunsMade()) throw py::index_error("no run " + std::to_string(Number) + " was made");
            // The stream refers to the population and does not copy it, so the keep_alive below
            // holds the population's Python object for as long as the stream's exists.
            return std::make_unique<TFrameStream>(P, Number);
          },
          py::keep_alive<0, 1>())
      .def("save_movie", [](TPopulation& P, uint64_t Number, const std::string& Path, const std::string& Extension,
                            int Fps) {
        // The extension comes without its dot and apart from the path, so the format does not
        // depend on how the file at Path is named. All arguments are checked before the
        // application is started or a file opened.
        const std::optional<TMovieFormat> Format = MovieFormatOf("." + Extension);
        if (!Format) throw py::value_error(CheckMovieName(Path));
        if (Fps < MinMovieFps || Fps > MaxMovieFps)
          throw py::value_error("fps: " + std::to_string(Fps) + " is not a whole number in " +
                                std::to_string(MinMovieFps) + ".." + std::to_string(MaxMovieFps));
        if (Number == 0 || Number > P.RunsMade()) throw py::index_error("no run " + std::to_string(Number) + " was made");
        EnsureGuiApplication();
        const auto Poll = SignalPoll();
        std::string Problem;
        int64_t Frames = 0;
        {
          const py::gil_scoped_release Released;
          // The encoder lives inside the block, so it is also destroyed without the interpreter
          // lock. If the poll throws on Ctrl-C, it is destroyed on the way out and Finish is never
          // reached.
          TMovieEncoder Movie(*Format, TMovieFrame::Width, TMovieFrame::Height, Fps);
          Problem = Movie.Open(Path);
          if (Problem.empty())
            P.Frames(
                Number,
                [&](const QImage& Frame, int) {
                  // An empty Problem means success throughout. The first frame that cannot be
                  // added leaves its message here, and the false returned below ends the painting;
                  // Finish is then skipped and the message is raised as OSError.
                  Problem = Movie.Add(Frame.constBits(), static_cast<int>(Frame.bytesPerLine()));
                  return Problem.empty();
                },
                Poll);
          if (Problem.empty()) Problem = Movie.Finish();
          Frames = Movie.Frames();
        }
        if (!Problem.empty()) {
          PyErr_SetString(PyExc_OSError, Problem.c_str());
          throw py::error_already_set();
        }
        return Frames;
      });

  // The package's own temporaries (a saved state, a movie) get the output layer's hidden names, which
  // say whose they are, so that a run after a crash finds and reports them as the runner's.
  Module.def(
      "hidden_file",
      [](const std::string& Folder, const std::string& Target) {
        const TFileDescriptor Directory(::open(Folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        std::string Name;
        // A folder that did not open is given the same -1 as a file that could not be created, so
        // one branch reports both.
        const int File = Directory.IsOpen() ? CreateHiddenFile(Directory.Get(), ShortExtension(Target), Name) : -1;
        if (File < 0) {
          // The message is made from errno, so no call that could change it may come between the
          // failure and this line.
          PyErr_SetFromErrnoWithFilename(PyExc_OSError, Folder.c_str());
          throw py::error_already_set();
        }
        ::close(File);
        // Only the descriptor has been closed: the empty file stays and keeps the name taken, and
        // the caller writes to it by path.
        return Folder + "/" + Name;
      },
      py::arg("folder"), py::arg("target"),
      "Creates an empty file under a fresh hidden name in folder, with target's extension; its path.");
  Module.def(
      "population_from_state",
      [](const py::bytes& Bytes) {
        // The view points into the bytes object without a copy. It is taken while the lock is held
        // and stays valid after the release, since the caller's argument keeps the object alive
        // and Python bytes do not change.
        const std::string_view Read = Bytes;
        const py::gil_scoped_release Released;
        return std::make_unique<TPopulation>(DecodeState(Read, StateDigest));
      },
      "The population a state file's bytes hold (StateFileError, a ValueError, when they hold none).");
  Module.def(
      "read_state",
      [](const std::string& Path) {
        const py::gil_scoped_release Released;
        return std::make_unique<TPopulation>(ReadStateFile(Path, StateDigest));
      },
      "The population of the state file at the path (StateFileError, a ValueError, when it holds none).");
  py::class_<TFrameStream>(Module, "FrameStream")
      .def("next",
           [](TFrameStream& Stream) -> py::object {
             // The wait is cut into slices of 100 ms, so that Ctrl-C is noticed while a frame is
             // slow to come. An exception from the painting leaves the loop through Next.
             for (;;) {
               std::optional<QImage> Frame;
               {
                 const py::gil_scoped_release Released;
                 Frame = Stream.Next(std::chrono::milliseconds(100));
               }
               if (Frame) return ImageArray(*Frame);
               // No frame can mean the end of the run or only a wait that ran out, so the stream
               // is asked which; None tells Python that the run is over.
               if (Stream.Over()) return py::none();
               if (PyErr_CheckSignals() != 0) throw py::error_already_set();
             }
           })
      .def("close", [](TFrameStream& Stream) {
        // The lock is released so that other Python threads can go on while the painting thread is
        // being stopped.
        const py::gil_scoped_release Released;
        Stream.Close();
      });
  // Height comes first, as in the shape of the picture arrays; the movie encoder takes the width
  // first.
  Module.attr("FRAME_SIZE") = py::make_tuple(TMovieFrame::Height, TMovieFrame::Width);

  Module.def("has_qt_application", [] { return QCoreApplication::instance() != nullptr; },
             "Whether the process has a Qt application (the package starts one for its first picture).");
  Module.def("qt_platform", [] { return QGuiApplication::platformName().toStdString(); },
             "The Qt platform the pictures are drawn on; empty before the first picture.");
  Module.def("png_bytes", &PngBytes, "A picture array as the bytes of a PNG file.");

  Module.def(
      "table_columns",
      [] {
        // Taken from the same column lists that the tables themselves are built from, so names and
        // types can be had without making a run.
        py::dict Tables;
        Tables["rows"] = ColumnTypes(RoundColumns());
        Tables["summary"] = ColumnTypes(RunSummaryColumns());
        Tables["party_summary"] = ColumnTypes(PartySummaryColumns());
        return Tables;
      },
      "Each table's columns as (name, type) pairs, the type one of whole (int64), real (float64, NaN "
      "where missing) and word (str).");

  Module.def(
      "check_sweep", [](const py::dict& Keywords) { SettingsFromKeywords(Keywords, UseSweep); }, py::arg("settings"),
      "Checks a sweep's settings as sweep does (ValueError with its message), and runs nothing.");

  Module.def(
      "sweep",
      [](const py::dict& Keywords, std::optional<py::function> Progress, const std::vector<std::string>& Names) {
        TExperimentSettings Settings = SettingsFromKeywords(Keywords, UseSweep);
        const TTablesWanted Wanted = TablesNamed(Names);
        // Declared before the heartbeat, which refers to its RunCount, and outside the block
        // below, since its arrays are turned into Python objects once the interpreter lock is
        // back.
        TSweepTables Tables;
        TPythonHeartbeat Heartbeat(Progress, Tables.RunCount);
        std::string Error;
        TSweepEnd End;
        {
          const py::gil_scoped_release Released;
          End = RunSweepTables(std::move(Settings), Tables, Heartbeat.Function(), Error, Wanted);
        }
        // Raised before any table is converted, so a sweep that was cancelled or failed gives an
        // exception and never partial tables.
        Heartbeat.Raise(End, Error);
        // A table that was not asked for is returned as None in its place, so the tuple has four
        // entries whatever Names holds.
        const auto Table = [](bool Built, auto& Arrays) -> py::object {
          return Built ? py::object(ColumnsToPython(Arrays)) : py::object(py::none());
        };
        return py::make_tuple(Table(Wanted.Rows, Tables.Rows), Table(Wanted.Summary, Tables.Summary),
                              Table(Wanted.PartySummary, Tables.PartySummary), Tables.RunCount);
      },
      py::arg("settings"), py::arg("progress") = py::none(),
      py::arg("tables") = std::vector<std::string>{"rows", "summary", "party_summary"});

  Module.def(
      "sweep_files",
      [](const py::dict& Keywords, std::optional<py::function> Progress, const std::vector<std::string>& Names,
         const std::string& Folder, bool Force, bool CleanStale, const std::vector<std::string>& Call) {
        // Filled by position, so the order must follow the fields of TSweepFilesRequest.
        TSweepFilesRequest Request{Folder, TablesNamed(Names), Force, CleanStale, Call};
        TExperimentSettings Settings = SettingsFromKeywords(Keywords, UseSweep);
        TSweepFiles Files;
        TPythonHeartbeat Heartbeat(Progress, Files.RunCount);
        std::string Problem, Error;
        TSweepEnd End;
        {
          const py::gil_scoped_release Released;
          End = RunSweepFiles(std::move(Settings), Request, Files, Heartbeat.Function(), Problem, Error);
        }
        // Problem and Error are kept apart: a problem becomes a ValueError and is looked at first,
        // before the heartbeat's stored exception or a failed sweep's RuntimeError.
        if (!Problem.empty()) throw py::value_error(Problem);
        Heartbeat.Raise(End, Error);
        // An empty path stands for a table that was not written and becomes None.
        const auto Path = [](const std::string& Written) -> py::object {
          return Written.empty() ? py::object(py::none()) : py::object(py::str(Written));
        };
        return py::make_tuple(Path(Files.Rows), Path(Files.Summary), Path(Files.PartySummary), Files.StaleNotes,
                              Files.RunCount);
      },
      py::arg("settings"), py::arg("progress"), py::arg("tables"), py::arg("folder"), py::arg("force"),
      py::arg("clean_stale"), py::arg("call"));
}
