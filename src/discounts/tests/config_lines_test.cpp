// The line array of "configuration_maint" run from keystroke scripts: an
// unchanged line accepted again, keys that do nothing where there is nothing
// to do, a chain of superseding products, and a line held by another user
// that can be neither rewritten nor deleted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/datafile/access/row_access.h"
#include "src/discounts/tests/configuration_rows.h"
#include "tools/program_run.h"

using namespace configuration_rows;

namespace {

// Key, kind, product and quantity of each line, in key order.
std::vector<std::string> config_line_summary(const fixture::RunCompany& company) {
  std::vector<std::string> summary;
  for (const opdtcon_rec& row : lines(company)) {
    std::string product(row.product);
    product.erase(product.find_last_not_of(' ') + 1);
    summary.push_back(std::string(row.key + 20) + row.kind + product + " " + std::to_string(int(row.quantity)));
  }
  return summary;
}

// Configuration NINE: line 1 product A (4), lines 2 to 9 comments; a page
// of the form holds 10 rows.
std::string nine_lines() {
  std::string rows = "table ophdcon.m\nrow\n config_code \"NINE\"\n description \"Nine\"\n dp \"0\"\n"
                     "table opdtcon.m\nrow\n config_code \"NINE\"\n line_no \"0001\"\n line_kind \"P\"\n"
                     " warehouse \"01\"\n product \"A\"\n quantity 4.0\n";
  for (int line = 2; line <= 9; ++line)
    rows += "row\n config_code \"NINE\"\n line_no \"000" + std::to_string(line) +
            "\"\n line_kind \"C\"\n warehouse \"d\"\n long_desc \"Note " + std::to_string(line) + "\"\n";
  return rows;
}

// The screen the run waited on with the text on it.
std::string screen_with(const std::string& capture, const std::string& text) {
  const std::size_t at = capture.find(text);
  if (at == std::string::npos) return "";
  const std::size_t start = capture.rfind("--- wait", at);
  return capture.substr(start, capture.find("--- ", at) - start);
}

}  // namespace

// Line 1 accepted again unchanged is no duplicate of itself and takes its
// new quantity; on row 10, empty, F6 (the page is not full) and F7 (an empty
// row) leave the cursor where it is, so B becomes line 10 on page 1.
TEST(ConfigurationLines, AnUnchangedLineAcceptedAgainAndIdleKeys) {
  const fixture::RunCompany company(std::string(company_rows) + nine_lines(), "config_idle_keys");
  std::string keys = "NINE<F9>\n<F9>\n<F9>\n<CLEAR>6<F9>\n";
  for (int row = 2; row <= 9; ++row) keys += "<F7>\n";
  keys += "<F6>\n<F7>\n01\nB<F9>\n1<F9>\n<F1>\n<F1>\n";
  const fixture::ProgramRun run = fixture::run_suite(company.path(), "op:configuration_maint", keys);
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_EQ(run.capture.find("in the configuration already"), std::string::npos) << run.capture;
  const std::vector<std::string> summary = config_line_summary(company);
  ASSERT_EQ(summary.size(), 10u) << run.capture;
  EXPECT_EQ(summary.front(), "0001PA 6");
  EXPECT_EQ(summary.back(), "0010PB 1");
  EXPECT_NE(screen_with(run.capture, "Short text     Part B").find("Page    1 of    1"), std::string::npos)
      << run.capture;
}

