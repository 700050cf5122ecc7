// Goods for processing: look-ups with EC columns, the existence check and
// the copy of the goods' EC details.
#include "src/tax/ec/ec_gfp.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/browses/browse_columns.h"
#include "src/cyclor/rows/order_service.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/purchasing/purchase_service_table.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/rows/stock_table.h"
#include "src/tax/ec/ec_item_states.h"
#include "src/tax/ec/ec_line_screen.h"
#include "src/tax/ec/ec_row_access.h"
#include "src/tax/ec/ec_screen.h"
#include "src/tax/ec/ec_trade.h"

namespace {

// Lets the user pick goods for processing, checks that they exist and offers their EC details for
// copying. The browse functions start the item cache for one kind of goods, then run a browse
// whose EC columns are filled by the ec_col_ routines; these see just the raw row, so they learn
// the kind and the EC row from that shared cache. The cache must therefore be started before a
// browse is run. The check and the copy work without the cache: they read the records directly,
// and a warehouse together with installed stock decides between product and service.
constexpr const char* copy_form = "ec_tran_det_gfp_copy";

// The key of a browsed row of the cache's kind: warehouse and product, or the service.
std::string browsed_key(const char* row) {
  // The product key runs through the warehouse's two characters and the product's twenty, 22 in
  // all; a service is its twenty characters alone.
  return ec_item_cache_kind() == ec_kind::stock_product ? std::string(row, 22) : std::string(row, 20);
}

// The reference points into the shared cache, so the next item read overwrites what it shows.
// Several columns of one row ask for the same key in turn, and just the first of them reads the
// table.
const stocke_rec& browsed_item(const char* row) {
  ec_item_cached_read(browsed_key(row).c_str());
  return ec_item_cached_row();
}

void column_text(char* text, const char* value) { std::snprintf(text, BROWSE_TEXT_SIZE, "%s", value); }

// Goods on an order line that is not an arrival are leaving, so their state is headed as despatch;
// other cases are headed as arrival.
const char* state_heading(int line_kind, int arrival) {
  return line_kind == ec_kind::order_line && !arrival ? "despatch_state" : "arrival_state";
}

// The EC columns after the columns of the row itself; the column count.
int ec_columns(int at, bool product, int line_kind, int arrival) {
  at = browse_column_fmt(at, "commodity_code", 12, ec_col_commodity);
  at = browse_column_fmt(at, state_heading(line_kind, arrival), 3, product ? ec_col_wh_state : ec_col_item_state);
  at = browse_column_fmt(at, "weight_in_kg", 13, ec_col_weight);
  at = browse_column_fmt(at, "supplementary_units", 13, ec_col_supp_units);
  at = browse_column_fmt(at, "country_of_origin", 3, ec_col_country);
  // The counter stands at the next free column, one above the count. A product browse by key uses
  // columns 1 to 3 itself, the five EC columns take 4 to 8, and 9 - 1 gives 8.
  return at - 1;
}

// Runs the browse from the start key; the chosen row's key (key_length
// characters) into chosen, -1 when chosen.
int run_browse(int columns, int file, const std::string& start, int key_length, int key_no, char* row,
               int row_length, char* chosen, int chosen_length) {
  BrTitle(fmsg("goods_for_processing", 0));
  // The browse is given a local, writable copy of the key, so the caller's start text stays as it
  // was.
  char key[121];
  std::snprintf(key, sizeof key, "%s", start.c_str());
  browse(columns, FileHandle(file, 1), key, key_length, key_no, row, row_length);
  // Leaving with another key returns before the copy below, so chosen keeps what it held.
  if (*Getgotkey() != fkey::accept) return 0;
  // The key is cut from the front of the row, which works because the browsed records begin with
  // it. A terminator is added, so a 22-character key needs 23 bytes.
  std::snprintf(chosen, static_cast<std::size_t>(chosen_length) + 1, "%.*s", chosen_length, row);
  return -1;
}

// Key 3 orders the browse by alpha code, with a start key of 10 characters and the alpha column
// first; otherwise the 22-character stock key leads. Either way the chosen text is the
// 22-character warehouse and product, since it is taken from the row and not from the search key.
int product_browse(char* chosen, const std::string& start, int key_no, int line_kind, int arrival) {
  // This has to come before the browse: the column routines take the kind and the file handle from
  // the cache, and a row remembered from an earlier browse is dropped here.
  ec_item_cache_start(ec_kind::stock_product);
  stock_rec shown{};
  int at = 1;
  if (key_no == 3) at = browse_column(at, "alpha", 11, shown.alpha_code);
  at = browse_column(at, "wh_product", 23, shown.warehouse);
  if (key_no != 3) at = browse_column(at, "alpha", 11, shown.alpha_code);
  at = browse_column(at, "description", 21, shown.description);
  const int columns = ec_columns(at, true, line_kind, arrival);
  return run_browse(columns, stock_file, start, key_no == 3 ? 10 : 22, key_no, reinterpret_cast<char*>(&shown),
                    sizeof shown, chosen, 22);
}

// Works for a record type that begins with the 20-character service and has a description. The
// file, the kind and the Row type must belong together, because ec_col_weight casts the row back
// by the cache's kind.
template <class Row>
int service_browse(char* chosen, int file, int kind, const char* item, int line_kind, int arrival) {
  ec_item_cache_start(kind);
  Row shown{};
  int at = browse_column(1, "service", 21, shown.service);
  at = browse_column(at, "description", 21, shown.description);
  const int columns = ec_columns(at, false, line_kind, arrival);
  char start[32];
  // Pads or cuts the item to exactly 20 characters, the key length given to the browse; a null
  // item starts at blanks.
  std::snprintf(start, sizeof start, "%-20.20s", item ? item : "");
  return run_browse(columns, file, start, 20, 1, reinterpret_cast<char*>(&shown), sizeof shown, chosen, 20);
}

}  // namespace

