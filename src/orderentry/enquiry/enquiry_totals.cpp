// The order enquiry's totals over all lines of the order shown.
#include "src/orderentry/enquiry/enquiry_totals.h"

#include <cstdio>
#include <cstring>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "src/charges/apportion/order_apportionment.h"
#include "src/charges/lists/charge_lists.h"
#include "src/charges/repository/order_charges.h"
#include "src/common/lines/order_line_values.h"
#include "src/cyclor/oi/totals/oi_order_tax.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/discounts/charges/line_discounts.h"
#include "src/orderentry/enquiry/enquiry_currency_view.h"
#include "src/orderentry/enquiry/enquiry_order_run.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

// Works out an order's totals in one pass over its lines, keeps them in the run, and answers for
// margin, line share and page text from them. enquiry_count_totals has to run first, with the
// header, its extension, its legal-paper row and the money decimals already set. Charges follow
// one of three ways: shared by schemes and stored per line, spread in proportion to line value
// under the charge engine alone, or not at all, leaving just the header's discount.
bool charge_engine() { return UsingProject("DA0514") != 0; }

// The order's charges shared out over its lines by their schemes, each
// line's share worked out once in line order (the sharing keeps running
// figures, so a second pass would give other shares).
class charge_sharing {
 public:
  // When sharing is off, both lists stay null and both totals zero, and the destructor has nothing
  // to free.
  explicit charge_sharing(const char* order_no) : active_(UsingDA0514And0864() != 0) {
    if (!active_) return;
    line_bases_ = CGCreateOrderChargeList();
    CGOrderLineTotals(order_no, line_bases_, &all_lines_, &goods_lines_);
    charges_ = order_charge_list(order_no);
  }
  ~charge_sharing() {
    if (line_bases_) cg_free_list(line_bases_);
    if (charges_) cg_free_list(charges_);
  }
  // The object owns both lists; a copy would free them a second time.
  charge_sharing(const charge_sharing&) = delete;
  charge_sharing& operator=(const charge_sharing&) = delete;

  bool active() const { return active_; }
  // The line's share; lines that take no part in discounts have none.
  double share(const ophead_rec& header, const opdet_rec& line) {
    // Zero totals leave nothing to share over, so the line gets 0 without the sharing being
    // called.
    if (!line_takes_discount(&line) || all_lines_ == 0 || goods_lines_ == 0) return 0;
    // The sharing takes a pointer it could write through, so it gets a copy and the caller's line
    // stays as read.
    opdet_rec copy = line;
    return CGApportionOrderCharges(nullptr, charges_, line_bases_, header.status, &copy, 0, 0, all_lines_,
                                   goods_lines_);
  }

 private:
  bool active_;
  LinkedList* line_bases_ = nullptr;
  LinkedList* charges_ = nullptr;
  double all_lines_ = 0, goods_lines_ = 0;
};

// The legal-paper price basis of the quantity the enquiry counts.
void set_price_basis(enquiry_run* run, const opdet_rec& line) {
  // Makes the same choice as enquiry_line_quantity: basis 2 for ordered, 1 for allocated, 4 for
  // despatched. It changes the run's own header row, so it must be called for each line before
  // that line's tax. A change to one function needs the same change in the other.
  const int flags = run->header_lp.lp_flags;
  const char status = line.order_line_status[0];
  if (status_forward_or_template(run->header.status[0]) || status == 'B')
    run->header_lp.lp_flags = lp_basis_2(flags);
  else if (status == ' ' || status == '\0')
    run->header_lp.lp_flags = lp_basis_1(flags);
  else
    run->header_lp.lp_flags = lp_basis_4(flags);
}

