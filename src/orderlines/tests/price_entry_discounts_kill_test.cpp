// Order entry killed at each table change of a new line priced with scheme
// discounts: the line's discounts are on file exactly when the line is.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/run/run.h"
#include "src/charges/repository/charge_repository.h"
#include "src/charges/tests/scheme_company.h"
#include "src/discounts/tests/discount_order.h"
#include "src/orderentry/tests/order_entry_company.h"
#include "tools/kill_points.h"
#include "tools/temp_dir.h"

using namespace order_entry_company;

namespace {


// C1 buying P1 at 10 from list L, with scheme S1: 10 % of the ordered
// quantity times the list price of lines of warehouse 01.
std::string scheme_order_company() {
  const std::string company = priced_company_text(
      "table cevatmat.m\nrow\n  0 \"          \"\n  10 \"          \"\n  52 \"V20\"\n"
      "system OPSUPPVAT \"NO\"\nsystem PL_INSTAL \"NO\"\nsystem CEMINUNIT \"0\"\n");
  scheme_company::Tables tables = scheme_company::order_tables({});
  scheme_company::add_scheme(tables, {});
  for (const char* empty : {"cgrepos.m", "opdeth.m", "opheadsc.m", "cerate.m"}) tables[empty];
  for (auto table = tables.begin(); table != tables.end();)
    table = company.find("table " + table->first + "\n") != std::string::npos ? tables.erase(table) : std::next(table);
  return company + scheme_company::fixture_text(tables);
}

// A new order of C1 with one line of 2 of P1 typed up to its price entry;
// then accepted at its price (where its discount of 2.00 is worked out) and
// value, the order's discount window and the completion following.
const std::string typed_keys = header_keys + "01\nP1<F9>\n2\n2<F9>\n";
const std::string order_keys = typed_keys + "<F9>\n<F9>\n<F1>\n" + "<F9>\n<F9>\n<F1>\n";

// The first order's line and its discounts: both there or neither. True
// when both are.
bool line_with_its_discounts(const fixture::RunCompany& company, const std::string& when) {
  SCOPED_TRACE(when);
  const std::vector<opdet_rec> lines = stored_lines("000043");
  std::vector<cgrepos_rec> rows;
  for (const cgrepos_rec& row : discount_order::stored_rows(company.path()))
    if (std::string(row.repos_key1, 24) == "YDISCOPORD000043       1") rows.push_back(row);
  EXPECT_EQ(rows.size(), lines.size()) << lines.size() << " lines";
  if (lines.size() != 1 || rows.size() != 1) return false;
  EXPECT_NEAR(lines[0].net_price, 9, 1e-9);
  EXPECT_NEAR(rows[0].trancurrval, 2, 1e-9);
  return true;
}

}  // namespace

// Killed before each table change from the price entry's F9 on, the order
// keeps no line and none of its discounts, or both.
TEST(LineEntryDiscountsKilled, KillAtEveryTableChangeLeavesTheLineAndItsDiscountsTogether) {
  const fixture::RunCompany company(scheme_order_company(), "line-discounts-kill", {"DA0514"});
  FileCloseAll();
  const fixture::KeptCompany snapshot(company.path(), "line-discounts-kill-snapshot");

  // The table changes made before the price is accepted, and in all.
  const fixture::TempDir count_dir("line-discounts-kill-count");
  const auto count = [&](const std::string& keys, const std::string& file) {
    fixture::restore_company(company, snapshot);
    const fixture::ProgramRun run = fixture::run_suite(company.path(), "op:order_entry \"\"", keys,
                                                       std::string(now) + " " + fixture::count_steps_into(file));
    return std::make_pair(run, fixture::steps_counted(file));
  };
  const auto [typed, before] = count(typed_keys, count_dir.file("typed.txt"));
  EXPECT_EQ(typed.status, exit_status::script_ended) << typed.output << typed.capture;
  const auto [whole, steps] = count(order_keys, count_dir.file("whole.txt"));
  ASSERT_EQ(whole.status, 0) << whole.output << whole.capture;
  FileCloseAll();
  ASSERT_TRUE(line_with_its_discounts(company, "undisturbed")) << whole.capture;
  ASSERT_GT(before, 0);
  ASSERT_GT(steps, before);

  int whole_line = 0;
  for (long step = before + 1; step <= steps; ++step) {
    fixture::restore_company(company, snapshot);
    const fixture::ProgramRun killed = fixture::run_suite(company.path(), "op:order_entry \"\"", order_keys,
                                                          std::string(now) + " " + fixture::kill_at_step(step));
    EXPECT_TRUE(fixture::was_killed(killed)) << "step " << step << " of " << steps << "\n" << killed.output;
    FileCloseAll();
    if (line_with_its_discounts(company, "killed at step " + std::to_string(step))) ++whole_line;
  }
  // The early kills leave no line, the later ones the line with its
  // discounts: both are met.
  EXPECT_GT(whole_line, 0);
  EXPECT_LT(whole_line, steps - before);
}
