// One pass over the bytes as they are read, line by line; a line ends at LF, and a CR right before it
// belongs to the line end. Numbers are parsed by hand, digit by digit with an early stop, so a long
// run of digits reports "outside" instead of overflowing. The file is opened without blocking and its
// kind checked first: a device (/dev/zero, /dev/urandom) is refused before a byte is read, and a
// FIFO is given a short while to find a writer rather than waiting for one forever.
#include "ElectorateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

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

// Lines are cut as bytes arrive, so a file is parsed as it is read and never held whole: the
// partial line is the only thing kept between two pieces, and it is refused as soon as it grows
// longer than any row can be (which is also how a file of zeros or random bytes is refused at once).
class TElectorateParser {
 public:
  void Feed(std::string_view Bytes) {
    while (!Bytes.empty()) {
      const std::size_t End = Bytes.find('\n');
      const std::string_view Piece = Bytes.substr(0, End);
      if (Partial.size() + Piece.size() > MostElectorateLineBytes + (Line == 0 ? 3 : 0)) TooLong();
      Partial.append(Piece);
      if (End == std::string_view::npos) return;
      TakeLine();
      Bytes.remove_prefix(End + 1);
    }
  }

  TElectorate Finish() {
    if (Line == 0 && (Partial.empty() || Partial == "\xEF\xBB\xBF")) throw TElectorateError("the file is empty");
    if (!Partial.empty()) TakeLine();
    return std::move(Result);
  }

 private:
  [[noreturn]] void TooLong() {
    if (Line == 0) Fail(1, "the header must be exactly \"x,y\"");
    Fail(Line + 1, "longer than " + std::to_string(MostElectorateLineBytes) + " bytes (a row holds x,y)");
  }

  void TakeLine() {
    ++Line;
    std::string_view Row = Partial;
    if (Line == 1 && Row.substr(0, 3) == "\xEF\xBB\xBF") Row.remove_prefix(3);
    if (!Row.empty() && Row.back() == '\r') Row.remove_suffix(1);
    if (Line == 1) {
      if (Row != "x,y") Fail(1, "the header must be exactly \"x,y\"");
    } else {
      TakeRow(Row);
    }
    Partial.clear();
  }

  void TakeRow(std::string_view Row) {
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

  TElectorate Result;
  std::string Partial;  // the line being read, without its line feed
  long Line = 0;        // lines taken so far
};

// Waits for a FIFO's writer: read() on a FIFO opened without blocking returns 0 while nobody has it
// open for writing, and fails with EAGAIN once a writer is there but has written nothing yet.
// Returns the first bytes read (empty when a writer came and wrote nothing), or nothing when no
// writer came within the wait.
std::optional<std::string> FirstBytesOfFifo(int File) {
  const auto Deadline = std::chrono::steady_clock::now() + FifoWriterWait;
  char Buffer[65536];
  while (true) {
    const ssize_t Got = ::read(File, Buffer, sizeof Buffer);
    if (Got > 0) return std::string(Buffer, static_cast<std::size_t>(Got));
    if (Got < 0 && errno == EAGAIN) return std::string();
    if (Got < 0 && errno != EINTR) throw TElectorateError("cannot be read: " + std::string(std::strerror(errno)));
    if (std::chrono::steady_clock::now() >= Deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// The kind of file Path names, refused unless voters can be read from it to its end.
void CheckReadable(const struct stat& Status) {
  if (S_ISDIR(Status.st_mode)) throw TElectorateError("is a folder, not a file");
  if (S_ISCHR(Status.st_mode) || S_ISBLK(Status.st_mode))
    throw TElectorateError("is a device, not a file; give a file or a pipe");
  if (!S_ISREG(Status.st_mode) && !S_ISFIFO(Status.st_mode))
    throw TElectorateError("is not a file or a pipe");
}

TElectorate ReadOpenFile(int File, std::string* Content) {
  struct stat Status {};
  if (::fstat(File, &Status) != 0) throw TElectorateError("cannot be read: " + std::string(std::strerror(errno)));
  CheckReadable(Status);
  TElectorateParser Parser;
  const auto Take = [&](std::string_view Bytes) {
    Parser.Feed(Bytes);
    if (Content) Content->append(Bytes);
  };
  if (S_ISFIFO(Status.st_mode)) {
    const std::optional<std::string> First = FirstBytesOfFifo(File);
    if (!First)
      throw TElectorateError("is a pipe nobody wrote to within " +
                             std::to_string(std::chrono::milliseconds(FifoWriterWait).count()) + " ms");
    Take(*First);
  }
  // From here on a read waits for the writer, as reading any pipe does.
  const int Flags = ::fcntl(File, F_GETFL);
  if (Flags >= 0) ::fcntl(File, F_SETFL, Flags & ~O_NONBLOCK);
  char Buffer[65536];
  while (true) {
    const ssize_t Got = ::read(File, Buffer, sizeof Buffer);
    if (Got == 0) break;
    if (Got < 0) {
      if (errno == EINTR) continue;
      throw TElectorateError("cannot be read: " + std::string(std::strerror(errno)));
    }
    Take(std::string_view(Buffer, static_cast<std::size_t>(Got)));
  }
  return Parser.Finish();
}

}  // namespace

TElectorate ParseElectorate(std::string_view Text) {
  TElectorateParser Parser;
  Parser.Feed(Text);
  return Parser.Finish();
}

TElectorate ReadElectorateFile(const std::string& Path, std::string* Content) {
  // Opened without blocking, so that a FIFO nobody writes to cannot hold the open; "-" is standard input.
  const bool Standard = Path == "-";
  const int File = Standard ? ::fcntl(0, F_DUPFD_CLOEXEC, 0) : ::open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (File < 0) {
    if (errno == EISDIR) throw TElectorateError(Quoted(Path) + ": is a folder, not a file");
    throw TElectorateError(Quoted(Path) + ": cannot be opened (" + std::strerror(errno) + ")");
  }
  try {
    TElectorate Electorate = ReadOpenFile(File, Content);
    ::close(File);
    return Electorate;
  } catch (const TElectorateError& Fault) {
    ::close(File);
    if (Content) Content->clear();
    throw TElectorateError(Quoted(Path) + ": " + Fault.what());
  }
}

}  // namespace quorvane
