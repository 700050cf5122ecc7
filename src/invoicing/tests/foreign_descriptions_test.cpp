// Foreign-language descriptions: the look-up in either table, the removal
// of an item's descriptions, and the window that maintains or shows them,
// driven by keystroke scripts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/values/strings.h"
#include "src/invoicing/items/foreign_descriptions.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

constexpr const char* descriptions = R"(
table stfdesc.m
row
  0 "01WIDGET              FR        "
  34 "Gadget bleu"
  55 "Gadget bleu en acier"
row
  0 "01WIDGET              DE        "
  34 "Blaues Teil"
  55 "Blaues Teil aus Stahl"
row
  0 "01WIDGETS             FR        "
  34 "Autre"
table afdesc.m
row
  0 "01WIDGET              FR        "
  34 "Bidule"
)";

TEST(ForeignDescriptions, ALookUpFindsTheLanguageInTheTableAsked) {
  fixture::RunCompany company(descriptions, "foreign_look_up");
  char short_text[21] = "old", long_text[41] = "old";
  EXPECT_EQ(foreign_description("01", "WIDGET", "FR", short_text, long_text, 0, 0), -1);
  EXPECT_STREQ(short_text, "Gadget bleu");
  EXPECT_STREQ(long_text, "Gadget bleu en acier");
  EXPECT_EQ(foreign_description("01", "WIDGET", "FR", short_text, long_text, 0, 1), -1);
  EXPECT_STREQ(short_text, "Bidule");
  EXPECT_EQ(foreign_description("01", "WIDGET", "ES", short_text, long_text, 0, 0), 0);
  EXPECT_STREQ(short_text, "");
  EXPECT_STREQ(long_text, "");
}

// A description table that fails is not a language without descriptions:
// the look-up ends the run naming the table, rather than let the document
// print the item in the home language.
TEST(ForeignDescriptions, AnUnreadableTableEndsTheRun) {
  fixture::RunCompany company(descriptions, "foreign_unreadable", std::vector<std::string>{}, "<ENTER>\n");
  ASSERT_EQ(fixture::damage_rows(company.file("st/stfdesc.m")), 3);
  EXPECT_EXIT(
      {
        char short_text[21];
        char long_text[41];
        foreign_description("01", "WIDGET", "FR", short_text, long_text, 0, 0);
        std::exit(0);
      },
      testing::ExitedWithCode(1), "");
}

TEST(ForeignDescriptions, RemovingAnItemsDescriptionsLeavesOtherItems) {
  fixture::RunCompany company(descriptions, "foreign_delete");
  char short_text[21], long_text[41];
  EXPECT_EQ(foreign_descriptions_delete("01", "WIDGET", 0), -1);
  EXPECT_EQ(foreign_description("01", "WIDGET", "FR", short_text, long_text, 0, 0), 0);
  EXPECT_EQ(foreign_description("01", "WIDGET", "DE", short_text, long_text, 0, 0), 0);
  EXPECT_EQ(foreign_description("01", "WIDGETS", "FR", short_text, long_text, 0, 0), -1);
  EXPECT_EQ(foreign_description("01", "WIDGET", "FR", short_text, long_text, 0, 1), -1);  // the other table
}

// Languages FR and DE are narratives of type "001" (mandatory); item P1
// of warehouse 01 has no descriptions yet, item P2 has its French ones.
constexpr const char* languages = R"(
system WORKDD "work/"
table cenatype.m
row
  type "001"
  validation "m"
  code_format "U10"
table cenacode.m
row
  narr_key "001FR"
  description "French"
row
  narr_key "001DE"
  description "German"
table stfdesc.m
row
  0 "01P2                  FR        "
  34 "Ecrou"
  55 "Ecrou laiton"
table afdesc.m
)";

std::vector<stfdesc_rec> stored(const fixture::RunCompany& company, const char* table = "st/stfdesc.m") {
  return fixture::rows_of<stfdesc_rec>(company.file(table));
}

int maintained(const char* product, int mode, char* language) {
  return foreign_description("01", product, language, nullptr, nullptr, mode, 0);
}

TEST(ForeignDescriptionWindow, TheOperatorEntersTheDescriptionsOfALanguage) {
  fixture::RunCompany company(languages, "foreign_window_enter", {}, "FR<F9>\nVis\nVis inox\n<F9>\n<F1>\n");
  char language[11] = "";
  EXPECT_EQ(maintained("P1", foreign_mode::maintain, language), -1) << company.capture();
  EXPECT_STREQ(language, "FR");
  const std::vector<stfdesc_rec> rows = stored(company);
  ASSERT_EQ(rows.size(), 2u) << company.capture();
  EXPECT_EQ(std::string(rows[0].desc_key, 32), "01P1                  FR        ");
  EXPECT_EQ(field_text(rows[0].short_description, 21), "Vis");
  EXPECT_EQ(field_text(rows[0].long_description, 41), "Vis inox");
  EXPECT_NE(company.capture().find("French"), std::string::npos) << company.capture();
  EXPECT_NE(company.capture().find("F1 Abandon   F9 Accept"), std::string::npos) << company.capture();
}

