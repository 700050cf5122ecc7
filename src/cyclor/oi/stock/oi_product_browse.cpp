// The look-ups of a line's warehouse and product fields.
#include "src/cyclor/oi/stock/oi_product_browse.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/run/features.h"
#include "platform/core/fields.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "src/common/browses/comment_browse.h"
#include "src/cyclor/oi/upper_calls.h"
#include "src/stock/browses/product_browse.h"
#include "src/cyclor/oi/stock/product_warehouse_browse.h"
#include "src/common/browses/service_browse.h"
#include "src/stock/browses/stock_browse_rules.h"
#include "src/stock/browses/warehouse_browse.h"
#include "src/cyclor/oi/oi_header_routines.h"
#include "src/cyclor/oi/lines/oi_line_project.h"
#include "src/cyclor/oi/lines/oi_std_comment.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/prices/price_list_browse.h"
#include "src/pricing/prices/price_tables.h"
#include "src/salesledger/customer_internal.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/rows/warehouse_table.h"
#include "src/common/browses/branch_filter.h"
#include "src/discounts/configurations/configuration_rows.h"

namespace {

constexpr int oi_product_browse_read_instance = 1;
// Two characters of warehouse, twenty of product and the closing null. set_key_text may write this
// many bytes, so a caller's `key_text` must have at least that room.
constexpr int key_text_size = 23;

const char* caption_of(line_lookup kind, bool short_lists) {
  switch (kind) {
    case line_lookup::folio: return "product_folio";
    case line_lookup::product: return LegalPaperMode() && !short_lists ? "sales_type_browse" : "product_browse";
    case line_lookup::alpha: return "alpha_browse";
    case line_lookup::service: return "service_browse";
    case line_lookup::comment: return "comment_browse";
    case line_lookup::configuration: return "config_browse";
    case line_lookup::customer: return "cust_info_br";
    case line_lookup::store: return "product_store";
    case line_lookup::long_desc: return "prod_long_desc";
    case line_lookup::alpha_long: return "prod_alpha_long_desc";
  }
  return "";
}

// A table handle of the order program, or the run's own when it has none.
int handle_of(int handle, int file) { return handle > 0 ? handle : FileHandle(file, oi_product_browse_read_instance); }

void set_key_text(char* key_text, const opdet_rec& line) {
  std::snprintf(key_text, key_text_size, "%s", stock_key(line.warehouse, line.product).c_str());
}

// The precisions bound what is read from the row, so its fields need no closing null; the padding
// keeps warehouse and product at full width in the line.
void oi_product_browse_take_stock_row(opdet_rec& line, const stock_rec& row) {
  std::snprintf(line.warehouse, sizeof line.warehouse, "%-2.2s", row.warehouse);
  std::snprintf(line.product, sizeof line.product, "%-20.20s", row.product);
  std::snprintf(line.description, sizeof line.description, "%s", field_text_untrimmed(row.description, 20).c_str());
}

// The product is known: the key text follows it and the description comes
// from its stock row (blank without one).
void finish_with_product(const order_ctx& order, opdet_rec& line, char* key_text) {
  set_key_text(key_text, line);
  // Cleared before the read, so the description of the product that stood here before does not
  // remain when there is no stock module or no stock row.
  std::memset(line.description, 0, sizeof line.description);
  if (!order.modules->stock) return;
  char key[121];
  std::snprintf(key, sizeof key, "%s", key_text);
  stock_rec row{};
  // The error code is put back after the read: a product without a stock row only leaves the
  // description blank and is not taken for a failure of the look-up.
  const int status = *Geterrcode();
  if (FileRead(stock_file, oi_product_browse_read_instance, "D", 1, key, 0, &row, 0))
    std::snprintf(line.description, sizeof line.description, "%s", field_text_untrimmed(row.description, 20).c_str());
  *Geterrcode() = status;
}

bool chosen() { return *Getfnkey() == fkey::accept; }

// Both key globals are set, so callers that look at either one see the field as abandoned.
void abandon() {
  *Getfnkey() = fkey::abandon;
  *Getgotkey() = fkey::abandon;
}

// Runs the look-up of the kind; true when an item was chosen into the line.
bool run_lookup(line_lookup kind, order_ctx& order, line_ctx& line_ctx, stock_rec* stock_row, opserv_rec* service,
                opcomm_rec* comment, char* key_text, bool price_filter) {
  // Each case fills the line from what its browse hands back and returns false when nothing was
  // taken. Some cases leave `key_text` as it was; browse_line rebuilds it from the line after
  // every successful look-up, so a new case need only set the line's warehouse and product
  // correctly.
  opdet_rec& line = line_ctx.line;
  const ophead_rec& header = *order.header;
  switch (kind) {
    case line_lookup::product:
      if (LegalPaperMode()) {
        // This pick writes into the line itself and its result is not used here, so the last
        // function key tells whether something was chosen.
        oi_sales_desc_pick(&line, nullptr);
        if (!chosen()) return false;
        set_key_text(key_text, line);
        return true;
      }
      if (!product_browse(key_text, stock_row)) return false;
      oi_product_browse_take_stock_row(line, *stock_row);
      set_key_text(key_text, line);
      return true;
    case line_lookup::alpha: {
      // The browse starts at the first ten characters of what was typed in the product field, not
      // at `key_text`.
      const std::string start = field_text_untrimmed(line.product, 10);
      if (!product_alpha_browse(start.c_str(), stock_row)) return false;
      oi_product_browse_take_stock_row(line, *stock_row);
      return true;
    }
    case line_lookup::service:
      if (!service_browse(handle_of(order.files->opserv, opserv_file), line.product, service)) return false;
      // A service belongs to no warehouse: the two blanks replace one entered earlier, which would
      // otherwise go into the key text.
      std::snprintf(line.warehouse, sizeof line.warehouse, "  ");
      std::snprintf(line.product, sizeof line.product, "%-20.20s", service->service);
      std::snprintf(line.description, sizeof line.description, "%s",
                    field_text_untrimmed(service->description, 20).c_str());
      return true;
    case line_lookup::comment: {
      const std::string start = field_text_untrimmed(line.product, 6);
      if (!comment_browse(handle_of(order.files->opcomm, opcomm_file), start.c_str(), comment)) return false;
      std::snprintf(line.product, sizeof line.product, "%-20.20s", comment->comment_code);
      std::snprintf(line.description, sizeof line.description, "%s",
                    field_text_untrimmed(comment->description, 20).c_str());
      return true;
    }
    case line_lookup::folio: {
      price_list_rec entry{};
      // The start key is laid out by position: 3 characters of price list, 20 of product, 2 blanks
      // and 8 of customer, 33 in all. A list "A1" thus becomes "A1 " and the product always starts
      // at the fourth character.
      std::snprintf(entry.key, sizeof entry.key, "%-3.3s%-20.20s%-2.2s%-8.8s", header.price_list, line.product, "",
                    header.customer);
      const std::string title = fmsg("product_folio", 0);
      if (!price_list_browse(order.data_dir, &entry, header.price_list, order.currency->stock_value_decimals,
                             header.customer, "Y", header.price_date, title.c_str(), 0))
        return false;
      // The browse leaves the chosen entry in `entry`; the product is cut out of its key at the
      // layout's offset, and the description must then come from the stock row.
      std::snprintf(line.product, sizeof line.product, "%.20s", entry.key + sales_list_layout.product);
      finish_with_product(order, line, key_text);
      return true;
    }
    case line_lookup::configuration: {
      // The buffer goes in with the product as the starting point and comes back holding the
      // choice: the product in the first 20 characters, the description from offset 21.
      char picked[sizeof(ophdcon_rec)];
      std::snprintf(picked, sizeof picked, "%-20.20s", line.product);
      if (!oi_upper_calls().config_browse_pick(picked)) return false;
      std::snprintf(line.product, sizeof line.product, "%.20s", picked);
      std::snprintf(line.description, sizeof line.description, "%.20s", picked + 21);
      return true;
    }
    case line_lookup::customer: {
      // The browse works on a copy, so leaving it without a choice keeps the product in the line.
      char product[21];
      std::snprintf(product, sizeof product, "%-20.20s", line.product);
      if (!oi_upper_calls().customer_product_browse(header.customer, product)) return false;
      std::snprintf(line.product, sizeof line.product, "%s", product);
      finish_with_product(order, line, key_text);
      return true;
    }
    case line_lookup::long_desc:
    case line_lookup::alpha_long: {
      const bool found = kind == line_lookup::long_desc
                             ? product_long_browse(key_text, stock_row)
                             : product_alpha_long_browse(key_text, stock_row, price_filter);
      if (!found) return false;
      oi_product_browse_take_stock_row(line, *stock_row);
      set_key_text(key_text, line);
      return true;
    }
    case line_lookup::store:
      if (blank(field_text_untrimmed(line.product))) {
        fpopmsg("no_product_specified", 0);
        abandon();
        return false;
      }
      // The key text begins with the warehouse, so its first characters give the warehouse the
      // browse starts from.
      std::memcpy(stock_row->warehouse, key_text, sizeof stock_row->warehouse);
      std::snprintf(stock_row->product, sizeof stock_row->product, "%-20.20s", line.product);
      if (!product_warehouse_browse(stock_row, &order, &line)) return false;
      oi_product_browse_take_stock_row(line, *stock_row);
      set_key_text(key_text, line);
      return true;
  }
  return false;
}

// The warehouse look-up of the first field; false when nothing was chosen.
bool pick_warehouse(order_ctx& order, line_ctx& line_ctx, char* key_text) {
  // Under this switch a user without branches gets no warehouse list at all, and the caller treats
  // that as nothing chosen.
  if (UsingDA0744() && !user_has_branches()) return false;
  stkwh_rec warehouse{};
  const std::string start = field_text_untrimmed(key_text, 2);
  if (!warehouse_browse(handle_of(order.files->stkwh, stkwh_file), start.c_str(), &warehouse)) return false;
  opdet_rec& line = line_ctx.line;
  std::snprintf(line.warehouse, sizeof line.warehouse, "%-2.2s", warehouse.warehouse);
  // Only the first two characters are replaced; the product part behind them stays as the start of
  // the look-up that follows.
  std::memcpy(key_text, line.warehouse, 2);
  putarray(oi_line_form(), "warehouse", line_ctx.row, field_text_untrimmed(line.warehouse, 2).c_str(), 0);
  return true;
}

void show_line(const line_ctx& line_ctx) {
  const opdet_rec& line = line_ctx.line;
  putarray(oi_line_form(), "warehouse", line_ctx.row, field_text_untrimmed(line.warehouse, 2).c_str(), "product",
           line_ctx.row, field_text_untrimmed(line.product, 20).c_str(), "description2", line_ctx.row, "",
           "description", line_ctx.row, field_text_untrimmed(line.description, 20).c_str(), 0);
}

// Runs one look-up from menu to screen: an optional warehouse choice, the list of kinds on offer,
// the look-up of the chosen kind, then the line shown again. Returns 1 only when the line was
// filled, 0 on every way out before that.
int browse_line(order_ctx& order, line_ctx& line_ctx, stock_rec* stock_row, opserv_rec* service,
                opcomm_rec* comment, char* key_text) {
  const bool price_filter = customer_internal(order.customer_ext) != 0;
  const bool pick = order.mode & order_mode::pick_confirm;
  // On the first field the warehouse is chosen before the list of look-ups appears, and giving it
  // up ends the whole browse. Confirming a pick skips this step.
  if (!pick && *Getfieldnum() == 1 && order.modules->stock) {
    if (!pick_warehouse(order, line_ctx, key_text)) return 0;
  }
  const std::vector<line_lookup> offered = oi_line_lookups(&order);
  // The same condition as in oi_line_lookups; the two must stay alike, or the product caption
  // would not fit the list on offer.
  const bool short_lists = legend() && !(order.mode & order_mode::credit_note);
  std::vector<std::string> texts;
  for (line_lookup kind : offered) texts.push_back(fmsg(caption_of(kind, short_lists), 0));
  // A second pass is needed: `texts` may move its strings as it grows, so pointers taken in the
  // first loop could be left dangling.
  std::vector<const char*> options;
  for (const std::string& text : texts) options.push_back(text.c_str());
  const int answer = pcselbrw_list(options);
  // The options answer from 2 upwards, so answer 2 is `offered[0]`. With five kinds on offer 2 to
  // 6 are valid; 7 gives index 5 and counts as abandoned, like anything below 2.
  if (answer < 2 || answer - 2 >= static_cast<int>(offered.size())) {
    abandon();
    return 0;
  }
  const line_lookup kind = offered[static_cast<std::size_t>(answer - 2)];
  // Both must hold: a look-up may report an item while the last key was not the accepting one, and
  // then the line is not shown again.
  if (!run_lookup(kind, order, line_ctx, stock_row, service, comment, key_text, price_filter) || !chosen())
    return 0;
  show_line(line_ctx);
  set_key_text(key_text, line_ctx.line);
  // A legal product left in the row from an earlier choice does not belong to an item taken
  // through another look-up, so it is blanked; only the product look-up keeps it.
  if (LegalPaperMode() && kind != line_lookup::product)
    std::memset(line_ctx.line_lp.row.legal_product, 0, sizeof line_ctx.line_lp.row.legal_product);
  return 1;
}

}  // namespace

