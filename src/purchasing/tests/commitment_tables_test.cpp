// The purchase commitment tables: the stage at which commitments are raised,
// which tables a document's commitments go to, and their locked reads.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/globals/status.h"
#include "src/datafile/settings/syskeys.h"
#include "src/purchasing/commitments/commitment_access.h"
#include "src/purchasing/commitments/commitment_stage.h"
#include "src/purchasing/commitments/tagged_document.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// A zero from SysKeySet falls through to SysKeyPut, so one call serves for a key whether or not
// the company started with it. The ASSERT leaves only this helper when it fails; the calling test
// runs on.
void put(const char* name, const char* value) {
  if (!SysKeySet(name, value)) {
    ASSERT_NE(SysKeyPut(name, value), 0) << name;
  }
}

TEST(CommitmentStage, TheSettingsGiveTheStage) {
  fixture::RunCompany company("", "po_commit_stage");
  EXPECT_EQ(po_commit_stage(), 0);  // neither key on file
  struct Case {
    const char* stage;
    const char* ledger;
    int expected;
    int code;
  };
  // The code follows POCOMMST alone, while the stage also needs NL_INSTAL: "FINAL" has code 5
  // under both ledger settings but stage 0 with "NO". "PORDER" is the odd one, stage 6 with code
  // 0.
  for (const Case& c : {Case{"FINAL", "NO", 0, 5}, Case{"NLCODE", "YES", 4, 4}, Case{"FINAL", "YES", 5, 5},
                        Case{"PORDER", "YES", 6, 0}, Case{"OTHER", "YES", 0, 0}, Case{"", "YES", 0, 0}}) {
    put("POCOMMST", c.stage);
    put("NL_INSTAL", c.ledger);
    EXPECT_EQ(po_commit_stage(), c.expected) << c.stage << " " << c.ledger;
    EXPECT_EQ(po_commit_stage_code(), c.code) << c.stage;
  }
}

TEST(CommitmentStage, StatusChangesThatCrossTheCodingStage) {
  // NL_INSTAL is left unset, so the crossings below are found from POCOMMST alone.
  fixture::RunCompany company("system POCOMMST \"NLCODE\"\n", "po_commit_crossing");
  struct Case {
    char from;
    char to;
    int expected;
  };
  // "NLCODE" is stage 4, and a change crosses when one status is below 4 and the other is 4 or
  // above, in either direction. 3 to 4 and 9 to 1 cross; 4 to 6 and 1 to 3 stay on one side.
  for (const Case& c : {Case{'3', '4', 1}, Case{'4', '3', 1}, Case{'4', '6', 0}, Case{'1', '3', 0},
                        Case{'9', '1', 1}})
    EXPECT_EQ(status_crosses_commit_stage(c.from, c.to), c.expected) << c.from << c.to;
  put("POCOMMST", "FINAL");
  // At "FINAL", stage 5, both 3 and 4 would lie below the stage and give 0. The 1 shows that stage
  // 4 still applies.
  EXPECT_EQ(status_crosses_commit_stage('3', '4'), 1);  // the stage is held for the run
}

TEST(CommitmentStage, TheOrderStageCrossesNothing) {
  // "PORDER" is stage 6 with code 0. Were statuses compared with 6, a change from 5 to 6 would
  // cross; the loops try every pair from 1 to 9 and expect none to.
  fixture::RunCompany company("system POCOMMST \"PORDER\"\nsystem NL_INSTAL \"YES\"\n", "po_commit_order_stage");
  for (char from = '1'; from <= '9'; ++from)
    for (char to = '1'; to <= '9'; ++to) EXPECT_EQ(status_crosses_commit_stage(from, to), 0) << from << to;
}

// The result is built with an explicit length because the header holds zero bytes, where a plain C
// string would end.
std::string order_header(const char* company_code) {
  char header[order_header_size] = {};
  std::snprintf(header, 11, "%-10.10s", "PO00000001");
  std::memcpy(header + 317, company_code, std::strlen(company_code));
  char tagged[tagged_header_size];
  tag_document('O', header, sizeof header, tagged);
  return std::string(tagged, sizeof tagged);
}

nlcohis_rec commitment(const char* code, const char* line_key, int coding, int history, double outstanding) {
  nlcohis_rec row{};
  // The key is 43 characters: code in 16, '2', document line in 14, then coding and history
  // right-aligned in 6 each. The padding makes text order agree with number order, so history 2
  // sorts before history 10.
  std::snprintf(row.key1, sizeof row.key1, "%-16.16s%c%-14.14s%6d%6d", code, '2', line_key, coding, history);
  row.outstanding = outstanding;
  return row;
}

// A macro, because only literals can be joined to the settings that follow them; the pointer below
// cannot.
#define NOMINAL_TABLES "table nlcohis.m\ntable nlcohisg.m\n"
constexpr const char* nominal_tables = NOMINAL_TABLES;