TEST(ForeignDescriptionWindow, F5WithTheConfirmationDeletesAnExistingLanguage) {
  fixture::RunCompany company(languages, "foreign_window_delete", {}, "FR<F9>\n<F5>\n<F9>\n<F1>\n");
  EXPECT_EQ(maintained("P2", foreign_mode::maintain, nullptr), -1) << company.capture();
  EXPECT_TRUE(stored(company).empty()) << company.capture();
  EXPECT_NE(company.capture().find("F1 Abandon   F5 Delete   F9 Accept"), std::string::npos) << company.capture();
}

// A language that is no narrative refuses F9 and entry goes on; a new
// language left untyped, or left after its changes were given up at the
// confirmation, leaves no row; F1 at the confirmation goes back to the fields.
TEST(ForeignDescriptionWindow, RefusedLanguagesAndAbandonedEntriesLeaveNoRow) {
  fixture::RunCompany company(languages, "foreign_window_refused", {},
                              "XX<F9>\n<ENTER>\nFR<F9>\n<F1>\nDE<F9>\nStahl\n<F1>\n<F1>\n<F1>\n<F9>\n<F1>\n");
  EXPECT_EQ(maintained("P1", foreign_mode::maintain, nullptr), -1) << company.capture();
  ASSERT_EQ(stored(company).size(), 1u) << company.capture();  // P2's own
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("Language XX is not on file"), std::string::npos) << capture;
  EXPECT_NE(capture.find("leave without saving them?"), std::string::npos) << capture;
}

TEST(ForeignDescriptionWindow, ChangingALanguageRewritesItsRowInTheTableAsked) {
  fixture::RunCompany company(std::string(languages) + "row\n  0 \"01P2                  FR        \"\n  34 \"Alt\"\n",
                              "foreign_window_change", {}, "FR<F9>\n<CLEAR>Ecrou long\n<F9>\n<F1>\n");
  char language[11] = "FR";
  EXPECT_EQ(foreign_description("01", "P2", language, nullptr, nullptr, foreign_mode::maintain, 1), -1)
      << company.capture();
  const std::vector<stfdesc_rec> rows = stored(company, "st/afdesc.m");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(field_text(rows[0].short_description, 21), "Ecrou long");
  EXPECT_EQ(std::string(rows[0].long_description), std::string(40, ' '));  // an empty text is stored blank
  EXPECT_EQ(field_text(stored(company)[0].short_description, 21), "Ecrou");  // stfdesc.m untouched
}

// View mode browses the item's own descriptions at once and takes only F1.
TEST(ForeignDescriptionWindow, ViewModeShowsOnlyAndReportsAMissingLanguage) {
  fixture::RunCompany company(languages, "foreign_window_view", {}, "DE<F9>\n<ENTER>\n<F2>\n<F9>\n<F9>\n<F1>\n<F1>\n");
  EXPECT_EQ(maintained("P2", foreign_mode::view, nullptr), -1) << company.capture();
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("There are no descriptions in this language"), std::string::npos) << capture;
  EXPECT_NE(capture.find("Ecrou laiton"), std::string::npos) << capture;
  EXPECT_NE(capture.find("F1 Leave\n"), std::string::npos) << capture;
  EXPECT_NE(capture.find("Existing descriptions"), std::string::npos) << capture;
  EXPECT_EQ(capture.find("All languages"), std::string::npos) << capture;
  ASSERT_EQ(stored(company).size(), 1u);
  EXPECT_EQ(field_text(stored(company)[0].short_description, 21), "Ecrou");
}

TEST(ForeignDescriptionWindow, ARowHeldByAnotherUserIsReportedAndLeftAsItWas) {
  fixture::RunCompany company(languages, "foreign_window_locked", {}, "FR<F9>\n<ENTER>\n<F1>\n");
  fixture::while_row_held_elsewhere(company.file("st/stfdesc.m"), "01P2                  FR        ", [&] {
    EXPECT_EQ(maintained("P2", foreign_mode::maintain, nullptr), -1) << company.capture();
  });
  EXPECT_NE(company.capture().find("in use by another user"), std::string::npos) << company.capture();
  ASSERT_EQ(stored(company).size(), 1u);
  EXPECT_EQ(field_text(stored(company)[0].short_description, 21), "Ecrou");
}

// F2 offers every language (a choice goes on as F9) or the item's own
// descriptions (a choice fills the language); in view mode only the latter.
TEST(ForeignDescriptionWindow, F2PicksALanguageFromAllOrFromTheItemsOwn) {
  fixture::RunCompany company(languages, "foreign_window_browse", {},
                              "<F2>\n<ENTER>\n<DOWN>\n<F9>\nSchraube\n<F9>\n<F2>\n<DOWN>\n<ENTER>\n<F9>\n<F9>\n<F1>\n<F1>\n");
  std::filesystem::create_directory(company.file("work"));  // the narrative browse's work table
  char language[11] = "";
  EXPECT_EQ(maintained("P2", foreign_mode::maintain, language), -1) << company.capture();
  EXPECT_STREQ(language, "FR");
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("Narrative codes of type 001"), std::string::npos) << capture;
  EXPECT_NE(capture.find("|>FR         Schraube             Ecrou laiton"), std::string::npos) << capture;
  ASSERT_EQ(stored(company).size(), 1u);
  EXPECT_EQ(field_text(stored(company)[0].short_description, 21), "Schraube");
}

}  // namespace
