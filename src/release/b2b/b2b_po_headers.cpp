// The header of a new back-to-back purchase order.
#include "src/release/b2b/b2b_po_headers.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/nominal/narratives.h"
#include "src/purchasing/po_header_table.h"
#include "src/purchasing/supplier_table.h"
#include "src/release/b2b/b2b_line_checks.h"
#include "src/release/b2b/po_exchange_rate.h"
#include "src/release/b2b/po_numbers.h"
#include "src/release/b2b/topo_settings.h"
#include "src/stock/rows/stock_table.h"
#include "src/tax/ec/details/ec_po_header_details.h"
#include "src/tax/ec/ec_trade.h"

namespace {

// Builds purchase-order headers as fixed-offset text rows and writes them, through two entry
// points that share the same fill steps. One takes a new number and a supplier code; the other is
// given the number and finds the supplier through the stock item. In both, the supplier is read
// and checked for a bar first, then the header is cleared and filled, then the delivery lines and
// exchange rate are set, and only then is the row written. That order matters, because filling the
// header wipes whatever it held.
constexpr int poheadeu_file = 893;
constexpr int poheadx1_file = 481;
constexpr int pohdrt_file = 569;

// Puts the text, blank-padded and cut to the width, at the offset of the
// row; the byte after it stays 0.
void put(void* row, std::size_t offset, int width, const std::string& b2b_po_headers_text) {
  // The size passed is width + 1, so the closing 0 lands at offset + width: a 10-wide field at 0
  // fills bytes 0 to 9 and ends at 10. The row must have room for that extra byte.
  std::snprintf(static_cast<char*>(row) + offset, static_cast<std::size_t>(width) + 1, "%-*.*s", width, width,
                b2b_po_headers_text.c_str());
}

void blanks(void* row, std::size_t offset, int width) { put(row, offset, width, ""); }

// Stops at the first 0 byte or at the width, so a field filled to its last byte is not read past
// its end.
std::string b2b_po_headers_text(const char* field, std::size_t width) { return std::string(field, strnlen(field, width)); }

// Delivery line 6 of a sales order: its postcode line, kept with DA0820.
std::string order_postcode(const ophead_rec& order) {
  if (!UsingDA0820()) return "";
  char key[121];
  std::snprintf(key, sizeof key, "%s", ophead_key(b2b_po_headers_text(order.order_no, sizeof order.order_no)).c_str());
  ophead_rec row{};
  ophead_xstruct extension{};
  FXSelect(ophead_file, -1);
  if (!FileReadx(ophead_file, 1, -1, "D", 1, key, 0, &row, &extension, 0, sizeof row, sizeof extension)) return "";
  return b2b_po_headers_text(extension.postcode, sizeof extension.postcode);
}

// A new header of the supplier, every byte cleared first, in row order.
void fill_header(pohead_rec* header, const char* number, const plsupp_rec& supplier, const char* due_date,
                 const char* include_in_mrp) {
  // Clears the bytes that no later put reaches, such as 262 to 269. It also erases earlier
  // contents, so delivery lines and the buyer's authoriser have to be set after this call.
  std::memset(header, 0, sizeof *header);
  put(header, 0, 10, number);
  put(header, 12, 9, b2b_po_headers_text(supplier.alpha, 9));
  put(header, 22, 9, b2b_po_headers_text(supplier.supplier, 9));
  put(header, 32, 33, b2b_po_headers_text(supplier.name, 33));
  // Each line takes 33 characters and a 0 byte, hence the step of 34: the lines start at 66, 100,
  // 134 and 168, and the last one's 0 at 201 sits just before the next field at 202.
  for (int line = 0; line < 4; ++line) put(header, 66 + 34 * line, 33, b2b_po_headers_text(supplier.address[line], 33));
  put(header, 202, 9, Getsysdate());
  put(header, 212, 9, due_date);
  blanks(header, 222, 9);
  blanks(header, 232, 21);
  put(header, 254, 3, b2b_po_headers_text(supplier.currency, 3));
  blanks(header, 258, 1);
  blanks(header, 260, 1);
  blanks(header, 270, 11);
  // Only a capital Y counts as yes; a null pointer, an empty string or another letter is stored as
  // N.
  put(header, 282, 1, include_in_mrp && include_in_mrp[0] == 'Y' ? "Y" : "N");
  blanks(header, 284, 15);
  blanks(header, 300, 16);
  put(header, 317, 8, Get_wdname());
  blanks(header, 326, 1);
  blanks(header, 328, 1);
  for (std::size_t at : {330u, 341u, 352u}) blanks(header, at, 10);
  blanks(header, 363, 8);
  // Three codes of 10 characters, each with its 0 byte, start at 372, 383 and 394.
  for (int code = 0; code < 3; ++code) put(header, 372 + 11 * code, 10, b2b_po_headers_text(supplier.tran_codes[code], 10));
  blanks(header, 405, 10);
  blanks(header, 416, 10);
  blanks(header, 427, 8);
  blanks(header, 436, 8);
  put(header, 445, 10, b2b_po_headers_text(supplier.tax_class, 10));
  put(header, 456, 3, b2b_po_headers_text(supplier.price_list_currency, 3));
  put(header, 460, 5, b2b_po_headers_text(supplier.own_price_list, 5));
  blanks(header, 466, 8);
}

// Delivery lines: the sales order's address when "OPPOADDR" asks for it
// (line 6 as the caller gives it), else six empty lines.
void fill_delivery(pohead_rec* header, const ophead_rec& order, bool order_address, const std::string& line6) {
  for (int line = 0; line < 6; ++line) {
    std::string value;
    if (order_address) value = line < 5 ? b2b_po_headers_text(order.address[line], 33) : line6;
    // The six lines start at 475, 509, 543, 577, 611 and 645. Empty values are still written, as
    // blanks.
    put(header, 475 + 34 * line, 33, value);
  }
}

// The sales-order type of a purchase order raised for a sales order, with
// DA0569 and "OPPOBACK".
void fill_order_type(pohead_xstruct* extension, const char* number) {
  const std::string type = SysKeyExists("SOPOTYPE") ? GetSysKeyQuiet("SOPOTYPE") : "";
  // The type is padded to 10 characters even when blank, so the purchase-order number keeps its
  // place from the eleventh character on.
  std::snprintf(extension->sales_order_type, sizeof extension->sales_order_type, "%-10.10s%-10.10s", type.c_str(),
                number);
  if (!trimmed_right(type).empty())
    std::snprintf(extension->type_description, sizeof extension->type_description, "%-41.41s",
                  narrative_description("061", type.c_str()));
}

bool po_back_orders() { return SysKeyYes("OPPOBACK", "10") != 0; }

bool supplier_barred(const plsupp_rec& supplier) {
  if (!UsingDA0383()) return false;
  // Either letter bars the supplier, but only while DA0383 is in use; otherwise the field is not
  // looked at.
  if (supplier.order_bar[0] != 'Y' && supplier.order_bar[0] != 'Z') return false;
  tell_after_transaction("no_pop_allowed", trimmed_right(b2b_po_headers_text(supplier.supplier, 8)).c_str(), 0);
  return true;
}

int write_with_extension(int handle, pohead_rec* header, pohead_xstruct* extension, bool order_type_table) {
  // The extension tables are selected before the write, and the order-type table joins them only
  // when the caller asks for it.
  FXSelect(pohead_file, poheadeu_file);
  FXSelect(pohead_file, poheadx1_file);
  if (order_type_table) FXSelect(pohead_file, pohdrt_file);
  return FileWritex(pohead_file, 2, handle, header, extension, 0, sizeof *header, sizeof *extension);
}

}  // namespace

