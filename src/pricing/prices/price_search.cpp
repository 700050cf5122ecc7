// The price search over the price lists and the discount matrix, the
// cascade of prices through the units, and the price-list checks.
#include "src/pricing/prices/price_search.h"
#include "src/common/general_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/units/unit_conversion.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/pricing/prices/discount_display.h"
#include "src/pricing/units/factor_conversion.h"
#include "src/pricing/prices/price_tables.h"
#include "src/pricing/units/product_units.h"
#include "src/salesledger/tables/slcust_table.h"

namespace {

// Flags of the break search, handed on with the discount row.
constexpr int kOriginalChosen = 1;
// The thresholds were compared with the line's value, not with a quantity.
constexpr int kPriceSearchByValue = 2;
// The break quantity was in stock units, so an amount from the row has to be converted from the
// stock unit.
constexpr int kStockAlternative = 4;
// The break quantity was in the line unit or in the row's own unit.
constexpr int kPriceSearchLineQuantity = 8;

bool price_search_same(const char* a, const char* b, int width) { return fit_text(a, width) == fit_text(b, width); }

// Writes up to width characters and a terminator, so the target needs width + 1 bytes. Trailing
// blanks are not added.
void set_text(char* out, const char* text, int width) {
  std::size_t n = strnlen(text, width);
  std::memcpy(out, text, n);
  out[n] = '\0';
}

// The operator's choice between the current and the original quantity.
bool quantity_choice_installed() { return UsingProject("DA0194") != 0; }

// One stage's lookups of entries of the price list. Under Indian legal
// paper a sales list is read with its extension oplistt.m, whose value comes
// back with the entry.
class ListSearch {
 public:
  ListSearch(const price_request& r)
      : r_(r), layout_(r.purchase ? purchase_list_layout : sales_list_layout),
        with_extension_(!r.purchase && LegalPaperIndia()) {}

  // The undated, then the dated entry of the account (blank: general) on
  // the list; each entry found replaces the one before.
  bool entries(const char* list, const char* account) {
    // The dated entry is looked for even when the undated one was found, and being read later it
    // wins.
    bool found = false;
    std::string key = key_of(list, "  ", account);
    Entry row{};
    if (read(readmode_exact, key.data(), row)) {
      entry = row;
      found = true;
    }
    if (dated(list, account)) found = true;
    return found;
  }

  // The entry found last and its extension value.
  struct Entry {
    price_list_rec row{};
    char extension[oplist_extension_size]{};
  };
  Entry entry{};

 private:
  static constexpr const char* readmode_exact = "D";
  static constexpr const char* readmode_next = "N";

  // A list that fails is never taken for a product without an entry; a
  // company without price lists has no entry for any.
  bool read(const char* mode, char* key, Entry& out) const {
    if (!with_extension_)
      return optional_row_or_stop(
          ARead(r_.list_handle, mode[0] == 'D' ? 1 : 2, key, 1, 0, &out.row, sizeof out.row), r_.list_handle, table());
    // The extension table has to be selected before readx, which fills the row and its extension
    // together.
    FXSelect(oplist_file_no, oplistt_file);
    return optional_row_or_stop(file_status(readx(oplist_file_no, r_.list_handle, mode, 1, key, 0, &out.row,
                                                  out.extension, 0, sizeof out.row, sizeof out.extension)),
                                r_.list_handle, table());
  }

  const char* table() const { return FileName(r_.purchase ? polist_file : oplist_file_no); }

  std::string key_of(const char* list, const char* marker, const char* account) const {
    std::string key;
    // A purchase key starts with the account and a sales key ends with it; the three parts between
    // are in the same order in both.
    if (r_.purchase) key = fit_text(account, 8);
    key += fit_text(list, 3) + fit_text(r_.product, 20) + fit_text(marker, 2);
    if (!r_.purchase) key += fit_text(account, 8);
    return key;
  }

