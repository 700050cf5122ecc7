// Purchase lines of back-to-back orders.
#include "src/release/b2b/b2b_po_lines.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/purchasing/orders/po_line_creation.h"
#include "src/purchasing/po_header_table.h"
#include "src/purchasing/po_line_table.h"
#include "src/purchasing/supplier_table.h"
#include "src/release/b2b/topo_settings.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/rows/stock_table.h"
#include "src/stock/updates/alloc_diagnostics.h"

namespace {

// Buys stock for a sales line: the stock row is locked, the purchase line is created from it, the
// ordered quantity is added to the row's quantity on order, and the lock is released. The steps
// after the lock work on the caller's copy of the row and rely on it still being locked on the
// same instance. A purchase line or stock quantity that cannot be written is told to the operator
// and marks the transaction failed. Comment lines go a separate way, touching no stock and looking
// for a free line number themselves.
constexpr int update_instance = 2;

std::string b2b_po_lines_text(const char* field, std::size_t width) { return std::string(field, strnlen(field, width)); }

// Accepts both cases of the letter, matching the bundle types b2b_line lets through.
bool bundle_line(const opdet_rec& line) { return std::toupper(static_cast<unsigned char>(line.line_type[0])) == 'B'; }

}  // namespace

bool b2b_line(const opdet_rec& line) { return line.line_type[0] == opdet_line_type::stock || line.line_type[0] == 'B' || line.line_type[0] == 'b'; }

// Repeats the locking read until it succeeds, fails for a reason other than a lock, or runs out of
// waiting. After a 1 the caller must unlock the row; the other results come from reads that did
// not succeed.
int b2b_stock_lock(const char* stock_key, stock_rec* stock, stock_xstruct* extension) {
  char shown[32];
  // The key is the warehouse in 2 characters followed directly by the product in 20; messages show
  // them with a space between and the padding removed.
  std::snprintf(shown, sizeof shown, "%.2s %s", stock_key, trimmed_right(b2b_po_lines_text(stock_key + 2, 20)).c_str());
  LockWait wait(std::string("stock row ") + shown);
  for (;;) {
    char key[121];
    std::snprintf(key, sizeof key, "%.22s", stock_key);
    FXSelect(stock_file, -1);
    if (FileReadx(stock_file, update_instance, -1, "D", 1, key, 1, stock, extension, 0, sizeof *stock,
                  sizeof *extension))
      return 1;
    const int status = *Geterrcode();
    if (status == dbstatus::missing) {
      tell_after_transaction("stock_missing", shown, 0);
      return 0;
    }
    if (status != dbstatus::locked) {
      tell_after_transaction("b2b_stock_unreadable", shown, dbi_error_text(), 0);
      return -1;
    }
    // Asked at a terminal with no transaction open; else a bounded wait.
    if (run_attended() && !dbi_in_transaction()) {
      // Each retry on this path waits for the operator to answer, so it does not count against the
      // bounded wait below.
      fpopmsg("stock_locked", shown, 0);
      continue;
    }
    if (wait.again()) continue;
    tell_after_transaction("stock_locked", shown, 0);
    return -1;
  }
}

void b2b_po_line_not_written(const char* number, const opdet_rec& line) {
  const std::string order = trimmed_right(b2b_po_lines_text(number, 10));
  const std::string sales_line = trimmed_right(b2b_po_lines_text(line.order_no, 14));
  tell_after_transaction("po_line_not_written", order.c_str(), sales_line.c_str(), dbi_error_text(), 0);
  // Nothing of the document stands: not the purchase order without its
  // line, nor a cross reference naming it.
  dbi_failx(("a line of purchase order " + order + " could not be written").c_str());
}

// The row must still hold what was read under the lock, because the sum starts from its quantity:
// 10 on order and a line of 2.5 give 12.5. Without the lock, the rewrite could undo another user's
// change. A bundle line returns 1 with the row untouched.
int b2b_on_order_add(const opdet_rec& line, stock_rec* stock, const char* program) {
  if (bundle_line(line)) return 1;
  // Logged before the addition, so the entry carries the old quantity on order beside the quantity
  // being added.
  if (OnOrderDiagOn()) OnOrderDiagLog(stock, program, Getc_appid(), 1, 0, stock->on_order_qty, line.qty_ordered);
  stock->on_order_qty = vemoround(stock->on_order_qty + line.qty_ordered, 6, 0);
  if (FileRewrite(stock_file, update_instance, stock)) return 1;
  char shown[32];
  std::snprintf(shown, sizeof shown, "%.2s %s", stock->warehouse, trimmed_right(b2b_po_lines_text(stock->product, 20)).c_str());
  tell_after_transaction("po_on_order_not_written", shown, dbi_error_text(), 0);
  dbi_failx((std::string("the quantity on order of ") + shown + " could not be written").c_str());
  return 0;
}