void add_customs_duty(enquiry_totals* totals, const opdet_rec& line, const opdet_xstruct& extension) {
  // With a customs cost of 20, a rate of 5, 10 ordered and 4 despatched, the duty is 20 * 4 * 5 /
  // 100 = 4. Without a customs cost the line's cost and the ordered quantity count: at a cost of
  // 18 that is 18 * 10 * 5 / 100 = 9.
  if (extension.cost_for_customs > 0) {
    const double quantity = line.qty_despatched > 0 ? line.qty_despatched : line.qty_ordered;
    totals->customs_duty += extension.cost_for_customs * quantity * extension.customs_rate / 100;
  } else {
    totals->customs_duty += line.cost * line.qty_ordered * extension.customs_rate / 100;
  }
}

// The totals that follow the currency view.
void keep_currency_totals(const enquiry_run& run) {
  const enquiry_totals& totals = run.totals;
  enquiry_currency_field(run, "order_value", 0, totals.value, enquiry_amount::money);
  enquiry_currency_field(run, "order_cost", 0, totals.cost, enquiry_amount::money);
  enquiry_currency_field(run, "gross_value", 0, totals.gross, enquiry_amount::money);
  if (LegalPaperIndia()) enquiry_currency_field(run, "excise_amount", 0, totals.excise, enquiry_amount::money);
  enquiry_currency_field(run, "vat_amount", 0, totals.vat, enquiry_amount::money);
  enquiry_currency_field(run, "supvat_amount", 0, totals.supvat, enquiry_amount::money);
}

}  // namespace

void enquiry_count_totals(enquiry_run* run) {
  enquiry_totals& totals = run->totals;
  // Also empties the line shares, so no share of the order shown before can be found under the
  // same line number.
  totals = enquiry_totals{};
  run->page = 1;
  char order[11];
  std::snprintf(order, sizeof order, "%-10.10s", run->header.order_no);
  // Needed before the walk, because the tax of every line is given the total of all lines.
  totals.lines_total = order_lines_total(order, enquiry_line_handle());
  charge_sharing sharing(order);
  double shares = 0;

  each_enquiry_line(order, [&](opdet_rec& line, opdet_xstruct& extension) {
    opdetl_rec lp_line{};
    read_line_legal_paper(line, &lp_line);
    // Counted before the comment test: a comment line takes a row on the page but adds no weight,
    // value or cost.
    ++totals.line_count;
    if (opdet_comment(line)) return;
    // Weight uses the quantity in stock units, while the cost below uses the line's own unit to
    // match unit_cost.
    totals.weight += line_value_for_total(&line, enquiry_line_quantity(run->header, line, true) * line.weight);
    set_price_basis(run, line);
    oi_add_line_tax(&run->header, &line, totals.lines_total, &totals.value, &totals.gross, &totals.vat, &totals.supvat,
                    run->money_decimals, &run->header_lp, &lp_line, &totals.legal_paper, &extension, &totals.excise, 0);
    totals.cost += line_value_for_total(&line, enquiry_line_quantity(run->header, line, false) * line.unit_cost);
    if (UsingDA0515()) add_customs_duty(&totals, line, extension);
    // Stores the share under the line number and adds it to the sum in one step, so the sharing is
    // asked once per line.
    if (sharing.active()) shares += totals.line_shares[opdet_lineno(line)] = sharing.share(run->header, line);
  });
  // The totals cover the lines read; a table that failed is named.
  if (*Geterrcode() != dbstatus::ok) enquiry_table_failed("opdet.m");
  // The discount is added, so a negative amount lowers the totals. It must be in the gross before
  // the discount's VAT is worked out from it.
  totals.value += run->header.order_discount;
  totals.gross += run->header.order_discount;
  oi_discount_vat(&run->header, &totals.gross, &totals.vat, run->money_decimals, &run->header_ext);
  // Rounds up: with 8 rows, 16 lines give 15 / 8 + 1 = 2 pages and 17 give 3. An order without
  // lines has one page.
  totals.pages = totals.line_count > 0 ? (totals.line_count - 1) / run->rows + 1 : 1;

  totals.shown_order_discount = totals.order_discount = run->header.order_discount;
  if (sharing.active()) {
    // The sum is stored in order_discount first and then copied, so the screen and print figures
    // agree.
    totals.shown_order_discount = totals.order_discount += shares;
  } else if (charge_engine()) {
    totals.charge_total = order_charge_total(order);
    // Only the print figure is lowered: a header amount of 30 with charges of 12 is shown as 30
    // and printed as 18.
    totals.order_discount -= totals.charge_total;
  }
}

