// Look-ups of an order line's stock item and the standard comment
// expansion, over the order-input library's routines.
#include "src/orderentry/lookups/line_lookups.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/stock/browses/product_browse.h"
#include "src/cyclor/oi/lines/oi_line_project.h"
#include "src/cyclor/oi/lines/oi_std_comment.h"
#include "src/cyclor/oi/stock/oi_stock_locking.h"
#include "src/cyclor/oi/order_context.h"
#include "src/orderentry/allocation/order_allocation.h"

namespace {

// The first three characters of warehouse and product joined.
void short_key(char* short_text, const opdet_rec& line) {
  // The precision limits stop each copy at the field's width, so a field filled without a
  // terminator cannot run on. Warehouse "01" and product "ABC" join to "01ABC", and the short text
  // becomes "01A".
  char joined[23];
  std::snprintf(joined, sizeof joined, "%.2s%.20s", line.warehouse, line.product);
  std::snprintf(short_text, 4, "%.3s", joined);
}

}  // namespace

// Choice 2 browses by product from key_text, choice 3 by alpha code from the line's product; with
// another answer *Getgotkey() is set to 1 and no browse opens. The caller's stock row, line and
// key_text change only after a row was taken, so an abandoned browse leaves them as they were.
int line_product_browse(int, stock_rec* stock, opdet_rec* line, int row, char* key_text) {
  const int choice = pcselbrw(fmsg("product_browse", 0), fmsg("alpha_browse", 0), nullptr);
  stock_rec chosen{};
  int taken = 0;
  if (choice == 2) {
    char start[23];
    std::snprintf(start, sizeof start, "%-22.22s", key_text);
    taken = product_browse(start, &chosen);
  } else if (choice == 3) {
    char start[11];
    std::snprintf(start, sizeof start, "%.10s", line->product);
    taken = product_alpha_browse(start, &chosen);
  } else {
    *Getgotkey() = 1;
  }
  if (!taken) return 1;
  *stock = chosen;
  std::snprintf(line->warehouse, sizeof line->warehouse, "%.2s", chosen.warehouse);
  std::snprintf(line->product, sizeof line->product, "%.20s", chosen.product);
  std::snprintf(line->description, sizeof line->description, "%s", chosen.description);
  // The row is painted from the line's own copies, so the screen shows what the line now holds,
  // after the cut to the field widths.
  putarray(oi_line_form(), "warehouse", row, line->warehouse, "product", row, line->product, "description", row,
           line->description, 0);
  // Two warehouse characters, twenty of product and the terminator make 23 bytes, the least the
  // caller's buffer must hold.
  std::snprintf(key_text, 23, "%.2s%.20s", line->warehouse, line->product);
  return 0;
}

// The short text is rebuilt only when an alternative was taken, since the line keeps its product
// otherwise. The decimals and both formats are worked out in either case, from whichever item the
// stock row then holds.
void offer_alternative_products(stock_rec* stock, opdet_rec* line, char* format_1, const char* default_decimals,
                                char* format_2, char* short_text, int stock_handle, int* decimals, int row,
                                int* result) {
  stock_xstruct extension{};
  char key_text[24] = "";
  *result = oi_alternatives(stock, &extension, line, key_text, stock_handle, row) ? 0 : -1;
  if (*result == 0) short_key(short_text, *line);
  item_quantity_decimals(stock, format_1, default_decimals, format_2, decimals);
}

void follow_superseded_product(stock_rec* stock, opdet_rec* line, char* format_1, const char* default_decimals,
                               char* format_2, char* short_text, const char* legend, int stock_handle,
                               long* supersession_day, long* today, int* decimals, int row) {
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  *today = datchk(Getsysdate());
  // The 22 bytes from the warehouse on serve as the item's identity. If they differ after the
  // call, a superseding item was accepted and the short text must follow it.
  const std::string before(stock->warehouse, 22);
  stock_xstruct extension{};
  const ophead_rec no_header{};
  char key_text[24] = "";
  // Without the dated supersessions of customers and extensions (mode
  // 0x0008): the item's own chain, asked at each step.
  oi_supersession(stock, &extension, &no_header, line, key_text, stock_handle, row, 0, 1, 0x0008);
  if (std::string(stock->warehouse, 22) != before) short_key(short_text, *line);
  *supersession_day = stock->supersession_date[0] ? datchk(stock->supersession_date) : 0;
  item_quantity_decimals(stock, format_1, default_decimals, format_2, decimals);
  fkeys(legend, 0);
}

// Wraps the caller's paging state in the two contexts the library works on, runs the expansion and
// copies the moved state back. The contexts point at local objects, so nothing may keep them
// beyond this call.
void expand_standard_comment(opdet_rec* line, const ophead_rec* header, int line_handle, comment_rows* rows) {
  // The context gets a copy because the caller's header is const; what the library changes in it
  // is dropped on return.
  ophead_rec order_header = *header;
  order_files files{};
  files.opdet = line_handle;
  currency_ctx currency{};
  order_ctx order{};
  order.header = &order_header;
  order.files = &files;
  order.currency = &currency;
  order.first_row = rows->first_row;
  order.last_row = rows->last_row;
  line_ctx context{};
  context.line = *line;
  context.row = rows->row;
  context.page = rows->page;
  context.pages = rows->pages;
  context.hold_page = rows->page_shown;
  context.reading = rows->mode;
  context.last_line = rows->last_line;
  oi_insert_std_comment(&order, &context);
  *line = context.line;
  rows->row = context.row;
  // This field is only an output: the context starts zeroed, so it reports page changes of this
  // expansion alone.
  rows->page_changed = context.page_change;
  rows->page = context.page;
  rows->pages = context.pages;
  rows->page_shown = context.hold_page;
  rows->mode = context.reading;
  rows->last_line = context.last_line;
}