int ec_gfp_product_browse(char* chosen, const char* warehouse, const char* item, int line_kind, int arrival) {
  char start[32];
  set_stock_key(start, warehouse, item);
  return product_browse(chosen, start, 1, line_kind, arrival);
}

int ec_gfp_product_alpha_browse(char* chosen, const char* item, int line_kind, int arrival) {
  char start[32];
  // The alpha key is 10 characters wide, so "AB" is followed by eight blanks.
  std::snprintf(start, sizeof start, "%-10.10s", item ? item : "");
  return product_browse(chosen, start, 3, line_kind, arrival);
}

int ec_gfp_sales_service_browse(char* chosen, const char* item, int line_kind, int arrival) {
  return service_browse<opserv_rec>(chosen, opserv_file, ec_kind::sales_service, item, line_kind, arrival);
}

int ec_gfp_purchase_service_browse(char* chosen, const char* item) {
  // The line kind and the arrival flag are fixed here, which heads the state column as the arrival
  // state.
  return service_browse<poserv_rec>(chosen, poserv_file, ec_kind::purchase_service, item,
                                    ec_kind::purchase_invoice_line, 1);
}

void ec_col_commodity(char* text, char* row) { column_text(text, browsed_item(row).commodity_code); }

// A product's state belongs to its warehouse, so it is read by the first two characters of the row
// and not from the item's EC row.
void ec_col_wh_state(char* text, char* row) {
  stkwhe_rec warehouse{};
  ec_wh_read(std::string(row, 2).c_str(), &warehouse);
  column_text(text, warehouse.our_ssd_state);
}

void ec_col_item_state(char* text, char* row) { column_text(text, browsed_item(row).our_ssd_state); }

void ec_col_weight(char* text, char* row) {
  const stocke_rec& item = browsed_item(row);
  double weight = item.weight;
  // Asks for the key that browsed_item has just read, so the cache answers without a second read.
  // A weight in an existing EC row is shown even when it is zero; the fallback is for a missing
  // row alone.
  if (!ec_item_cached_read(browsed_key(row).c_str())) {
    weight = 0;
    if (ec_weight_from_stock()) {
      // The row is cast to the record type that was browsed for this kind. Purchase services have
      // no branch here, so without an EC row they show 0.
      if (ec_item_cache_kind() == ec_kind::stock_product)
        weight = reinterpret_cast<const stock_rec*>(row)->weight;
      else if (ec_item_cache_kind() == ec_kind::sales_service)
        weight = reinterpret_cast<const opserv_rec*>(row)->weight;
    }
  }
  std::snprintf(text, BROWSE_TEXT_SIZE, "%13.*f", ec_kg_decimals(), weight);
}

void ec_col_supp_units(char* text, char* row) {
  std::snprintf(text, BROWSE_TEXT_SIZE, "%13.*f", ec_su_decimals(), browsed_item(row).su_scalar);
}

void ec_col_country(char* text, char* row) { column_text(text, browsed_item(row).country_of_origin); }

