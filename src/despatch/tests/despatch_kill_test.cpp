// Despatch confirmation killed at every statement that changes a table,
// then run again: each order is despatched exactly once - its lines, the
// stock issued (equal to what the lines despatched), one history row per
// issue, one back order under one number - and no row lock is left
// behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/despatch/tests/despatch_confirmation_company.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/stock/rows/stkhst_table.h"
#include "src/stock/rows/stock_table.h"
#include "tools/kill_points.h"
#include "tools/other_process.h"
#include "tools/program_run.h"
#include "tools/temp_dir.h"
#include "tools/test_company.h"
#include "tools/test_rows.h"

namespace {

constexpr const char* run_date = "CYCLOR_NOW='2025-03-14 10:00:00'";

std::string stock_row(const char* product) {
  return std::string("row\n  0 \"01\"\n  2 \"") + product + "\"\n  602 \"N\"\n  618 20.0\n  626 10.0\n";
}

// A product line of the order; the value is the ordered quantity at 10.
std::string product_line(const char* order, int number, const char* product, double ordered, double allocated) {
  char key[16];
  std::snprintf(key, sizeof key, "%-10.10s%4d", order, number);
  const std::string o = std::to_string(ordered), a = std::to_string(allocated);
  return std::string("row\n  0 \"") + key + "\"\n  16 \"P\"\n  18 \"01\"\n  22 \"" + product + "\"\n  202 " + o +
         "\n  210 " + a + "\n  234 10.0\n  250 " + std::to_string(10 * ordered) + "\n  507 " + o + "\n  515 " + a +
         "\n  539 10.0\n";
}

std::string service_line(const char* order, int number) {
  char key[16];
  std::snprintf(key, sizeof key, "%-10.10s%4d", order, number);
  return std::string("row\n  0 \"") + key +
         "\"\n  16 \"S\"\n  22 \"SV1\"\n  202 1.0\n  210 1.0\n  234 30.0\n  250 30.0\n  507 1.0\n  515 1.0\n"
         "  539 30.0\n";
}

std::string order_header(const char* order) {
  return std::string("row\n  0 \"") + order + "\"\n  22 \"C1\"\n  32 \"Acme Ltd\"\n  338 \"6\"\n  747 \"N\"\n";
}

// Order 101 awaiting despatch: three product lines (the last allocated 2 of
// 3) and a service line; its remainder becomes a back order numbered from
// the order series.
std::string named_order_rows() {
  return "system OPBACKDESP \"YES\"\nsystem OPLASTORD \"0000000500\"\nsystem OPINDEMAND \"NOUPDATE\"\n"
         "table ophead.m\n" +
         order_header("0000000101") + "table slcust.m\nrow\n  0 \"C1\"\n  423 100.0\ntable stock.m\n" +
         stock_row("P1") + stock_row("P2") + stock_row("P3") + "table opdet.m\n" +
         product_line("0000000101", 1, "P1", 5, 5) + product_line("0000000101", 2, "P2", 4, 4) +
         service_line("0000000101", 3) + product_line("0000000101", 4, "P3", 3, 2);
}

// Orders 201 and 202 awaiting despatch, each of two product lines allocated
// in full.
std::string bulk_rows() {
  return "table ophead.m\n" + order_header("0000000201") + order_header("0000000202") +
         "table slcust.m\nrow\n  0 \"C1\"\ntable stock.m\n" + stock_row("P1") + stock_row("P2") +
         "table opdet.m\n" + product_line("0000000201", 1, "P1", 3, 3) + product_line("0000000201", 2, "P2", 2, 2) +
         product_line("0000000202", 1, "P1", 4, 4) + product_line("0000000202", 2, "P2", 1, 1);
}

// A company of its own for each run: a copy of the prepared one.
using CompanyCopy = fixture::KeptCompany;

fixture::ProgramRun despatch_kill_run_despatch(const std::string& company, const std::string& argument, const std::string& keys,
                                 const std::string& environment) {
  return fixture::run_suite(company, "op:despatch_confirm '" + argument + "'", keys,
                            environment + " " + run_date + " CYCLOR_RESOURCES='" + std::string(CYCLOR_SOURCE_DIR) +
                                "/resources'");
}

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// What a despatch leaves in the company, as text: the orders and their
// lines, the stock rows, the stock history's quantities by stock row, the
// customer's order balance and the order series.
std::string despatched_state(const CompanyCopy& company) {
  std::ostringstream text;
  for (const ophead_rec& h : fixture::rows_of<ophead_rec>(company.file("op/ophead.m")))
    text << "order " << field_text(h.order_no, 10) << " status " << field_text(h.status, 1) << " despatched "
         << field_text(h.date_despatched, 8) << "\n";
  for (const opdet_rec& l : fixture::rows_of<opdet_rec>(company.file("op/opdet.m")))
    text << "line " << std::string(l.order_no, 14) << " " << field_text(l.order_line_status, 1) << " ordered "
         << number(l.qty_ordered) << " allocated " << number(l.qty_allocated) << " despatched "
         << number(l.qty_despatched) << " value " << number(l.value) << "\n";
  for (const stock_rec& s : fixture::rows_of<stock_rec>(company.file("st/stock.m")))
    text << "stock " << field_text(s.warehouse, 2) << field_text(s.product, 20) << " in stock "
         << number(s.qty_in_stock) << " allocated " << number(s.allocated_qty) << "\n";
  std::map<std::string, std::vector<std::string>> history;
  for (const stkhst_rec& h : fixture::rows_of<stkhst_rec>(company.file("st/stkhst.m")))
    history[field_text(h.stock_key, 22)].push_back(number(h.quantity));
  for (auto& [key, quantities] : history) {
    std::sort(quantities.begin(), quantities.end());
    text << "history " << key;
    for (const std::string& quantity : quantities) text << " " << quantity;
    text << "\n";
  }
  for (const slcust_rec& c : fixture::rows_of<slcust_rec>(company.file("sl/slcust.m")))
    text << "customer " << field_text(c.customer, 8) << " order balance " << number(c.order_balance) << "\n";
  sysdir_rec series{};
  if (fixture::read_row(company.file("sysdir.m"), "OPLASTORD", &series, sizeof series))
    text << "series " << field_text(series.value, sizeof series.value) << "\n";
  return text.str();
}

// The stock each product lost equals what its lines despatched and what its
// history rows took out, one row per line issued.
void expect_stock_in_step(const CompanyCopy& company) {
  std::map<std::string, double> despatched, taken;
  std::map<std::string, int> issued_lines, history_rows;
  for (const opdet_rec& l : fixture::rows_of<opdet_rec>(company.file("op/opdet.m"))) {
    if (l.line_type[0] != 'P' || l.qty_despatched == 0) continue;
    const std::string key = field_text(l.warehouse, 2) + field_text(l.product, 20);
    despatched[key] += l.qty_despatched;
    ++issued_lines[key];
  }
  for (const stkhst_rec& h : fixture::rows_of<stkhst_rec>(company.file("st/stkhst.m"))) {
    std::string key = field_text(h.stock_key, 22);
    key.erase(key.find_last_not_of(' ') + 1);
    taken[key] -= h.quantity;
    ++history_rows[key];
  }
  for (const stock_rec& s : fixture::rows_of<stock_rec>(company.file("st/stock.m"))) {
    const std::string key = field_text(s.warehouse, 2) + field_text(s.product, 20);
    EXPECT_DOUBLE_EQ(20.0 - s.qty_in_stock, despatched[key]) << key;
    EXPECT_DOUBLE_EQ(taken[key], despatched[key]) << key;
    EXPECT_EQ(history_rows[key], issued_lines[key]) << key;
  }
}

// Rows of the tables a despatch locks that another process still holds.
int rows_still_locked(const CompanyCopy& company) {
  return fixture::in_child([&] {
    const fixture::InCompany in(company.path());
    int held = 0;
    for (const char* table : {"op/ophead.m", "op/opdet.m", "st/stock.m", "sl/slcust.m", "sysdir.m"}) {
      const int handle = dbi_open(company.file(table).c_str(), 1, 0, 0);
      char key[128] = {};
      for (int st = dbi_read(handle, readmode::first, key, 1, lockflag::none, nullptr, 0); st >= 0;
           st = dbi_read(handle, readmode::next, key, 1, lockflag::none, nullptr, 0)) {
        const std::string found = key;
        if (dbi_read(handle, readmode::exact, found.c_str(), 1, lockflag::lock, nullptr, 0) == dbstatus::locked)
          ++held;
        dbi_unlock(handle, 0);
        std::snprintf(key, sizeof key, "%s", found.c_str());
      }
      dbi_close(handle, 0);
    }
    return std::min(held, 100);
  });
}

// The run undisturbed once, counting its steps; then killed at each step
// (before its statement) on a company of its own and run again, which must
// leave what the undisturbed run left. The keys of the second run follow
// what the killed one left. The company is prepared by a first run that
// despatches nothing: a company's first run fills its dictionary tables.
// A second run may find its order despatched whole by the killed one and
// refuse it (status 4, saying so): the rows then tell whether that was right.
bool ended_or_refused_despatched(const fixture::ProgramRun& run) {
  return run.status == 0 ||
         (run.status == 4 && run.capture.find("The order's status does not allow despatch") != std::string::npos);
}

void kill_everywhere(const std::string& rows, const std::string& argument, const std::string& keys,
                     const std::function<std::string(const CompanyCopy&)>& keys_again) {
  fixture::TestCompany prepared(std::string(library_directories) + despatch_fixture::despatch_company_text(rows),
                                "desp_kill_prepared");
  ASSERT_EQ(despatch_kill_run_despatch(prepared.path(), "N,0000000999,", "<ENTER>\n", "").status, 2);
  const CompanyCopy whole(prepared.path(), "desp_kill_whole");
  const std::string counts = whole.file("steps.txt");
  const fixture::ProgramRun undisturbed =
      despatch_kill_run_despatch(whole.path(), argument, keys, fixture::count_steps_into(counts));
  ASSERT_EQ(undisturbed.status, 0) << undisturbed.output << undisturbed.capture;
  const long steps = fixture::steps_counted(counts);
  ASSERT_GT(steps, 10);
  const std::string expected = despatched_state(whole);
  expect_stock_in_step(whole);
  for (long step = 1; step <= steps; ++step) {
    SCOPED_TRACE("killed before step " + std::to_string(step) + " of " + std::to_string(steps));
    const CompanyCopy company(prepared.path(), "desp_kill");
    const fixture::ProgramRun killed = despatch_kill_run_despatch(company.path(), argument, keys, fixture::kill_at_step(step));
    ASSERT_EQ(killed.status, 137) << killed.output;
    const fixture::ProgramRun again = despatch_kill_run_despatch(company.path(), argument, keys_again(company), "");
    ASSERT_TRUE(ended_or_refused_despatched(again)) << again.status << again.output << again.capture;
    EXPECT_EQ(despatched_state(company), expected);
    expect_stock_in_step(company);
    EXPECT_EQ(rows_still_locked(company), 0);
  }
}

TEST(DespatchKill, NamedOrderDespatchedOnceWhereverItIsKilled) {
  // A key for the back order's notice, or for the refusal of an order the
  // killed run had despatched already.
  kill_everywhere(named_order_rows(), "N,0000000101,", "<ENTER>\n",
                  [](const CompanyCopy&) { return std::string("<ENTER>\n"); });
}

// Each order of a bulk list is a document of its own: a kill leaves the
// orders before it despatched and the rest as they were, which a second
// list of those takes.
TEST(DespatchKill, BulkListOrderByOrderWhereverItIsKilled) {
  const auto list_of = [](const std::vector<std::string>& orders) {
    std::string keys;
    for (const std::string& order : orders) keys += order + "<F9>\n<F9>\n";
    return keys + (orders.empty() ? "<F1>\n" : "<F1>\n<F9>\n<F1>\n");
  };
  kill_everywhere(bulk_rows(), "B,,", list_of({"0000000201", "0000000202"}),
                  [&](const CompanyCopy& company) {
                    std::vector<std::string> still_open;
                    for (const char* order : {"0000000201", "0000000202"}) {
                      ophead_rec header{};
                      if (fixture::read_row(company.file("op/ophead.m"), order, &header, sizeof header) &&
                          header.status[0] == '6')
                        still_open.push_back(order);
                    }
                    return list_of(still_open);
                  });
}

}  // namespace
