// The key prompts of line entry: which texts each mode builds and which
// keys the detail fields allow.
#include <gtest/gtest.h>

#include <string>

#include "platform/screen/keyboard.h"
#include "src/datafile/allowed_keys.h"
#include "src/cyclor/oi/lines/oi_line_prompts.h"
#include "tools/run_company.h"

TEST(LineKeysPrompt, TextsByStockBundleAndPickConfirmation) {
  fixture::RunCompany company("", "keys_prompt");
  // Key names drop out of the left text one condition at a time. F4 Stock needs stock and a line
  // that is not a bundle. Mode 0x0092 is 0x0012 with the bit 0x0080 added; it takes away F2, F4
  // and F5, and F2 comes back as Details when there is a second detail.
  const struct {
    const char* name;
    int stock;
    unsigned mode;
    int bundle, second_detail;
    const char* left;
  } cases[] = {
      {"stock line", -1, 0x0012, 0, 0, "F2 Look-up, F3 Next, F4 Stock, F5 Delete, F6 Move, F7 Previous"},
      {"no stock", 0, 0x0012, 0, 0, "F2 Look-up, F3 Next, F5 Delete, F6 Move, F7 Previous"},
      {"bundle line", -1, 0x0012, -1, 0, "F2 Look-up, F3 Next, F5 Delete, F6 Move, F7 Previous"},
      {"pick confirmation", -1, 0x0092, 0, 0, "F3 Next, F6 Move, F7 Previous"},
      {"pick confirmation with details", -1, 0x0092, 0, 1, "F2 Details, F3 Next, F6 Move, F7 Previous"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    oi_line_keys_prompt(c.stock, c.mode, 9, 0, c.bundle, c.second_detail, 0, 0, 0);
    EXPECT_STREQ(oi_line_keys_left(), c.left);
    // The right text and the remembered mode follow the call in each case; the conditions touch
    // the left text only.
    EXPECT_STREQ(oi_line_keys_right(), "F1 Return, F9 Accept");
    EXPECT_EQ(oi_line_keys_mode(), c.mode);
  }
}

TEST(LineKeysPrompt, BothLinesShownAsTheLegend) {
  fixture::RunCompany company("", "keys_prompt_shown");
  company.script("<ENTER>\n");
  oi_line_keys_prompt(-1, 0x0012, 2, 0, 0, 0, 0, 0, 0);
  allowkey(0);
  // The legend is looked for after getkey has taken the scripted ENTER, since the test reads the
  // captured screen and not the stored texts.
  getkey(1);
  const std::string screen = company.capture();
  EXPECT_NE(screen.find("F2 Look-up, F3 Next, F4 Stock"), std::string::npos) << screen;
  EXPECT_NE(screen.find("F1 Return, F9 Accept"), std::string::npos) << screen;
}

namespace {

std::string allowed() {
  std::string keys;
  // Each marked key is written with a blank after it, so the expected lists end in a blank too:
  // keys 1 and 9 give "1 9 ".
  for (int k = 1; k <= 16; ++k)
    if (allowed_key_table.marks[k]) keys += std::to_string(k) + " ";
  return keys;
}

}  // namespace

TEST(LineFkeys, KeysAllowedByModeAndModules) {
  // F1 and F9 are allowed in each case. The second and fourth cases differ only in the first
  // module switch, and key 8 goes with it. Invoice entry has the same modules as the first case
  // but keeps just 1 and 9, so the mode outweighs the modules.
  const struct {
    const char* name;
    unsigned mode;
    module_switches modules;
    int unit_mode, condition1, unit_details;
    const char* keys;
  } cases[] = {
      {"order entry with kits and units", 0x0012, {-1, -1, 0}, 1, 1, 1, "1 2 4 7 8 9 "},
      {"order entry without kits", 0x0012, {-1, 0, 0}, 0, 0, 0, "1 8 9 "},
      {"invoice entry", 0x0005, {-1, -1, 0}, 0, 0, 0, "1 9 "},
      {"no stock", 0x0012, {0, 0, 0}, 0, 0, 0, "1 9 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::RunCompany company("", "line_fkeys");
    oi_line_fkeys(c.mode, c.mode, &c.modules, c.unit_mode, c.condition1, 0, 0, 0, 0, 0, c.unit_details, "5");
    EXPECT_EQ(allowed(), c.keys);
  }
}

TEST(LineFkeys, SixthLeftEntryIsAllowedButNotShown) {
  fixture::RunCompany company("system RB_INSTAL \"YES\"\n", "line_fkeys_six", {"DA0277", "DA0282"});
  company.script("<ENTER>\n");
  const module_switches modules{-1, -1, 0};
  oi_line_fkeys(0x0012, 0x0012, &modules, 1, 1, 0, 0, 0, 0, -1, 1, "5");
  // Key 3 is allowed here although its text is missing from the legend below: the left side shows
  // five entries, and "F3 Next section" would be the sixth. The key works without being announced.
  EXPECT_EQ(allowed(), "1 2 3 4 6 7 8 9 10 ");
  allowkey(0);
  getkey(1);
  const std::string screen = company.capture();
  EXPECT_NE(screen.find("F6 Contract, F2 Look-up, F4 Trial kit, F8 Future stock, F7 Unit details"),
            std::string::npos)
      << screen;
  EXPECT_EQ(screen.find("F3 Next section"), std::string::npos) << screen;
  EXPECT_NE(screen.find("F1 Abandon, F10 Amend section, F9 Accept"), std::string::npos) << screen;
}

TEST(LineFkeys, EcDetailsWithEcTradeStatisticsUnlessSuppressedOrPicking) {
  fixture::RunCompany company("system SL_INSTAL \"YES\"\ntable slcuste.m\n", "line_fkeys_ec");
  company.script("<ENTER>\n");
  const module_switches modules{0, 0, 0};
  // Key 14 appears with the module switches all off; here it depends on the company's setting and
  // the slcuste table.
  oi_line_fkeys(0x0012, 0x0012, &modules, 0, 0, 0, 0, 0, 0, 0, 0, "5");
  EXPECT_EQ(allowed(), "1 9 14 ");
  allowkey(0);
  getkey(1);
  EXPECT_NE(company.capture().find("F1 Abandon, F14 EC details, F9 Accept"), std::string::npos) << company.capture();

  // One switch at -1 is the only change from the first call, and key 14 goes. Each call sets the
  // keys afresh, or the 14 of the earlier call would still be marked.
  oi_line_fkeys(0x0012, 0x0012, &modules, 0, 0, 0, 0, 0, -1, 0, 0, "5");
  EXPECT_EQ(allowed(), "1 9 ");
  // The switch is off again, so here it is the added bit 0x0080 of the mode that takes key 14
  // away.
  oi_line_fkeys(0x0092, 0x0092, &modules, 0, 0, 0, 0, 0, 0, 0, 0, "5");
  EXPECT_EQ(allowed(), "1 9 ");
}
