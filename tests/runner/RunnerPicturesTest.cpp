// The runner's pictures: run quorvane-batch for one seed, then compare its PNG files with the boxes
// of a window that had the same reset and the same run, and check the map against the parties'
// final cells on its own terms. A file that cannot be written stops the runner with one line and
// leaves nothing behind.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

#include "../qtcanvas/ImageHelpers.h"
#include "display/ResetPaint.h"
#include "display/PaintingRunDisplay.h"
#include "model/Simulation.h"
#include "qtcanvas/QtCanvas.h"

namespace quorvane::test {
namespace {

struct TBatchResult {
  int ExitCode = -1;
  QString Output;
  QString Errors;
};

TBatchResult RunBatch(const QStringList& Arguments) {
  QProcess Process;
  Process.start(QStringLiteral(QUORVANE_BATCH), Arguments);
  Process.waitForFinished(-1);
  TBatchResult Result;
  Result.ExitCode = Process.exitStatus() == QProcess::NormalExit ? Process.exitCode() : -1;
  Result.Output = QString::fromUtf8(Process.readAllStandardOutput());
  Result.Errors = QString::fromUtf8(Process.readAllStandardError());
  return Result;
}

// The window's side of a run: 20 rounds, constant popularity, no trace, painting on its boxes.
struct TWindowBoxes {
  explicit TWindowBoxes(const TModelState& State)
      : Map(FilledBox(400, 400)), Process(FilledBox(300, 200)), Info(FilledBox(300, 200)),
        MapCanvas(Map), ProcessCanvas(Process), InfoCanvas(Info), Display(MapCanvas, ProcessCanvas, State) {}

  QImage Map, Process, Info;
  TQtCanvas MapCanvas, ProcessCanvas, InfoCanvas;
  TPaintingRunDisplay Display;
};

class BatchPictures : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Folder.isValid()); }
  QString PathOf(const QString& Name) const { return Folder.filePath(Name); }
  QStringList Listing() const { return QDir(Folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); }

  QTemporaryDir Folder;
};

TEST_F(BatchPictures, WritesTheMapAndTheChartAsTheWindowShowsThemAfterTheSameRun) {
  const TBatchResult Run = RunBatch({"--seed", "7", "--parties", "10", "--rounds", "20", "--map-png",
                                   PathOf("map.png"), "--chart-png", PathOf("chart.png")});
  ASSERT_EQ(Run.ExitCode, 0) << Run.Errors.toStdString();
  EXPECT_TRUE(Run.Errors.isEmpty()) << Run.Errors.toStdString();
  EXPECT_TRUE(Run.Output.endsWith("Normal End of Job\n"));
  EXPECT_EQ(Listing(), (QStringList{"chart.png", "chart.png.manifest.json", "map.png", "map.png.manifest.json"}));

  const QImage Map(PathOf("map.png"));
  const QImage Chart(PathOf("chart.png"));
  ASSERT_EQ(Map.size(), QSize(400, 400));
  ASSERT_EQ(Chart.size(), QSize(300, 200));

  TSimulation Simulation;
  TPopulationSettings Population;
  Population.PartyCount = 10;
  Simulation.NewPopulation(Population, 7u);
  TWindowBoxes Window(Simulation.State());
  PaintReset({Window.MapCanvas, Window.ProcessCanvas, Window.InfoCanvas}, Simulation.State(), 1024, 768);
  ASSERT_TRUE(Simulation.Run(TRunSettings{20}, Window.Display).Ran);
  EXPECT_EQ(Map.convertToFormat(QImage::Format_RGB32), Window.Map);
  EXPECT_EQ(Chart.convertToFormat(QImage::Format_RGB32), Window.Process);

  // The map on its own terms: each party's colour shows at its final cell and nowhere else; every
  // other pixel is its cell's level colour.
  const TModelState& State = Simulation.State();
  for (int Y = 0; Y < 400; ++Y)
    for (int X = 0; X < 400; ++X) {
      const int Column = X / 8 + 1, Row = Y / 8 + 1;
      const uint32_t Pixel = At(Map, X, Y);
      if (Pixel == RgbOf(Colors[State.Grid[Column][Row].Level])) continue;
      int Party = 0;
      for (int p = 1; p <= State.PartyCount; ++p)
        if (Pixel == RgbOf(Colors[5 + p])) Party = p;
      ASSERT_NE(Party, 0) << "pixel " << X << ", " << Y;
      ASSERT_EQ(State.Parties[Party].X, Column) << "party " << Party << " at pixel " << X << ", " << Y;
      ASSERT_EQ(State.Parties[Party].Y, Row) << "party " << Party << " at pixel " << X << ", " << Y;
    }
  for (int p = 1; p <= State.PartyCount; ++p) {
    bool Alone = true;
    for (int q = 1; q <= State.PartyCount; ++q)
      Alone &= q == p || State.Parties[q].X != State.Parties[p].X || State.Parties[q].Y != State.Parties[p].Y;
    if (Alone) {
      EXPECT_EQ(At(Map, 8 * State.Parties[p].X - 4, 8 * State.Parties[p].Y - 4), RgbOf(Colors[5 + p])) << p;
    }
  }

  // The chart: the frame's top row, and round 2's column on the base line in party 1's colour.
  EXPECT_EQ(ColoursIn(Chart, 0, 0, 300, 1), std::set<uint32_t>{0x000000});
  EXPECT_EQ(At(Chart, 13, 179), RgbOf(Colors[6]));
  EXPECT_EQ(At(Chart, 11, 179), 0xFFFFFFu);
}