// P1 is superseded by P2 (a past date), P2 by P3 (no date), P3 by P4 only in
// the future: P1 is offered P2, then P3, and becomes P3 with its texts; P2
// typed next is offered P3, and F1 keeps P2.
TEST(ConfigurationLines, TheSupersessionChainIsFollowed) {
  std::string rows(company_rows);
  rows.insert(rows.find("table stkwh.m"), R"(row
 warehouse "01"
 product "P1"
 description "First"
 58 "01P2"
 82 "01/01/20"
row
 warehouse "01"
 product "P2"
 description "Second"
 58 "01P3"
row
 warehouse "01"
 product "P3"
 description "Third"
 386 "Third, long"
 58 "01P4"
 82 "01/01/40"
row
 warehouse "01"
 product "P4"
 description "Fourth"
)");
  const fixture::RunCompany company(rows + no_configurations, "config_chain");
  const fixture::ProgramRun run = fixture::run_suite(company.path(), "op:configuration_maint",
                                                     "CH<F9>\n<ENTER>\nChain\n0<F9>\n"
                                                     "01\nP1<F9>\n<F9>\n<F9>\n2<F9>\n"
                                                     "01\nP2<F9>\n<F1>\n1<F9>\n<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_EQ(run.capture.find("Fourth"), std::string::npos) << run.capture;
  const std::vector<opdtcon_rec> made = lines(company);
  ASSERT_EQ(made.size(), 2u) << run.capture;
  EXPECT_EQ(std::string(made[0].product).substr(0, 3), "P3 ");
  EXPECT_STREQ(made[0].short_desc, "Third");
  EXPECT_STREQ(made[0].long_desc, "Third, long");
  EXPECT_EQ(std::string(made[1].product).substr(0, 3), "P2");
}

// A superseding product not on file is reported and the product typed is
// kept; F4 on a product whose first alternative is not on file finds none;
// F4 past the last alternative offered says there are no more. Neither F4
// leaves anything in the row.
TEST(ConfigurationLines, MissingSuccessorsAndAlternatives) {
  std::string rows(company_rows);
  rows.insert(rows.find("table stkwh.m"), R"(row
 warehouse "01"
 product "M1"
 description "Superseded"
 58 "01GHOST"
row
 warehouse "01"
 product "N1"
 description "No alternative"
 92 "01GHOST"
row
 warehouse "01"
 product "D"
 description "Part D"
 116 "01B"
)");
  const fixture::RunCompany company(rows + no_configurations, "config_no_alternatives");
  const fixture::ProgramRun run = fixture::run_suite(company.path(), "op:configuration_maint",
                                                     "ALT<F9>\n<ENTER>\nAlt\n0<F9>\n"
                                                     "01\nM1<F9>\n<ENTER>\n1<F9>\n"
                                                     "01\nN1<F4>\n<ENTER>\n"
                                                     "01\nD<F4>\n<F4>\n<ENTER>\n"
                                                     "<F9>\n<ENTER>\n<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  for (const char* text : {"The superseding product 01GHOST is not on file", "has no alternatives",
                           "Alternative         01 B", "has no further alternatives",
                           "Enter a product, a service or a comment"})
    EXPECT_NE(run.capture.find(text), std::string::npos) << text << run.capture;
  EXPECT_EQ(config_line_summary(company), (std::vector<std::string>{"0001PM1 1"})) << run.capture;
}

// The look-ups of a row: a service (blank warehouse), a standard comment
// (expanded into its three texts) and, from the warehouse field, a warehouse
// and then a product; each choice is accepted as typed would be.
TEST(ConfigurationLines, LookUpsFillTheRow) {
  std::string rows(company_rows);
  rows.insert(rows.find("table opserv.m"), "row\n warehouse \"01\"\n");
  const fixture::RunCompany company(rows + no_configurations, "config_look_ups");
  const fixture::ProgramRun run = fixture::run_suite(company.path(), "op:configuration_maint",
                                                     "LK<F9>\n<ENTER>\nLook-ups\n0<F9>\n"
                                                     "<ENTER>\n<F2>\n<DOWN>\n<DOWN>\n<F9>\n<F9>\n<F9>\n1<F9>\n"
                                                     "d\n<F2>\n<UP>\n<F9>\n<F9>\n<F9>\n"
                                                     "<F2>\n<F9>\n<F9>\n<F9>\n<F9>\n2<F9>\n<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_EQ(config_line_summary(company), (std::vector<std::string>{"0001SSVC1 1", "0002C 0", "0003C 0", "0004C 0",
                                                             "0005PA 2"}))
      << run.capture;
  const std::vector<opdtcon_rec> made = lines(company);
  ASSERT_EQ(made.size(), 5u);
  EXPECT_STREQ(made[0].long_desc, "Set-up on site");
  EXPECT_STREQ(made[3].long_desc, "Third text");
  EXPECT_STREQ(made[4].short_desc, "Part A");
}

// Line 1 held by another user: accepting it changed, and deleting it, show
// that the row cannot be written; the line stays as it was.
TEST(ConfigurationLines, AHeldLineIsNeitherRewrittenNorDeleted) {
  const fixture::RunCompany company(std::string(company_rows) + existing_rows, "config_held_line");
  char key[121] = "OLD                 0001";
  opdtcon_rec held{};
  ASSERT_EQ(FileRead(opdtcon_file, 2, "D", 1, key, 1, &held, 0), 1);
  const fixture::ProgramRun run = fixture::run_suite(company.path(), "op:configuration_maint",
                                                     "OLD<F9>\n<F9>\n"
                                                     "<F9>\n<CLEAR>9<F9>\n<ENTER>\n"
                                                     "<F5>\n<F9>\n<ENTER>\n<F1>\n<F1>\n");
  FileUnlock(opdtcon_file, 2);
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::size_t first = run.capture.find("cannot be written");
  ASSERT_NE(first, std::string::npos) << run.capture;
  EXPECT_NE(run.capture.find("cannot be written", run.capture.find("--- wait", first)), std::string::npos)
      << run.capture;
  EXPECT_EQ(config_line_summary(company), (std::vector<std::string>{"0001PA 4", "0003C 0"})) << run.capture;
}
