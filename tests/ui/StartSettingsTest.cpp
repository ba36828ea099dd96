// "Start" turns the controls into a run's settings as they stand when it is pressed: "Rounds",
// "Popularity" and "Trace" each reach the run, and the run is the one the simulation makes with
// those settings on the population on screen, rebuilt from its seed. The expected settings are
// written out per case, not derived from the menu indices, so a wrong mapping shows.
#include <QLocale>
#include <QTest>

#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../model/RecordingListener.h"
#include "WindowFixture.h"
#include "model/Simulation.h"

namespace quorvane::test {
namespace {

// Every cell each party stood on during a run, its start cell included.
class TCellsVisited : public quorvane::testing::TRecordingListener {
 public:
  explicit TCellsVisited(const TModelState& State) : State(State) {
    for (int p = 1; p <= State.PartyCount; ++p) Cells.insert({State.Parties[p].X, State.Parties[p].Y});
  }
  void PartyDisc(int Party) override {
    TRecordingListener::PartyDisc(Party);
    Cells.insert({State.Parties[Party].X, State.Parties[Party].Y});
  }
  std::set<std::pair<int, int>> Cells;

 private:
  const TModelState& State;
};

struct TStartCase {
  int RoundsIndex, PopularityIndex;
  bool Trace;
  int32_t Rounds;  // what the run must make of them
  TPopularity Popularity;
};

void PrintTo(const TStartCase& C, std::ostream* Out) {
  *Out << "Rounds item " << C.RoundsIndex << ", Popularity item " << C.PopularityIndex << ", Trace " << C.Trace;
}

class StartSettings : public WindowTest, public ::testing::WithParamInterface<TStartCase> {};

TEST_P(StartSettings, TheRunIsTheSimulationsRunWithTheControlsAsSettings) {
  const TStartCase& Case = GetParam();
  Select(Form().RadioGroup2, 1);  // bimodal
  Select(Form().RadioGroup3, 0);  // two parties: a reset
  TPopulationSettings Population;
  Population.Distribution = TDistribution::Bimodal;
  Population.PartyCount = 2;
  TSimulation Expected;
  Expected.NewPopulation(Population, Form().Seed());
  ASSERT_TRUE(State() == Expected.State()) << "the population on screen is rebuilt from its seed";

  Select(Form().RadioGroup1, Case.RoundsIndex);
  Select(Form().RadioGroup4, Case.PopularityIndex);
  if (Form().CheckBox1->isChecked() != Case.Trace) Click(Form().CheckBox1);
  ASSERT_EQ(Form().CheckBox1->isChecked(), Case.Trace);
  Click(Form().BitBtn1);

  TRunSettings Settings;
  Settings.MaxRound = Case.Rounds;
  Settings.Popularity = Case.Popularity;
  Settings.Trace = Case.Trace;
  Settings.DecimalSeparator = QLocale::system().decimalPoint().toStdString();
  TCellsVisited Listener(Expected.State());
  ASSERT_TRUE(Expected.Run(Settings, Listener).Ran);

  QStringList ExpectedLog;
  for (const std::string& Line : Listener.Log) ExpectedLog.append(QString::fromStdString(Line));
  EXPECT_EQ(LogLines(), ExpectedLog);
  EXPECT_EQ(Form().Edit2->text(), QString::number(Case.Rounds));
  EXPECT_TRUE(State() == Expected.State());

  // With "Trace" every cell a party stood on keeps a disc; without it only the cells they stand on now.
  const QImage Map = Form().MapBox->Picture();
  const int Discs = DiscCount(Map, 1) + DiscCount(Map, 2);
  if (Case.Trace) {
    ASSERT_GT(Listener.Cells.size(), 2u) << "the parties must move for the tracks to show";
    EXPECT_EQ(Discs, static_cast<int>(Listener.Cells.size()));
  } else {
    EXPECT_LE(Discs, 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Controls, StartSettings,
                         ::testing::Values(TStartCase{0, 0, false, 20, TPopularity::Constant},
                                           TStartCase{0, 1, false, 20, TPopularity::VotesDependent},
                                           TStartCase{2, 0, true, 100, TPopularity::Constant},
                                           TStartCase{3, 1, true, 200, TPopularity::VotesDependent}),
                         [](const ::testing::TestParamInfo<TStartCase>& Info) {
                           const TStartCase& C = Info.param;
                           return std::to_string(C.Rounds) + "Rounds" +
                                  (C.Popularity == TPopularity::Constant ? "Constant" : "VotesDependent") +
                                  (C.Trace ? "Trace" : "NoTrace");
                         });

}  // namespace
}  // namespace quorvane::test
