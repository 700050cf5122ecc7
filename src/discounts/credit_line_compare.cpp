// The comparison window of a credit line.
#include "src/discounts/credit_line_compare.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/datafile/access/document_failure.h"
#include "src/cyclor/oi/lines/oi_line_paging.h"
#include "src/cyclor/oi/lines/oi_line_price_search.h"
#include "src/cyclor/oi/totals/oi_order_totals.h"
#include "src/cyclor/oi/oi_transaction_codes.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/oi/stock/stock_context.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderlines/line_store/line_store.h"
#include "src/orderlines/line_store/line_store_related.h"
#include "src/pricing/units/factor_conversion.h"
#include "src/pricing/vat/line_value_tax.h"
#include "src/tax/ec/ec_trade.h"
#include "src/orderlines/upper_calls.h"

namespace {

// Compares a credited order line with the credit entered for it and lets the operator change the
// credit's analysis codes, list price and discount before it is stored. The credited line is first
// rewritten on file with its signs turned and a mark, and the window then loops over entry, checks
// and recalculation. With turns given, that work is released while the window waits and done again
// on acceptance; without them it stays on file and is undone by a second rewrite when the operator
// gives up. Both ways end by counting the order's totals again.
constexpr const char* credit_line_compare_form = "comparison";
constexpr int analysis_fields[3] = {1, 2, 3};

// Chooses, throughout the comparison, between the unit_ fields of the line and the plain ones, so
// that old and new figures are in the same unit.
bool credit_line_compare_selling_units(const order_ctx* order) { return order->unit_mode != 0; }
int credit_line_compare_price_decimals(const order_ctx* order) { return order->currency->stock_value_decimals; }
int credit_line_compare_value_decimals(const order_ctx* order) { return order->currency->value_decimals; }

// The default is 10 wide and right-aligned: 12.5 with 2 decimals gives five blanks and "12.50". A
// longer number widens the text instead of being cut.
std::string figure(double value, int decimals, const char* format = "%10.*f") {
  char text[40];
  std::snprintf(text, sizeof text, format, decimals, value);
  return text;
}

// Takes opdet_key_length bytes starting at the order number, whose 10 characters read_next_line
// later compares to stay within the order.
std::string credit_compare_line_key(const line_ctx* line) { return std::string(line->line.order_no, opdet_key_length); }

// The line of the key with its extension, read again (with lock when it is
// to be rewritten); false when it is missing.
bool read_line(order_ctx* order, const std::string& key, opdet_rec* row, opdet_xstruct* ext, int lock) {
  char buffer[121] = {};
  std::snprintf(buffer, sizeof buffer, "%s", key.c_str());
  FXSelect(opdet_file, UsingDA0431() ? 307 : -1);
  return readx(opdet_file, order->files->opdet, "D", 1, buffer, lock, row, ext, 0, sizeof *row, sizeof *ext) != 0;
}

// The line after the key when it belongs to the same order.
bool read_next_line(order_ctx* order, const std::string& key, opdet_rec* row, opdet_xstruct* ext) {
  char buffer[121] = {};
  std::snprintf(buffer, sizeof buffer, "%s", key.c_str());
  FXSelect(opdet_file, UsingDA0431() ? 307 : -1);
  // Takes the row of the positioning read, so that *row is not touched by it; the extension goes
  // to *ext in both reads.
  opdet_rec at{};
  // Positioned on the key (its line may have gone): a table that fails ends
  // the order's lines here, and is noted for the run.
  if (!readx(opdet_file, order->files->opdet, "D", 1, buffer, 0, &at, ext, 0, sizeof at, sizeof *ext) &&
      read_failed(*Geterrcode()))
    return false;
  // Past the order's last line this read can still succeed with another order's line, so *row and
  // *ext may be filled although the result is false.
  return readx(opdet_file, order->files->opdet, "N", 1, buffer, 0, row, ext, 0, sizeof *row, sizeof *ext) &&
         std::strncmp(row->order_no, key.c_str(), 10) == 0;
}

// Clears the totals and has them counted afresh from the order's lines, as the comparison may have
// rewritten or added lines. The three local counts are wanted by the call only.
void count_totals(order_ctx* order) {
  int lines = 0, open = 0, back = 0;
  *order->totals = order_totals{};
  oi_count_totals(order->header, order->mode, order->totals, order->header->order_no, order->files->opdet, &lines,
                  &open, &back, order->currency, order->header_lp, order->header_ext);
}

// The credited line's figures, as the form shows them.
struct old_figures {
  // Kept as text, cut and formatted as the form shows it, so that same_figures can compare texts
  // with what was typed.
  std::string analysis[3], quantity, list_price, discount, net_price, value, vat_code;
  double list = 0;
};

// Must run while the line still holds the credited line with its signs as read, before
// line_negate_amounts.
old_figures old_of(order_ctx* order, line_ctx* line) {
  const opdet_rec& row = line->line;
  const bool selling = credit_line_compare_selling_units(order);
  old_figures old;
  old.analysis[0] = field_text(row.analysis_code_1, 10);
  old.analysis[1] = field_text(row.analysis_code_2, 10);
  old.analysis[2] = field_text(row.analysis_code_3, 10);
  old.quantity = figure(selling ? row.unit_qty_ordered : row.qty_ordered, 0, "%10.*f");
  old.list = selling ? row.unit_list_price : row.list_price;
  old.list_price = figure(old.list, credit_line_compare_price_decimals(order));
  old.net_price = figure(selling ? row.unit_net_price : row.net_price, credit_line_compare_price_decimals(order));
  old.value = figure(row.value, credit_line_compare_value_decimals(order));
  old.vat_code = field_text(row.vat_code, 3);
  // Builds the discount text in the line's own price texts; it is copied out at once because later
  // calls for the credit write to the same place.
  credit_discount_text(order, line);
  old.discount = line_price_texts(*line).list_group[0];
  return old;
}

void show_old(const old_figures& old) {
  putfield(credit_line_compare_form, "old_analysis_1", old.analysis[0].c_str(), "old_analysis_2", old.analysis[1].c_str(),
           "old_analysis_3", old.analysis[2].c_str(), "old_quantity", old.quantity.c_str(), "old_list_price",
           old.list_price.c_str(), "old_discount", old.discount.c_str(), "old_net_price", old.net_price.c_str(),
           "old_value", old.value.c_str(), "old_vat_code", old.vat_code.c_str(), 0);
}

// Shows only the figures that are worked out; the analysis codes, list price and discount belong
// to the entry fields of credit_line_compare.
void show_new(order_ctx* order, const line_ctx* line) {
  const opdet_rec& row = line->line;
  const bool selling = credit_line_compare_selling_units(order);
  putfield(credit_line_compare_form, "new_quantity", figure(selling ? row.unit_qty_ordered : row.qty_ordered, 0).c_str(),
           "new_net_price", figure(selling ? row.unit_net_price : row.net_price, credit_line_compare_value_decimals(order)).c_str(),
           "new_value", figure(row.value, credit_line_compare_value_decimals(order)).c_str(), "new_vat_code",
           field_text(row.vat_code, 3).c_str(), 0);
}

// The credit's price, value and tax for its list price and discount, and its
// discount text.
void recalculate(order_ctx* order, line_ctx* line, stock_context* stock, double list) {
  opdet_rec& row = line->line;
  // Keeps the discounts as they stood before the price search, which works on the same line; both
  // are put back below, so the credit is priced with them.
  const opdet_rec entered = row;
  oi_line_price_search(0, order, line, stock, 0);
  // The list price is typed in the unit the window shows; the other unit's
  // follows from it by the line's factor (none: both the same).
  const bool shown_selling = credit_line_compare_selling_units(order);
  const int price_decimals = credit_line_compare_price_decimals(order);
  // Both units start from the typed price, and with a factor the unit that is not shown is then
  // overwritten.
  row.list_price = row.unit_list_price = list;
  if (row.conv_factor != 0 && shown_selling)
    row.list_price = factor_unconvert_b(list, price_decimals, row.conv_factor, row.conv_operator);
  else if (row.conv_factor != 0)
    row.unit_list_price = factor_convert_b(list, price_decimals, row.conv_factor, row.conv_operator);
  row.discount = entered.discount;
  row.unit_discount = entered.unit_discount;
  // The discount is a signed percentage: -10 gives a factor of 0.9, so a list price of 50.00
  // becomes a net price of 45.00.
  const double factor = 1 + row.discount / 100;
  // Each unit's net price is rounded from its own list price, not converted from the other's net
  // price.
  row.net_price = vemoround(row.list_price * factor, credit_line_compare_price_decimals(order), 0);
  row.unit_net_price = vemoround(row.unit_list_price * factor, credit_line_compare_price_decimals(order), 0);
  const bool selling = credit_line_compare_selling_units(order);
  double value = 0;
  // Quantity and net price must come from the same unit, the one the window shows.
  line_value_tax(&value, selling ? row.unit_qty_ordered : row.qty_ordered,
                 selling ? row.unit_net_price : row.net_price, &row, credit_line_compare_value_decimals(order), nullptr,
                 order->header_lp, &line->line_ext);
  row.value = value;
  credit_discount_text(order, line);
}

// How many of the five figures equal the credited line's: the three
// analysis codes, a list price given, the discount text.
int same_figures(const old_figures& old, const line_ctx* line, double list, const std::string& discount) {
  // Each test adds 1 when it holds, so 5 means that all of them do; with one analysis code changed
  // the sum is 4. Leading blanks are ignored in the discount because its text may be padded.
  const opdet_rec& row = line->line;
  return (field_text(row.analysis_code_1, 10) == old.analysis[0]) +
         (field_text(row.analysis_code_2, 10) == old.analysis[1]) +
         (field_text(row.analysis_code_3, 10) == old.analysis[2]) + (list != 0) +
         (trimmed_left(discount) == trimmed_left(old.discount));
}

// The copy goes back first, since the page is then shown at the key of the restored line.
void put_back(order_ctx* order, line_ctx* line, const line_ctx& copy) {
  *line = copy;
  oi_show_page(order, line, credit_compare_line_key(line).c_str());
}

}  // namespace

