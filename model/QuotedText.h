// Every name and token a message repeats goes through one function, so that a message stays one
// line whatever it was given: a file name with a line feed or an escape sequence in it, a NUL in a
// row of a file, a number five megabytes long. It lives in the engine's room only because every
// other room may include that room; it knows nothing of the model.
#pragma once

#include <string>
#include <string_view>

namespace quorvane {

// The longest token repeated whole, in bytes; a longer one is cut (at a character's start) and
// followed by its length.
inline constexpr std::size_t MostQuotedBytes = 256;  // a long path still shows whole

// Text between two Marks: each control character (below 0x20, and 0x7F) and the backslash written as
// a C escape (\n, \t, \r, \0, \\, \xNN), a Mark inside as \ and the Mark; text longer than
// MostQuotedBytes cut after its first MostQuotedBytes - 16 bytes with "…" inside the marks and
// " (N bytes)" after them.
std::string Quoted(std::string_view Text, char Mark = '\'');

}  // namespace quorvane
