// Narrative types and codes: formats, checks of codes against their type,
// type codes and titles, and the windows over codes and types.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "src/pricing/nominal/narratives.h"
#include "tools/run_company.h"
#include "tools/stored_tables.h"

namespace {

// Narrative types decide how their codes are formatted and whether a code must exist, and these
// tests follow both from stored rows to the answers and messages. Each test builds its own company
// from table text, adding a script of keys where a message or window waits for one. Checks and
// windows answer -1 for yes and 0 for no. Some tests damage a table after the company is built, to
// keep "cannot be read" apart from "not on file".
TEST(NarrativeFormat, TheTypesFormatOrTenCharacters) {
  fixture::RunCompany company(R"(
table cenatype.m
row
type "006"
validation "v"
code_format "S6"
desc_format "S20"
row
type "007"
validation "v"
)",
                       "narrative_format");
  // Reset before the first lookup, so that the formats asked for below come from this company's
  // rows.
  narrative_caches_reset();
  EXPECT_STREQ(narrative_format("006"), "S6");
  EXPECT_STREQ(narrative_format("007"), "S10");  // no format of its own
  EXPECT_STREQ(narrative_format("008"), "S10");  // no such type
  EXPECT_STREQ(narrative_format("000"), "S10");
  EXPECT_STREQ(narrative_description_format("006"), "S20");
  EXPECT_STREQ(narrative_description_format("007"), "S60");
  EXPECT_STREQ(narrative_description_format("000"), "S60");
}

// A narr_key is the three characters of the type followed by the code, blank-padded to ten; the
// row of 013 is therefore a type with ten blanks as its code. Type 012 is mandatory but has no
// codes, and 014 has a code but no row among the types.
const char* const narratives = R"(
table cenatype.m
row
type "010"
validation "n"
row
type "011"
validation "v"
row
type "012"
validation "m"
row
type "013"
validation "v"
table cenacode.m
row
narr_key "011GOOD"
description "Good customers"
row
narr_key "011BETTER"
description "Better customers"
row
narr_key "013          "
description "No code at all"
row
narr_key "014GOOD"
description "Another type"
)";

TEST(NarrativeCheck, CodesAgainstTheirType) {
  fixture::RunCompany company(narratives, "narrative_check");
  struct Case {
    const char* type;
    const char* code;
    int blank_allowed;
    int accepted;
  } cases[] = {
      {"010", "NOTONFILE", 0, -1},  // "n": no validation
      {"011", "GOOD", 0, -1},
      {"011", "BAD", 0, 0},
      {"011", "", -1, -1},          // blank and allowed
      {"012", "", -1, 0},           // blank, allowed, but mandatory
      {"011", "", 0, 0},            // blank, not allowed
      {"013", "", 0, -1},           // ... unless ten blanks are a code of the type
      {"099", "ANY", 0, -1},        // a missing type validates nothing
      {"000", "ANY", 0, -1},
  };
  // The third argument is 0, so refusals stay silent and the company needs no script of keys.
  for (const Case& c : cases)
    EXPECT_EQ(narrative_check(c.type, c.code, 0, c.blank_allowed), c.accepted) << c.type << " '" << c.code << "'";
  EXPECT_STREQ(narrative_description("000", "GOOD"), "");
  // The description is returned in storage that the next call reuses: a caller who needs it longer
  // has to copy it first.
  const char* first = narrative_description("011", "GOOD");
  EXPECT_STREQ(first, "Good customers");
  narrative_description("011", "BETTER");
  EXPECT_STREQ(first, "Better customers");  // the second description overwrites the first
}

