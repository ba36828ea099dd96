// QCommandLineParser reads the line without an application object. Qt's generic options are
// declared to it as hidden options, so that it accepts them as Qt does (one or two dashes, a value
// for those that take one) and leaves them for QApplication; the parser's own help text is not
// used, because it needs an application object for the program's name.
#include "WindowCommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <cstdio>
#include <cstdlib>

#include "model/QuotedText.h"
#include "output/BuildInfo.h"

namespace quorvane {

namespace {

// The options QGuiApplication and QApplication take themselves, with whether they take a value.
struct TQtOption {
  const char* Name;
  bool TakesValue;
};

constexpr TQtOption QtOptions[] = {
    {"platform", true},      {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowtitle", true},     {"qwindowicon", true},   {"display", true},
    {"geometry", true},      {"name", true},               {"title", true},         {"visual", true},
    {"style", true},         {"stylesheet", true},         {"session", true},       {"reverse", false},
    {"nograb", false},       {"dograb", false},            {"widgetcount", false},  {"sync", false},
};

}  // namespace

TWindowCommandLine ReadWindowCommandLine(const QStringList& Arguments) {
  QCommandLineParser Parser;
  Parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption Help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
  const QCommandLineOption Version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
  Parser.addOption(Help);
  Parser.addOption(Version);
  for (const TQtOption& Qt : QtOptions) {
    QCommandLineOption Option(QString::fromLatin1(Qt.Name));
    if (Qt.TakesValue) Option.setValueName(QStringLiteral("value"));
    Option.setFlags(QCommandLineOption::HiddenFromHelp);
    Parser.addOption(Option);
  }
  TWindowCommandLine Result;
  QStringList Line = Arguments;
  Line.prepend(QStringLiteral("quorvane"));
  if (!Parser.parse(Line)) {
    Result.Action = TWindowCommandLine::TAction::Refuse;
    if (const QStringList Unknown = Parser.unknownOptionNames(); !Unknown.isEmpty()) {
      // The name as given, quoted as every message quotes what it repeats (control characters
      // escaped, long names cut), so the message stays one line.
      Result.Message = "quorvane: unknown option " + Quoted(Unknown.first().toStdString()) + "; see quorvane --help";
    } else {
      // Qt's other messages name only options of ours; they are sentences ("Missing value after
      // '-platform'."), and the line reads as one clause.
      QString Error = Parser.errorText();
      if (Error.endsWith(QLatin1Char('.'))) Error.chop(1);
      if (!Error.isEmpty()) Error[0] = Error[0].toLower();
      Result.Message = "quorvane: " + Error.toStdString() + "; see quorvane --help";
    }
  } else if (Parser.isSet(Help)) {
    Result.Action = TWindowCommandLine::TAction::PrintHelp;
  } else if (Parser.isSet(Version)) {
    Result.Action = TWindowCommandLine::TAction::PrintVersion;
  } else if (!Parser.positionalArguments().isEmpty()) {
    Result.Action = TWindowCommandLine::TAction::Refuse;
    Result.Message = "quorvane: unexpected argument " + Quoted(Parser.positionalArguments().first().toStdString()) +
                     "; the program takes no files; see quorvane --help";
  }
  return Result;
}

std::string WindowHelpText() {
  return "Usage: quorvane [--help | --version] [Qt options]\n"
         "Opens the window of the party competition simulation.\n"
         "\n"
         "Options:\n"
         "  -h, --help     print this help and exit\n"
         "  -v, --version  print the version and exit\n"
         "\n"
         "Qt's own options, such as -platform NAME or -display DISPLAY, are passed on to Qt.\n"
         "For runs without a window, sweeps, tables and pictures, see quorvane-batch --help.\n";
}

std::string WindowVersionText() {
  std::string Text = "quorvane ";
  Text.append(ProgramVersion()).append("\ncommit: ").append(BuildCommit()).append("\n");
  return Text;
}

void AnswerWindowCommandLine(int Argc, char** Argv) {
  QStringList Arguments;
  for (int Index = 1; Index < Argc; ++Index) Arguments.append(QString::fromLocal8Bit(Argv[Index]));
  const TWindowCommandLine Line = ReadWindowCommandLine(Arguments);
  switch (Line.Action) {
    case TWindowCommandLine::TAction::OpenWindow:
      return;
    case TWindowCommandLine::TAction::PrintHelp:
    case TWindowCommandLine::TAction::PrintVersion: {
      const std::string Text =
          Line.Action == TWindowCommandLine::TAction::PrintHelp ? WindowHelpText() : WindowVersionText();
      const bool Written = std::fputs(Text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
      std::exit(Written ? 0 : 1);
    }
    case TWindowCommandLine::TAction::Refuse:
      std::fprintf(stderr, "%s\n", Line.Message.c_str());
      std::exit(2);
  }
}

}  // namespace quorvane
