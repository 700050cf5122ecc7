// The open disputes of journals and journal lines in their note rows.
#include <gtest/gtest.h>

#include <string>

#include "src/nominal/journal_texts.h"
#include "tools/run_company.h"

namespace {

std::string texts_row(const std::string& key, const char* date) {
  return "row\n text_key \"" + key + "\"\n dispute_date \"" + date + "\"\n";
}

TEST(JournalTexts, OpenDisputesOfJournalsAndLines) {
  const std::string rows = "table cegtext.m\n" +
                           texts_row(journal_text_key("000000001     ", 0), "01/05/25") +  // the journal's own note
                           texts_row(journal_text_key("000000002     ", 3), "") +          // a cleared dispute
                           texts_row(journal_text_key("000000002 /001", 1), "02/05/25") +
                           texts_row(journal_text_key("000000003     ", 4), "");
  EXPECT_EQ(journal_text_key("000000002 /001", 1),
            "NL001 000000002 /001      " + std::string("  31") + std::string(16, ' '));
  for (const std::vector<std::string>& features : {std::vector<std::string>{"DA0583"}, std::vector<std::string>{}}) {
    fixture::RunCompany company(rows, "journal_texts", features);
    const int open = features.empty() ? 0 : -1;
    EXPECT_EQ(nl_journal_disputed("000000001 "), open);
    EXPECT_EQ(nl_journal_disputed("000000002 "), open);
    EXPECT_EQ(nl_journal_disputed("000000003 "), 0);
    EXPECT_EQ(nl_journal_disputed("000000004 "), 0);
    EXPECT_EQ(nl_journal_line_disputed("000000002 /001", 1), open);
    EXPECT_EQ(nl_journal_line_disputed("000000002     ", 3), 0);
    EXPECT_EQ(nl_journal_line_disputed("000000002     ", 5), 0);
  }
}

}  // namespace
