// Keystroke scripts: entries, key names, comments and the implied Enter.
#include <gtest/gtest.h>

#include "platform/globals/keys.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen_end.h"

// Checks how parse_script cuts a script into entries, with their line numbers and keys, and which
// key names it refuses.
TEST(KeystrokeScript, TurnsLinesIntoEntries) {
  std::vector<ScriptEntry> entries;
  std::string error;
  ASSERT_TRUE(parse_script("# comment\n\nab\n<F9>\nx<<y<BS><UP>\n<CLEAR>\n<PGDN><F16>\n", entries, error)) << error;
  ASSERT_EQ(entries.size(), 5u);
  // Writes an entry as text with its keys as numbers. "ab" gives "ab<31>": 31 is the implied
  // Enter, which a line ending in <F9> or <UP> does not get.
  auto keys = [](const ScriptEntry& e) {
    std::string s;
    for (const auto& in : e.inputs) s += in.key ? "<" + std::to_string(in.key) + ">" : std::string(1, in.character);
    return s;
  };
  EXPECT_EQ(entries[0].line_no, 3);
  EXPECT_EQ(keys(entries[0]), "ab<31>");
  EXPECT_EQ(keys(entries[1]), "<9>");
  EXPECT_EQ(keys(entries[2]), "x<y<-1><35>");
  EXPECT_EQ(keys(entries[3]), "<-2><31>");
  EXPECT_EQ(keys(entries[4]), "<" + std::to_string(pagekey::down) + "><16>");
}

TEST(KeystrokeScript, RefusesUnknownKeys) {
  // <F17> lies just past <F16>, which is accepted above; "a<F9" lacks its closing bracket.
  for (const char* text : {"<F0>\n", "<F17>\n", "<HOME>\n", "a<F9\n"}) {
    std::vector<ScriptEntry> entries;
    std::string error;
    EXPECT_FALSE(parse_script(text, entries, error)) << text;
    EXPECT_NE(error.find("line 1: unknown key"), std::string::npos) << error;
  }
}
