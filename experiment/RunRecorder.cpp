// Rows are appended to strings owned by the item, so a worker thread never touches a file and the
// writer can put the items' text out in sweep order. The numbers of voters, parties and rounds are
// written as the numbers the run uses; only the distribution and the popularity rule are words.
// Columns added after a table's first release go at the end of its rows, so every column a reader
// already knows keeps its place. A number that does not exist (a mean without voters) is an empty
// field.
#include "RunRecorder.h"

#include <charconv>

#include "RunSummary.h"
#include "SettingWords.h"
#include "model/PopulationSetup.h"

namespace quorvane {

std::string NumberText(double Value) {
  std::array<char, 32> Digits{};
  const auto Result = std::to_chars(Digits.data(), Digits.data() + Digits.size(), Value);
  return std::string(Digits.data(), Result.ptr);
}

const std::string& CsvHeader() {
  static const std::string Header =
      "run,seed,distribution,parties,rounds,popularity,run_in_sequence,round,party,x,y,votes,last_votes,"
      "popularity_weight,voters\n";
  return Header;
}

namespace {

std::string OptionalText(const std::optional<double>& Value) { return Value ? NumberText(*Value) : std::string(); }

}  // namespace

const std::string& SummaryHeader() {
  static const std::string Header = [] {
    std::string Text = "run,seed,distribution,parties,rounds,popularity,run_in_sequence";
    for (int p = 1; p <= MaxParties; ++p) {
      const std::string Party = "party" + std::to_string(p);
      Text += "," + Party + "_x," + Party + "_y," + Party + "_share";
    }
    return Text +
           ",effective_parties,eccentricity,first_still_round,voters,rounds_made,voter_mean_x,voter_mean_y,turnout,"
           "mean_nearest_distance\n";
  }();
  return Header;
}

const std::string& PartySummaryHeader() {
  static const std::string Header =
      "run,seed,distribution,voters,parties,rounds,popularity,run_in_sequence,party,start_x,start_y,final_x,final_y,"
      "votes,share,distance_to_mean\n";
  return Header;
}

void TRunRecorder::BeginRun(uint64_t Number, int InSequence) {
  RunNumber = Number;
  RunInSequence = InSequence;
  FirstStillRound = 0;
  Started = Model.State.Parties;
}

std::string TRunRecorder::Settings(bool WithVoters) const {
  std::string Text = std::to_string(RunNumber);
  Text.append(",").append(std::to_string(Item.Seed));
  Text.append(",").append(DistributionName(Item.DistributionIndex));
  if (WithVoters) Text.append(",").append(std::to_string(Model.State.VoterCount));
  Text.append(",").append(std::to_string(Model.State.PartyCount));
  Text.append(",").append(std::to_string(Item.Rounds));
  Text.append(",").append(PopularityWords()[Item.PopularityRule]);
  Text.append(",").append(std::to_string(RunInSequence));
  return Text;
}

void TRunRecorder::LogLine(const std::string& Line) {
  if (Wants.Log) Log += Line + "\n";
}

void TRunRecorder::CellRepainted(int Column, int Row) {
  if (Painter) Painter->PaintCell(Column, Row);
}

void TRunRecorder::PartyDisc(int Party) {
  if (Painter) Painter->PaintParty(Party);
}

void TRunRecorder::ChartColumn(int RoundNo) {
  if (Painter) Painter->PaintChartColumn(RoundNo);
}

void TRunRecorder::RoundCounted(int) { Counted = Model.State.Parties; }

void TRunRecorder::RoundMoved(int RoundNo) {
  const TModelState& State = Model.State;
  bool Moved = false;
  for (int p = 1; p <= State.PartyCount; ++p)
    Moved = Moved || State.Parties[p].X != Counted[p].X || State.Parties[p].Y != Counted[p].Y;
  if (!Moved && FirstStillRound == 0) FirstStillRound = RoundNo;
  if (!Wants.Csv) return;
  std::string Prefix = Settings();
  Prefix.append(",").append(std::to_string(RoundNo)).append(",");
  for (int p = 1; p <= State.PartyCount; ++p) {
    const TParty& Party = State.Parties[p];
    Csv.append(Prefix).append(std::to_string(p));
    Csv.append(",").append(std::to_string(Party.X));
    Csv.append(",").append(std::to_string(Party.Y));
    Csv.append(",").append(NumberText(Counted[p].Votes));
    Csv.append(",").append(NumberText(Counted[p].LastVotes));
    Csv.append(",").append(NumberText(Counted[p].Popularity));
    Csv.append(",").append(std::to_string(State.VoterCount));
    Csv.append("\n");
  }
}

void TRunRecorder::EndRun(int32_t RoundsMade) {
  if (!Wants.Summary && !Wants.PartySummary) return;
  const TModelState& State = Model.State;
  const TRunStats Stats = RunStatsOf(State);
  const std::string Voters = std::to_string(State.VoterCount);
  if (Wants.Summary) {
    std::string Row = Settings();
    for (int p = 1; p <= MaxParties; ++p) {
      if (p > State.PartyCount) {
        Row.append(",,,");
        continue;
      }
      Row.append(",").append(std::to_string(State.Parties[p].X));
      Row.append(",").append(std::to_string(State.Parties[p].Y));
      Row.append(",").append(OptionalText(Stats.Share[p]));
    }
    Row.append(",").append(OptionalText(Stats.EffectiveParties));
    Row.append(",").append(OptionalText(Stats.Eccentricity));
    Row.append(",");
    if (FirstStillRound > 0) Row.append(std::to_string(FirstStillRound));
    Row.append(",").append(Voters);
    Row.append(",").append(std::to_string(RoundsMade));
    Row.append(",").append(OptionalText(Stats.VoterMean ? std::optional(Stats.VoterMean->X) : std::nullopt));
    Row.append(",").append(OptionalText(Stats.VoterMean ? std::optional(Stats.VoterMean->Y) : std::nullopt));
    Row.append(",").append(NumberText(Stats.Turnout));
    Row.append(",").append(OptionalText(Stats.MeanNearestDistance));
    Summary.append(Row).append("\n");
  }
  if (Wants.PartySummary) {
    const std::string Prefix = Settings(true);
    for (int p = 1; p <= State.PartyCount; ++p) {
      const TParty& Party = State.Parties[p];
      PartySummary.append(Prefix).append(",").append(std::to_string(p));
      PartySummary.append(",").append(std::to_string(Started[p].X));
      PartySummary.append(",").append(std::to_string(Started[p].Y));
      PartySummary.append(",").append(std::to_string(Party.X));
      PartySummary.append(",").append(std::to_string(Party.Y));
      PartySummary.append(",").append(NumberText(Party.Votes));
      PartySummary.append(",").append(OptionalText(Stats.Share[p]));
      PartySummary.append(",").append(OptionalText(Stats.DistanceToMean[p]));
      PartySummary.append("\n");
    }
  }
}

}  // namespace quorvane