  // Walks forward through the product's entries and takes the first in key order whose period
  // holds the price day. In a sales key the marker stands before the account, so dated entries of
  // several accounts are mixed; the walk starts from a blank account and picks out the wanted one
  // row by row.
  bool dated(const char* list, const char* account) {
    char key[121] = {};
    std::string start = key_of(list, "  ", r_.purchase ? account : "");
    std::snprintf(key, sizeof key, "%s", start.c_str());
    // The undated entry's key, found or not, places the list before the dated entries.
    optional_row_or_stop(ARead(r_.list_handle, 1, key, 1, 0, nullptr, 0), r_.list_handle, table());
    const int prefix = r_.purchase ? 31 : 23;  // supplier, list and product
    for (;;) {
      Entry row{};
      if (!read(readmode_next, key, row)) return false;
      const char* raw = row.row.key;
      // The first row of another list or product ends the walk, since the keys come in order.
      if (std::memcmp(raw, start.data(), prefix) != 0) return false;
      if (blank(raw + layout_.marker, 2)) continue;
      if (!r_.purchase && !price_search_same(raw + layout_.customer, account, 8)) continue;
      const long from = datchk(fit_text(row.row.start_date, 8).c_str());
      const long to = datchk(fit_text(row.row.end_date, 8).c_str());
      // Both end days count. An entry outside its period does not end the walk, as a later one may
      // still fit.
      if (from <= r_.price_day && r_.price_day <= to) {
        entry = row;
        return true;
      }
    }
  }

  // Held by reference, so the request must outlive the search.
  const price_request& r_;
  price_list_layout layout_;
  bool with_extension_;
};

// The entry's extension value into the line's extension, when it has one.
void copy_india_value(price_request* r, const ListSearch::Entry& entry) {
  // A blank extension value leaves the line's own value as it was.
  if (r->india_ext && !blank(entry.extension, 1)) set_text(r->india_ext, entry.extension, 1);
}

// The undated general entry of the product on a list (the "OPCHECKPRC" test).
bool general_entry_exists(const price_request& r, const char* list) {
  const int handle = FileHandle(oplist_file_no, 1);
  std::string key = fit_text(list, 3) + fit_text(r.product, 20) + "  " + fit_text("", 8);
  price_list_rec row{};
  return optional_row_or_stop(ARead(handle, 1, key.data(), 1, 0, &row, sizeof row), handle, FileName(oplist_file_no));
}

bool matrix_row(const price_request& r, discount_matrix_rec* row) {
  // With this setting on, a row that names a price list counts only if the product has a general
  // undated entry on that list.
  const bool check_list = SysKeyYes("OPCHECKPRC", "10") != 0;
  const std::string group = fit_text(r.cust_disc_group, 4), product = fit_text(r.prod_disc_group, 8),
                    list = fit_text(r.list_code, 3);
  const std::string g4 = fit_text("", 4), p8 = fit_text("", 8), l3 = fit_text("", 3);
  // From the most specific key to the least: customer group weighs more than product group, and
  // product group more than price list. The first row that qualifies is used, so changing the
  // order changes prices.
  const std::string tries[7][3] = {{group, product, list}, {group, product, l3}, {group, p8, list},
                                   {group, p8, l3},        {g4, product, list},  {g4, product, l3},
                                   {g4, p8, list}};
  for (const auto& t : tries) {
    // When the request's own codes are blank, several tries shrink to the wholly blank key, which
    // is not accepted as a discount for everyone.
    if (t[0] == g4 && t[1] == p8 && t[2] == l3) continue;
    std::string key = t[0] + "/" + t[1] + "/" + t[2];
    // A matrix that fails is never taken for a product without a discount;
    // a company without the matrix gives none.
    if (!optional_row_or_stop(ARead(r.matrix_handle, 1, key.data(), 1, 0, row, sizeof *row), r.matrix_handle,
                              FileName(r.purchase ? podscnt_file : opdscnt_file)))
      continue;
    // The search goes on to a less specific row instead of giving up.
    if (check_list && t[2] != l3 && !general_entry_exists(r, t[2].c_str())) continue;
    return true;
  }
  return false;
}

// The value of the last break reached (0 when none).
bool break_value(const discount_matrix_rec& row, double compared, double* value) {
  // Relies on ascending thresholds. With thresholds 10, 50 and 100 and values -5, -8 and -12, a
  // quantity of 60 passes the first two, stops at 100 and yields -8.
  bool reached = false;
  for (int i = 0; i < discount_breaks; ++i) {
    // Unused breaks have both figures 0; a threshold of 0 with a value is a real break that
    // applies from the start.
    if (row.threshold[i] == 0 && row.value[i] == 0) break;
    if (row.threshold[i] > compared) break;
    *value = row.value[i];
    reached = true;
  }
  if (!reached) *value = 0;
  return reached;
}

// The operator's choice of the break quantity on form "select_quantity":
// 7 the original quantity, 9 the current one.
int ask_break_quantity(const price_request& r) {
  char current[32], original[32];
  std::snprintf(current, sizeof current, "%-20.*f", r.qty_decimals, r.qty_line);
  std::snprintf(original, sizeof original, "%-20.*f", r.qty_decimals, r.orig_qty_line);
  openform("select_quantity");
  putfield("select_quantity", "current", current, "original", original, 0);
  // The keyboard is limited to the two answers before the key is read.
  allowkey(7, 9, 0);
  WRecordSourceLocation("GETKEY", __FILE__, __LINE__);
  const int key = getkey(1);
  closform("select_quantity");
  return key;
}

// Prices are 0 for a customer with a location (feature DA0432).
bool located_customer(const char* account) {
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", account ? account : "");
  slcust_rec customer{};
  slcust_xstruct extension{};
  // The error code is saved and put back below, so this side look-up does not disturb what the
  // caller sees.
  const int status = *Geterrcode();
  // The choice of extension has to precede the read that fills it.
  FXSelect(slcust_file_no, slcustloc_file);
  const int found = FileReadx(slcust_file_no, 1, -1, "D", 1, key, 0, &customer, &extension, 0,
                              unsigned(sizeof customer), unsigned(sizeof extension));
  // A customer that cannot be read is never taken for one without a location.
  file_row_or_stop(found, FileName(slcust_file_no));
  *Geterrcode() = status;
  return found && !blank(extension.location, sizeof extension.location - 1);
}

// Fills the price factor and operator for the present price unit. It has to be called again
// whenever that unit changes; a result of 0 makes price_search end with -1.
int price_factor_of(price_request* r, const std::string& stock_key) {
  return unit_conversion_factor(stock_key.c_str(), r->price_unit, r->stock_unit, r->line_unit,
                                r->price_factor, r->price_op, r->line_factor, r->line_op,
                                r->stock_row, r->purchase ? 2 : 1,
                                r->line_type[0] == 'P' ? 2 : 0);
}

}  // namespace

