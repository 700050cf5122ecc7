// Browse windows over the purchase orders raised for an order's lines: the
// cross references of its "P" lines and its back-to-back links.
#include "src/release/order_links.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "platform/screen/screen.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/purchasing/po_line_table.h"
#include "src/stock/rows/stock_key.h"

namespace {

// Builds two browse windows and supplies the callbacks that fill their computed columns.
// xref_browse walks an order's lines and looks up a cross reference for each row it shows, while
// b2b_link_browse walks the links themselves and reads the order line on the other side. A
// callback receives only a text buffer and the raw row, so the side on show reaches it through
// b2b_browse_side, which must be set before browse runs.
constexpr std::size_t kLinkBrowsesLineKey = 14;

// The side (1 sales, 2 purchase) of the back-to-back browse on show.
int b2b_browse_side = 1;

int ring(char*) {
  bell();
  return 0;
}

int xref_line_filter(char* row) { return reinterpret_cast<const opdet_rec*>(row)->line_type[0] == 'P'; }

void xref_wh_product_text(char* text, char* row) {
  const auto* line = reinterpret_cast<const opdet_rec*>(row);
  std::snprintf(text, BROWSE_TEXT_SIZE, "%s", stock_key(line->warehouse, line->product).c_str());
}

void xref_pop_number_text(char* text, char* row) {
  const auto* line = reinterpret_cast<const opdet_rec*>(row);
  // The length is given outright, so the key does not depend on a terminator within its 14
  // characters.
  const std::string key(line->order_no, kLinkBrowsesLineKey);
  // A cross reference that could not be read is told so: never shown as
  // the line needing none.
  opxref_rec xref{};
  const int found = order_xref_row(nullptr, 1, key.c_str(), &xref);
  if (found != 1) {
    std::snprintf(text, BROWSE_TEXT_SIZE, "%s", fmsg(found == 0 ? "satisfied" : "xref_not_read", 0));
    return;
  }
  char number[11];
  std::snprintf(number, sizeof number, "%.10s", xref.pop_number);
  // A number counts as raised when something other than blanks is in it: ten blanks give 10
  // against 10, not raised, while "P1" with eight blanks after it gives 0 against 10, raised.
  const bool raised = std::strspn(number, " ") != std::strlen(number);
  std::snprintf(text, BROWSE_TEXT_SIZE, "%s", raised ? number : fmsg("not_raised", 0));
}

void b2b_number_text(char* text, char* row) {
  const auto* link = reinterpret_cast<const optopo_rec*>(row);
  // The column shows the opposite side of the link, and only the first 10 characters of its
  // 14-character key, the order number without the line part.
  const char* side_key = b2b_browse_side == 1 ? link->purchase_line : link->sales_line;
  char number[11];
  std::snprintf(number, sizeof number, "%.10s", side_key);
  if (std::strspn(number, " ") == std::strlen(number))
    std::snprintf(text, BROWSE_TEXT_SIZE, "%.10s", fmsg("not_raised", 0));
  else
    std::snprintf(text, BROWSE_TEXT_SIZE, "%s", number);
}

void b2b_wh_product_text(char* text, char* row) {
  const auto* link = reinterpret_cast<const optopo_rec*>(row);
  char key[121];
  // Cleared first, so that the column is empty when the counterpart line cannot be read.
  text[0] = '\0';
  if (b2b_browse_side == 1) {
    std::snprintf(key, sizeof key, "%.14s", link->purchase_line);
    podet_rec line{};
    if (FileRead(podet_file, 1, "D", 1, key, 0, &line, 0))
      std::snprintf(text, BROWSE_TEXT_SIZE, "%s", stock_key(line.warehouse, line.product).c_str());
  } else {
    std::snprintf(key, sizeof key, "%.14s", link->sales_line);
    opdet_rec line{};
    if (FileRead(opdet_file, 1, "D", 1, key, 0, &line, 0))
      std::snprintf(text, BROWSE_TEXT_SIZE, "%s", stock_key(line.warehouse, line.product).c_str());
  }
}

}  // namespace

void xref_browse(int line_handle, const char* order_number) {
  opdet_rec row{};
  char low[121], high[121], key[121];
  std::snprintf(low, sizeof low, "%-10.10s", order_number);
  // The tildes sort after digits and letters in ASCII, so the range takes in the order's line
  // parts: order "1234" is padded to 10 characters and runs from there to the same 10 followed by
  // "~~~~".
  std::snprintf(high, sizeof high, "%-10.10s~~~~", order_number);
  std::snprintf(key, sizeof key, "%-10.10s%-4.4s", order_number, "");
  brrange(low, high);
  BrSelrec(xref_line_filter, 0);
  // Both columns need a formatter, since neither is a plain field of the order line: one joins
  // warehouse and product, the other comes from another table.
  BrFormat(1, fmsg("wh_product", 0), 'S', 22, 0, row.warehouse, 0);
  brfmtfld(1, xref_wh_product_text);
  BrFormat(2, fmsg("pop_number", 0), 'S', 15, 0, row.product, 0);
  brfmtfld(2, xref_pop_number_text);
  brfunc(fkey::lookup, ring);
  brfunc(fkey::accept, ring);
  brmsg(1, fmsg("xref_browse_keys", 0));
  browse(2, line_handle, key, static_cast<int>(kLinkBrowsesLineKey), 1, reinterpret_cast<char*>(&row),
         static_cast<int>(sizeof row));
}

int b2b_link_browse(const char* order_number, int side, int keys_flag) {
  // Any value but 2 becomes 1, so that the titles, the callbacks and the key number below agree on
  // the side.
  b2b_browse_side = side == 2 ? 2 : 1;
  optopo_rec row{};
  char low[121], high[121], key[121];
  std::snprintf(low, sizeof low, "%s", order_number);
  std::snprintf(high, sizeof high, "%s\xff\xff\xff\xff", order_number);
  std::snprintf(key, sizeof key, "%s", order_number);
  brrange(low, high);
  BrTitle(fmsg(b2b_browse_side == 1 ? "op_to_po_op" : "op_to_po_po", order_number, 0));
  BrFormat(1, fmsg(b2b_browse_side == 1 ? "pop_no" : "sop_no", 0), 'S', 10, 0, row.sales_line, 0);
  brfmtfld(1, b2b_number_text);
  BrFormat(2, fmsg("wh_product", 0), 'S', 22, 0, row.purchase_line, 0);
  brfmtfld(2, b2b_wh_product_text);
  BrFormat(3, fmsg("pop_received", 0), 'S', 1, 0, row.pop_received, 0);
  BrFormat(4, fmsg("required_date", 0), 'D', 9, 0, row.required_date, 0);
  BrFormat(5, fmsg("ship_date", 0), 'D', 9, 0, row.ship_date, 0);
  brfunc(fkey::lookup, ring);
  brmsg(1, fmsg(keys_flag ? "xref_desp_keys" : "xref_browse_keys", 0));
  // The side serves as the key number too: the links are read by sales line on key 1 and by
  // purchase line on key 2.
  browse(5, FileHandle(optopo_file, 1), key, static_cast<int>(kLinkBrowsesLineKey), b2b_browse_side,
         reinterpret_cast<char*>(&row), static_cast<int>(sizeof row));
  return *Getgotkey() == fkey::abandon ? 0 : -1;
}
