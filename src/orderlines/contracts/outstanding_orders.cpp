// The warning about a customer's other open orders for a product.
#include "src/orderlines/contracts/outstanding_orders.h"

#include <cstdio>
#include <string>

#include "platform/core/values/strings.h"
#include "platform/core/storage/table_handle.h"
#include "platform/screen/popups.h"
#include "src/audit/header_audit.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/order_context.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"

namespace {

// The header images the search reads go to a slot of their own: the slot of
// the order in hand keeps its before-image for the amendment audit.
constexpr int kAuditSlot = 5;
constexpr int kCustomerKey = 3;
constexpr int kCustomerWidth = 8;
constexpr int kExact = 1, kNext = 2;

// A table of the order's data directory on a handle of its own, so that the
// order in hand keeps its handles and positions; closed when the search ends.
// A table that cannot be opened or read is named once and ends the search;
// it is never taken for "no more orders".
struct SearchTable {
  explicit SearchTable(int file) : name(FileName(file)) {
    const std::string path = std::string(FilePrefix(file)) + name;
    int handle = -1;
    const int status = AOpen(path.c_str(), nullptr, 0, &handle, 0, 0);
    table = TableHandle(handle < 0 ? -1 : handle);
    if (handle < 0) failed(status < 0 ? status : dbstatus::error);
  }
  // The first row at or after the key (first), then the next; 1 when read.
  bool read(char* key, int key_no, void* row, int length, bool first) const {
    const int handle = table.handle();
    if (handle < 0 || broken) return false;
    int status = first ? dbi_read(handle, kExact, key, key_no, 0, row, length) : dbstatus::missing;
    if (status == dbstatus::missing) status = dbi_read(handle, kNext, key, key_no, 0, row, length);
    if (status >= 0) return true;
    if (status != dbstatus::missing && status != dbstatus::end_of_file) failed(status);
    return false;
  }
  void failed(int status) const {
    broken = true;
    fpopmsg("file_error", name.c_str(), std::to_string(status).c_str(), 0);
  }
  std::string name;
  TableHandle table;
  mutable bool broken = false;
};

void warn_lines_of(const order_ctx* order, const SearchTable& lines, const ophead_rec& other,
                   const opdet_rec& current) {
  const std::string number = fit_text(other.order_no, 10);
  const std::string warehouse = fit_text(current.warehouse, 2), product = fit_text(current.product, 20);
  char key[121];
  std::snprintf(key, sizeof key, "%s", number.c_str());
  opdet_rec line{};
  for (bool found = lines.read(key, 1, &line, sizeof line, true); found && fit_text(line.order_no, 10) == number;
       found = lines.read(key, 1, &line, sizeof line, false)) {
    if (line.line_type[0] != opdet_line_type::stock) continue;
    if (fit_text(line.warehouse, 2) != warehouse || fit_text(line.product, 20) != product) continue;
    char quantity[32];
    std::snprintf(quantity, sizeof quantity, order->currency->qty_format, line.unit_qty_ordered);
    const std::string stock_key = trimmed_right(warehouse + product);
    fpopmsg("outstanding_order", trimmed_right(number).c_str(), stock_key.c_str(),
            trimmed_right(fit_text(other.customer, kCustomerWidth)).c_str(), trimmed_left(quantity).c_str(),
            trimmed_right(fit_text(line.unit, 10)).c_str(), 0);
  }
}

}  // namespace

void outstanding_orders_warn(const order_ctx* order, const line_ctx* line) {
  const SearchTable headers(ophead_file), lines(opdet_file);
  const std::string customer = fit_text(order->header->customer, kCustomerWidth);
  const std::string own = fit_text(order->header->order_no, 10);
  char key[121];
  std::snprintf(key, sizeof key, "%s", customer.c_str());
  ophead_rec other{};
  for (bool found = headers.read(key, kCustomerKey, &other, sizeof other, true);
       found && fit_text(other.customer, kCustomerWidth) == customer;
       found = headers.read(key, kCustomerKey, &other, sizeof other, false)) {
    AuditHeaderBefore(kAuditSlot, audit_kind_header, &other);
    if (fit_text(other.order_no, 10) == own || other.status[0] > '6') continue;
    warn_lines_of(order, lines, other, line->line);
  }
}
