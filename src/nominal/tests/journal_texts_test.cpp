// The open disputes of journals and journal lines in their note rows.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/core/values/strings.h"
#include "src/nominal/journals/journal_text_entry.h"
#include "src/nominal/journals/journal_texts.h"
#include "tools/test_rows.h"
#include "tools/run_company.h"

namespace {

// An empty date makes a note without an open dispute; the date, not the presence of the row,
// decides.
std::string texts_row(const std::string& key, const char* date) {
  return "row\n text_key \"" + key + "\"\n dispute_date \"" + date + "\"\n";
}

TEST(JournalTexts, OpenDisputesOfJournalsAndLines) {
  // The rows set a dispute on a journal's own note, one on a line of a further page, and two line
  // notes without a date. The own note's key has 30 blanks where a line key carries its page and
  // line.
  const std::string rows = "table cegtext.m\n" +
                           texts_row("NL001 000000001 " + std::string(30, ' '), "01/05/25") +  // the journal's own note
                           texts_row(journal_text_key("000000002     ", 3), "") +          // a cleared dispute
                           texts_row(journal_text_key("000000002 /001", 1), "02/05/25") +
                           texts_row(journal_text_key("000000003     ", 4), "");
  EXPECT_EQ(journal_text_key("000000002 /001", 1),
            "NL001 000000002 /001      " + std::string("  31") + std::string(16, ' '));
  // The same rows are read with the feature on and off. Without DA0583 the answer is 0 even where
  // a dispute is dated.
  for (const std::vector<std::string>& features : {std::vector<std::string>{"DA0583"}, std::vector<std::string>{}}) {
    fixture::RunCompany company(rows, "journal_texts", features);
    const int open = features.empty() ? 0 : -1;
    EXPECT_EQ(nl_journal_disputed("000000001 "), open);
    // The first page of this journal has only the cleared note; the answer comes from the dispute
    // on page /001, so the question covers the lines of further pages.
    EXPECT_EQ(nl_journal_disputed("000000002 "), open);
    EXPECT_EQ(nl_journal_disputed("000000003 "), 0);
    EXPECT_EQ(nl_journal_disputed("000000004 "), 0);
    EXPECT_EQ(nl_journal_line_disputed("000000002 /001", 1), open);
    EXPECT_EQ(nl_journal_line_disputed("000000002     ", 3), 0);
    EXPECT_EQ(nl_journal_line_disputed("000000002     ", 5), 0);
  }
}

// A company without the note table has no disputes; one whose table cannot
// be opened does not answer "none": the run stops rather than authorise a
// journal whose disputes it cannot see.
TEST(JournalTextsDeathTest, ANoteTableThatCannotBeOpenedIsNotTakenForNoDisputes) {
  // The company is given an unrelated table, so that it exists but has no note table.
  fixture::RunCompany company("table cevat.m\n", "journal_texts_none", {"DA0583"});
  EXPECT_EQ(nl_journal_disputed("000000001 "), 0);
  ASSERT_TRUE(fixture::damage_table(company.file("ce/cegtext.m")));
  // The call runs in a child process, so its exit with code 1 does not end the test program.
  EXPECT_EXIT(nl_journal_disputed("000000001 "), testing::ExitedWithCode(1), "");
}

}  // namespace

