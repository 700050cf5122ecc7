// Orders for the picking tests as fixture text, and a run set up on them
// with a list being made.
#pragma once

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/output/sysopen.h"
#include "src/despatch/picking/op_pick_list.h"
#include "src/despatch/picking/pick_run.h"
#include "src/despatch/tests/picking_run_company.h"
#include "tools/test_rows.h"

namespace picking_fixture {

// An order header: number, status, hold flag and pick-list number.
inline std::string header_text(const char* order, const char* status, const char* hold = "", const char* list = "",
                               const char* customer = "C1") {
  std::string text = std::string("row\n  0 \"") + order + "\"\n  22 \"" + customer + "\"\n  338 \"" + status + "\"\n";
  if (*hold) text += std::string("  340 \"") + hold + "\"\n";
  if (*list) text += std::string("  436 \"") + list + "\"\n";
  return text;
}

// An order line: number, type, warehouse, product, bin and allocated
// quantity (ordered the same), unit "EA", factor 1.
inline std::string line_text(const char* order, int line, const char* type, const char* warehouse, const char* product,
                             const char* bin, double allocated) {
  char text[400];
  std::snprintf(text, sizeof text,
                "row\n  order_no \"%s\"\n  lineno \"%4d\"\n  16 \"%s\"\n  18 \"%s\"\n  22 \"%s\"\n  66 \"EA\"\n"
                "  80 \"%s\"\n  202 %.1f\n  210 %.1f\n  467 1.0\n  441 \"*\"\n  515 %.1f\n",
                order, line, type, warehouse, product, bin, allocated, allocated, allocated);
  return text;
}

// Five orders: 0000100 awaits despatch with lines P1 (bin B1, 6) and P2
// (bin B2, 4); 0000110 is held, 0000120 a back order (P3, bin B3, 2),
// 0000130 on list 000007, 0000140 not yet awaiting despatch.
inline std::string orders_f() {
  return "table ophead.m\n" + header_text("0000100", "5") + header_text("0000110", "5", "H") +
         header_text("0000120", "4") + header_text("0000130", "5", "", "000007") + header_text("0000140", "3") +
         "table opdet.m\n" + line_text("0000100", 1, "P", "W1", "P1", "B1", 6) +
         line_text("0000100", 2, "P", "W1", "P2", "B2", 4) + line_text("0000120", 1, "P", "W1", "P3", "B3", 2);
}

// The run of an interactive program set up on the company, making list
// 000042 from row 0 without batches or warehouse separation.
inline void start_list(pick_run& run, char mode = 'r') {
  pick_run_start(run, nullptr, nullptr, pick_caller_handles{});
  run.list_no = "000042";
  run.next_seq = 0;
  run.row_count = 0;
  run.show_batches = 'n';
  run.separate_wh_flag = 0;
  run.all_or_selected = mode;
}

inline void choose_order(pick_run& run, const char* order) {
  std::snprintf(run.header_row.order_no, sizeof run.header_row.order_no, "%-10.10s", order);
}

inline std::vector<oppick_rec> pick_rows(const PickingRunCompany& company) {
  return fixture::rows_of<oppick_rec>(company.file("op/oppick.m"));
}

// The pick-list number a header names.
inline std::string list_of(const ophead_rec& header) {
  return std::string(header.picking_status, strnlen(header.picking_status, 7));
}

inline std::vector<ophead_rec> headers(const PickingRunCompany& company) {
  return fixture::rows_of<ophead_rec>(company.file("op/ophead.m"));
}

// The system log's text so far.
inline std::string system_log() {
  std::stringstream text;
  text << std::ifstream(system_log_path()).rdbuf();
  return text.str();
}

}  // namespace picking_fixture
