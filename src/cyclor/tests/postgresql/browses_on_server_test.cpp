// The look-up windows that hand the server a condition of their filters -
// posting codes, cost centres, purchase schedules and contracts - show the
// rows they show on table files, and leave the table without it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "platform/screen/screen_session.h"
#include "src/cyclor/tests/postgresql/statement_company.h"
#include "src/datafile/access/file_open.h"
#include "src/mrp/purchasing/contract_tables.h"
#include "src/mrp/purchasing/schedule_browse.h"
#include "src/nominal/journals/cost_centre_browse.h"
#include "src/nominal/nominal_rows.h"
#include "src/nominal/posting_code_browse.h"

namespace {

// A company on files or on the server with its screen scripted (null, the
// test failed or skipped, when it could not be put on the server).
std::unique_ptr<StatementCompany> browse_company(const std::string& fixture, const std::string& tag, bool on_server,
                                                 const std::string& keys) {
  auto company = std::make_unique<StatementCompany>(fixture, tag, on_server);
  // Two cases give null here. With no server at all no failure is recorded, and the caller skips;
  // with a server that didn't get the copy the failure is recorded, and the caller just returns.
  if (on_server && !company->copied()) {
    if (!fixture::PgCluster::shared()) return nullptr;
    ADD_FAILURE() << "copied to the server: " << company->failure();
    return nullptr;
  }
  // The stream is a temporary, closed at the end of this statement, so the keys are in the file
  // before screen_start is given its name.
  std::ofstream(company->company().file("script.keys")) << keys;
  std::string error;
  // EXPECT and not ASSERT, because ASSERT returns without a value and can't stand in a function
  // that returns one.
  EXPECT_TRUE(screen_start({company->company().file("script.keys"), company->company().file("capture.txt")}, error))
      << error;
  return company;
}

// The first word of each row the screens captured show ("|>C1  ..."), as
// "C1;C2;", in the order shown.
std::string shown(const StatementCompany& company) {
  std::istringstream capture(company.company().capture());
  std::string found;
  for (std::string line; std::getline(capture, line);) {
    const std::size_t bar = line.find('|');
    // In "|>C1" the bar is followed by one marker place, and the word starts two past the bar.
    // Lines without a bar, too short for a word, or blank at that place are passed over.
    if (bar == std::string::npos || bar + 2 >= line.size() || line[bar + 2] == ' ') continue;
    // For "|>C1  " the bar is at 0 and the next blank at 4, so the length is 4 - 0 - 2 = 2. With
    // no blank left the length is huge and substr stops at the line's end. A word with a further
    // bar in it is dropped below, while a heading's first word is kept, which is why the expected
    // lists begin with "Code;" and the like.
    const std::string word = line.substr(bar + 2, line.find(' ', bar + 2) - bar - 2);
    if (word.find('|') == std::string::npos) found += word + ";";
  }
  return found;
}

// Every row the handle reads, as the count: the window's condition is gone.
int rows_read(int handle, void* row, int size) {
  int rows = 0;
  char key[121] = "";
  // Any status but 0 ends the loop, an error as well as the end of the table; an error therefore
  // shows as too small a count in the caller's comparison.
  for (int mode = readmode::first; dbi_read(handle, mode, key, 1, 0, row, size) == 0; mode = readmode::next) ++rows;
  return rows;
}

std::string master_row(const char* code, const char* posting_type, const char* suspended) {
  return std::string("row\n code \"") + code + "\"\n description \"Code " + code + "\"\n posting_type \"" +
         posting_type + "\"\n suspended \"" + suspended + "\"\n";
}

TEST(BrowsesOnServer, PostingCodesShowTheSameCodesAsOnFiles) {
  // Seven codes, each there for a case: "01" stops after the first segment, 01-400 is suspended,
  // 01-300 has posting type N, and the quote in "O'-100" must survive being put into a condition
  // for the server.
  const std::string fixture = "table nlmast.m\n" + master_row("01-100", "Y", "") + master_row("01-200", "g", "") +
                              master_row("01-300", "N", "") + master_row("01-400", "Y", "Y") +
                              master_row("01", "Y", "") + master_row("02-100", "Y", "") +
                              master_row("O'-100", "Y", "");
  // Status "S" brings in the suspended 01-400, completeness "D" drops the short code "01", and
  // direct "D" drops 01-300 of type N but keeps 01-200 of type g.
  const struct {
    const char *completeness, *direct, *status, *prefix, *expected;
  } cases[] = {
      {"", "", "", "", "Code;01;01-100;01-200;01-300;02-100;O'-100;"},
      {"", "", "S", "01", "Code;01;01-100;01-200;01-300;01-400;"},
      {"D", "", "", "01", "Code;01-100;01-200;01-300;"},
      {"", "D", "", "", "Code;01-100;01-200;02-100;"},
      {"", "", "", "O'", "Code;O'-100;"},
      {"", "", "", "012", "Code;01;01-100;01-200;01-300;"},  // over the first segment
  };
  // The lengths of the segments: two and three characters, as in 01-100, with zeros for the
  // segments not used. Prefix "012" reaches past the first two, and the list is the one for "01".
  const int structure[5] = {2, 3, 0, 0, 0};
  for (const auto& c : cases) {
    for (const bool on_server : {false, true}) {
      SCOPED_TRACE(std::string(c.completeness) + "/" + c.direct + "/" + c.status + "/" + c.prefix +
                   (on_server ? " on the server" : " on files"));
      const auto company = browse_company(fixture, "posting_codes", on_server, "<F1>\n");
      if (!company) {
        // Null without a failure means that there is no server, so the test is skipped; the pass
        // on files comes first and has been checked by then.
        if (!HasFailure()) GTEST_SKIP() << fixture::PgCluster::unavailable();
        return;
      }
      posting_code_structure(structure);
      ASSERT_GE(FileOpen(nlmast_file, 1, 0), 0);
      const int handle = FileHandle(nlmast_file, 1);
      // Makes sure that the pass runs on the store it names; a server pass that opened table files
      // would otherwise agree with the files and prove nothing.
      EXPECT_EQ(DBIsTablefd(handle), on_server ? 1 : 0);
      nlmast_rec row{};
      posting_code_browse(handle, &row, 0, c.completeness, c.direct, c.status, c.prefix);
      EXPECT_EQ(shown(*company), c.expected) << company->company().capture();
      // Read through the handle the window used: all seven rows must come back, the suspended one
      // included. A condition left on the handle would make the count smaller.
      EXPECT_EQ(rows_read(handle, &row, sizeof row), 7);
    }
  }
}

std::string cost_centre_row(const char* code, const char* creatable) {
  return std::string("row\n code \"") + code + "\"\n description \"Centre " + code + "\"\n auto_create \"" +
         creatable + "\"\n";
}

TEST(BrowsesOnServer, CostCentresShowTheSameRowsAsOnFiles) {
  const std::string fixture = "system NLCCSTR \"2-2\"\ntable nlcost.m\n" + cost_centre_row("10", "N") +
                              cost_centre_row("10-01", "Y") + cost_centre_row("10-02", "N") +
                              cost_centre_row("20-01", "y") + cost_centre_row("30", "N") +
                              cost_centre_row("1'-01", "Y");
  // With create 'C' a lower-case flag counts too, so 20-01 is listed. In mode 'H' the codes
  // without a second segment are listed, less the one equal to the prefix: "10" leaves 30, while
  // "1'" equals neither and leaves both 10 and 30.
  const struct {
    char mode, create;
    const char *prefix, *expected;
  } cases[] = {{'D', ' ', "10", "%%cost;10-01;10-02;"},
               {'D', ' ', "1", "%%cost;10-01;10-02;"},  // a prefix shorter than the segment
               {'D', 'C', "", "%%cost;10-01;20-01;"},
               {'H', 'C', "10", "%%cost;10-01;"},  // the create flag forces detail mode
               {'H', ' ', "10", "%%cost;30;"},
               {'H', ' ', "1'", "%%cost;10;30;"}};
  for (const auto& c : cases) {
    for (const bool on_server : {false, true}) {
      SCOPED_TRACE(std::string(1, c.mode) + c.create + c.prefix + (on_server ? " on the server" : " on files"));
      const auto company = browse_company(fixture, "cost_centres", on_server, "<F1>\n");
      if (!company) {
        if (!HasFailure()) GTEST_SKIP() << fixture::PgCluster::unavailable();
        return;
      }
      ASSERT_GE(FileOpen(nlcost_file, 1, 0), 0);
      const int handle = FileHandle(nlcost_file, 1);
      EXPECT_EQ(DBIsTablefd(handle), on_server ? 1 : 0);
      nlcost_rec row{};
      EXPECT_EQ(cost_centre_browse(handle, reinterpret_cast<char*>(&row), 0, 6, c.mode, c.create, c.prefix), 1);
      EXPECT_EQ(shown(*company), c.expected) << company->company().capture();
      EXPECT_EQ(rows_read(handle, &row, sizeof row), 6);
    }
  }
}

TEST(BrowsesOnServer, SchedulesAndContractsShowTheSameRowsAsOnFiles) {
  // Type A rows are the contracts, B and C the schedules, and X1 belongs to neither window. The
  // buyer "B'2" has a quote to carry into the server's condition.
  const std::string fixture = R"(
system POFILESDD "po/"
system PLFILESDD "pl/"
table plsupp.m
table posched.m
row
  contract "C1"
  type "A"
  description "Steel contract"
  buyer "B1"
row
  contract "C2"
  type "A"
  description "Wire contract"
  buyer "B'2"
row
  contract "S1"
  type "B"
  description "Steel bars"
  buyer "B1"
row
  contract "S2"
  type "C"
  description "Bolts"
  buyer "B'2"
row
  contract "X1"
  type "X"
  description "Other kind"
table poschedd.m
table poschddm.m
table poschedb.m
)";
  // A null buyer means no filter by buyer.
  const struct {
    bool contracts;
    const char *buyer, *expected;
  } cases[] = {{true, nullptr, "Contract;C1;C2;"},
               {false, nullptr, "Schedule;S1;S2;"},
               {true, "B'2", "Contract;C2;"},
               {false, "B1", "Schedule;S1;"}};
  for (const auto& c : cases) {
    for (const bool on_server : {false, true}) {
      // The null buyer is replaced by an empty text here, since adding a null pointer to a string
      // is undefined.
      SCOPED_TRACE(std::string(c.contracts ? "contracts" : "schedules") + "/" + (c.buyer ? c.buyer : "") +
                   (on_server ? " on the server" : " on files"));
      const auto company = browse_company(fixture, "schedules", on_server, "<F1>\n");
      if (!company) {
        if (!HasFailure()) GTEST_SKIP() << fixture::PgCluster::unavailable();
        return;
      }
      ASSERT_GE(FileOpen(posched_file, 1, 0), 0);
      const int handle = FileHandle(posched_file, 1);
      EXPECT_EQ(DBIsTablefd(handle), on_server ? 1 : 0);
      // The mode and the buyer are not arguments of schedule_browse but are set beforehand and
      // outlast the call. They are put back right after it, so that the next case or another test
      // doesn't inherit them.
      schedule_contract_mode(c.contracts);
      schedule_filter_buyer(c.buyer);
      char number[11] = "";
      EXPECT_EQ(schedule_browse(number), 0);
      schedule_filter_buyer(nullptr);
      schedule_contract_mode(false);
      EXPECT_EQ(shown(*company), c.expected) << company->company().capture();
      posched_rec row{};
      // Five rows with X1, which neither window shows, so the count also proves that the choice by
      // type is gone from the handle.
      EXPECT_EQ(rows_read(handle, &row, sizeof row), 5);
    }
  }
}

}  // namespace
