// Reading and closing original orders.
#include "src/orderlines/original_orders/original_order_close.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/run.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/audit/header_audit.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/file_open.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/original_orders/original_order_numbers.h"
#include "src/datafile/access/row_wait.h"
#include "src/cyclor/oi/upper_calls.h"

namespace {

constexpr int kOriginalCloseOrderNumber = 10;
constexpr int kHeaderInstance = 2;
constexpr int kOriginalOrderCloseLineInstance = 1;
constexpr char kReleased = 'R';

// 1 when the order has a line that passes the test, 0 when it has none, -1
// when the lines could not be read.
template <class Test>
int order_line_search(const char* order, Test test) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", order);
  opdet_rec line{};
  for (int found = FileReadFrom(opdet_file, kOriginalOrderCloseLineInstance, 1, key, &line); found && opdet_of_order(line, order);
       found = FileRead(opdet_file, kOriginalOrderCloseLineInstance, "N", 1, key, 0, &line, 0))
    if (test(line)) return 1;
  const int status = *Geterrcode();
  return status >= dbstatus::ok || status == dbstatus::missing || status == dbstatus::end_of_file ? 0 : -1;
}

// Whether the header's order closes with "R" rather than "8" (type byte "T").
bool closes_released(const ophead_rec& header) { return header.blank_366[0] == 'T'; }

// A part order that keeps its original order open: not yet invoiced, or, for
// orders of type "T", not yet released.
bool part_still_open(const ophead_rec& part) {
  if (closes_released(part) && part.status[0] != kReleased) return true;
  return part.status[0] < ophead_status::invoiced;
}

// 1 when every part order of the base (the rows whose original order it is)
// is invoiced, 0 when one is still open or the rows could not be read. The
// rows are walked by their original line (key 2), which keeps the base's
// rows together: by line key, an order numbered like the base followed by a
// character that sorts before "/" ("ORD1-X") would lie between the base's
// own lines and its parts.
int parts_all_invoiced(int links, const std::string& base) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", base.c_str());
  oporigx_rec row{};
  std::set<std::string> examined;
  int found = origx_read(origx_type::exact_by, 2, links, key, &row) == -1 ||
              origx_read(origx_type::next_by, 2, links, key, &row) == -1;
  for (; found && std::strncmp(row.original_line, base.c_str(), kOriginalCloseOrderNumber) == 0;
       found = origx_read(origx_type::next_by, 2, links, key, &row) == -1) {
    const std::string part(row.line_key, kOriginalCloseOrderNumber);
    if (part == base || examined.count(part) || std::strcmp(row.line_key, row.original_line) == 0) continue;
    examined.insert(part);
    char part_key[121];
    std::snprintf(part_key, sizeof part_key, "%s", part.c_str());
    ophead_rec header{};
    if (!FileRead(ophead_file, kHeaderInstance, "D", 1, part_key, lockflag::none, &header, 0)) return 0;
    if (part_still_open(header)) return 0;
  }
  const int status = *Geterrcode();
  return status >= dbstatus::ok || status == dbstatus::missing || status == dbstatus::end_of_file ? 1 : 0;
}

// A close that could not be decided or written: the open transaction (the
// deletion that asked for it) is marked failed with the reason; 1, the
// status code kept.
int close_failed(const char* what, const char* order) {
  const int status = *Geterrcode();
  const std::string why = std::string(what) + trimmed_right(order) + " could not be read or written";
  dbi_failx(why.c_str());
  *Geterrcode() = status;
  return 1;
}

}  // namespace

int orig_order_header_read(int ophead_handle, const char* number, ophead_rec* header, int lock) {
  char order[kOriginalCloseOrderNumber + 1];
  std::snprintf(order, sizeof order, "%-10.10s", number);
  const RowWait held{"oo_locked", trimmed_right(order), std::string("order header ") + order, true};
  const int status = read_while_held(held, [&] {
    char key[121];
    std::snprintf(key, sizeof key, "%s", order);
    (void)HandleFileRead(ophead_file, ophead_handle, "D", 1, key, lock ? lockflag::lock : lockflag::none, header,
                         0);  // the status code tells
    return *Geterrcode();
  });
  if (status >= dbstatus::ok) return -1;
  if (status == dbstatus::locked) return 0;  // the wait gave up: the open transaction is failed
  if (status == dbstatus::missing) aborterr(fmsg("oo_gone", order, 0));
  aborterr(fmsg("oo_header_unreadable", order, dbi_error_text(), 0));
}

