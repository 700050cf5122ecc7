// The state of one subcontract order run shared by its steps: the settings
// read at the start, the work rows (one per selected operation) and the
// raising of one line.
#pragma once

#include <map>
#include <string>

// A selected operation: its key, what became of it and the order line
// raised for it.
struct sc_work_row {
  std::string subcontractor;  // 8 characters
  std::string operation;      // the operation key, 14 characters
  char delivery_code = ' ';
  std::string order_number;   // 10 characters, blank until raised
  std::string order_line;     // "%4d"
  char status = '0';          // sc_status
  char rate_operator = '/';   // how the order's rate converts its prices: "/" divides, else multiplies
  // What the operator is to be told of the raise ("rate_missing" with the
  // currency, "no_more_po_numbers"), once its transaction is over.
  std::string notice;
  std::string notice_detail;
};

namespace sc_status {
constexpr char selected = '0';   // still so after the raise: nothing could be written
constexpr char raised = '1';
constexpr char no_service = '2';  // its service row is missing
constexpr char no_service_code = '3';
}  // namespace sc_status

// The work rows in the order they are raised and listed: subcontractor,
// then operation key.
using sc_work_rows = std::map<std::string, sc_work_row>;

struct sc_order_settings {
  std::string pl_year, pl_type, pl_base, pl_period;
  bool round_rates = true;  // "EXCHROUND" is not "NO"
  int value_decimals = 2;   // "STVALDEC"
  bool attended = true;     // messages may wait for a key
};

// The settings of a run.
sc_order_settings sc_order_settings_read(bool attended);

// Raises the order line of the work row: after the previous row (null for
// the first) it joins that row's order when both have one subcontractor
// and the previous one's delivery code is "S". The row's status, order
// number and line are set. -1 when the line was written (committed, or in
// the caller's transaction), else 0.
int sc_po_line_raise(sc_work_row& row, const sc_work_row* previous, const sc_order_settings& settings);

// The lists of the lines raised and of the operations that failed, on a
// spool of class 2; attended, a pop-up shows while they print.
void sc_orders_print(const sc_work_rows& rows, bool attended);
