// The kind of an order line as its row is accepted.
#include "src/orderlines/line_steps/line_kind.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_line_history.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderlines/line_checks/despatch_doc_code.h"
#include "src/orderlines/upper_calls.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/warehouse_branches.h"

namespace {

// Classifies a row by its warehouse and product codes, sets the line type and returns the kind as
// bits, or refused. line_kind_of first stops changed keys in pick confirmation and on existing
// bundle lines, comparing them with the key kept in the line's summary. Other rows go through
// kind_of_codes, which passes stock lines on to line_bundle_kind. The function-key and branch
// checks come last and can still refuse an accepted kind.
void set_type(opdet_rec& line, const char* type) { std::snprintf(line.line_type, sizeof line.line_type, "%s", type); }

bool stock_key_changed(const line_ctx* line) {
  return stock_key(line->line.warehouse, line->line.product) != std::string(line->summary.stock_key);
}

// Warehouse and product back as the line was fetched.
void restore_stock_key(line_ctx* line) {
  std::snprintf(line->line.warehouse, sizeof line->line.warehouse, "%.2s", line->summary.stock_key);
  // The kept key is two warehouse characters followed by the product: "01ABC" gives back "01" and
  // "ABC".
  std::snprintf(line->line.product, sizeof line->line.product, "%.20s", line->summary.stock_key + 2);
}

bool existing_bundle_line(const opdet_rec& line) {
  return line.line_type[0] == opdet_line_type::bundle || opdet_bundle_component(line);
}

// The kind the warehouse and product give, before the checks common to all.
int kind_of_codes(order_ctx* order, line_ctx* line, stock_context* work, int new_pick_row) {
  using namespace line_kind_bits;
  opdet_rec& l = line->line;
  const bool pick = order->mode & order_mode::pick_confirm;
  if (blank_text(l.warehouse, 2) && !blank_text(l.product, 20)) {
    if (orderlines_upper_calls().is_config_code(order, line)) {
      set_type(l, "");
      if (pick && new_pick_row) {
        fpopmsg("cant_enter_config", 0);
        return refused;
      }
      return configured;
    }
    set_type(l, "S");
    return service;
  }
  // Tested before the blank-product check, so comment lines need no product. Warehouse "dd" counts
  // only when the order's back_to_back begins with "c" or "C".
  if (is_despatch_doc_code(l.warehouse) ||
      (std::strncmp(l.warehouse, "dd", 2) == 0 && std::tolower(static_cast<unsigned char>(order->header->back_to_back[0])) == 'c')) {
    set_type(l, "C");
    return comment;
  }
  if (blank_text(l.product, 20)) return refused;
  if (pick && new_pick_row) {
    fpopmsg("cant_enter_stock", 0);
    return refused;
  }
  // Provisional: line_bundle_kind replaces it with "B" or "b" when the stock row says the product
  // is a bundle.
  set_type(l, "P");
  if (!order->modules->stock) {
    fpopmsg("stock_not_inst", 0);
    return refused;
  }
  int kind = line_bundle_kind(order, line, work);
  // The test for a positive kind keeps a refusal out of the bit arithmetic. Plain stock with
  // history gives 2 | 0x40 = 66.
  if (kind > 0 && UsingDA0514() && opdeth_exists(std::string(l.order_no, 14).c_str())) kind |= history;
  return kind;
}

}  // namespace

int line_bundle_kind(order_ctx* order, line_ctx* line, stock_context* work) {
  using namespace line_kind_bits;
  opdet_rec& l = line->line;
  // A component is settled by the line alone, before the read, so work->row is not filled for it
  // here.
  if (opdet_bundle_component(l)) return bundle_component;
  char key[121];
  std::snprintf(key, sizeof key, "%s", stock_key(l.warehouse, l.product).c_str());
  // A product whose stock row cannot be read counts as plain stock.
  if (!HandleFileRead(stock_file, order->files->stock, "D", 1, key, 0, &work->row, 0)) return stock;
  const char type = work->row.stock_type[0];
  if (type != 'B' && type != 'b') return stock;
  // Coming from kind_of_codes the type is already "P", so it is the unchanged key that lets an
  // existing bundle line pass here.
  if (line->reading == -1 && l.line_type[0] != 'B' && l.line_type[0] != 'b' && stock_key_changed(line)) {
    fpopmsg("cant_chg_to_bundle", 0);
    return refused;
  }
  l.line_type[0] = type;
  return bundle_product;
}

int line_kind_of(order_ctx* order, line_ctx* line, stock_context* work, int new_pick_row) {
  using namespace line_kind_bits;
  opdet_rec& l = line->line;
  const bool existing = line->reading == -1;
  if ((order->mode & order_mode::pick_confirm) && existing && stock_key_changed(line)) {
    fpopmsg("cant_change_pick", 0);
    restore_stock_key(line);
    set_type(l, " ");
    return refused;
  }
  int kind;
  bool branch_checked;  // the line has a warehouse of stock
  if (existing && existing_bundle_line(l) && stock_key_changed(line)) {
    fpopmsg("cant_change_bundle", 0);
    restore_stock_key(line);
    kind = refused;
    // The warehouse just restored still goes through the branch check, although the line is
    // already refused.
    branch_checked = true;
  } else {
    kind = kind_of_codes(order, line, work, new_pick_row);
    // refused is -1, which has every bit set, so it needs its own test beside the stock bit.
    // Bundle kinds 18 and 34 both contain bit 2 and count as stock; 1, 4 and 8 do not.
    if (kind == refused || !(kind & stock)) {
      if (kind != refused && *Getfnkey() == fkey::f4) {
        fpopmsg("no_alt_allowed", 0);
        kind = refused;
      } else if (kind == refused && !blank_text(work->key, 22)) {
        fpopmsg("invalid_line", 0);
      }
    }
    branch_checked = kind != refused && (kind & stock);
  }
  if (kind == refused) set_type(l, " ");
  if (UsingDA0744() && branch_checked && !UserWarehouseAllowed(l.warehouse)) {
    fpopmsg("invalid_branch", WarehouseBranch(l.warehouse), 0);
    kind = refused;
  }
  return kind;
}