int orig_order_close(int ophead_handle, int oporigx_handle, const char* number) {
  char order[kOriginalCloseOrderNumber + 1];
  std::snprintf(order, sizeof order, "%-10.10s", number);
  const int lines = origx_order_has_lines(oporigx_handle, order);
  if (lines == 1) return 0;
  if (lines < 0) return close_failed("the cross references of order ", order);
  char key[121];
  std::snprintf(key, sizeof key, "%s", order);
  ophead_rec header{};
  if (!HandleFileRead(ophead_file, ophead_handle, "D", 1, key, lockflag::lock, &header, 0)) {
    // An order already gone has nothing to close.
    return *Geterrcode() == dbstatus::missing ? 0 : close_failed("the header of order ", order);
  }
  AuditHeaderBefore(0, audit_kind_header, &header);
  header.status[0] = ophead_status::deleted;
  if (!HandleFileRewrite(ophead_file, ophead_handle, &header)) return close_failed("the header of order ", order);
  AuditHeaderAmend(0, audit_kind_header, &header);
  return -1;
}

int close_order_without_lines(const char* number) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", number);
  const std::string order(key);
  ophead_rec header{};
  const RowWait held{"oo_locked", trimmed_right(order), "order header " + order, true};
  const int status = read_while_held(held, [&] {
    std::snprintf(key, sizeof key, "%s", order.c_str());
    (void)FileRead(ophead_file, kHeaderInstance, "D", 1, key, lockflag::lock, &header, 0);  // the status code tells
    return *Geterrcode();
  });
  if (status == dbstatus::missing) aborterr(fmsg("oo_desp_gone", order.c_str(), 0));
  if (status < dbstatus::ok) return close_failed("the header of order ", order.c_str());
  int closed = 0;
  const int lines = order_line_search(order.c_str(), [](const opdet_rec&) { return true; });
  if (lines < 0) {
    closed = close_failed("the lines of order ", order.c_str());
  } else if (lines == 0) {
    header.status[0] = ophead_status::deleted;
    if (FileRewrite(ophead_file, kHeaderInstance, &header)) {
      AuditHeaderCreate(audit_kind_header, &header);
      closed = -1;
    } else {
      closed = close_failed("the header of order ", order.c_str());
    }
  }
  FileUnlock(ophead_file, kHeaderInstance);
  return closed;
}

int orig_order_close_after_invoice(const char* number) {
  if (!origx_in_use()) return 0;
  char base_number[121];
  std::snprintf(base_number, sizeof base_number, "%s", number);
  order_base_number(base_number);
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", base_number);
  const std::string base(key);
  if (!parts_all_invoiced(FileHandle(oporigx_file, kHeaderInstance), base)) return 0;
  if (order_line_search(base.c_str(), [](const opdet_rec& line) { return !opdet_comment(line); }) != 0) return 0;
  ophead_rec header{};
  const RowWait held{"oo_locked", trimmed_right(base), "order header " + base, true};
  const int status = read_while_held(held, [&] {
    std::snprintf(key, sizeof key, "%s", base.c_str());
    (void)FileRead(ophead_file, kHeaderInstance, "D", 1, key, lockflag::lock, &header, 0);  // the status code tells
    return *Geterrcode();
  });
  if (status < dbstatus::ok) return 0;
  AuditHeaderBefore(0, audit_kind_header, &header);
  header.status[0] = closes_released(header) ? kReleased : ophead_status::invoiced;
  std::snprintf(header.date_despatched, sizeof header.date_despatched, "%.8s", Getsysdate());
  std::snprintf(header.invoice_date, sizeof header.invoice_date, "%.8s", Getsysdate());
  int closed = 0;
  if (FileRewrite(ophead_file, kHeaderInstance, &header)) {
    AuditHeaderAmend(0, audit_kind_header, &header);
    closed = -1;
  }
  FileUnlock(ophead_file, kHeaderInstance);
  return closed;
}

namespace {
// Provided to the order-input library: the read of an original order's header.
[[maybe_unused]] const bool orig_order_header_read_provided_to_oi =
    oi_upper_calls().orig_order_header_read.provide(orig_order_header_read);
}  // namespace
