// Discount rules of opdscnt.m applied to a whole order: the order discount
// and the repricing of lines by discount group.
#include "src/cyclor/oi/oi_discount_rules.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/lines/order_line_values.h"
#include "src/cyclor/oi/upper_calls.h"
#include "src/datafile/access/document_failure.h"
#include "src/cyclor/oi/oi_header_routines.h"
#include "src/cyclor/oi/stock/oi_pick_rows.h"
#include "src/cyclor/oi/totals/oi_order_tax.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/access/row_access.h"
#include "src/pricing/vat/line_value_tax.h"
#include "src/tax/australian/australian_tax_rows.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

constexpr char group_rule_type = '4';
constexpr char percentage_rule_type = '6';
constexpr char repriced_mark = 'M';
constexpr std::size_t group_table_size = 40;
constexpr std::size_t group_width = 8;

// One group's figures during a repricing: quantity is summed over the first walk of the lines,
// rate is set between the walks, and the second walk applies it.
struct DiscountGroup {
  char code[group_width + 1];
  double quantity;
  double rate;
};

// The groups of one repricing: at most 40; a further group is refused.
class GroupTable {
 public:
  // Compares at most 8 characters, the width that add keeps. The pointer stays good while the
  // table lives, as the entries sit in a fixed array and are not moved.
  DiscountGroup* find(const char* code) {
    for (std::size_t i = 0; i < used_; ++i)
      if (std::strncmp(groups_[i].code, code, group_width) == 0) return &groups_[i];
    return nullptr;
  }
  // Does not look for the code itself, so find must have failed first or the group would be split
  // over two entries. Null means the table is full.
  DiscountGroup* add(const char* code, double quantity) {
    if (used_ == groups_.size()) return nullptr;
    DiscountGroup& group = groups_[used_++];
    std::snprintf(group.code, sizeof group.code, "%.8s", code);
    group.quantity = quantity;
    group.rate = 0;
    return &group;
  }
  DiscountGroup* begin() { return groups_.data(); }
  DiscountGroup* end() { return groups_.data() + used_; }

 private:
  std::array<DiscountGroup, group_table_size> groups_{};
  std::size_t used_ = 0;
};

// Each part is padded to its width, which gives 17 characters: "A1", "TOOLS" and "2" become "A1
// /TOOLS   /2  ". A blank part becomes spaces and so matches a rule stored with that part empty.
std::string rule_key(const char* code, const char* group, const char* band) {
  char key[32];
  std::snprintf(key, sizeof key, "%-4.4s/%-8.8s/%-3.3s", code, group, band);
  return key;
}

// The mark says that the line's price came from a group rule. It is stored with the line, so a
// later repricing can tell such a price from one that differs from the list price for another
// reason.
bool is_marked(const opdet_rec& line) { return line.abs_discount[0] == repriced_mark; }

void set_mark(opdet_rec& line, const char* mark) { set_row_text(line.abs_discount, mark); }

// One line of the order with its extension and legal-paper records.
struct OrderLine {
  opdet_rec line{};
  opdet_xstruct ext{};
  opdetl_rec lp{};
  char key[16] = {};
};

// Walks the order's lines on the handle, each read with lock; the visitor
// leaves the line rewritten or unlocked.
template <class Visit>
void each_order_line(int line_handle, const ophead_rec& header, Visit visit) {
  char order[11];
  std::snprintf(order, sizeof order, "%-10.10s", header.order_no);
  char key[121];
  std::snprintf(key, sizeof key, "%s", order);
  // A line that cannot be read, or is held past the wait, leaves the rest
  // of the order unchanged: the order's transaction is failed.
  if (!row_read(ARead(line_handle, 1, key, 1, 0, nullptr, 0), "order lines")) return;
  for (;;) {
    // The next row is found without lock: after the order's last line it is
    // another order's, which its user may hold. The order's own lines are
    // read again with the lock.
    OrderLine current;
    FXSelect(opdet_file, -1);
    // Finds the line after the key, which is moved on to each line in turn below. Running out of
    // rows ends here too, and row_read separates that from a real failure.
    if (!readx(opdet_file, line_handle, "N", 1, key, 0, &current.line, &current.ext, 0, 0, sizeof current.ext)) {
      row_read(*Geterrcode(), "order line");
      return;
    }
    if (std::strncmp(current.line.order_no, order, 10) != 0) return;
    // Starts at order_no and runs on past its 10 characters to take 14, the line's whole key.
    std::snprintf(current.key, sizeof current.key, "%.14s", current.line.order_no);
    std::snprintf(key, sizeof key, "%s", current.key);
    FXSelect(opdet_file, -1);
    // The row may have changed since the unlocked read, so the visitor gets this copy. A line that
    // has gone in between ends the walk.
    if (!readx(opdet_file, line_handle, "D", 1, key, 1, &current.line, &current.ext, 0, 0, sizeof current.ext)) {
      row_read(*Geterrcode(), "order line");
      return;
    }
    lp_read(1, 1, current.key, 1, &current.lp, lp_record::order_line);
    visit(current);
    // Releases the line whatever the visitor did, so a visitor may return without writing. Only
    // one line of the order is held at a time.
    dbi_unlock(line_handle, 0);
    lp_unlock(1, lp_record::order_line);
    if (dbi_failedx()) return;  // the rest would be rolled back with it
  }
}