TEST(NarrativeCheck, RefusalsPopUpTheirMessages) {
  fixture::RunCompany company(narratives, "narrative_popups", {}, "<ENTER>\n<ENTER>\n");
  // With the third argument at 1 each refusal shows a message and uses up one ENTER. The message
  // numbers the analysis code rather than naming the type: 011 is told as 1 and 012 as 2.
  EXPECT_EQ(narrative_check("011", "BAD", 1, 0), 0);
  EXPECT_EQ(narrative_check("012", "", 1, -1), 0);
  const std::string shown = company.capture();
  EXPECT_NE(shown.find("Analysis code 1 BAD is not on file"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Analysis code 2 must be given"), std::string::npos) << shown;
}

// Types that cannot be read are not types that are missing: no code is
// accepted, and the failure is told.
TEST(NarrativeCheck, UnreadableTypesAcceptNoCode) {
  fixture::RunCompany company(narratives, "narrative_types_damaged", {}, "<ENTER>\n");
  EXPECT_TRUE(fixture::damage_table(company.file("ce/cenatype.m")));
  EXPECT_EQ(narrative_check("011", "GOOD", 0, 0), 0);
  // Type 099 has no row, so with a readable table any code of it would be accepted; here the same
  // call is refused. Only this call asks for messages, hence the single ENTER in the script.
  EXPECT_EQ(narrative_check("099", "ANY", 1, 0), 0);
  const std::string shown = company.capture();
  EXPECT_NE(shown.find("Narrative type 099 cannot be read"), std::string::npos) << shown;
}

// A code table that cannot be read is not a code that is missing: the
// failure is told, and the code is read again on the next check.
TEST(NarrativeCheck, AnUnreadableCodeIsToldNotMissing) {
  fixture::RunCompany company(narratives, "narrative_codes_damaged", {}, "<ENTER>\n<ENTER>\n");
  narrative_caches_reset();
  EXPECT_TRUE(fixture::damage_table(company.file("ce/cenacode.m")));
  EXPECT_EQ(narrative_check("011", "GOOD", 1, 0), 0);
  EXPECT_EQ(narrative_check("011", "GOOD", 1, 0), 0);
  const std::string shown = company.capture();
  const std::string told = "Narrative code GOOD of type 011 cannot be read";
  // The search goes on behind the first hit, as the message has to appear once for each check. A
  // failure remembered as a missing code would show "is not on file" the second time.
  const std::size_t first = shown.find(told);
  ASSERT_NE(first, std::string::npos) << shown;
  EXPECT_NE(shown.find(told, first + 1), std::string::npos) << shown;
  EXPECT_EQ(shown.find("is not on file"), std::string::npos) << shown;
}

TEST(NarrativeCheck, WithoutTheTypesTableNoCodeIsChecked) {
  fixture::RunCompany company("", "narrative_types_absent");
  // An absent table differs from a damaged one: here the code is accepted, while unreadable types
  // refuse it.
  EXPECT_EQ(narrative_check("012", "ANY", 0, 0), -1) << *Geterrcode();
}

TEST(NarrativeTypes, TypeCodesAndTitles) {
  fixture::RunCompany company(narratives, "narrative_types", {}, "<ENTER>\n<ENTER>\n<ENTER>\n");
  EXPECT_EQ(narrative_type_code_check("080"), -1);
  // This and the next two codes are refused, one for each ENTER in the script; 080 is the upper
  // end of the range and passes without a message.
  EXPECT_EQ(narrative_type_code_check("081"), 0);
  EXPECT_EQ(narrative_type_code_check("000"), 0);
  EXPECT_EQ(narrative_type_code_check("8"), 0);
  const std::string shown = company.capture();
  EXPECT_NE(shown.find("between 001 and 080"), std::string::npos) << shown;
  EXPECT_NE(shown.find("A narrative type is three digits"), std::string::npos) << shown;
  EXPECT_STREQ(narrative_type_text("011"), "Narrative codes of type 011");
  EXPECT_STREQ(narrative_type_text("000"), "");
  EXPECT_EQ(narrative_type_exists("011", 0), -1);
  EXPECT_EQ(narrative_type_exists("099", 0), 0);
  // Zero bytes among the first ten characters become blanks, even those before the C, and the
  // eleventh byte, here x, becomes the terminator. The buffer must therefore hold at least eleven
  // bytes.
  char text[12] = {'A', 'B', '\0', '\0', 'C', '\0', '\0', '\0', '\0', '\0', 'x', 'y'};
  EXPECT_EQ(blank_pad_10(text), -1);
  EXPECT_STREQ(text, "AB  C     ");
}

TEST(NarrativePick, AnEmptyTypeListsEveryTypeAndGivesTheChosenCodesOwn) {
  fixture::RunCompany company(narratives, "narrative_pick_all", {}, "<DOWN>\n<DOWN>\n<F9>\n");
  // The buffer holds 13 characters of type and code, a terminator and, from offset 14, the
  // description. The blank type leaves BETTER as the starting point. The list runs by code before
  // type: the blank code of 013, BETTER of 011, GOOD of 011, GOOD of 014.
  char key_text[14 + 61] = "   BETTER";
  EXPECT_EQ(narrative_code_browse(key_text, ""), -1);
  const std::string shown = company.capture();
  EXPECT_NE(shown.find("014"), std::string::npos) << shown;  // the type column
  EXPECT_NE(shown.find("Another type"), std::string::npos) << shown;
  // From BETTER (011) two down: GOOD of 011, then GOOD of 014.
  EXPECT_EQ(std::string(key_text, 13), "014GOOD      ");
  EXPECT_STREQ(key_text + 14, "Another type");
  for (const auto& entry : std::filesystem::directory_iterator(company.company().path()))
    EXPECT_NE(entry.path().filename().string().substr(0, 3), "nab") << entry.path();  // the work table is gone
}

TEST(NarrativePick, ATypesOwnCodes) {
  // The window opens on the code passed in, so F9 alone chooses GOOD. It comes back blank-padded
  // to ten characters, which is why the array has eleven.
  fixture::RunCompany company(narratives, "narrative_pick_type", {}, "<F9>\n");
  char code[11] = "GOOD";
  char description[61] = "";
  EXPECT_EQ(narrative_pick("011", code, description), -1);
  EXPECT_STREQ(code, "GOOD      ");
  EXPECT_STREQ(description, "Good customers");
  const std::string shown = company.capture();
  EXPECT_NE(shown.find("Narrative codes of type 011"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Another type"), std::string::npos) << shown;
}

TEST(NarrativePick, TheTypesWindow) {
  fixture::RunCompany company(narratives, "narrative_type_browse", {}, "<DOWN>\n<F9>\n");
  // One record serves both ways: its type says where the window starts, and the chosen row is
  // written back over it. From 011 one step down is 012, and its validation "m" shows that more
  // than the type is returned.
  cenatype_rec row{};
  std::strcpy(row.type, "011");
  EXPECT_EQ(narrative_type_browse(reinterpret_cast<char*>(&row)), -1);
  EXPECT_STREQ(row.type, "012");
  EXPECT_STREQ(row.validation, "m");
  EXPECT_NE(company.capture().find("Narrative codes of type 013"), std::string::npos) << company.capture();
}

}  // namespace