bool ec_gfp_item_weight(const char* warehouse, const char* item, int line_kind, double* weight) {
  char key[121];
  double own_weight = 0;
  bool found = false;
  // A blank warehouse, or stock not being installed, sends the item to the service tables, even if
  // a product has the same code.
  if (warehouse && !trimmed_right(warehouse).empty() && ec_st_installed()) {
    set_stock_key(key, warehouse, item);
    stock_rec stock{};
    found = FileRead(stock_file, 1, "D", 1, key, 0, &stock, 0) != 0;
    own_weight = stock.weight;
  } else {
    std::snprintf(key, sizeof key, "%-20.20s", item ? item : "");
    if (line_kind == ec_kind::order_line) {
      opserv_rec service{};
      found = FileRead(opserv_file, 1, "D", 1, key, 0, &service, 0) != 0;
      own_weight = service.weight;
    } else {
      poserv_rec service{};
      // No weight is taken from a purchase service, so own_weight stays 0 and a found service
      // still reports 0.
      found = FileRead(poserv_file, 1, "D", 1, key, 0, &service, 0) != 0;
    }
  }
  // The weight is set on a miss too, to 0, so the caller is not left with an old value.
  if (weight) *weight = found && ec_weight_from_stock() ? vemoround(own_weight, ec_kg_decimals(), 0) : 0;
  return found;
}

int ec_gfp_check(const char* warehouse, const char* item, int line_kind, double* weight, int validate) {
  const bool none = trimmed_right(warehouse ? warehouse : "").empty() && trimmed_right(item ? item : "").empty();
  // Blank goods pass before the weight is touched, so the caller's weight keeps its value. Without
  // the validate flag, blanks are looked up like other goods.
  if (validate && none) return -1;
  if (ec_gfp_item_weight(warehouse, item, line_kind, weight)) return -1;
  ec_popmsg("invalid_goods_proc", nullptr);
  return 0;
}

int ec_gfp_copy(const char* warehouse, const char* item, int line_kind, int arrival, double record_weight,
                ec_gfp_values* values) {
  const bool product = !trimmed_right(warehouse ? warehouse : "").empty() && ec_st_installed();
  char key[32];
  if (product)
    set_stock_key(key, warehouse, item);
  else
    std::snprintf(key, sizeof key, "%s", item ? item : "");
  // The kind must match the key built above: the stock key for a product, the bare item for a
  // service. Among services, order lines use the sales table and other lines the purchase table.
  const int kind = product                             ? ec_kind::stock_product
                   : line_kind == ec_kind::order_line ? ec_kind::sales_service
                                                      : ec_kind::purchase_service;
  stocke_rec row{};
  char our_state[4] = {};
  // The state is fetched apart from the row because a product's comes from its warehouse; the
  // offered state is therefore our_state and not the field in row.
  const bool found = ec_item_ssd_state(&row, our_state, key, kind);
  ec_gfp_values offered{};
  // An EC row that is found wins even with a weight of 0; the record's own weight is used when
  // there is no such row.
  offered.weight = found ? row.weight : record_weight;
  offered.units = row.su_scalar;
  ec_set(offered.our_ssd_state, our_state);
  ec_set(offered.commodity_code, ec_text(row.commodity_code));
  ec_set(offered.country_of_origin, ec_text(row.country_of_origin));

  openform(copy_form);
  char weight_text[32], units_text[32];
  std::snprintf(weight_text, sizeof weight_text, "%20.*f", ec_kg_decimals(), offered.weight);
  std::snprintf(units_text, sizeof units_text, "%20.*f", ec_su_decimals(), offered.units);
  const std::string heading = fmsg("intrastat_for", trimmed_right(key).c_str(), 0);
  putfield(copy_form, "heading", heading.c_str(), "our_ssd_state_msg", ec_our_state_label(line_kind, arrival),
           "our_ssd_state", offered.our_ssd_state, "weight", weight_text, "supplementary_units", units_text,
           "commodity_code", offered.commodity_code, "country_of_origin", offered.country_of_origin, "item", key, 0);
  fkeys(fmsg("ec_msgf1_f9", 0), 0);
  allowkey(fkey::abandon, fkey::accept, 0);
  WRecordSourceLocation("GETKEY", "ec_gfp_copy", __LINE__);
  const int key_pressed = getkey(1);
  // The form is closed before the key is judged, so it goes away on both paths. The values are
  // handed over after F9 alone; on leaving, the caller's structure is unchanged.
  closform(copy_form);
  if (key_pressed != fkey::accept) return 0;
  *values = offered;
  return -1;
}
