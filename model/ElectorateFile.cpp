// One pass over the text, line by line; a line ends at LF, and a CR right before it belongs to the
// line end. Numbers are parsed by hand, digit by digit with an early stop, so a long run of digits
// reports "outside" instead of overflowing.
#include "ElectorateFile.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "QuotedText.h"

namespace quorvane {

namespace {

[[noreturn]] void Fail(long Line, const std::string& What) {
  throw TElectorateError("line " + std::to_string(Line) + ": " + What);
}

[[noreturn]] void Fail(long Line, char Column, const std::string& What) {
  throw TElectorateError("line " + std::to_string(Line) + ", column " + std::string(1, Column) + ": " + What);
}

// "text" is not an integer, built by appending (GCC 12 warns wrongly on a chain of + here).
[[noreturn]] void NotAnInteger(std::string_view Field, long Line, char Column) {
  std::string What = Quoted(Field, '"');
  What.append(" is not an integer");
  Fail(Line, Column, What);
}

int32_t ParseCoordinate(std::string_view Field, long Line, char Column) {
  if (Field.empty()) Fail(Line, Column, "missing value");
  std::size_t k = 0;
  const bool Negative = Field[0] == '-';
  if (Negative) k = 1;
  if (k == Field.size()) NotAnInteger(Field, Line, Column);
  int64_t Value = 0;
  bool Outside = false;
  for (; k < Field.size(); ++k) {
    const char c = Field[k];
    if (c < '0' || c > '9') NotAnInteger(Field, Line, Column);
    if (!Outside) {
      Value = Value * 10 + (c - '0');
      Outside = Value > MostElectoratePixel;
    }
  }
  if (Outside) {
    // Digits only, so a number is shown as it is, unless it is too long to repeat whole.
    std::string What = Field.size() > MostQuotedBytes ? Quoted(Field, '"') : std::string(Field);
    What.append(" is outside -20000 .. 20000");
    Fail(Line, Column, What);
  }
  return static_cast<int32_t>(Negative ? -Value : Value);
}

}  // namespace

TElectorate ParseElectorate(std::string_view Text) {
  if (Text.substr(0, 3) == "\xEF\xBB\xBF") Text.remove_prefix(3);
  if (Text.empty()) throw TElectorateError("the file is empty");
  TElectorate Result;
  long Line = 0;
  std::size_t Start = 0;
  while (Start < Text.size()) {
    ++Line;
    std::size_t End = Text.find('\n', Start);
    const std::size_t Next = End == std::string_view::npos ? Text.size() : End + 1;
    if (End == std::string_view::npos) End = Text.size();
    std::string_view Row = Text.substr(Start, End - Start);
    if (!Row.empty() && Row.back() == '\r') Row.remove_suffix(1);
    Start = Next;
    if (Line == 1) {
      if (Row != "x,y") Fail(1, "the header must be exactly \"x,y\"");
      continue;
    }
    if (Row.empty()) Fail(Line, "blank line");
    const std::size_t Comma = Row.find(',');
    if (Comma == std::string_view::npos) Fail(Line, 'y', "missing value (a row holds x,y)");
    const std::string_view YField = Row.substr(Comma + 1);
    if (YField.find(',') != std::string_view::npos) Fail(Line, "more than two values (a row holds x,y)");
    if (Result.Count() >= MostElectorateVoters) Fail(Line, "more than 1000000 voters");
    const int32_t X = ParseCoordinate(Row.substr(0, Comma), Line, 'x');
    const int32_t Y = ParseCoordinate(YField, Line, 'y');
    Result.XY.push_back(X);
    Result.XY.push_back(Y);
  }
  return Result;
}

TElectorate ReadElectorateFile(const std::string& Path, std::string* Content) {
  std::error_code Error;
  if (std::filesystem::is_directory(Path, Error)) throw TElectorateError(Quoted(Path) + ": is a folder, not a file");
  std::ifstream In(Path, std::ios::binary);
  if (!In) throw TElectorateError(Quoted(Path) + ": cannot be opened");
  std::ostringstream Bytes;
  Bytes << In.rdbuf();
  if (In.bad()) throw TElectorateError(Quoted(Path) + ": cannot be read");
  std::string Text = Bytes.str();
  try {
    TElectorate Electorate = ParseElectorate(Text);
    if (Content) *Content = std::move(Text);
    return Electorate;
  } catch (const TElectorateError& Fault) {
    throw TElectorateError(Quoted(Path) + ": " + Fault.what());
  }
}

}  // namespace quorvane
