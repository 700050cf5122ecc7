// Order states around original orders.
#include "src/orderlines/original_orders/original_order_status.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/common/general_text.h"
#include "src/datafile/access/row_access.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/original_orders/original_order_numbers.h"
#include "src/orderlines/row_status.h"
#include "src/orderlines/upper_calls.h"

namespace {

constexpr int kOriginalStatusOrderNumber = 10;
// Instance of the order lines read here, apart from the program's positions.
constexpr int kOriginalOrderStatusLookupInstance = 3;

// Calls visit with each line of the order in key order until it answers
// false. False when the lines could not be read (the status code says why):
// a failed table is never an order without lines.
template <class Visit>
bool for_each_line(const char* order_number, Visit visit) {
  char order[kOriginalStatusOrderNumber + 1];
  std::snprintf(order, sizeof order, "%-10.10s", order_number);
  char key[121];
  std::snprintf(key, sizeof key, "%s", order);
  opdet_rec line{};
  // Placed before the order's first line (there is no line of the bare number).
  if (!FileRead(opdet_file, kOriginalOrderStatusLookupInstance, "D", 1, key, lockflag::none, &line, 0) &&
      !no_row_of(opdet_file, kOriginalOrderStatusLookupInstance))
    return false;
  while (FileRead(opdet_file, kOriginalOrderStatusLookupInstance, "N", 1, key, lockflag::none, &line, 0)) {
    if (std::strncmp(key, order, kOriginalStatusOrderNumber) != 0 || !visit(line)) return true;
  }
  return no_row_of(opdet_file, kOriginalOrderStatusLookupInstance);
}

// A walk of the order's lines that failed: the open transaction is marked
// failed, so that nothing is decided on it.
void lines_unreadable(const char* order_number) {
  const std::string why = "the lines of order " + trimmed_right(std::string(order_number, strnlen(order_number, 10))) +
                          " could not be read";
  dbi_failx(why.c_str());
}

void resolved(int oporigx_handle, const char* order_number, char* number) {
  std::snprintf(number, kOriginalStatusOrderNumber + 1, "%.10s", order_number);
  orig_order_resolve(oporigx_handle, number, 1);
}

}  // namespace

void status_after_despatch(const char* order_number, const char* order_type, char* status) {
  int lines = 0;
  bool fully_despatched = true;
  const bool read = for_each_line(order_number, [&](const opdet_rec& line) {
    if (line.line_type[0] == opdet_line_type::comment) return true;
    ++lines;
    if (amounts_differ(line.qty_allocated, line.qty_despatched)) {
      fully_despatched = false;
      return false;
    }
    return true;
  });
  if (!read) {
    lines_unreadable(order_number);  // the status stays as it was
  } else if (lines == 0) {
    *status = '9';
  } else if (fully_despatched && order_type && order_type[0] == 'T') {
    if (*status == '6') *status = 'D';
    if (*status == 'D') *status = 'R';
  } else if (fully_despatched) {
    *status = '7';
  }
}

int line_needs_back_order(int flag, int kind, double a, double b, double c) {
  if (flag) return kind == 1 && b > 0 && amounts_differ(a, b) ? -1 : 0;
  const double measure = kind == 1 ? b : (c > 0 ? 1 : 0);
  return amount_is_zero(measure) ? 0 : -1;
}

void count_back_ordered_lines(order_ctx* order) {
  int count = 0;
  if (!for_each_line(order->header->order_no, [&count](const opdet_rec& line) {
        if (line.qty_ordered > line.qty_allocated && amounts_differ(line.qty_ordered, line.qty_allocated)) ++count;
        return true;
      })) {
    lines_unreadable(order->header->order_no);
    return;
  }
  if (order->back_order_lines) *order->back_order_lines = count;
}

int orig_order_has_links(const char* order_number, int oporigx_handle) {
  char number[kOriginalStatusOrderNumber + 1];
  resolved(oporigx_handle, order_number, number);
  return origx_order_has_lines(oporigx_handle, number) == 1 ? -1 : 0;
}

int orig_order_has_allocation(const char* order_number, int oporigx_handle) {
  char number[kOriginalStatusOrderNumber + 1];
  resolved(oporigx_handle, order_number, number);
  bool allocated = false;
  if (!for_each_line(number, [&allocated](const opdet_rec& line) {
        allocated = line.qty_allocated > 0 && !amount_is_zero(line.qty_allocated);
        return !allocated;
      }))
    lines_unreadable(number);
  return allocated ? -1 : 0;
}

int orig_number_usable(int oporigx_handle, const char* order_number) {
  int status = dbstatus::ok, answer = -1;
  if (blank_text(order_number, kOriginalStatusOrderNumber)) {
    status = dbstatus::error;
    answer = 0;
  } else if (is_orig_order(oporigx_handle, order_number)) {
    status = dbstatus::ok;
    answer = -1;
  } else if (origx_order_has_lines(oporigx_handle, order_number) != 0) {  // rows of it, or unreadable
    status = dbstatus::error;
    answer = 0;
  }
  *Geterrcode() = status;
  return answer;
}

int order_has_open_orig_line(int oporigx_handle, const char* order_number) {
  bool open = false;
  if (!for_each_line(order_number, [&](const opdet_rec& line) {
        open = line.line_type[0] != 'C' &&
               orderlines_upper_calls().line_section_releasable(oporigx_handle, line, nullptr) == -1;
        return !open;
      }))
    lines_unreadable(order_number);
  return open ? -1 : 0;
}