// The legal-paper record is written only after the line itself, so a failed line does not leave a
// new legal-paper amount beside old values.
void rewrite_line(int line_handle, OrderLine& current) {
  if (!row_changed(file_status(HandleFileRewrite(opdet_file, line_handle, &current.line)), "order line")) return;
  lp_write(lp_write_rewrite, 1, &current.lp, lp_record::order_line);
}

// The line's gross value: value, VAT and second VAT, and under Indian legal
// paper the excise of its extension.
double gross_of(const OrderLine& current) {
  const opdet_rec& line = current.line;
  const double excise = LegalPaperIndia() ? current.ext.excise_amount : 0;
  return line.value + line.vat_amount + line.svat_amount + excise;
}

// Takes the line's value, gross value and legal-paper amount into the
// totals (sign -1 off, +1 on).
void count_line(order_totals* totals, const OrderLine& current, int sign) {
  // Taking a line off and putting it back unchanged leaves the totals as they were, provided both
  // calls see the same legal-paper setting. The cost total is not touched.
  const opdet_rec& line = current.line;
  totals->net_value += sign * line_value_for_total(&line, line.value);
  totals->gross_value += sign * line_value_for_total(&line, gross_of(current));
  if (LegalPaperMode()) totals->legal_paper += sign * oi_line_legal_paper_amount(&line, &current.lp);
}

// Values the line again at its net price on ordered quantities, moving its
// amounts in the totals, sets its margin and rewrites it with its taxable
// value.
void revalue_line(order_totals* totals, const ophead_rec& header, int line_handle, OrderLine& current,
                  int value_decimals, int tax_decimals, opheadl_rec* tax_details) {
  opdet_rec& line = current.line;
  // The old amounts must come off before line_value_tax overwrites them in the line; afterwards
  // they could no longer be known.
  count_line(totals, current, -1);
  if (tax_details) tax_details->lp_flags = lp_basis_2(tax_details->lp_flags);
  line_value_tax(&line.value, line.unit_qty_ordered, line.unit_net_price, &line, tax_decimals, &current.lp,
                 tax_details, &current.ext);
  count_line(totals, current, +1);
  // The margin needs the new value and the rewrite needs the margin, so this order has to stay.
  line_margin_pct(&line, &header, value_decimals, &current.lp, &current.ext);
  rewrite_line(line_handle, current);
  aus_line_tax_row(&line, aus_row::rewrite);
}

double discounted(double list_price, double rate, int decimals) {
  // The rate is added, so a reduction is a negative rate. A list price of 19.99 at -15 with 2
  // decimals gives -2.9985, rounded to -3.00, and a price of 16.99.
  return vemoround(list_price + vemoround(list_price * rate / 100, decimals, 0), decimals, 0);
}

void show_amount(const char* field, const char* print_format, double amount) {
  char text[64];
  std::snprintf(text, sizeof text, print_format, amount);
  putfield("main", field, text, 0);
}

}  // namespace

// Takes the last break that the figure reaches. With thresholds 10, 50 and 100 and values 5, 8 and
// 12, a figure of 60 gives 8, exactly 50 also gives 8, and 5 gives 0. The breaks must rise, since
// the search stops at the first one above the figure or the first empty one.
double discount_band_rate(const discount_matrix_rec& rule, double figure) {
  int stop = 0;
  while (stop < discount_breaks) {
    if (rule.threshold[stop] == 0 && rule.value[stop] == 0) break;
    if (rule.threshold[stop] > figure) break;
    ++stop;
  }
  return stop == 0 ? 0 : rule.value[stop - 1];
}

// Gives 1 for a rule, 0 for none and -1 for one that could not be read. Callers must keep the last
// two apart, or a failed read would pass for a customer without a discount.
int discount_rule_read(int discount_handle, const char* key, discount_matrix_rec* rule) {
  if (discount_handle < 0) return 0;  // a company without the rules table has no rules
  char buffer[121];
  std::snprintf(buffer, sizeof buffer, "%s", key);
  const int status = ARead(discount_handle, 1, buffer, 1, 0, rule, sizeof *rule);
  if (status >= 0) return 1;
  return row_read(status, "discount rule") ? 0 : -1;
}