// Prices are built up in stages, a later one overriding an earlier: the list price, the discount
// matrix, then the account's and its own list's entries, and at the end the spread over the three
// units. The net price is gathered in working and stored once the stages are done. Returns 4 when
// the last list stage found an entry, 2 when only the first did, 0 when neither did, and -1 when a
// unit conversion fails, with the request then partly updated.
int price_search(price_request* r) {
  const int dp = r->price_decimals;
  // The request points at the line's own prices, which are overwritten below; back orders need the
  // figures the line came with.
  const double net_at_entry = *r->net_pu;
  const double stock_disc_at_entry = *r->disc_su;
  double working = net_at_entry;
  double discount = 0;
  const std::string kept_abs = fit_text(r->abs_disc_flag, 1);
  set_text(r->abs_disc_flag, " ", 1);
  const std::string kept_vat = fit_text(r->vat_incl, 1);
  // The key is warehouse (2) and product (20). Only a line of type "P" with a stock row names its
  // warehouse; otherwise it is blank.
  const std::string stock_key = r->line_type[0] == 'P' && r->stock_row
                                    ? fit_text(r->stock_row->warehouse, 2) + fit_text(r->stock_row->product, 20)
                                    : "  " + fit_text(r->product, 20);
  if (blank(r->price_unit, 6)) set_text(r->price_unit, r->stock_unit, 6);
  std::string previous_unit = fit_text(r->price_unit, 6);
  int result = 0;

  ListSearch lists(*r);
  // A back order for which the original quantity was chosen keeps the list price it has.
  if (r->search_lists && !(r->back_order && r->orig_chosen)) {
    bool found = false;
    // The entries call stands before "|| found", so it runs even after an earlier hit and can
    // replace that entry; turning the operands round would skip it.
    if (!r->account_first) found = lists.entries(r->list_code, "") || found;
    // For a sale without account_first the account's entry is left for the last list stage, where
    // it also overrides the matrix discount.
    if (r->account_first || r->purchase) found = lists.entries(r->list_code, r->account) || found;
    if (found) {
      result = 2;
      const price_list_rec& entry = lists.entry.row;
      *r->list_pu = entry.price;
      working = entry.price;
      set_text(r->vat_incl, entry.vat_incl[0] ? entry.vat_incl : " ", 1);
      set_text(r->price_unit, blank(entry.unit, 6) ? r->stock_unit : entry.unit, 6);
      copy_india_value(r, lists.entry);
    }
    if (blank(r->price_unit, 6)) set_text(r->price_unit, r->stock_unit, 6);
    // Remembers the unit list_pu is quoted in; a later stage may change the price unit, and
    // list_pu must then be converted.
    previous_unit = fit_text(r->price_unit, 6);
    if (r->multi_unit) {
      // The line-unit list price is needed already here, since a matrix row of type "5" compares
      // the line's value.
      if (!price_factor_of(r, stock_key)) return -1;
      *r->list_lu = factor_unconvert_c(*r->list_pu, dp, *r->price_factor, r->price_op);
      *r->list_su = factor_unconvert_b(*r->list_lu, dp, r->line_factor, r->line_op);
    } else {
      // Without unit conversion everything is in the stock unit, so both factors become 1 and the
      // three list prices are equal.
      set_text(r->price_unit, r->stock_unit, 6);
      *r->price_factor = 1;
      set_text(r->price_op, "*", 1);
      r->line_factor = 1;
      set_text(r->line_op, "*", 1);
      *r->list_lu = *r->list_su = *r->list_pu;
    }
  }

  discount_matrix_rec row{};
  bool row_counts = false;
  int flags = 0;
  double row_factor = 1;
  char row_op[2] = "*";
  if (r->qty_line > 0 && !UsingDA0514() &&
      !(r->back_order == 1 && stock_disc_at_entry == 0 && r->orig_qty_line > 0) &&
      matrix_row(*r, &row)) {
    row_counts = true;
    const char type = row.type[0];
    // On a back order with an original quantity, type "4" keeps the discount, net price and flag
    // that the line came with.
    if (type == '4' && r->back_order && r->orig_qty_line > 0) {
      discount = stock_disc_at_entry;
      working = net_at_entry;
      set_text(r->abs_disc_flag, kept_abs.c_str(), 1);
    } else if (type != '4' && type != '6' && type != '7') {
      // Types "4", "6" and "7" have no breaks to work out here. For the others the quantity is
      // held in both line and stock units, because the row's unit decides which is compared.
      double quantity = r->qty_line, stock_quantity = r->qty_stock;
      if (r->orig_qty_line > 0 && r->orig_qty_line != r->qty_line) {
        // The operator is asked only if the caller gave no answer and the feature is installed.
        const bool asked = r->qty_answer == 0 && quantity_choice_installed();
        const int answer = asked ? ask_break_quantity(*r) : r->qty_answer;
        if (answer == 7) {
          quantity = r->orig_qty_line;
          stock_quantity = r->orig_qty_stock;
          // An answer given in advance with the feature installed changes the quantity compared
          // but does not mark the original as chosen, so the new net price and discount are still
          // stored.
          if (asked || !quantity_choice_installed()) {
            flags |= kOriginalChosen;
            r->orig_chosen = 1;
          }
        }
      } else if (r->orig_qty_line < 0) {
        quantity = std::fabs(r->orig_qty_line);
        stock_quantity = r->orig_qty_stock;
        flags |= kOriginalChosen;
      } else if (r->orig_qty_line > 0 && r->back_order) {
        flags |= kOriginalChosen;
      }
      double compared;
      const std::string row_unit = fit_text(row.unit, 6);
      // For type "5" the breaks are amounts of money: a list price of 20 per line unit and a
      // quantity of 30 are compared as 600.
      if (type == '5') {
        compared = *r->list_lu * quantity;
        flags |= kPriceSearchByValue;
      } else if (!r->multi_unit || blank(row.unit, 6) || row_unit == fit_text(r->stock_unit, 6)) {
        compared = stock_quantity;
        flags |= kStockAlternative;
      } else if (row_unit == fit_text(r->line_unit, 6)) {
        compared = quantity;
        flags |= kPriceSearchLineQuantity;
      } else {
        // The row's unit is neither the stock nor the line unit, so the line quantity is converted
        // into it, rounded to that unit's decimals.
        std::string product_key = "  " + fit_text(r->product, 20);
        if (!unit_conversion_factor(product_key.c_str(), row.unit, r->stock_unit, r->line_unit,
                                    &row_factor, row_op, *r->price_factor, r->price_op,
                                    r->stock_row, r->purchase ? 2 : 1, 0))
          return -1;
        char decimals_text[8] = "";
        const int row_unit_decimals = unit_decimals(1, row_unit.c_str(), decimals_text, "", r->qty_decimals);
        compared = factor_unconvert_c(quantity, row_unit_decimals, row_factor, row_op);
        flags |= kPriceSearchLineQuantity;
      }
      double value = 0;
      const bool reached = break_value(row, compared, &value);
      // Brings an amount or price from the matrix row into the price unit. When the breaks were in
      // stock units the row has no factor of its own, and the line's factor is used with its
      // operator inverted, on a copy so that the request's operator stays as it is.
      auto in_price_unit = [&](double v) {
        double factor = row_factor;
        char op[2] = {row_op[0], 0};
        if (flags & kStockAlternative) {
          factor = r->line_factor;
          op[0] = r->line_op[0];
          invert_operator(op);
        }
        return factor_unconvert_convert(v, dp, factor, op, *r->price_factor, r->price_op);
      };
      switch (type) {
        case '1':
          // Values are signed: -10 on a list price of 50.00 adds -5.00 and gives a net of 45.00.
          // With the original quantity chosen, the line's own discount is used again.
          discount = (flags & kOriginalChosen) ? stock_disc_at_entry : value;
          working = *r->list_pu + vemoround(*r->list_pu * discount / 100, dp, 0);
          break;
        case '2':
          // The value is an amount added to the list price; below the first break the list price
          // stands.
          working = *r->list_pu + (reached ? in_price_unit(value) : 0);
          set_text(r->abs_disc_flag, "Y", 1);
          break;
        case '3':
          // The value is itself the net price and replaces the list price, so it brings its own
          // VAT indicator.
          working = reached ? in_price_unit(value) : *r->list_pu;
          set_text(r->vat_incl, row.vat_incl[0] ? row.vat_incl : " ", 1);
          break;
        case '5':
          // The breaks go by value, but the value found is a percentage on the list price, as for
          // type "1".
          discount = value;
          working = *r->list_pu + (quantity == 0 ? 0 : vemoround(*r->list_pu * discount / 100, dp, 0));
          set_text(r->abs_disc_flag, " ", 1);
          break;
        default:
          break;
      }
    } else {
      discount = 0;
    }
  }

  // The last list stage runs after the matrix because an entry for the account, or on its own
  // list, is a final price.
  if (r->search_lists || r->back_order) {
    bool found = false;
    if (!r->purchase && !r->account_first) found = lists.entries(r->list_code, r->account);
    // The general entry is read before the account's, so the account's own entry wins where both
    // exist.
    if (!blank(r->own_list, 3)) {
      found = lists.entries(r->own_list, "") || found;
      found = lists.entries(r->own_list, r->account) || found;
    }
    if (found) {
      result = 4;
      // Drops the matrix row, so its discount is neither stored nor shown for a price that does
      // not use it.
      row_counts = false;
      discount = 0;
      if (r->orig_chosen && r->back_order && (flags == 0 || (flags & kOriginalChosen))) {
        working = net_at_entry;
      } else {
        const price_list_rec& entry = lists.entry.row;
        working = entry.price;
        set_text(r->abs_disc_flag, " ", 1);
        // Only the net price comes from this entry. If its unit differs, the list price found
        // earlier is still in the previous unit and is converted below.
        set_text(r->price_unit, entry.unit, 6);
        set_text(r->vat_incl, entry.vat_incl[0] ? entry.vat_incl : " ", 1);
        copy_india_value(r, lists.entry);
      }
    }
  }

  // A new discount is stored if a matrix row or a last-stage entry decided the price; otherwise
  // the old discount stays and its flag, blanked at the start, is put back to match it.
  if ((row_counts || result == 4) && !r->orig_chosen)
    *r->disc_pu = discount;
  else
    set_text(r->abs_disc_flag, kept_abs.c_str(), 1);
  if ((row_counts || result == 2 || result == 4) && !r->orig_chosen) *r->net_pu = working;

  if (r->vat_change_popup && quantity_choice_installed() && kept_vat != " " && kept_vat != fit_text(r->vat_incl, 1))
    fpopmsg("vat_code_change", kept_vat.c_str(), fit_text(r->vat_incl, 1).c_str(), 0);

  if (r->multi_unit) {
    if (blank(r->price_unit, 6)) set_text(r->price_unit, r->stock_unit, 6);
    // Worked out again, as the last list stage may have changed the price unit.
    if (!price_factor_of(r, stock_key)) return -1;
    const std::string unit = fit_text(r->price_unit, 6);
    // The list price must be in the same unit as the net price before the cascade, which applies
    // one price factor to both. The three branches start from the stock unit, the line unit or
    // some other unit.
    if (previous_unit != unit) {
      const int dq = r->qty_decimals;
      if (previous_unit == fit_text(r->stock_unit, 6)) {
        *r->list_pu = factor_convert_twice(*r->list_pu, dq, r->line_factor, r->line_op,
                                           *r->price_factor, r->price_op);
      } else if (previous_unit == fit_text(r->line_unit, 6)) {
        *r->list_pu = factor_convert_c(*r->list_pu, dq, *r->price_factor, r->price_op);
      } else {
        // For another unit a factor between the previous and the new price unit is looked up, with
        // a factor of 1 standing in for the line's.
        double factor = 1;
        char op[2] = "*";
        if (!unit_conversion_factor(stock_key.c_str(), r->price_unit, r->stock_unit,
                                    previous_unit.c_str(), &factor, op, 1, "*", r->stock_row,
                                    r->purchase ? 2 : 1, r->line_type[0] == 'P' ? 2 : 0))
          return -1;
        *r->list_pu = factor_convert_c(*r->list_pu, dq, factor, op);
      }
    }
    cascade_unit_prices(r->price_unit, r->stock_unit, r->list_su, r->net_su, r->disc_su,
                        *r->list_pu, *r->net_pu, *r->disc_pu, r->list_lu, r->net_lu, r->disc_lu,
                        dp, r->line_factor, r->line_op, *r->price_factor, r->price_op,
                        r->abs_disc_flag);
    // Must follow the cascade, which still needs the price unit and its factor. The line-unit
    // prices then take the place of the price-unit ones, and the factor of 1 keeps a later
    // conversion from applying it twice.
    if (!r->keep_price_unit) {
      set_text(r->price_unit, r->line_unit, 6);
      *r->price_factor = 1;
      set_text(r->price_op, "*", 1);
      *r->list_pu = *r->list_lu;
      *r->net_pu = *r->net_lu;
      *r->disc_pu = *r->disc_lu;
    }
  } else {
    // With unit conversion off one price serves the three units, and the factor is set to agree
    // with that.
    set_text(r->price_unit, r->line_unit, 6);
    *r->price_factor = 1;
    set_text(r->price_op, "*", 1);
    *r->list_lu = *r->list_su = *r->list_pu;
    *r->net_lu = *r->net_su = *r->net_pu;
    *r->disc_lu = *r->disc_su = *r->disc_pu;
  }

  // A row overridden by a list entry no longer counts, so its discount display is closed.
  if (row_counts)
    discount_display_prepare(&row, flags, row_factor, row_op, r->qty_decimals, dp);
  else
    discount_display_close();

  // Done last, so that no later step writes over the zeros. The result still tells which stage
  // found a price.
  if (UsingDA0432() && located_customer(r->account))
    for (unaligned_ptr<double> price : {r->list_pu, r->net_pu, r->disc_pu, r->list_lu, r->net_lu, r->disc_lu,
                                        r->list_su, r->net_su, r->disc_su})
      *price = 0;
  return result;
}