double enquiry_margin(const enquiry_run& run) {
  double base = run.totals.value;
  if (LegalPaperMode()) base -= run.totals.legal_paper;
  // A value of 200 with legal paper of 20 and a cost of 135 gives (180 - 135) * 100 / 180 = 25. A
  // base of zero or less gives 0, which avoids the division.
  return base > 0 ? (base - run.totals.cost) * 100 / base : 0;
}

double enquiry_line_charge_share(const enquiry_run& run, const opdet_rec& line) {
  if (UsingDA0514And0864()) {
    // Looks up the stored share, because working it out again would move the sharing's running
    // figures. Comment lines were never stored and get 0.
    const auto share = run.totals.line_shares.find(opdet_lineno(line));
    return share == run.totals.line_shares.end() ? 0 : share->second;
  }
  if (!charge_engine() || run.totals.lines_total == 0) return 0;
  // In proportion to value: a line of 50 in a lines total of 200 bears 3 of charges of 12. The
  // zero test above protects the division.
  return line_value_for_total(&line, line.value) / run.totals.lines_total * run.totals.charge_total;
}

const char* enquiry_page_text(int page, int pages) {
  char page_text[16], count_text[16];
  std::snprintf(page_text, sizeof page_text, "%d", page);
  // Without a page count the current page stands in for it, so page 3 reads as 3 of 3.
  std::snprintf(count_text, sizeof count_text, "%d", pages > 0 ? pages : page);
  return fmsg("page_count", page_text, count_text, 0);
}

void enquiry_show_totals(const enquiry_run& run) {
  const char* form = run.detail_form.c_str();
  const enquiry_totals& totals = run.totals;
  keep_currency_totals(run);
  char weight[32], margin[32];
  std::snprintf(weight, sizeof weight, "%.5f", totals.weight);
  std::snprintf(margin, sizeof margin, "%.5f", enquiry_margin(run));
  putfield(form, "date_entered", run.header.date_entered, "pages", enquiry_page_text(run.page, totals.pages),
           "order_value", money_text(run, totals.value).c_str(), "order_cost", money_text(run, totals.cost).c_str(),
           "gross_value", money_text(run, totals.gross).c_str(), "order_weight", weight, 0);
  const bool customs = UsingDA0515() != 0;
  // When duty is off, empty texts are written rather than nothing, so the fields keep no earlier
  // contents. Margin and excise below are treated alike.
  putfield(form, "customs_duty_prompt", customs ? fmsg("customs_duty_prompt", 0) : "", "customs_duty",
           customs ? money_text(run, totals.customs_duty).c_str() : "", 0);
  putfield(form, "margin_prompt", run.show_margin ? fmsg("order_margin", 0) : "", "order_margin",
           run.show_margin ? margin : "", 0);
  putfield(form, "vat_amount", money_text(run, totals.vat).c_str(), "supvat_amount",
           money_text(run, totals.supvat).c_str(), "excise_amount",
           LegalPaperIndia() ? money_text(run, totals.excise).c_str() : "", 0);
  if (UsingDA0690())
    putfield(form, "total_surcharge", money_text(run, run.header_ext.tot_surcharge).c_str(), "total_assessable_val",
             money_text(run, run.header_ext.tot_assess_value).c_str(), "tot_surcharge_prompt",
             fmsg("tot_surcharge_prompt", 0), "tot_assessable_promp", fmsg("tot_assess_val_promp", 0), 0);
  // The local text depends on an empty code, not an empty description: a currency that is not on
  // file shows its code with no description.
  putfield(form, "currency_code", run.currency_code, "currency_desc",
           run.currency_code[0] ? run.currency_desc.c_str() : fmsg("local_currency", 0), 0);
}
