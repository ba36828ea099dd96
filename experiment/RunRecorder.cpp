// Rows are appended to vectors owned by the item, so a worker thread never touches a file and the
// writer can put the items' rows out in sweep order. A row holds the numbers the run used (the
// voters, parties and rounds as the run has them; the distribution and the popularity rule as
// their indices), and a number that does not exist (a mean without voters) as nothing; how each
// becomes a column is the table's column list (RoundRow.h, RunSummaryRow.h, PartySummaryRow.h).
#include "RunRecorder.h"

#include "RunSummary.h"
#include "model/PopulationSetup.h"

namespace quorvane {

void TRunRecorder::BeginRun(uint64_t Number, int InSequence) {
  RunNumber = Number;
  RunInSequence = InSequence;
  FirstStillRound = 0;
  Started = Model.State.Parties;
  ShareSums = {};
  Counts = 0;
  if (Wants.Summary) Tracker.Begin(Model.Engine, Model.State, Item.VoteModel, LongRun, Item.Rules);
}

TRowSettings TRunRecorder::Settings() const {
  return {.Run = RunNumber,
          .Seed = Item.Seed,
          .Distribution = Item.Distribution,
          .FromFile = Item.FromFile,
          .Voters = Model.State.VoterCount,
          .Parties = Model.State.PartyCount,
          .Rounds = Item.Rounds,
          .Popularity = Item.Popularity,
          .RunInSequence = RunInSequence,
          .Rules = Item.Rules,
          .VoteModel = Item.VoteModel};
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

void TRunRecorder::RoundStarted(int) {
  if (Wants.Summary) Tracker.RoundStarted(Model.State);
}

void TRunRecorder::RoundEnded(int RoundNo) {
  if (RoundShown) RoundShown(RoundNo);
}

void TRunRecorder::RoundCounted(int RoundNo) {
  Counted = Model.State.Parties;
  const TModelState& State = Model.State;
  if (Wants.Summary) Tracker.RoundCounted(State, RoundNo);
  if (!Wants.PartySummary || State.VoterCount <= 0) return;
  // Voters give a turnout of at least half a vote each, so every share is defined.
  const double CountTurnout = Turnout(State, Item.VoteModel);
  for (int p = 1; p <= State.PartyCount; ++p) ShareSums[p] += State.Parties[p].Votes / CountTurnout;
  ++Counts;
}

void TRunRecorder::RoundMoved(int RoundNo) {
  const TModelState& State = Model.State;
  bool Moved = false;
  for (int p = 1; p <= State.PartyCount; ++p)
    Moved = Moved || State.Parties[p].X != Counted[p].X || State.Parties[p].Y != Counted[p].Y;
  if (!Moved && FirstStillRound == 0) FirstStillRound = RoundNo;
  if (Wants.Summary) Tracker.RoundMoved(State, RoundNo);
  if (!Wants.Csv) return;
  const TRowSettings RowSettings = Settings();
  for (int p = 1; p <= State.PartyCount; ++p) {
    const TParty& Party = State.Parties[p];
    Rows.Rounds.push_back({.Settings = RowSettings,
                           .Round = RoundNo,
                           .Party = p,
                           .X = Party.X,
                           .Y = Party.Y,
                           .Votes = Counted[p].Votes,
                           .LastVotes = Counted[p].LastVotes,
                           .PopularityWeight = Counted[p].Popularity});
  }
}

void TRunRecorder::EndRun(int32_t RoundsMade) {
  if (!Wants.Summary && !Wants.PartySummary) return;
  const TModelState& State = Model.State;
  const TRunStats Stats = RunStatsOf(State, Item.VoteModel, &Model.Engine);
  const TRowSettings RowSettings = Settings();
  if (Wants.Summary) {
    TRunSummaryRow Row;
    Row.Settings = RowSettings;
    for (int p = 1; p <= State.PartyCount; ++p) {
      Row.X[p] = State.Parties[p].X;
      Row.Y[p] = State.Parties[p].Y;
      Row.Share[p] = Stats.Share[p];
    }
    Row.EffectiveParties = Stats.EffectiveParties;
    Row.Eccentricity = Stats.Eccentricity;
    Row.FirstStillRound = FirstStillRound;
    Row.RoundsMade = RoundsMade;
    if (Stats.VoterMean) {
      Row.VoterMeanX = Stats.VoterMean->X;
      Row.VoterMeanY = Stats.VoterMean->Y;
    }
    Row.Turnout = Stats.Turnout;
    Row.MeanNearestDistance = Stats.MeanNearestDistance;
    Row.Misery = Stats.Misery;
    Row.LongRun = Tracker.Outcomes();
    Rows.Summaries.push_back(Row);
  }
  if (Wants.PartySummary) {
    for (int p = 1; p <= State.PartyCount; ++p) {
      const TParty& Party = State.Parties[p];
      Rows.PartyRows.push_back({.Settings = RowSettings,
                                .Party = p,
                                .StartX = Started[p].X,
                                .StartY = Started[p].Y,
                                .FinalX = Party.X,
                                .FinalY = Party.Y,
                                .Votes = Party.Votes,
                                .Share = Stats.Share[p],
                                .DistanceToMean = Stats.DistanceToMean[p],
                                .MeanShare = Counts > 0 ? std::optional(ShareSums[p] / Counts) : std::nullopt});
    }
  }
}

}  // namespace quorvane