int discount_group_rule(int discount_handle, const char* discount_code, const char* group, const char* band,
                        discount_matrix_rec* rule) {
  const char* const blank = "";
  // Runs from the closest match to the widest: the order's discount code comes before a blank
  // code, and within each the group counts for more than the band. The key with all three parts
  // blank is not tried.
  const char* const tries[][3] = {
      {discount_code, group, band}, {discount_code, group, blank}, {discount_code, blank, band},
      {discount_code, blank, blank}, {blank, group, band},        {blank, group, blank},
      {blank, blank, band},
  };
  // A failed read is not 0 either, so it ends the search instead of falling through to a wider
  // rule. The rule's type is not looked at here; the caller tests it.
  for (const auto& t : tries)
    if (const int found = discount_rule_read(discount_handle, rule_key(t[0], t[1], t[2]).c_str(), rule))
      return found;
  return 0;
}

void oi_order_discount(order_totals* totals, ophead_rec* header, int discount_handle, int ask,
                       int value_decimals, const char* form_format, const char* print_format) {
  const double vat_rate = oi_discount_vat_rate(header->vat_type);
  const char* customer = header->customer;
  const double old_discount = header->order_discount;
  // The header keeps the discount with its sign, negative when it lowers the order. A discount of
  // -50 at 20 per cent VAT therefore counts as -60 in the gross value.
  double old_gross = old_discount;
  if (vat_rate != 0) old_gross += vemoround(vat_rate / 100 * old_discount, value_decimals, 0);
  old_gross = round_min_unit(old_gross, 18, customer);

  // An order-discount rule is keyed by the bare code; a row stored with the
  // key padded to its full width is the same rule.
  discount_matrix_rec rule{};
  char bare[8], padded[24];
  std::snprintf(bare, sizeof bare, "%-4.4s", header->discount_code);
  std::snprintf(padded, sizeof padded, "%-17.17s", bare);
  int found = discount_rule_read(discount_handle, bare, &rule);
  if (found == 0) found = discount_rule_read(discount_handle, padded, &rule);
  if (found < 0) {  // a rule that cannot be read is not taken for no rule
    oi_system_error(*Geterrcode());
    return;
  }
  double proposed = old_discount;
  // Declining leaves before anything is changed, so the old discount stands in both header and
  // totals. Without a rule nothing is asked and the old discount is offered for editing.
  if (found && ask && !oi_upper_calls().confirm_f9("f1_f9ovd")) return;
  // The old discount comes off first, so that the breaks and the percentage work on the
  // undiscounted value: a net value of 950 holding a discount of -50 is measured as 1000.
  totals->net_value -= old_discount;
  totals->gross_value -= old_gross;
  if (found) {
    const double rate = discount_band_rate(rule, totals->net_value);
    // Only a percentage rule is worked out on the net value; for any other type the value found is
    // itself the amount.
    proposed = rule.type[0] == percentage_rule_type
                   ? vemoround(rate * totals->net_value / 100, value_decimals, 0)
                   : rate;
    proposed = round_min_unit(proposed, 18, customer);
  }

  char text[64];
  // The operator sees and types a reduction as a positive figure, hence the turned sign. A
  // proposal that rounds to zero is replaced by 0.0, as turning its sign could print "-0.00".
  std::snprintf(text, sizeof text, print_format, vemoround(proposed, value_decimals, 0) == 0 ? 0.0 : -proposed);
  putfield("main", "order_discount", text, 0);

  double discount = -proposed;
  allowkey(fkey::accept, 0);
  fkeys(fmsg("f9", 0), 0);
  // The accept key with a valid number is the only way out. The totals are without any discount at
  // this point, so a new exit would have to put one back.
  for (;;) {
    WRecordSourceLocation("GETFIELD", "oi_order_discount", __LINE__);
    getfield("main", 1, 1, "order_discount", text, form_format, 0);
    const int key = *Getfnkey();
    if (key == fkey::accept) {
      if (numchk(text, &discount, value_decimals) >= 0) break;
      fpopmsg("discount_invalid", 0);
      continue;
    }
    fpopmsg("invalid_fkey", 0);
  }
  allowkey(0);
  fkeys(0);

  // The sign is turned back here: 50 typed is stored as -50 and takes 50 off the net value and, at
  // 20 per cent VAT, 60 off the gross. The rounded discount is used for header and totals alike,
  // so the next call can take off what this one put on.
  discount = round_min_unit(discount, 18, customer);
  header->order_discount = -discount;
  totals->net_value += -discount;
  double gross_change = -discount;
  if (vat_rate != 0)
    gross_change += round_min_unit(vemoround(-discount * vat_rate / 100, value_decimals, 0), 18, customer);
  totals->gross_value += gross_change;
}