TEST(CommitmentTables, TheTablesTheSettingsKeep) {
  fixture::RunCompany company(NOMINAL_TABLES "system VL_INSTAL \"YES\"\nsystem VLFILESDD \"vl/\"\n",
                              "po_commit_tables");
  std::filesystem::create_directory(company.file("vl"));
  ASSERT_EQ(dictionary::create_table("nlcohis", company.file("vl/nlcohis.m").c_str()), 0);
  const std::string header = order_header("");
  // -2 is neither an open handle nor the -1 of a table that is not kept, so an argument left
  // unwritten would show.
  int currency = -2, vote = -2, gross = -2;
  open_commitment_tables(header.c_str(), &currency, &vote, &gross);
  EXPECT_GE(currency, 0);
  EXPECT_GE(vote, 0);
  EXPECT_EQ(gross, -1);  // gross commitments are kept only with DA0585
  // The vote ledger's copy is a table of its own.
  const nlcohis_rec row = commitment("4000-100", "PO00000001   1", 0, 1, 60);
  ASSERT_GE(dbi_write(vote, &row, sizeof row, 0), 0);
  nlcohis_rec read = row;
  EXPECT_EQ(read_commitment_row(&read, vote, nullptr, 0), 1);
  EXPECT_EQ(read_commitment_row(&read, currency, nullptr, 0), 0);
}

TEST(CommitmentTables, GrossAndCurrencyTablesWithSplitCommitments) {
  fixture::RunCompany company(NOMINAL_TABLES "system NLCOMMGRS \"YES\"\n", "po_commit_tables_split",
                              {"DA0585"});
  const std::string header = order_header("");
  int currency = -2, gross = -2;
  open_commitment_tables(header.c_str(), &currency, nullptr, &gross);
  // The test above got a currency table without this setting. With DA0585 and NLCOMMGRS on, it is
  // opened only once NLCOMMCURR is "YES", and the second call sees the change at once.
  EXPECT_EQ(currency, -1);  // "NLCOMMCURR" is not "YES"
  EXPECT_GE(gross, 0);
  put("NLCOMMCURR", "YES");
  open_commitment_tables(header.c_str(), &currency, nullptr, nullptr);
  EXPECT_GE(currency, 0);
}

TEST(CommitmentTables, LockedReadsOfCommitmentRows) {
  // The two <ENTER> lines answer the two pop-ups about missing rows at the end of the test.
  fixture::RunCompany company(nominal_tables, "po_commit_reads", std::vector<std::string>{}, "<ENTER>\n<ENTER>\n");
  int currency = -1;
  open_commitment_tables(order_header("").c_str(), &currency, nullptr, nullptr);
  ASSERT_GE(currency, 0);
  for (const nlcohis_rec& row : {commitment("4000-100", "PO00000001   1", 0, 1, 60),
                                 commitment("4000-100", "PO00000001   1", 0, 2, 40),
                                 commitment("5000", "PO00000001   1", 1, 1, 40)})
    ASSERT_GE(dbi_write(currency, &row, sizeof row, 0), 0);
  // The outstanding value starts at 0, so the 40 must come from the stored history 2 row.
  nlcohis_rec row = commitment("4000-100", "PO00000001   1", 0, 2, 0);
  ASSERT_EQ(read_commitment_row(&row, currency, nullptr, 1), 1);
  EXPECT_DOUBLE_EQ(row.outstanding, 40);
  // The first row of a line and code, from where the caller positioned.
  const char* prefix = "5000            2PO00000001   1";
  // The prefix has 31 of the key's 43 characters, so the exact read is bound to fail. It is made
  // for the position it leaves, from which the next call reads on.
  ASSERT_LT(dbi_read(currency, readmode::exact, prefix, 1, 0, nullptr, 0), 0);
  EXPECT_EQ(read_first_commitment_row(&row, currency, prefix, nullptr), 1);
  EXPECT_EQ(std::string(row.key1), "5000            2PO00000001   1     1     1");
  // A missing row is named in the pop-up.
  row = commitment("6000", "PO00000001   2", 0, 1, 0);
  EXPECT_EQ(read_commitment_row(&row, currency, nullptr, 0), 0);
  EXPECT_EQ(company.capture().find("missing"), std::string::npos);  // no complaint asked
  EXPECT_EQ(read_commitment_row(&row, currency, nullptr, 1), 0);
  EXPECT_NE(company.capture().find("Line PO00000001   2, nominal code 6000"), std::string::npos);
  // "6000" sorts after the last row, one of 5000, so no row follows this position.
  ASSERT_LT(dbi_read(currency, readmode::exact, "6000", 1, 0, nullptr, 0), 0);
  EXPECT_EQ(read_first_commitment_row(&row, currency, "6000            2PO00000001   2", nullptr), 0);
  EXPECT_NE(company.capture().find("Commitment record missing"), std::string::npos);
}

}  // namespace

#undef NOMINAL_TABLES
