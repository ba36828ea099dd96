// An electorate of the user's own, read from a small CSV file: the header "x,y", then one voter per
// line as two integers. The reader is strict, since a silently skipped or misread row would change
// every result without a sign: every fault is an error naming the line (the header is line 1) and,
// where one is at fault, the column. The voters come back as interleaved (X, Y) pairs, the layout
// the model keeps them in.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

// Bounds of a voter's coordinates in a file: every squared offset to a party's point stays inside
// 32-bit arithmetic, as the count requires.
inline constexpr int32_t MostElectoratePixel = 20000;
inline constexpr int32_t MostElectorateVoters = 1000000;
// The longest line a file may have, its line end aside: a row is at most "-20000,-20000", and this
// leaves room for leading zeros while keeping what a reader holds between two pieces small.
inline constexpr std::size_t MostElectorateLineBytes = 64;
// How long a FIFO is given to find a writer before the file is refused.
inline constexpr std::chrono::milliseconds FifoWriterWait{500};

struct TElectorate {
  std::vector<int32_t> XY;  // X1, Y1, X2, Y2, ...
  int32_t Count() const { return static_cast<int32_t>(XY.size() / 2); }
};

class TElectorateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The voters of Text, the whole content of a file. Throws TElectorateError.
TElectorate ParseElectorate(std::string_view Text);

// The voters of the file at Path ("-": standard input), a regular file or a pipe, read and parsed
// piece by piece and stopped at the first fault (at the latest at the 1,000,001st row). Throws
// TElectorateError, whose message begins with the path quoted. With Content, the bytes read are also
// handed back, so that a caller can describe exactly the file it used (its digest) without reading
// it a second time; a valid file's bytes are bounded by its rows and MostElectorateLineBytes.
TElectorate ReadElectorateFile(const std::string& Path, std::string* Content = nullptr);

}  // namespace quorvane
