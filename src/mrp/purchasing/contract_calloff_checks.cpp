// The checks of a call-off against a purchase contract.
#include "src/mrp/purchasing/contract_calloff_checks.h"

#include <cstdio>
#include <cstring>

#include "platform/core/values/dates.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/mrp/purchasing/purchase_tolerances.h"
#include "src/purchasing/po_line_table.h"

namespace {

// Decides whether a quantity may be called off from a purchase contract line, without changing any
// row. A test answers -1 when it passes and 0 when it refuses, with a message key left for the
// caller. The combined check tries the delivery window, then the limits for this quantity alone,
// then the total over the same order's lines, and stops at the first refusal. It does not test the
// status flags of contract and line, so a caller that needs them must run those two checks itself.
constexpr int calloff_check_instance = 1;
constexpr std::size_t calloff_order_width = 10;
constexpr std::size_t calloff_reference_width = 14;   // order and order line

// Answers 0 so that a test can return it directly and callers can read "!check" as refused. The
// message pointer must not be null.
int calloff_fails(std::string* message, const char* key) {
  *message = key;
  return 0;
}

bool calloff_flag_set(char flag) { return flag == 'Y'; }

int calloff_line_decimals(const poschedd_rec& line) {
  const char digit = line.qty_decimals[0];
  return digit >= '0' && digit <= '9' ? digit - '0' : 0;
}

}  // namespace

int contract_status_check(const posched_rec& header, const posched_xstruct& extension, std::string* message) {
  // The suspended flag is in the header row but the complete flag is in its extension, so both
  // must have been read.
  if (calloff_flag_set(header.suspended) || calloff_flag_set(extension.complete))
    return calloff_fails(message, "contract_status");
  return -1;
}

int contract_line_status_check(const poschedd_rec&, const poschedd_xstruct& extension, std::string* message) {
  if (calloff_flag_set(extension.suspended) || calloff_flag_set(extension.complete))
    return calloff_fails(message, "contract_line_status");
  return -1;
}

int calloff_qty_limit_check(const poschedd_rec& line, double quantity, std::string* message) {
  // A limit of zero or less means none. Reaching it exactly is allowed: with a limit of 100, 100
  // passes and 101 is refused.
  if (line.calloff_qty_limit > 0.0 && quantity > line.calloff_qty_limit) return calloff_fails(message, "contract_qty_act");
  return -1;
}

int contract_qty_check(const poschedd_rec& line, const poschedd_xstruct& extension, double quantity,
                       std::string* message) {
  char tolerance[tolerance_text_size];
  // Copied with a bounded width because the stored tolerance need not end in a terminator.
  std::snprintf(tolerance, sizeof tolerance, "%.*s", int(sizeof extension.calloff_tolerance), extension.calloff_tolerance);
  if (line.contract_qty > 0.0 &&
      tolerance_test(tolerance, line.contract_qty, line.qty_called_off + quantity, calloff_line_decimals(line)) > 0)
    return calloff_fails(message, "contract_qty");
  return -1;
}

int calloff_value_limit_check(const posched_rec& header, const poschedd_rec& line, double quantity,
                              std::string* message) {
  if (header.calloff_value_limit > 0.0 && quantity * line.price > header.calloff_value_limit)
    return calloff_fails(message, "contract_val_act");
  return -1;
}

int contract_value_check(const posched_rec& header, const poschedd_rec& line, double quantity, std::string* message) {
  // Adds this call-off to the value already called off: with a contract value of 1000, 900 called
  // off and a price of 5, 20 passes and 21 is refused.
  if (header.contract_value > 0.0 && quantity * line.price + header.value_called_off > header.contract_value)
    return calloff_fails(message, "contract_val");
  return -1;
}

// Applies the limits to what the order takes from this contract line for one delivery date. With a
// limit of 100, a line of 60 is refused when another line of the order, linked to the same
// contract line and due that day, has 50.
int po_calloff_limits_check(const posched_rec& header, const poschedd_rec& line, const char* order_reference,
                            const char* delivery_date, double quantity, std::string* message) {
  char reference[calloff_reference_width + 1];
  // Blank-padded to 14 characters so that the fixed-width comparisons below stay within the text;
  // a null reference becomes all blanks.
  std::snprintf(reference, sizeof reference, "%-14.14s", order_reference ? order_reference : "");
  const bool names_line = std::strspn(reference + calloff_order_width, " ") < calloff_reference_width - calloff_order_width;
  double total = quantity;
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s%4.4s", line.contract, line.line_no);
  char wanted[calloff_reference_width + 1];
  // The contract and line are kept apart from the key buffer handed to the reads, to tell when the
  // links of this contract line end.
  std::memcpy(wanted, key, sizeof wanted);
  poconpo_rec link{};
  for (bool found = file_row_or_stop(FileReadFrom(poconpo_file, calloff_check_instance, 1, key, &link), "poconpo.m");
       found && std::memcmp(&link, wanted, calloff_reference_width) == 0;
       found = file_row_or_stop(FileRead(poconpo_file, calloff_check_instance, "N", 1, key, 0, &link, 0), "poconpo.m")) {
    // Other lines of the same order count; a reference without a line
    // counts every line of its order.
    if (std::memcmp(link.order, reference, calloff_order_width) != 0) continue;
    // The line in hand is skipped because its quantity already starts the total and would
    // otherwise count twice.
    if (names_line && std::memcmp(link.order_line, reference + calloff_order_width, sizeof link.order_line) == 0) continue;
    char order_key[121];
    std::snprintf(order_key, sizeof order_key, "%.10s%.4s", link.order, link.order_line);
    podet_rec order_line{};
    // A link whose order line no longer exists adds nothing.
    if (!file_row_or_stop(FileRead(podet_file, calloff_check_instance, "D", 1, order_key, 0, &order_line, 0), "podet.m"))
      continue;
    char due[sizeof order_line.due_date + 1];
    std::snprintf(due, sizeof due, "%.*s", int(sizeof order_line.due_date), order_line.due_date);
    // Dates are compared as text, so an empty delivery date matches order lines without a due
    // date.
    if (std::strcmp(due, delivery_date ? delivery_date : "") == 0) total += order_line.qty_ordered;
  }
  // The limit check has set its own key by now; replacing it tells the caller that the order's
  // total was refused, not the single line.
  if (!calloff_qty_limit_check(line, total, message)) return calloff_fails(message, "contract_po_qty");
  if (!calloff_value_limit_check(header, line, total, message)) return calloff_fails(message, "contract_po_val");
  return -1;
}

int contract_calloff_check(const posched_rec& header, const poschedd_rec& line, const poschedd_xstruct& line_extension,
                           double quantity, long delivery_day, std::string* message, const char* order_reference) {
  // Both ends of the window are allowed days, and a zero end is open. A delivery day of 0 is
  // refused once a first day is set.
  if ((line_extension.first_day > 0 && delivery_day < line_extension.first_day) ||
      (line_extension.last_day > 0 && delivery_day > line_extension.last_day))
    return calloff_fails(message, "invalid_con_date");
  char delivery_date[16] = "";
  if (delivery_day != 0) datconv(delivery_date, delivery_day);
  // The single-line tests come before the one that reads tables, so their message wins when both
  // would refuse.
  if (!calloff_qty_limit_check(line, quantity, message)) return 0;
  if (!contract_qty_check(line, line_extension, quantity, message)) return 0;
  if (!calloff_value_limit_check(header, line, quantity, message)) return 0;
  if (!contract_value_check(header, line, quantity, message)) return 0;
  return po_calloff_limits_check(header, line, order_reference, delivery_date, quantity, message);
}
