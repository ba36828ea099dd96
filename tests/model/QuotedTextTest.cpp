// The one way every message repeats a name or a token: whatever it was given, the message stays one
// line and short.
#include <gtest/gtest.h>

#include <string>

#include "model/QuotedText.h"

namespace quorvane {
namespace {

TEST(QuotedText, ControlCharactersAreEscapedAndLongTokensCut) {
  const std::string Huge(5000000, '7');
  constexpr std::size_t Most = MostQuotedBytes, Kept = MostQuotedBytes - 16;
  const struct {
    std::string Text;
    char Mark;
    std::string Shown;
  } Cases[] = {
      {"rows.csv", '\'', "'rows.csv'"},
      {"", '\'', "''"},
      {"no\nsuch/a.csv", '\'', "'no\\nsuch/a.csv'"},
      {"a\tb\rc", '\'', "'a\\tb\\rc'"},
      {std::string("3,\0,4", 5), '"', "\"3,\\0,4\""},
      {"x\x1b[31my\x7f", '\'', "'x\\x1b[31my\\x7f'"},
      {"back\\slash", '\'', "'back\\\\slash'"},
      {"it's", '\'', "'it\\'s'"},
      {"it's", '"', "\"it's\""},
      {"say \"x\"", '"', "\"say \\\"x\\\"\""},
      {"Wähler.csv", '\'', "'Wähler.csv'"},
      {std::string(Most, 'a'), '\'', "'" + std::string(Most, 'a') + "'"},
      {std::string(Most + 1, 'a'), '\'', "'" + std::string(Kept, 'a') + "\xE2\x80\xA6' (" + std::to_string(Most + 1) + " bytes)"},
      {Huge, '"', "\"" + std::string(Kept, '7') + "\xE2\x80\xA6\" (5000000 bytes)"},
      // A cut steps back to a character's start: a two-byte character across the cut is left out.
      {std::string(Kept - 1, 'a') + "\xC3\xA4" + std::string(Most, 'b'), '\'',
       "'" + std::string(Kept - 1, 'a') + "\xE2\x80\xA6' (" + std::to_string(Kept + 1 + Most) + " bytes)"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Text.substr(0, 80));
    EXPECT_EQ(Quoted(Case.Text, Case.Mark), Case.Shown);
  }
}

}  // namespace
}  // namespace quorvane
