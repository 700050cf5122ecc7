// The purge of finished journals: which pages go, with their analysis rows,
// and the analysis rows whose journal has gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/dates.h"
#include "src/nominal/journals/journal_purge.h"
#include "src/pricing/analysis/analysis_tables.h"
#include "src/tables/nominal/journal_layout.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Callers pass the key at its full 14 characters: nine digits, then five blanks for the first page
// or " /001" for a further one. Leaving out the expiry gives a blank date.
std::string purge_page(const char* key, const char* hold, const char* expiry = "") {
  return std::string("row\n journal_key \"") + key + "\"\n hold_indicator \"" + hold + "\"\n expiry_date \"" + expiry +
         "\"\n";
}

// The line number is fixed, so rows differ by journal and page alone. An empty page stands for the
// journal's first page.
std::string purge_analysis(const char* journal, const char* page) {
  return std::string("row\n journal \"") + journal + "\"\n page_no \"" + page + "\"\n line_no \"   1\"\n analysis1 \"A\"\n";
}

// With a cutoff of 31/05/25 the held journals cover no expiry (2), expiry before it on two pages
// (3), on the day (4) and the day after (5). Journal 8 has analysis rows but no journal row.
const std::string purge_company =
    "table nljrn.m\n" + purge_page("000000001     ", "A") + purge_page("000000002     ", "H") +
    purge_page("000000003     ", "H", "01/05/25") + purge_page("000000003 /001", "H", "01/05/25") +
    purge_page("000000004     ", "H", "31/05/25") + purge_page("000000005     ", "H", "01/06/25") +
    purge_page("000000006     ", "D") + "table nlanal.m\n" + purge_analysis("000000001", "") +
    purge_analysis("000000001", "001") + purge_analysis("000000002", "") + purge_analysis("000000003", "001") +
    purge_analysis("000000008", "") + purge_analysis("000000008", "002");

std::vector<std::string> purge_journal_keys(const fixture::RunCompany& company) {
  std::vector<std::string> keys;
  for (const nljrn_rec& row : fixture::rows_of<nljrn_rec>(company.file("nl/nljrn.m"))) keys.push_back(row.key);
  return keys;
}

// Both key parts are taken at fixed length with their blanks, so a first page shows as "000000002
// /   ".
std::vector<std::string> purge_analysis_keys(const fixture::RunCompany& company) {
  std::vector<std::string> keys;
  for (const analysis_row& row : fixture::rows_of<analysis_row>(company.file("nl/nlanal.m")))
    keys.push_back(std::string(row.first_part, 10) + "/" + std::string(row.second_part, 3));
  return keys;
}

TEST(JournalPurge, AbandonedDeletedAndExpiredJournalsGoWithTheirAnalysis) {
  fixture::RunCompany company(purge_company, "journal_purge");
  const int handle = dbi_open(company.file("nl/nljrn.m").c_str(), 1, 0, 0);
  ASSERT_GE(handle, 0);
  // Expiry on the cutoff day goes; a blank expiry keeps a held journal.
  EXPECT_EQ(nl_purge_journals(handle, datchk("31/05/25"), "31/05/25"), 5);
  EXPECT_EQ(purge_journal_keys(company), (std::vector<std::string>{"000000002     ", "000000005     "}));
  // Journal 8 survives this step, because the purge removes the analysis of the journals it
  // deletes and does not look for other orphans.
  EXPECT_EQ(purge_analysis_keys(company),
            (std::vector<std::string>{"000000002 /   ", "000000008 /   ", "000000008 /002"}));

  // This pass goes by whether the journal exists: both rows of 8 go, and 2 stays because its held
  // journal is still on file.
  nl_delete_orphan_analysis();
  EXPECT_EQ(purge_analysis_keys(company), (std::vector<std::string>{"000000002 /   "}));
  // Deleting by number does not ask whether the journal exists: 2 is still on file, yet its
  // analysis goes.
  nl_delete_journal_analysis("000000002 ");
  EXPECT_TRUE(purge_analysis_keys(company).empty());
}

}  // namespace
