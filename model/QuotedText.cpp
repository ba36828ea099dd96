// Bytes of 0x80 and above are left as they are: names in UTF-8 read as they were typed, and a cut
// steps back over continuation bytes so that it never splits a character.
#include "QuotedText.h"

namespace quorvane {

std::string Quoted(std::string_view Text, char Mark) {
  const std::size_t Length = Text.size();
  const bool Cut = Length > MostQuotedBytes;
  if (Cut) {
    std::size_t Keep = MostQuotedBytes - 16;
    while (Keep > 0 && (static_cast<unsigned char>(Text[Keep]) & 0xC0) == 0x80) --Keep;
    Text = Text.substr(0, Keep);
  }
  std::string Result;
  Result.reserve(Text.size() + 24);
  Result.push_back(Mark);
  static constexpr char Hex[] = "0123456789abcdef";
  for (const char c : Text) {
    const auto Byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      Result.append("\\n");
    } else if (c == '\t') {
      Result.append("\\t");
    } else if (c == '\r') {
      Result.append("\\r");
    } else if (c == '\0') {
      Result.append("\\0");
    } else if (c == '\\' || c == Mark) {
      Result.push_back('\\');
      Result.push_back(c);
    } else if (Byte < 0x20 || Byte == 0x7F) {
      Result.append("\\x");
      Result.push_back(Hex[Byte >> 4]);
      Result.push_back(Hex[Byte & 15]);
    } else {
      Result.push_back(c);
    }
  }
  if (Cut) Result.append("\xE2\x80\xA6");  // …
  Result.push_back(Mark);
  if (Cut) Result.append(" (").append(std::to_string(Length)).append(" bytes)");
  return Result;
}

}  // namespace quorvane
