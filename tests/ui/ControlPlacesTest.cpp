// bin/quorvane-layout, which scripts use to click the window's controls from outside: it names
// every control of the layout once, with the place the window gives it.
#include <QProcess>

#include <iterator>
#include <map>

#include "WindowFixture.h"

namespace quorvane::test {
namespace {

// Runs the layout program, reads each line of its output as a name, x, y, width and height, and
// compares the result with a TForm1 built in the test itself. The comparison goes both ways: each
// control is looked up by name, and the two counts must agree, so a surplus name fails as well.
TEST(ControlPlaces, NamesEveryControlWithItsPlaceInTheWindow) {
  QProcess Program;
  Program.start(QStringLiteral(QUORVANE_LAYOUT_PROGRAM), {});
  ASSERT_TRUE(Program.waitForFinished(60000));
  ASSERT_EQ(Program.exitStatus(), QProcess::NormalExit);
  ASSERT_EQ(Program.exitCode(), 0);
  std::map<QString, QRect> Printed;
  for (const QByteArray& Line : Program.readAllStandardOutput().split('\n')) {
    // Splitting at newlines leaves an empty piece after the last one, which is not a control.
    if (Line.isEmpty()) continue;
    const QList<QByteArray> Fields = Line.split(' ');
    ASSERT_EQ(Fields.size(), 5) << Line.toStdString();
    const QString Name = QString::fromLatin1(Fields[0]);
    // Checked before the assignment below, which would replace the first place and hide the
    // repeated name.
    EXPECT_EQ(Printed.count(Name), 0u) << "named twice: " << Line.toStdString();
    Printed[Name] = QRect(Fields[1].toInt(), Fields[2].toInt(), Fields[3].toInt(), Fields[4].toInt());
  }

  TForm1 Form;
  const std::pair<const char*, QWidget*> Controls[] = {
      {"InfoBox", Form.InfoBox},         {"Label3", Form.Label3},           {"Label2", Form.Label2},
      {"MapBox", Form.MapBox},           {"ProcessBox", Form.ProcessBox},   {"Image1", Form.Image1},
      {"Panel1", Form.Panel1},           {"RadioGroup2", Form.RadioGroup2}, {"RadioGroup3", Form.RadioGroup3},
      {"BitBtn1", Form.BitBtn1},         {"BitBtn2", Form.BitBtn2},         {"Edit1", Form.Edit1},
      {"Edit2", Form.Edit2},             {"Memo1", Form.Memo1},             {"RadioGroup1", Form.RadioGroup1},
      {"Button1", Form.Button1},         {"StaticText1", Form.StaticText1}, {"StaticText2", Form.StaticText2},
      {"RadioGroup4", Form.RadioGroup4}, {"RadioGroup5", Form.RadioGroup5}, {"CheckBox1", Form.CheckBox1},
  };
  EXPECT_EQ(Printed.size(), std::size(Controls));
  for (const auto& [Name, Control] : Controls) {
    SCOPED_TRACE(Name);
    const auto Found = Printed.find(QString::fromLatin1(Name));
    ASSERT_NE(Found, Printed.end());
    // A control's own position counts from its parent, so mapTo adds up the offsets as far as the
    // form, the corner that the printed places are counted from.
    EXPECT_EQ(Found->second, QRect(Control->mapTo(&Form, QPoint(0, 0)), Control->size()));
  }
  // "Dstribution" lies in the panel: its place is counted from the window's corner.
  EXPECT_EQ(Printed[QStringLiteral("RadioGroup2")].topLeft(), QPoint(344 + 22, 455 + 71));
}

}  // namespace
}  // namespace quorvane::test