// The order of the list is the order of the menu, and browse_line turns the answer back into a
// kind by position. For a credit note with stock, no folio and DA0432 off it is product, alpha,
// service, comment, store, so answer 6 opens the store look-up.
std::vector<line_lookup> oi_line_lookups(const order_ctx* order) {
  using k = line_lookup;
  const bool folio = order->folio != 0;
  if (order->mode & order_mode::pick_confirm) {
    if (folio) return {k::folio, k::service, k::comment};
    return {k::service, k::comment};
  }
  const bool stock = order->modules->stock != 0;
  const bool credit = order->mode & order_mode::credit_note;
  const bool short_lists = !credit && legend();
  std::vector<k> offered;
  if (folio) offered.push_back(k::folio);
  // Without the stock module, look-ups that read stock rows are left out and the list ends here.
  if (!stock) {
    offered.insert(offered.end(), {k::service, k::comment});
    if (!credit && !short_lists) offered.push_back(k::configuration);
    return offered;
  }
  offered.insert(offered.end(), {k::product, k::alpha, k::service, k::comment});
  // The short list stops after the customer look-up, so configuration, store and the long
  // descriptions are not offered.
  if (short_lists) {
    offered.push_back(k::customer);
    return offered;
  }
  if (!credit) offered.insert(offered.end(), {k::configuration, k::customer});
  offered.push_back(k::store);
  if (!folio && UsingDA0432()) offered.insert(offered.end(), {k::long_desc, k::alpha_long});
  return offered;
}

int oi_product_browse(order_ctx* order, line_ctx* line, stock_rec* stock_row, opserv_rec* service,
                      opcomm_rec* comment, char* key_text) {
  const bool branches = UsingDA0744();
  // The switch is read once, so the filter is turned off exactly when it was turned on.
  // browse_line has several early returns; calling it from here gives them all one place where the
  // filter is taken off again.
  if (branches) branch_filter_flag(1);
  const int filled = browse_line(*order, *line, stock_row, service, comment, key_text);
  if (branches) branch_filter_flag(0);
  return filled;
}