TEST_F(BatchPictures, EitherPictureAlone) {
  ASSERT_EQ(RunBatch({"--seed", "3", "--rounds", "20", "--chart-png", PathOf("c.png")}).ExitCode, 0);
  ASSERT_EQ(RunBatch({"--seed", "3", "--rounds", "20", "--map-png", PathOf("m.png")}).ExitCode, 0);
  EXPECT_EQ(Listing(), (QStringList{"c.png", "c.png.manifest.json", "m.png", "m.png.manifest.json"}));
  EXPECT_EQ(QImage(PathOf("c.png")).size(), QSize(300, 200));
  EXPECT_EQ(QImage(PathOf("m.png")).size(), QSize(400, 400));
}

// The pictures follow the rule of every output: a path that cannot take the file is refused before
// any run, with status 2 and the flag named, and nothing of the set is written.
TEST_F(BatchPictures, AFileThatCannotBeWrittenIsRefusedBeforeTheRunNamingTheFlag) {
  const QString Missing = PathOf("no-such-folder/map.png");
  const QString Folder = PathOf("a-folder");
  ASSERT_TRUE(QDir().mkdir(Folder));
  struct TCase {
    QStringList Arguments;
    QString Named;
  };
  const TCase Cases[] = {
      {{"--map-png", Missing}, "--map-png: the folder '" + PathOf("no-such-folder") + "' does not exist"},
      {{"--chart-png", Folder}, "--chart-png: '" + Folder + "' is a folder"},
      {{"--map-png", Folder, "--chart-png", PathOf("chart.png")}, "--map-png: '" + Folder + "' is a folder"},
  };
  for (const TCase& Case : Cases) {
    const TBatchResult Run = RunBatch(QStringList{"--seed", "5", "--rounds", "20"} + Case.Arguments);
    EXPECT_EQ(Run.ExitCode, 2);
    const QStringList Lines = Run.Errors.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(Lines.size(), 1) << Run.Errors.toStdString();
    EXPECT_TRUE(Lines[0].startsWith("quorvane-batch: ")) << Lines[0].toStdString();
    EXPECT_TRUE(Lines[0].contains(Case.Named)) << Lines[0].toStdString();
    EXPECT_TRUE(Run.Output.isEmpty()) << "no run was made";
    EXPECT_TRUE(QDir(Folder).isEmpty());
  }
  EXPECT_EQ(Listing(), (QStringList{"a-folder"})) << "no picture, no temporary file";
}

TEST_F(BatchPictures, AnExistingFileIsReplacedWholeOnlyWithForce) {
  QFile Old(PathOf("map.png"));
  ASSERT_TRUE(Old.open(QIODevice::WriteOnly));
  Old.write(QByteArray(100000, 'x'));
  Old.close();
  const TBatchResult Refused = RunBatch({"--seed", "9", "--rounds", "20", "--map-png", PathOf("map.png")});
  EXPECT_EQ(Refused.ExitCode, 2);
  EXPECT_TRUE(Refused.Errors.contains("--map-png: '" + PathOf("map.png") + "' exists; add --force to replace it"))
      << Refused.Errors.toStdString();
  EXPECT_EQ(QFileInfo(PathOf("map.png")).size(), 100000);
  ASSERT_EQ(RunBatch({"--seed", "9", "--rounds", "20", "--map-png", PathOf("map.png"), "--force"}).ExitCode, 0);
  EXPECT_EQ(QImage(PathOf("map.png")).size(), QSize(400, 400));
  EXPECT_EQ(Listing(), (QStringList{"map.png", "map.png.manifest.json"}));
}

TEST_F(BatchPictures, AnEmptyOrMissingFileNameIsAnOptionError) {
  for (const QStringList& Arguments : {QStringList{"--map-png", ""}, QStringList{"--chart-png"}}) {
    const TBatchResult Run = RunBatch(Arguments);
    EXPECT_EQ(Run.ExitCode, 2);
    EXPECT_TRUE(Run.Output.isEmpty());
    EXPECT_EQ(Run.Errors.count('\n'), 1) << Run.Errors.toStdString();
  }
}

}  // namespace
}  // namespace quorvane::test
