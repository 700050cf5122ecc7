// A purchase line's due date moved: the line, the back-to-back link of the
// sales line it serves and, when asked, a mark on the sales order's header.
#include "src/release/order_links.h"

#include <cstdio>
#include <string>

#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/audit/header_audit.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/row_access.h"
#include "src/purchasing/po_header_table.h"
#include "src/purchasing/po_line_table.h"
#include "src/release/b2b/locked_read.h"

namespace {

// Carries a new due date from a purchase line to the link of its sales line, then to the sales
// order header. The caller's flags switch the first and last steps; the link is always updated. A
// failed step ends the work with 0, and steps already done are not taken back here, so 0 does not
// mean that nothing changed.
constexpr int instance = 2;  // the update instance

// Puts the date into the purchase line's due date: 0 when its order or the
// line is missing (a message) or unreadable.
int move_po_line_date(const char* purchase_line, const char* date) {
  char order[11], line_key[15];
  // The first 10 of the key's 14 characters are the order number: "000123    0001" belongs to
  // order "000123    ".
  std::snprintf(order, sizeof order, "%-10.10s", purchase_line);
  std::snprintf(line_key, sizeof line_key, "%.14s", purchase_line);
  pohead_rec header{};
  // The header is not changed; its lock is held around the line's update and must be released on
  // every way out below.
  if (!read_locked_telling(pohead_file, order, &header, "pohead_locked", order)) {
    if (*Geterrcode() == dbstatus::missing) fpopmsg("pohead_missing", order, 0);
    return 0;
  }
  podet_rec line{};
  char key[121];
  std::snprintf(key, sizeof key, "%s", line_key);
  if (!FileRead(podet_file, instance, "D", 1, key, 1, &line, 0)) {
    // The status is kept before the unlock, which may replace it.
    const int status = *Geterrcode();
    FileUnlock(pohead_file, instance);
    if (status == dbstatus::missing) fpopmsg("poline_missing", line_key, 0);
    return 0;
  }
  std::snprintf(line.due_date, sizeof line.due_date, "%.8s", date);
  const bool rewritten = FileRewrite(podet_file, instance, &line) != 0;
  FileUnlock(podet_file, instance);
  FileUnlock(pohead_file, instance);
  return rewritten ? 1 : 0;
}

}  // namespace

int b2b_po_line_date_update(const char* purchase_line, const char* date, int update_order, int update_po_line) {
  if (update_po_line && !move_po_line_date(purchase_line, date)) return 0;
  const char* found = latest_sales_line_of_po_line(purchase_line);
  if (!found) return 0;
  // The answer lies in a static buffer that the next lookup overwrites, so it is copied.
  const std::string sales_line(found);
  char ship_date[9];
  std::snprintf(ship_date, sizeof ship_date, "%.8s", date);
  // Null arguments leave those fields of the link as they are; -1 means written.
  if (write_b2b_link(sales_line.c_str(), 1, nullptr, nullptr, nullptr, ship_date, nullptr) != -1) return 0;
  if (!update_order) return -1;
  const std::string order = sales_line.substr(0, 10);
  const std::string shown = trimmed_right(order);
  ophead_rec header{};
  if (!read_locked_telling(ophead_file, ophead_key(order), &header, "ophead_locked", shown.c_str())) {
    if (*Geterrcode() == dbstatus::missing) fpopmsg("ophead_missing", shown.c_str(), 0);
    return 0;
  }
  // The audit needs the header as it was, so this comes before the mark is set; the amendment
  // follows only a successful rewrite, still under the lock.
  AuditHeaderBefore(2, audit_kind_header, &header);
  set_row_text(header.ack_sent_indicator, "y");
  const bool rewritten = FileRewrite(ophead_file, instance, &header) != 0;
  if (rewritten) AuditHeaderAmend(2, audit_kind_header, &header);
  FileUnlock(ophead_file, instance);
  return rewritten ? -1 : 0;
}