// Turns the four quantities only; prices and the value keep their sign, so a caller that needs the
// value turned does it itself. A second call restores the quantities. The pointer returned is the
// one passed in.
opdet_rec* line_negate_amounts(opdet_rec* line) {
  line->qty_ordered = -line->qty_ordered;
  line->qty_despatched = -line->qty_despatched;
  line->unit_qty_ordered = -line->unit_qty_ordered;
  line->unit_qty_despatched = -line->unit_qty_despatched;
  return line;
}

// The field is the number of the analysis code on the form, 1 to 3, which is also the cursor's
// field number in the window.
void credit_analysis_lookup(order_ctx* order, line_ctx* line, int field) {
  oi_tran_code_pick(order->header, &line->line, analysis_fields[0], analysis_fields[1], 0, field,
                    order->tranco_on[0], order->tranco_kinds);
}

// Returns 0 when the codes are valid and 1 when they are not. Which field failed is not passed on,
// so the window goes back to its first field.
int credit_analysis_check(order_ctx* order, line_ctx* line) {
  int failing = 0;
  return oi_tran_codes_valid(order->header, &line->line, analysis_fields[0], analysis_fields[1], analysis_fields[2],
                             &failing, order->tranco_on[0], order->tranco_kinds)
             ? 0
             : 1;
}