namespace {

const std::string text_entry_rows =
    "table cegtext.m\nrow\n text_key \"NL001 000000001 " + std::string(30, ' ') +
    "\"\n text1 \"The journal's own note\"\n" + "row\n text_key \"" + journal_text_key("000000001     ", 3) +
    "\"\n text1 \"Disputed line\"\n dispute_date \"01/05/25\"\n" + "row\n text_key \"" +
    journal_text_key("000000001     ", 4) + "\"\n text1 \"Plain line\"\n";

// The row is zeroed first and holds stored data only when found is set, so callers check found
// before they read the fields.
cegtext_rec text_entry_row(const fixture::RunCompany& company, const std::string& key, bool* found) {
  cegtext_rec row{};
  *found = fixture::read_row(company.file("ce/cegtext.m"), key, &row, sizeof row);
  return row;
}

TEST(JournalTextEntry, ANewLineNoteStartsFromTheJournalsNote) {
  // The only key pressed is F9, so any text in the stored row must have been put on the form
  // before the user typed.
  fixture::RunCompany company(text_entry_rows, "text_entry_new", std::vector<std::string>{}, "<F9>\n");
  const std::string key = journal_text_key("000000001     ", 2);
  EXPECT_EQ(journal_text_entry(key.c_str(), 1, 1), 1) << company.capture();
  bool found = false;
  const cegtext_rec row = text_entry_row(company, key, &found);
  ASSERT_TRUE(found);
  EXPECT_EQ(trimmed_right(row.text[0]), "The journal's own note");
  EXPECT_NE(company.capture().find("F9 Store the note"), std::string::npos) << company.capture();
}

TEST(JournalTextEntry, DeletingTheTextOfADisputedLineKeepsTheDispute) {
  fixture::RunCompany company(text_entry_rows, "text_entry_delete", std::vector<std::string>{},
                              "<F5>\n<F9>\n<F5>\n<F9>\n");
  const std::string disputed = journal_text_key("000000001     ", 3);
  // The result 1 goes with a row still on file, kept for its dispute date; the plain note below
  // gives 0 and its row is deleted.
  EXPECT_EQ(journal_text_entry(disputed.c_str(), 1, 1), 1) << company.capture();
  bool found = false;
  cegtext_rec row = text_entry_row(company, disputed, &found);
  ASSERT_TRUE(found);
  EXPECT_EQ(trimmed_right(row.text[0]), "");
  EXPECT_STREQ(row.dispute_date, "01/05/25");

  const std::string plain = journal_text_key("000000001     ", 4);
  EXPECT_EQ(journal_text_entry(plain.c_str(), 1, 1), 0) << company.capture();
  text_entry_row(company, plain, &found);
  EXPECT_FALSE(found);
}

}  // namespace

namespace {

TEST(JournalDisputeEntry, OnlyAKnownReasonIsAccepted) {
  // The code key is the type followed by the reason, so 065R1 makes R1 a known reason of type 065
  // and leaves XX unknown.
  const std::string reasons =
      "table cenatype.m\nrow\n type \"065\"\n validation \"v\"\ntable cenacode.m\nrow\n narr_key \"065R1\"\n";
  // XX is refused on F9, ENTER answers the message, and CLEAR empties the field before R1 is
  // typed; without it the new reason would meet the old letters.
  fixture::RunCompany company(text_entry_rows + reasons, "dispute_entry", std::vector<std::string>{},
                              "XX<F9>\n<ENTER>\n<CLEAR>R1<F9>\n");
  const std::string key = journal_text_key("000000001     ", 4);
  EXPECT_EQ(journal_dispute_entry(key.c_str(), 1, "nl", "journal_entry", 1), 1) << company.capture();
  bool found = false;
  const cegtext_rec row = text_entry_row(company, key, &found);
  ASSERT_TRUE(found);
  EXPECT_STREQ(row.reason, "R1");
  // No date is typed in the script, so the entry itself must have dated the dispute. The note's
  // text has to come through unchanged.
  EXPECT_FALSE(blank(row.dispute_date, sizeof row.dispute_date));
  EXPECT_EQ(trimmed_right(row.text[0]), "Plain line");
  EXPECT_NE(company.capture().find("wait 3"), std::string::npos) << "the form stayed after the unknown reason";
}

}  // namespace

namespace {

// A note that cannot be stored is told and keeps the form, so that what was
// typed is not lost: here a new note by its link key meets another row that
// already has that text key.
TEST(JournalTextEntry, ANoteThatCannotBeStoredKeepsTheForm) {
  const std::string link = "NL001 000000001 0000000007";
  // The stored row has the wanted text key, the link padded to 46 characters, but a link key
  // ending in 9 instead of 7. A search by link therefore finds nothing, and the new note collides
  // only when it is stored.
  const std::string rows = "table cegtext.m\nrow\n text_key \"" + link + std::string(20, ' ') +
                           "\"\n link_key \"NL001 000000001 0000000009\"\n text1 \"Another note\"\n";
  // F9 tries to store, ENTER answers the failure message, and F1 leaves the form that is still
  // open.
  fixture::RunCompany company(rows, "text_entry_unstored", std::vector<std::string>{}, "New text<F9>\n<ENTER>\n<F1>\n");
  // The 2 has the key taken as a link key, where the other tests pass 1 with a text key. Leaving
  // without a store returns 0.
  EXPECT_EQ(journal_text_entry(link.c_str(), 2, 1), 0) << company.capture();
  const std::string screens = company.capture();
  EXPECT_NE(screens.find("wait 3"), std::string::npos) << "the form stayed after the failed store\n" << screens;
  bool found = false;
  // The row already there must keep its own text: a failed store may not overwrite it.
  const cegtext_rec row = text_entry_row(company, link + std::string(20, ' '), &found);
  ASSERT_TRUE(found);
  EXPECT_EQ(trimmed_right(row.text[0]), "Another note");
}

}  // namespace
