// The runner's pictures and log against the real window: a TForm1 on the offscreen platform is set
// up and started through its own controls, and the runner, given the seed of the population the
// window drew, must write exactly the window's map box and "Change of Votes" box and print exactly
// its log. Nothing on the window's side goes through the runner's classes.
#include <QImage>
#include <QString>
#include <QTest>

#include <sstream>
#include <string>

#include "../ui/WindowFixture.h"
#include "BatchCommand.h"

namespace quorvane::test {
namespace {

struct TWindowCase {
  const char* Name;
  int Distribution, Parties, Rounds, Popularity;  // the radio groups' indices
  int Runs;                                       // presses of "Start"
  const char* Arguments;                          // the same settings for the runner
};

void PrintTo(const TWindowCase& Case, std::ostream* Out) { *Out << Case.Name; }

QImage PngOf(const std::filesystem::path& File) {
  return QImage(QString::fromStdString(File.string())).convertToFormat(QImage::Format_RGB32);
}

class RunnerMatchesWindow : public WindowTest, public ::testing::WithParamInterface<TWindowCase> {};

TEST_P(RunnerMatchesWindow, ItsPicturesAndLogAreTheWindowsAfterTheSameResetAndRuns) {
  const TWindowCase& Case = GetParam();
  Select(Form().RadioGroup2, Case.Distribution);
  Select(Form().RadioGroup3, Case.Parties);
  Select(Form().RadioGroup1, Case.Rounds);
  Select(Form().RadioGroup4, Case.Popularity);
  const uint32_t Seed = Form().Seed();
  Form().Memo1->clear();
  for (int Run = 0; Run < Case.Runs; ++Run) QTest::mouseClick(Form().BitBtn1, Qt::LeftButton);
  ASSERT_EQ(Form().Seed(), Seed) << "no reset came between the runs";
  const QImage Map = Form().MapBox->Picture().convertToFormat(QImage::Format_RGB32);
  const QImage Chart = Form().ProcessBox->Picture().convertToFormat(QImage::Format_RGB32);
  std::string WindowLog;
  for (const QString& Line : LogLines()) WindowLog += Line.toStdString() + "\n";

  testing::TScratchFolder Folder(std::string("window-") + Case.Name);
  const std::string Arguments = "--seed " + std::to_string(Seed) + " " + Case.Arguments + " --runs " +
                                std::to_string(Case.Runs) + " --map-png map.png --chart-png chart.png";
  const testing::TOutcome Runner = testing::RunBatch(Folder.Path, Arguments);
  ASSERT_EQ(Runner.Status, 0) << Runner.Err;
  EXPECT_EQ(Runner.Out, WindowLog);
  const QImage RunnerMap = PngOf(Folder / "map.png");
  const QImage RunnerChart = PngOf(Folder / "chart.png");
  ASSERT_EQ(RunnerMap.size(), Map.size());
  ASSERT_EQ(RunnerChart.size(), Chart.size());
  EXPECT_TRUE(RunnerMap == Map) << "the map differs from the window's";
  EXPECT_TRUE(RunnerChart == Chart) << "the chart differs from the window's";
}

INSTANTIATE_TEST_SUITE_P(
    Settings, RunnerMatchesWindow,
    ::testing::Values(
        TWindowCase{"UnimodalTenParties", 0, 3, 0, 0, 1,
                    "--distribution unimodal --parties 10 --rounds 20 --popularity constant"},
        TWindowCase{"BimodalThreePartiesVotesDependentTwice", 1, 1, 1, 1, 2,
                    "--distribution bimodal --parties 3 --rounds 50 --popularity votes"},
        TWindowCase{"FlatFivePartiesTwoHundredRounds", 2, 2, 3, 0, 1,
                    "--distribution flat --parties 5 --rounds 200 --popularity constant"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace quorvane::test
