// For the tests that stop despatch confirmation part way (a kill, a power
// cut): the orders they despatch, the run, and what a despatch leaves in the
// company read back as text, so that a stopped run and a run again can be
// held against one undisturbed run.
#pragma once

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/run/sysrec.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/stock/rows/stkhst_table.h"
#include "src/stock/rows/stock_table.h"
#include "tools/other_process.h"
#include "tools/program_run.h"
#include "tools/test_rows.h"

namespace despatch_documents {

inline constexpr const char* run_date = "2025-03-14 10:00:00";

inline std::string stock_row(const char* product) {
  return std::string("row\n  0 \"01\"\n  2 \"") + product + "\"\n  602 \"N\"\n  618 20.0\n  626 10.0\n";
}

// A product line of the order; the value is the ordered quantity at 10.
inline std::string product_line(const char* order, int number, const char* product, double ordered, double allocated) {
  char key[16];
  std::snprintf(key, sizeof key, "%-10.10s%4d", order, number);
  const std::string o = std::to_string(ordered), a = std::to_string(allocated);
  return std::string("row\n  0 \"") + key + "\"\n  16 \"P\"\n  18 \"01\"\n  22 \"" + product + "\"\n  202 " + o +
         "\n  210 " + a + "\n  234 10.0\n  250 " + std::to_string(10 * ordered) + "\n  507 " + o + "\n  515 " + a +
         "\n  539 10.0\n";
}

inline std::string service_line(const char* order, int number) {
  char key[16];
  std::snprintf(key, sizeof key, "%-10.10s%4d", order, number);
  return std::string("row\n  0 \"") + key +
         "\"\n  16 \"S\"\n  22 \"SV1\"\n  202 1.0\n  210 1.0\n  234 30.0\n  250 30.0\n  507 1.0\n  515 1.0\n"
         "  539 30.0\n";
}

inline std::string order_header(const char* order) {
  return std::string("row\n  0 \"") + order + "\"\n  22 \"C1\"\n  32 \"Acme Ltd\"\n  338 \"6\"\n  747 \"N\"\n";
}

// Order 101 awaiting despatch: three product lines (the last allocated 2 of
// 3) and a service line; its remainder becomes a back order numbered from
// the order series.
inline std::string named_order_rows() {
  return "system OPBACKDESP \"YES\"\nsystem OPLASTORD \"0000000500\"\nsystem OPINDEMAND \"NOUPDATE\"\n"
         "table ophead.m\n" +
         order_header("0000000101") + "table slcust.m\nrow\n  0 \"C1\"\n  423 100.0\ntable stock.m\n" +
         stock_row("P1") + stock_row("P2") + stock_row("P3") + "table opdet.m\n" +
         product_line("0000000101", 1, "P1", 5, 5) + product_line("0000000101", 2, "P2", 4, 4) +
         service_line("0000000101", 3) + product_line("0000000101", 4, "P3", 3, 2);
}

// Orders 201 and 202 awaiting despatch, each of two product lines allocated
// in full.
inline std::string bulk_rows() {
  return "table ophead.m\n" + order_header("0000000201") + order_header("0000000202") +
         "table slcust.m\nrow\n  0 \"C1\"\ntable stock.m\n" + stock_row("P1") + stock_row("P2") + "table opdet.m\n" +
         product_line("0000000201", 1, "P1", 3, 3) + product_line("0000000201", 2, "P2", 2, 2) +
         product_line("0000000202", 1, "P1", 4, 4) + product_line("0000000202", 2, "P2", 1, 1);
}

// The keys of a bulk despatch of the orders listed (each entered and
// accepted, then the list despatched), or of one that lists none.
inline std::string bulk_keys(const std::vector<std::string>& orders) {
  std::string keys;
  for (const std::string& order : orders) keys += order + "<F9>\n<F9>\n";
  return keys + (orders.empty() ? "<F1>\n" : "<F1>\n<F9>\n<F1>\n");
}

// The environment of a despatch run: its date and the resources.
inline std::string run_environment() {
  return std::string("CYCLOR_NOW='") + run_date + "' CYCLOR_RESOURCES='" + CYCLOR_SOURCE_DIR + "/resources'";
}

inline fixture::ProgramRun run_despatch(const std::string& company, const std::string& argument,
                                        const std::string& keys, const std::string& environment = "") {
  return fixture::run_suite(company, "op:despatch_confirm '" + argument + "'", keys,
                            environment + " " + run_environment());
}

// A second run may find its order despatched whole by the stopped one and
// refuse it (status 4, saying so): the rows then tell whether that was right.
inline bool ended_or_refused_despatched(const fixture::ProgramRun& run) {
  return run.status == 0 ||
         (run.status == 4 && run.capture.find("The order's status does not allow despatch") != std::string::npos);
}

inline std::string amount(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

inline std::string header_text(const ophead_rec& h) {
  return "order " + field_text(h.order_no, 10) + " status " + field_text(h.status, 1) + " despatched " +
         field_text(h.date_despatched, 8) + "\n";
}

inline std::string line_text(const opdet_rec& l) {
  return "line " + std::string(l.order_no, 14) + " " + field_text(l.order_line_status, 1) + " ordered " +
         amount(l.qty_ordered) + " allocated " + amount(l.qty_allocated) + " despatched " + amount(l.qty_despatched) +
         " value " + amount(l.value) + "\n";
}

// One order as a despatch leaves it: its header and its lines.
inline std::string order_state(const std::string& company, const std::string& order) {
  std::string text;
  for (const ophead_rec& h : fixture::rows_of<ophead_rec>(company + "/op/ophead.m"))
    if (field_text(h.order_no, 10) == order) text += header_text(h);
  for (const opdet_rec& l : fixture::rows_of<opdet_rec>(company + "/op/opdet.m"))
    if (std::string(l.order_no, 10) == order) text += line_text(l);
  return text;
}

// What a despatch leaves in the company, as text: the orders and their
// lines, the stock rows, the stock history's quantities by stock row, the
// customer's order balance and the order series.
inline std::string despatched_state(const std::string& company) {
  std::ostringstream text;
  for (const ophead_rec& h : fixture::rows_of<ophead_rec>(company + "/op/ophead.m")) text << header_text(h);
  for (const opdet_rec& l : fixture::rows_of<opdet_rec>(company + "/op/opdet.m")) text << line_text(l);
  for (const stock_rec& s : fixture::rows_of<stock_rec>(company + "/st/stock.m"))
    text << "stock " << field_text(s.warehouse, 2) << field_text(s.product, 20) << " in stock "
         << amount(s.qty_in_stock) << " allocated " << amount(s.allocated_qty) << "\n";
  std::map<std::string, std::vector<std::string>> history;
  for (const stkhst_rec& h : fixture::rows_of<stkhst_rec>(company + "/st/stkhst.m"))
    history[field_text(h.stock_key, 22)].push_back(amount(h.quantity));
  for (auto& [key, quantities] : history) {
    std::sort(quantities.begin(), quantities.end());
    text << "history " << key;
    for (const std::string& quantity : quantities) text << " " << quantity;
    text << "\n";
  }
  for (const slcust_rec& c : fixture::rows_of<slcust_rec>(company + "/sl/slcust.m"))
    text << "customer " << field_text(c.customer, 8) << " order balance " << amount(c.order_balance) << "\n";
  sysdir_rec series{};
  if (fixture::read_row(company + "/sysdir.m", "OPLASTORD", &series, sizeof series))
    text << "series " << field_text(series.value, sizeof series.value) << "\n";
  return text.str();
}

// The stock each product lost (from what it had) equals what its lines
// despatched and what its history rows took out, one row per line issued.
inline void expect_stock_in_step(const std::string& company, double in_stock_before = 20) {
  std::map<std::string, double> despatched, taken;
  std::map<std::string, int> issued_lines, history_rows;
  for (const opdet_rec& l : fixture::rows_of<opdet_rec>(company + "/op/opdet.m")) {
    if (l.line_type[0] != 'P' || l.qty_despatched == 0) continue;
    const std::string key = field_text(l.warehouse, 2) + field_text(l.product, 20);
    despatched[key] += l.qty_despatched;
    ++issued_lines[key];
  }
  for (const stkhst_rec& h : fixture::rows_of<stkhst_rec>(company + "/st/stkhst.m")) {
    std::string key = field_text(h.stock_key, 22);
    key.erase(key.find_last_not_of(' ') + 1);
    taken[key] -= h.quantity;
    ++history_rows[key];
  }
  for (const stock_rec& s : fixture::rows_of<stock_rec>(company + "/st/stock.m")) {
    const std::string key = field_text(s.warehouse, 2) + field_text(s.product, 20);
    EXPECT_DOUBLE_EQ(in_stock_before - s.qty_in_stock, despatched[key]) << key;
    EXPECT_DOUBLE_EQ(taken[key], despatched[key]) << key;
    EXPECT_EQ(history_rows[key], issued_lines[key]) << key;
  }
}

// Rows of the tables a despatch locks that another process still holds.
inline int rows_still_locked(const std::string& company) {
  return fixture::in_child([&] {
    const fixture::InCompany in(company);
    int held = 0;
    for (const char* table : {"op/ophead.m", "op/opdet.m", "st/stock.m", "sl/slcust.m", "sysdir.m"}) {
      const int handle = dbi_open((company + "/" + table).c_str(), 1, 0, 0);
      char key[128] = {};
      for (int st = dbi_read(handle, readmode::first, key, 1, lockflag::none, nullptr, 0); st >= 0;
           st = dbi_read(handle, readmode::next, key, 1, lockflag::none, nullptr, 0)) {
        const std::string found = key;
        if (dbi_read(handle, readmode::exact, found.c_str(), 1, lockflag::lock, nullptr, 0) == dbstatus::locked) ++held;
        dbi_unlock(handle, 0);
        std::snprintf(key, sizeof key, "%s", found.c_str());
      }
      dbi_close(handle, 0);
    }
    return std::min(held, 100);
  });
}

}  // namespace despatch_documents
