// Order-entry allocation helpers, over the order-input library's routines.
#include "src/orderentry/allocation/order_allocation.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/values/numbers.h"
#include "src/common/lines/order_line_values.h"
#include "src/cyclor/oi/oi_forward_orders.h"
#include "src/cyclor/oi/stock/oi_pick_rows.h"
#include "src/cyclor/oi/stock/oi_stock_effects.h"
#include "src/cyclor/oi/stock/oi_stock_locking.h"
#include "src/cyclor/oi/order_context.h"
#include "src/stock/stock_settings.h"

namespace {

// Fits order entry's argument lists to the oi_ routines, which do the allocating, converting and
// releasing of stock. Decimals arrive as text and go on as numbers, null counting as 0, and areas
// that the routines need but the callers do not supply are built as locals. After an allocation,
// conversion or release the formats and decimals are generally set from the stock row through
// item_quantity_decimals, so that quantities are shown to the item's own precision.
int default_decimals_of(const char* text) { return text ? std::atoi(text) : 0; }

// Sets both formats to the item's decimals; *decimals gets them.
void set_formats(const stock_rec& stock, char* format_1, const char* default_decimals, char* format_2,
                 int* decimals) {
  item_quantity_decimals(&stock, format_1, default_decimals, format_2, decimals);
}

}  // namespace

double stock_cost_by_type(const stock_rec* stock, const char* elements) {
  return stock_unit_cost(stock, elements, nullptr);
}

void item_quantity_decimals(const stock_rec* stock, char* format_1, const char* default_decimals, char* format_2,
                            int* decimals) {
  const char own = stock->qty_decimals[0];
  // The item's own digit wins, then the first character of the default, then '0'. An item with '3'
  // and a default of "2" gives 3; a blank item gives 2.
  const char digit = own != ' ' && own != '\0' ? own : (default_decimals ? default_decimals[0] : '0');
  // In a format such as "%10.2f" the decimals digit is at index 4, so '3' makes it "%10.3f". The
  // length test leaves null and shorter formats alone and keeps the write off the terminator.
  if (format_1 && std::strlen(format_1) > 4) format_1[4] = digit;
  if (format_2 && std::strlen(format_2) > 4) format_2[4] = digit;
  const char text[2] = {digit, '\0'};
  *decimals = std::atoi(text);
}

int allocate_line_quantity(const char* rule, stock_rec* stock, opdet_rec* line, double free) {
  // Takes the decimals from the stock settings, not from the caller as the functions below do.
  return oi_allocate_by_rule(rule, stock, line, free, stock_settings.qty_dec);
}

void allocate_line_stock(opdet_rec* line, stock_rec* stock, const char* rule, char* format_1,
                         const char* default_decimals, char* format_2, const char* inspection, int stock_handle,
                         int stock_lines, int* decimals, int a, int b, int* back_order_mark, double* free) {
  const char type = line->line_type[0];
  // An 'S' line, or a 'P' line when stock_lines is 0, gets its whole ordered quantity, rounded,
  // without drawing on free stock. The formats, *decimals, *free and the back-order mark stay as
  // the caller set them.
  if (type == 'S' || (type == 'P' && !stock_lines)) {
    line->qty_allocated = vemoround(line->qty_ordered, default_decimals_of(default_decimals), 0);
    return;
  }
  oi_allocate_from_free(line, stock, rule, inspection, stock_handle, stock_lines,
                        default_decimals_of(default_decimals), decimals, a, b, back_order_mark, free, 0);
  // A 'C' line keeps the formats it came with.
  if (type != 'C') set_formats(*stock, format_1, default_decimals, format_2, decimals);
}

void convert_to_forward_order(stock_rec* stock, ophead_rec* header, opdet_rec* line, const char* order_no,
                              char* format_1, const char* default_decimals, char* format_2, int stock_handle,
                              int line_handle, int header_handle, int release, int* decimals) {
  // Zeroed work areas for the routine, dropped on return.
  line_lp_area line_lp{};
  opheadl_rec header_lp{};
  oi_convert_to_forward(stock, header, line, order_no, stock_handle, line_handle, header_handle, release != 0,
                        default_decimals_of(default_decimals), 0, &line_lp, &header_lp);
  set_formats(*stock, format_1, default_decimals, format_2, decimals);
}

void release_forward_order(stock_rec* stock, opdet_rec* line, const char* order_no, char* key, char* format_1,
                           const char* default_decimals, char* format_2, const char* inspection, int stock_handle,
                           int line_handle, int* back_order_count, int* decimals, int stock_lines, int back_orders,
                           double* free) {
  // The caller has only the order number, so the routine gets a header that is empty but for that
  // number, padded to 10 characters.
  ophead_rec header{};
  std::snprintf(header.order_no, sizeof header.order_no, "%-10.10s", order_no);
  order_files files{};
  // Only the line and stock handles are filled in; the other members keep their initial values.
  files.opdet = line_handle;
  files.stock = stock_handle;
  currency_ctx currency{};
  // The decimals reach the release routine through this structure, not as an argument of their
  // own.
  currency.stock_qty_decimals = default_decimals_of(default_decimals);
  line_lp_area line_lp{};
  oi_release_forward_order(stock, line, &header, key, inspection, &files, back_order_count, &currency, stock_lines,
                           back_orders != 0, free, 0, &line_lp, 0, 0);
  set_formats(*stock, format_1, default_decimals, format_2, decimals);
}

void correct_negative_allocation(stock_rec* stock) { oi_clear_negative_alloc(stock); }

void pick_list_mark_order(const char* order_no, const char* directory) { oi_mark_pick_rows(order_no, directory); }