// On entry the line holds the entered credit under the key of the credited line. Returns 1 when
// the credited line could not be read or marked, before any window opens; -99 when the credit was
// accepted; and 7 when it was given up or could not be stored again, with *line then as it was on
// entry.
int credit_line_compare(order_ctx* order, line_ctx* line, stock_context* stock, const credit_compare_turns* turns) {
  // Taken before the read below overwrites the line: it supplies the entered prices and quantities
  // and is what a given-up comparison returns to.
  const line_ctx copy = *line;
  // Kept for the whole run, because the line may take on the key of the following line further
  // down while the credited line must still be found.
  const std::string key = credit_compare_line_key(line);
  opdet_rec& row = line->line;
  if (!read_line(order, key, &row, &line->line_ext, 1)) return 1;
  // The row as read, before its signs are turned; it is what goes back on file when the comparison
  // is given up without turns.
  const opdet_rec credited = row;
  const opdet_xstruct credited_ext = line->line_ext;
  const old_figures old = old_of(order, line);
  // The credited line is kept with its signs turned while the comparison runs.
  line_negate_amounts(&row);
  // Done here because line_negate_amounts leaves the value alone.
  row.value = -row.value;
  row.reclaim_code[0] = 'X';
  line->reading = -1;  // a stored line from here on
  const opdet_rec marked = row;
  const opdet_xstruct marked_ext = line->line_ext;
  // Writes the marked line and unlocks it whether or not the write succeeded. It needs the row
  // read under lock just before, and is used now and again after the order has been stored anew.
  // The rewrite gets copies, so the marked row stays the same for the second use.
  const auto mark = [&] {
    opdet_rec on_file = marked;
    opdet_xstruct on_file_ext = marked_ext;
    const bool kept = row_changed(file_status(rewritex(opdet_file, order->files->opdet, &on_file, &on_file_ext,
                                                       key.c_str(), sizeof on_file, sizeof on_file_ext)),
                                  "credited line");
    dbi_unlock(order->files->opdet, 0);
    return kept;
  };
  if (!mark()) return 1;
  oi_show_page(order, line, key.c_str());
  openform(credit_line_compare_form);
  show_old(old);

  opdet_rec next{};
  opdet_xstruct next_ext{};
  // When a line follows in the order, the credit is built on that line with the entered prices and
  // quantities laid over it. Otherwise the entered credit itself is taken back from the copy.
  const bool followed = read_next_line(order, key, &next, &next_ext);
  if (followed) {
    const opdet_rec& entered = copy.line;
    row = next;
    line->line_ext = next_ext;
    row.list_price = entered.list_price;
    row.unit_list_price = entered.unit_list_price;
    row.net_price = entered.net_price;
    row.unit_net_price = entered.unit_net_price;
    row.qty_ordered = entered.qty_ordered;
    row.unit_qty_ordered = entered.unit_qty_ordered;
  } else {
    *line = copy;
  }
  // The entered quantities become the credit's: 5 turns into -5. The value is turned only when it
  // is the entered one; a following line keeps its value as read.
  line_negate_amounts(&row);
  if (!followed) row.value = -row.value;

  // What is compared is read: the window waits with nothing held.
  if (turns) turns->release();
  fkeys(join_msgs("1", "2", "F8_recalc", "9"), 0);
  credit_discount_text(order, line);
  const bool selling = credit_line_compare_selling_units(order);
  char list_text[21];
  std::snprintf(list_text, sizeof list_text, "%-10.*f", credit_line_compare_price_decimals(order), selling ? row.unit_list_price : row.list_price);
  // The result stays 7 unless the credit is accepted, so leaving with F1 needs no setting of its
  // own.
  int start = 1, result = 7;
  for (;;) {
    show_new(order, line);
    price_text_block& texts = line_price_texts(*line);
    char discount[21];
    // The discount is edited in a buffer of its own and written back to the line's texts after
    // entry, so that the typed text is in place before credit_discount_check runs.
    std::snprintf(discount, sizeof discount, "%.10s", texts.list_group[0]);
    setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::f8, 1, fkey::accept, 1, 0);
    getfield(credit_line_compare_form, start, 1, "new_analysis_1", row.analysis_code_1, "S10", "new_analysis_2", row.analysis_code_2,
             "S10", "new_analysis_3", row.analysis_code_3, "S10", "new_list_price", list_text, "S10",
             "new_discount", discount, "S10", 0);
    std::snprintf(texts.list_group[0], sizeof texts.list_group[0], "%s", discount);
    const int key_pressed = *Getfnkey();
    // The field left last is where entry resumes, and also the one a look-up serves; without a
    // field number it is the first.
    start = *Getfieldnum() > 0 ? *Getfieldnum() : 1;
    // Tested before the checks, so that a faulty list price cannot keep the operator in the
    // window.
    if (key_pressed == fkey::abandon) break;
    double list = 0;
    const std::string typed = trimmed_right(trimmed_left(list_text));
    // Runs for each remaining key, the look-up included, and gives the number that recalculate
    // works with.
    if (typed.empty() || numchk(typed.c_str(), &list, credit_line_compare_price_decimals(order)) != 0) {
      fpopmsg("list_price_invalid", 0);
      continue;
    }
    if (key_pressed == fkey::lookup) {
      // Only the three analysis codes have a look-up; on the list price and the discount the key
      // just returns to entry.
      if (start <= 3) credit_analysis_lookup(order, line, start);
      continue;
    }
    if (key_pressed != fkey::f8 && key_pressed != fkey::accept) continue;
    if (credit_analysis_check(order, line)) {
      start = 1;
      continue;
    }
    if (!credit_discount_check(order, line)) continue;
    // Done for F9 as well as F8, so that what is stored follows from the last typed figures even
    // if they were never recalculated on screen.
    recalculate(order, line, stock, list);
    if (key_pressed == fkey::f8) continue;
    // A credit that matches in all five figures needs a second F9; with F1 the operator is back in
    // the window and nothing is stored.
    if (same_figures(old, line, list, discount) == 5) {
      allowkey(fkey::abandon, fkey::accept, 0);
      if (poplist(fmsg("cr_all_fields_match", 0), fmsg("f1_f9_accept", 0), nullptr) != fkey::accept) continue;
    }
    result = -99;
    break;
  }
  fkeys(0);
  closform(credit_line_compare_form);
  if (turns && result == -99) {
    // The line is stored again, the credited line marked, and the accepted
    // credit stored with them.
    const line_ctx accepted = *line;
    // Storing again may change *line, so the accepted credit is set aside before the call and put
    // back after it.
    const bool again = turns->store_again();
    *line = accepted;
    opdet_rec held{};
    opdet_xstruct held_ext{};
    // The order matters: the order is stored, the credited line read under lock, then marked. The
    // row read is not used further, the read being for the lock. A failure at any step turns the
    // acceptance into 7, and the branch below puts the entered line back.
    if (!again || !read_line(order, key, &held, &held_ext, 1) || !mark()) result = 7;
  }
  if (result == 7 && turns) {
    // Released: nothing of the comparison is on file.
    put_back(order, line, copy);
  } else if (result == 7) {
    // The credited line goes back on file as it was.
    opdet_rec held{};
    opdet_xstruct held_ext{};
    // Read under lock again because mark released the row; the rewrite uses the credited row kept
    // from the start, not the one read here.
    if (read_line(order, key, &held, &held_ext, 1)) {
      opdet_rec row_back = credited;
      opdet_xstruct ext_back = credited_ext;
      row_changed(file_status(rewritex(opdet_file, order->files->opdet, &row_back, &ext_back, key.c_str(),
                                       sizeof row_back, sizeof ext_back)),
                  "credited line");
      dbi_unlock(order->files->opdet, 0);
    }
    put_back(order, line, copy);
  } else {
    // The mark belongs to the credited line; the credit itself is stored with a blank code.
    row.reclaim_code[0] = ' ';
    linestep_store(order, line, stock);
    oi_show_page(order, line, credit_compare_line_key(line).c_str());
    if (ec_trade_active() == -1) line_ec_trade_update(order, line);
  }
  // Counted after either outcome, once the last rewrite or store is done, so the totals follow
  // what is on file.
  count_totals(order);
  read_line(order, credit_compare_line_key(line), &row, &line->line_ext, 0);
  // The read above has just filled the line from file; after a comparison given up the caller gets
  // its entered line instead.
  if (result == 7) *line = copy;
  return result;
}

namespace {
// Provided to the order lines: the comparison of a credit line; the sign of a line's
// quantities changed.
[[maybe_unused]] const bool credit_line_compare_provided_to_orderlines =
    orderlines_upper_calls().credit_line_compare.provide(credit_line_compare) &&
    orderlines_upper_calls().line_negate_amounts.provide(line_negate_amounts);
}  // namespace