int b2b_po_header_create(const char* supplier_code, const char* due_date, pohead_rec* header, plsupp_rec* supplier,
                         const ophead_rec& order, int order_address, const char* include_in_mrp) {
  char number[11] = {};
  if (!next_po_number(number)) return 0;
  // With 2 the header has not been touched yet, so the caller must not use it.
  if (!b2b_supplier_read(supplier_code, supplier)) return 2;
  if (supplier_barred(*supplier)) return 0;
  fill_header(header, number, *supplier, due_date, include_in_mrp);
  fill_delivery(header, order, order_address != 0, order_address ? order_postcode(order) : "");
  pohead_xstruct extension{};
  set_po_exchange_rate(header, &extension);
  // Either setting brings in the order-type table, but the type text is filled only under DA0569.
  // With DA0537 alone the extension's type fields stay empty.
  const bool order_type_table = po_back_orders() && (UsingDA0569() || UsingDA0537());
  if (po_back_orders() && UsingDA0569()) fill_order_type(&extension, number);
  if (!write_with_extension(-1, header, &extension, order_type_table)) {
    tell_after_transaction("po_create_error", 0);
    return 0;
  }
  return 1;
}

int b2b_line_po_header_create(int handle, const char* number, const char* due_date, const stock_rec& stock,
                              plsupp_rec* supplier, const ophead_rec& order, pohead_rec* header,
                              const char* include_in_mrp) {
  if (!b2b_stock_supplier_read(stock, supplier)) return 0;
  if (supplier_barred(*supplier)) return -1;
  fill_header(header, number, *supplier, due_date, include_in_mrp);
  // Replaces the blanks fill_header has just put at 466, so it has to follow that call.
  if (optopo_settings().buyer_authorisation == 'A') put(header, 466, 8, b2b_po_headers_text(stock.authoriser, 8));
  fill_delivery(header, order, optopo_settings().order_address != 0, "");
  pohead_xstruct extension{};
  set_po_exchange_rate(header, &extension);
  bool written;
  if (po_back_orders() && (UsingDA0569() || UsingDA0537())) {
    if (UsingDA0569()) fill_order_type(&extension, number);
    written = write_with_extension(handle, header, &extension, true) != 0;
  } else {
    written = HandleFileWrite(pohead_file, handle, header, 0) != 0;
  }
  if (!written) {
    tell_after_transaction("po_create_error", 0);
    // The line would keep a cross reference saying it was never raised.
    dbi_failx((std::string("purchase order ") + number + " could not be written").c_str());
    return -1;
  }
  // Reached only once the header is written; a failed write has already returned -1.
  if (ec_trade_active() == -1) ec_po_header_details(number, 0);
  return 1;
}