const podet_rec* b2b_purchase_line(const char* number, const char* date, const opdet_rec& line, stock_rec* stock,
                                   const plsupp_rec& supplier, pohead_rec* header) {
  const topo_settings& s = newtopo_settings();
  // These copies give the call below terminated strings cut to their field widths, and they live
  // until it returns.
  const std::string unit = b2b_po_lines_text(line.unit, 6);
  const std::string unit_decimals = b2b_po_lines_text(line.unit_qty_dec, 1);
  const std::string stock_decimals = b2b_po_lines_text(line.qty_dec, 1);
  const std::string op = b2b_po_lines_text(line.conv_operator, 1);
  const std::string type = b2b_po_lines_text(line.line_type, 1);
  const std::string bundle_key = b2b_po_lines_text(line.bundle_link, 5);
  const char analysis[80] = {};
  return create_po_line('S', number, date, stock, &supplier, header, unit.c_str(), line.unit_qty_ordered,
                        unit_decimals.c_str(), line.qty_ordered, stock_decimals.c_str(), line.conv_factor,
                        op.c_str(), s.po_directory.c_str(), s.purchase_pricing, s.value_decimals,
                        s.purchase_unit_mode, s.sales_unit_mode, 0, s.nominal_category, s.po_cost_type,
                        s.stock_cost_type, 0, 0, -1, "", 1, 0, bundle_key.c_str(), type.c_str(), &line, analysis, "", nullptr,
                        nullptr, nullptr);
}

bool b2b_po_line_create(const char* number, const char* date, const opdet_rec& line, const plsupp_rec& supplier,
                        pohead_rec* header, podet_rec* purchase_line, char* authoriser) {
  std::memset(purchase_line, 0, sizeof *purchase_line);
  stock_rec stock{};
  stock_xstruct extension{};
  char key[121] = {};
  set_stock_key(key, line.warehouse, line.product);
  const int found = b2b_stock_lock(key, &stock, &extension);
  // A missing stock row returns true with a cleared purchase line, so the caller does not take it
  // as still to be bought; a row held or unreadable returns false. The authoriser is not set in
  // either case.
  if (found != 1) return found == 0;
  // Writes 8 characters and a 0, so the caller's buffer needs at least 9 bytes.
  std::snprintf(authoriser, 9, "%-8.8s", b2b_po_lines_text(stock.authoriser, 8).c_str());
  const podet_rec* created = b2b_purchase_line(number, date, line, &stock, supplier, header);
  if (created) {
    *purchase_line = *created;
    b2b_on_order_add(line, &stock, "newtopo");
  } else {
    b2b_po_line_not_written(number, line);
  }
  // Reached whether or not the line was created, so the stock row does not stay locked after a
  // failure.
  FileUnlock(stock_file, update_instance);
  return created != nullptr;
}

int add_po_comment_line(const char* number, const char* text_value, const char* code) {
  podet_comment_rec row{};
  for (int line_no = 1;; ++line_no) {
    char key[121];
    std::snprintf(key, sizeof key, "%-10s%4d", number, line_no);
    podet_rec found{};
    if (FileRead(podet_file, 1, "D", 1, key, 0, &found, 0)) continue;
    // Only a missing row proves the number free; another status ends the search, as going on could
    // skip a usable number or never finish.
    if (*Geterrcode() != dbstatus::missing) {
      tell_after_transaction("po_comment_not_written", b2b_po_lines_text(number, 10).c_str(), dbi_error_text(), 0);
      return 0;
    }
    // Both parts are copied from the key just tested, so the row is written under exactly the
    // number found free.
    std::memcpy(row.order_no, key, sizeof row.order_no);
    std::memcpy(row.line_no, key + sizeof row.order_no, sizeof row.line_no);
    break;
  }
  row.line_type = 'C';
  const std::string given = b2b_po_lines_text(code, 3);
  std::snprintf(row.comment_code, sizeof row.comment_code, "%s", given == "di" ? "d " : given.c_str());
  for (auto& blank : row.blank_texts) std::snprintf(blank, sizeof blank, "%20s", "");
  std::snprintf(row.text, sizeof row.text, "%.40s", text_value);
  if (FileWrite(podet_file, update_instance, &row, 0)) return 1;
  tell_after_transaction("po_comment_not_written", b2b_po_lines_text(number, 10).c_str(), dbi_error_text(), 0);
  return 0;
}
