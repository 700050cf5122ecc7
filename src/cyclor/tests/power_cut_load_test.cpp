// A power cut anywhere in "op:opogen O" - the disk keeping only what was
// synced and any part of what was not - leaves every order whole or absent,
// with its standard order advanced exactly when the order stands; every
// order the load report names is there; and the next run makes each
// template's next period, each period exactly once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "tools/kill_points.h"
#include "tools/power_cut.h"
#include "tools/recurring_runs.h"

namespace {

namespace fs = std::filesystem;
using namespace recurring;

constexpr int kCutTemplates = 12;
constexpr long kCuts = 50;

std::string power_cut_describe(const Findings& found) {
  std::string text = std::to_string(found.orders) + " orders";
  for (std::size_t i = 0; i < found.faults.size() && i < 5; ++i) text += "; " + found.faults[i];
  return text;
}

// The order numbers the load reports of the company's spool name: the first
// word of each whole line (one the cut did not end half written) under an
// "Order ... Customer" heading.
std::set<std::string> reported_orders(const fixture::TestCompany& company) {
  std::set<std::string> orders;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(company.file("spool"), ignored)) {
    std::stringstream text;
    text << std::ifstream(entry.path()).rdbuf();
    const std::string report = text.str();
    bool heading = false;
    for (std::size_t at = 0, end; (end = report.find('\n', at)) != std::string::npos; at = end + 1) {
      const std::string line = report.substr(at, end - at);
      if (heading && !line.empty()) orders.insert(line.substr(0, line.find(' ')));
      heading = line.rfind("Order       Customer", 0) == 0;
    }
  }
  return orders;
}

std::set<std::string> stored_orders(const fixture::TestCompany& company) {
  std::set<std::string> orders;
  for (const ophead_rec& head : rows_of<ophead_rec>(company.file("op/ophead.m")))
    if (head.status[0] != 'S') orders.insert(trimmed_right(row_text(head.order_no)));
  return orders;
}

// The company as the snapshot holds it, nothing of it left open here.
void power_cut_restore(const fixture::TestCompany& company, const fs::path& snapshot) {
  dbi_close(-1, 0);
  for (const auto& entry : fs::directory_iterator(company.path())) fs::remove_all(entry.path());
  fs::copy(snapshot, company.path(), fs::copy_options::recursive);
}

TEST(PowerCutLoad, EveryOrderWholeOrAbsentAndEachPeriodOnceAfterACutAnywhere) {
  fixture::RecurringCompanyShape shape;
  shape.templates = kCutTemplates;
  fixture::TestCompany company(fixture::recurring_company(shape), "power_cut_load");
  const fixture::TempDir kept("power_cut_load_snapshot");
  const fs::path snapshot = fs::path(kept.path()) / "company";
  dbi_close(-1, 0);
  fs::copy(company.path(), snapshot, fs::copy_options::recursive);
  const std::string keys = company.file("generate.keys");
  std::ofstream(keys) << generate_keys;
  const fixture::PowerCutCommand command{CYCLOR_PROGRAM,
                                         {"-d", company.path(), "-k", keys, "op:opogen", "O"},
                                         company.path(),
                                         {std::string("CYCLOR_NOW=") + run_date}};
  const fixture::PowerCutRun whole = fixture::run_uncut(command);
  ASSERT_EQ(whole.status, 0) << whole.output;
  ASSERT_GT(whole.operations, kCuts);
  const Findings undisturbed = examine(company, lines_per_order(shape));
  ASSERT_TRUE(undisturbed.faults.empty()) << power_cut_describe(undisturbed);
  ASSERT_EQ(undisturbed.orders, kCutTemplates);

  int cut_with_orders = 0;
  for (const long at : fixture::spread_of_steps(1, static_cast<std::size_t>(whole.operations), kCuts)) {
    SCOPED_TRACE("cut after write or sync " + std::to_string(at) + " of " + std::to_string(whole.operations));
    power_cut_restore(company, snapshot);
    std::ofstream(keys) << generate_keys;
    const fixture::PowerCutRun cut = fixture::run_with_power_cut(command, {at, static_cast<unsigned long long>(at)});
    ASSERT_TRUE(cut.cut) << cut.output;
    const Findings after = examine(company, lines_per_order(shape));
    EXPECT_TRUE(after.faults.empty()) << power_cut_describe(after);
    const std::set<std::string> stored = stored_orders(company);
    for (const std::string& order : reported_orders(company)) EXPECT_TRUE(stored.count(order)) << order << " reported, lost";
    cut_with_orders += after.orders > 0;
    dbi_close(-1, 0);
    ASSERT_EQ(generate(company.path(), "again"), 0) << output_of(company.path(), "again");
    const Findings again = examine(company, lines_per_order(shape));
    EXPECT_TRUE(again.faults.empty()) << power_cut_describe(again);
    EXPECT_EQ(again.orders, after.orders + kCutTemplates);  // each template's next period
    EXPECT_EQ(rows_still_locked(company), 0);
  }
  // The cuts fall before, among and after the orders.
  EXPECT_GT(cut_with_orders, 0);
}

}  // namespace