// oi_reprice_order asks nothing itself, so the question stands apart and the caller decides when
// to put it.
int oi_reprice_confirm() { return oi_upper_calls().confirm_f9("f1_f9pcd"); }

bool oi_reprice_order(order_totals* totals, ophead_rec* header, int discount_handle, int line_handle,
                      int value_decimals, int tax_decimals, const char* print_format,
                      opheadl_rec* tax_details) {
  GroupTable groups;
  bool every_group_had_room = true;
  bool failed = false;
  const char* code = header->discount_code;
  const char* band = header->price_list;

  // The first walk sorts the lines and sums each group's quantity. The group rates must wait for
  // the second walk, because the break reached depends on the whole order.
  each_order_line(line_handle, *header, [&](OrderLine& current) {
    opdet_rec& line = current.line;
    // A net price that differs from the list price without the mark did not come from a group
    // rule, so it is left alone.
    if (amounts_differ(line.list_price, line.net_price) && !is_marked(line)) return;
    if (oi_customer_price_exists(header, line.product)) {
      // The customer's own price takes precedence over the group. Clearing the mark makes the
      // second walk pass the line by.
      set_mark(line, "");
      rewrite_line(line_handle, current);
      return;
    }
    if (DiscountGroup* group = groups.find(line.disc_code)) {
      group->quantity += line_value_for_total(&line, line.qty_ordered);
      set_mark(line, "M");
      rewrite_line(line_handle, current);
      return;
    }
    discount_matrix_rec rule{};
    const int found = discount_group_rule(discount_handle, code, line.disc_code, band, &rule);
    if (found < 0) {
      // Returning ends only this visit, so the flag is what stops the second walk from pricing on
      // incomplete groups.
      failed = true;
      return;
    }
    if (found && rule.type[0] == group_rule_type) {
      if (groups.add(line.disc_code, line.qty_ordered)) {
        set_mark(line, "M");
        rewrite_line(line_handle, current);
      } else {
        // The lines of groups beyond the table's room keep their prices.
        every_group_had_room = false;
      }
      return;
    }
    // An unmarked line reaching this point is already at list price. A marked one had a group
    // price whose rule no longer applies, so it goes back to list price and its amounts are worked
    // out again.
    if (!is_marked(line)) return;
    set_mark(line, " ");
    line.discount = 0;
    line.unit_discount = 0;
    line.unit_net_price = line.unit_list_price;
    line.net_price = line.list_price;
    revalue_line(totals, *header, line_handle, current, value_decimals, tax_decimals, tax_details);
  });

  // The result speaks only of room in the table, so true does not mean that the prices were
  // changed. A failed read has to be seen from the transaction.
  if (failed) return every_group_had_room;

  for (DiscountGroup& group : groups) {
    discount_matrix_rec rule{};
    // The first walk kept no rule, only that one exists, so it is read again now that the quantity
    // is complete. Lines of 30 and 25 in one group make 55 and reach a break at 50 that neither
    // reaches alone.
    const int found = discount_group_rule(discount_handle, code, group.code, band, &rule);
    if (found < 0) return every_group_had_room;
    group.rate = found && rule.type[0] == group_rule_type ? discount_band_rate(rule, group.quantity) : 0;
  }

  each_order_line(line_handle, *header, [&](OrderLine& current) {
    opdet_rec& line = current.line;
    if (!is_marked(line)) return;
    const DiscountGroup* group = groups.find(line.disc_code);
    // A marked line whose group found no room in the table has no entry here and keeps the price
    // it had.
    if (!group) return;
    line.discount = group->rate;
    line.unit_discount = group->rate;
    // The list prices are copied as they stand, since discounted would round them to the value
    // decimals even at a rate of 0.
    if (group->rate == 0) {
      line.net_price = line.list_price;
      line.unit_net_price = line.unit_list_price;
    } else {
      line.net_price = discounted(line.list_price, group->rate, value_decimals);
      line.unit_net_price = discounted(line.unit_list_price, group->rate, value_decimals);
    }
    revalue_line(totals, *header, line_handle, current, value_decimals, tax_decimals, tax_details);
  });

  // The totals were moved line by line during both walks, so they are shown only now that the last
  // line is done.
  show_amount("order_value", print_format, totals->net_value);
  show_amount("order_value_g", print_format, totals->gross_value);
  show_amount("order_cost", print_format, totals->cost);
  return every_group_had_room;
}
