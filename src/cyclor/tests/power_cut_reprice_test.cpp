// A power cut around any commit of "op:recreprice" - each line repriced is
// a commit of its own - leaves every line as it was or wholly repriced, the
// templates' headers untouched, every line the last screen counts repriced,
// and a run again reprices exactly the lines still at their old prices.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "platform/core/storage/dbi.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/cyclor/tests/program_runner.h"
#include "src/cyclor/tests/reprice_company.h"
#include "tools/kill_points.h"
#include "tools/power_cut.h"
#include "tools/pricing_fixture.h"
#include "tools/temp_dir.h"
#include "tools/test_rows.h"

namespace {

constexpr int kRepriceTemplates = 6;
constexpr std::size_t kRepriceCuts = 30;

// Each stored row of a table by its key (the first key's bytes), whole.
template <class Row>
std::map<std::string, std::string> reprice_rows_by_key(const std::string& table, std::size_t key_width) {
  std::map<std::string, std::string> rows;
  for (const Row& row : fixture::rows_of<Row>(table))
    rows[std::string(reinterpret_cast<const char*>(&row), key_width)] =
        std::string(reinterpret_cast<const char*>(&row), sizeof row);
  return rows;
}

// A count as the run's "updated" field shows it ("%6d").
std::string reprice_count_shown(int count) {
  char text[16];
  std::snprintf(text, sizeof text, "%6d", count);
  return text;
}

// Standard orders SO1 to SO6 of band A, each with a line of P1 (50, to be
// 60 from the general price), a comment and a line of P2 (50, to be 45 from
// C1's own price); SO9 has no band and is passed over.
void build_reprice_company(pricing_fixture::Company& company) {
  company.build();
  company.add_vat_code("S", 20);
  company.add_customer("C1", "");
  for (int n = 1; n <= kRepriceTemplates; ++n) {
    const std::string order = "SO" + std::to_string(n);
    reprice_company::add_template(company, order.c_str(), "A");
    company.add_line(reprice_company::product_line(order.c_str(), 1, "P1"));
    company.add_line(reprice_company::comment_line(order.c_str(), 2));
    company.add_line(reprice_company::product_line(order.c_str(), 3, "P2"));
  }
  reprice_company::add_template(company, "SO9", "");
  company.add_line(reprice_company::product_line("SO9", 1, "P1"));
  reprice_company::add_list_price(company, "A", "P1", "", 60);
  reprice_company::add_list_price(company, "A", "P2", "C1", 45);
}

TEST(PowerCutReprice, EachLineWholeAndRepricedOnceAfterACutAroundAnyCommit) {
  pricing_fixture::Company company("reprice_power_cut");
  build_reprice_company(company);
  const std::string lines_table = company.path_of("opdet"), headers_table = company.path_of("ophead");
  // A company's first run fills its dictionary tables.
  fixture::fill_data_dictionary(company.dir());
  std::ofstream(company.dir() + "/keys.txt") << "<F9>\n";
  const fixture::TempDir kept("reprice_power_cut_snapshot");
  const std::string snapshot = kept.file("company");
  fixture::keep_company(company.dir(), snapshot);
  const auto lines_before = reprice_rows_by_key<opdet_rec>(lines_table, 14);
  const auto headers_before = reprice_rows_by_key<ophead_rec>(headers_table, 10);

  const fixture::PowerCutCommand command{
      CYCLOR_PROGRAM, {"-d", company.dir(), "-k", "keys.txt", "-c", "capture.txt", "op:recreprice"}, company.dir(), {}};
  const fixture::PowerCutRun uncut = fixture::run_uncut(command);
  ASSERT_EQ(uncut.status, 0) << uncut.output;
  const int repriced_lines = 2 * kRepriceTemplates;
  ASSERT_EQ(reprice_company::updated_field(fixture::read_file(company.dir() + "/capture.txt")),
            reprice_count_shown(repriced_lines));
  const auto lines_after = reprice_rows_by_key<opdet_rec>(lines_table, 14);
  ASSERT_EQ(lines_after.size(), lines_before.size());

  int cuts_among_lines = 0;
  for (const long at : fixture::cuts_around_commits(uncut, kRepriceCuts)) {
    SCOPED_TRACE("cut after write or sync " + std::to_string(at) + " of " + std::to_string(uncut.operations));
    fixture::restore_company(company.dir(), snapshot);
    const fixture::PowerCutRun cut = fixture::run_with_power_cut(command, {at, static_cast<unsigned long long>(at)});
    ASSERT_TRUE(cut.cut) << cut.output;
    EXPECT_EQ(fixture::database_check(company.dir() + "/company.db"), "ok");
    int repriced = 0;
    for (const auto& [key, row] : reprice_rows_by_key<opdet_rec>(lines_table, 14)) {
      const bool as_before = lines_before.at(key) == row, as_after = lines_after.at(key) == row;
      EXPECT_TRUE(as_before || as_after) << "line " << key << " neither as it was nor repriced";
      repriced += !as_before && as_after;
    }
    EXPECT_EQ(reprice_rows_by_key<ophead_rec>(headers_table, 10), headers_before);
    const std::string counted = reprice_company::updated_field(fixture::read_file(company.dir() + "/capture.txt"));
    if (!counted.empty()) {
      EXPECT_EQ(repriced, std::stoi(counted)) << "lines counted, not repriced";
    }
    cuts_among_lines += repriced > 0 && repriced < repriced_lines;

    fixture::close_tables();
    const ProgramRun again = run_cyclor(company.dir(), "op:recreprice", "<F9>\n");
    ASSERT_EQ(again.status, 0) << again.capture;
    EXPECT_EQ(reprice_company::updated_field(again.capture), reprice_count_shown(repriced_lines - repriced));
    EXPECT_EQ(reprice_rows_by_key<opdet_rec>(lines_table, 14), lines_after);
  }
  EXPECT_GT(cuts_among_lines, 0);
}

}  // namespace
