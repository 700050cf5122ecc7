// The credit source step of a credited stock line.
#include "src/orderlines/service_steps/credit_source_step.h"

#include <cstdio>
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
#include "src/cyclor/oi/stock/oi_pick_rows.h"
#include "src/cyclor/oi/order_context.h"
#include "platform/globals/status.h"
#include "src/datafile/settings/module_switches.h"
#include "src/orderlines/detail_steps/line_unit_validate.h"
#include "src/orderlines/price_steps/price_step_values.h"
#include "src/orderlines/row_status.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/tax/legal_paper/legal_paper_rows.h"

namespace {

// Asks for the cost of a credited stock line and, if given, the invoice it was delivered on, and
// lets the line go on only when both hold up. The step loops over the form until F1 or an accepted
// entry. For an invoice it calls the check, which reads the order header, then the legal-paper
// row, then sums the invoice's detail lines. The two share the line, whose cost the check may fill
// in, and work->return_field, through which a refusal chooses the field the form reopens on.
constexpr const char* credit_source_step_form = "credit_notes";

// Quantity and cost value are summed over the matching lines, so their quotient is a weighted
// average. The found flag is separate because matching lines may add up to a zero quantity.
struct credit_source_step_invoiced {
  double quantity = 0;
  double cost_value = 0;
  bool found = false;
  int failure = 0;  // the status of a read that failed rather than ended the lines
};

// What the invoice's lines of the line's warehouse and product delivered.
credit_source_step_invoiced invoice_lines(int handle, const char* invoice, const opdet_rec& l) {
  credit_source_step_invoiced sum;
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", invoice);
  opdet_rec row{};
  int status = dbi_read(handle, readmode::exact, key, 1, lockflag::none, &row, sizeof row);
  // The key holds just the order number, so when no row has exactly that key, the next read moves
  // on to the first row behind it.
  if (status < 0) status = dbi_read(handle, readmode::next, key, 1, lockflag::none, &row, sizeof row);
  for (; status >= 0 && opdet_of_order(row, invoice);
       status = dbi_read(handle, readmode::next, key, 1, lockflag::none, &row, sizeof row)) {
    if (fit_text(row.warehouse, 2) != fit_text(l.warehouse, 2) || fit_text(row.product, 20) != fit_text(l.product, 20))
      continue;
    sum.found = true;
    sum.quantity += row.qty_despatched;
    sum.cost_value += row.cost * row.qty_despatched;
  }
  // The walk also ends with a good status, on the first row of another order; a negative status
  // counts as a failure only when it means something other than no more rows.
  if (status < 0 && !dbstatus::no_row(status)) sum.failure = status;
  return sum;
}

// Under legal paper an invoice is on file only with its legal-paper row:
// 0 when it is there (or not needed), else the status of its read.
int legal_paper_row_status(const std::string& invoice) {
  if (!LegalPaperMode()) return 0;
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", invoice.c_str());
  opheadl_rec row{};
  if (lp_read(1, 1, key, 0, &row, lp_record::order_header) != 0) return 0;
  // A row that was not found must not come back as 0, so a status that is not negative is replaced
  // by the missing code.
  return *Geterrcode() < 0 ? *Geterrcode() : dbstatus::missing;
}

// A question with F1 and F9: true on F9.
bool credit_source_step_accepted(const char* message, const char* text) {
  // Restricts the keys to F1 and F9 for this question; the call with 0 afterwards ends the
  // restriction.
  allowkey(fkey::abandon, fkey::accept, 0);
  const int key = poplist(fmsg(message, text, 0), fmsg("f1_f9", 0), 0);
  allowkey(0);
  return key == fkey::accept;
}

// Field 2 of the form is the invoice number, so the operator returns there; the 0 is handed on as
// the check's own result.
int credit_source_step_refuse(stock_context* work) {
  work->return_field = 2;
  return 0;
}

}  // namespace

int credit_source_check(order_ctx* order, line_ctx* line, stock_context* work) {
  opdet_rec& l = line->line;
  const std::string invoice = fit_text(l.queue_ref, 10);
  const std::string shown = trimmed_right(invoice);
  double credited = l.qty_despatched;
  // When the line's summary already names this invoice, only the difference counts: 8 despatched
  // with 5 already moved leaves 3 to compare with the invoice.
  if (line->reading == -1 && fit_text(line->summary.receipt_ref, 10) == invoice) credited -= line->summary.qty_moved;
  if (invoice.rfind("CN", 0) == 0) {
    fpopmsg("cn_not_allowed", 0);
    return credit_source_step_refuse(work);
  }
  ophead_rec header{};
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", invoice.c_str());
  int status = dbi_read(order->files->ophead, readmode::exact, key, 1, lockflag::none, &header, sizeof header);
  const char* table = "ophead.m";
  // The legal-paper row is read only once the header is found. Status and table name change
  // together, so that a later file error names the table that was being read.
  if (status >= 0) {
    status = legal_paper_row_status(invoice);
    table = "opheadl.m";
  }
  // An invoice that cannot be read is not one that is not on file.
  if (status < 0 && !dbstatus::no_row(status)) {
    fpopmsg("file_error", table, std::to_string(status).c_str(), 0);
    return credit_source_step_refuse(work);
  }
  if (status < 0) {
    fpopmsg("order_not_on_file", shown.c_str(), 0);
    return credit_source_step_refuse(work);
  }
  if (header.status[0] != '8') {
    fpopmsg("order_not_invoiced", shown.c_str(), 0);
    return credit_source_step_refuse(work);
  }
  const credit_source_step_invoiced sum = invoice_lines(order->files->opdet2, invoice.c_str(), l);
  // Lines that could not be read are not lines the invoice lacks.
  if (sum.failure) {
    fpopmsg("file_error", "opdet.m", std::to_string(sum.failure).c_str(), 0);
    return credit_source_step_refuse(work);
  }
  // Without a matching line the limit equals the credited quantity, so the second question cannot
  // follow the first. F9 on either question lets the credit through.
  const double limit = sum.found ? sum.quantity : credited;
  if (!sum.found && !credit_source_step_accepted("no_detail_line", shown.c_str())) return credit_source_step_refuse(work);
  if (credited > limit && !credit_source_step_accepted("credit_too_much", shown.c_str())) return credit_source_step_refuse(work);
  // An invoice that delivered nothing of the product gives no cost.
  if (l.cost == 0 && sum.found && sum.quantity > 0) l.cost = sum.cost_value / sum.quantity;
  return 1;
}

int linestep_credit_source(order_ctx* order, line_ctx* line, stock_context* work) {
  fkeys(fmsg("f1_f9", 0), 0);
  // An F1 still pending from before gives -2 even when the step does not apply and no form is
  // opened.
  int result = *Getfnkey() == fkey::abandon ? -2 : 1;
  opdet_rec& l = line->line;
  const bool queued = order->cost_method && (order->cost_method[0] == 'L' || order->cost_method[0] == 'F');
  if (!(order->mode & order_mode::credit_note) || !queued || !opdet_stock(l)) return result;
  openform(credit_source_step_form);
  char cost_text[32];
  std::snprintf(cost_text, sizeof cost_text, order->currency->value_format, l.unit_cost);
  currency_ctx& currency = *order->currency;
  // The field format is built once and kept on the currency context for later entries.
  if (currency.value_field[0] == '\0') oi_field_format(currency.value_field, currency.value_decimals);
  work->return_field = 1;
  for (;;) {
    getfield(credit_source_step_form, work->return_field, 1, "cost", cost_text, currency.value_field, "order_no", l.queue_ref, "S10", 0);
    // Reset after each entry, so a rejected cost reopens on field 1, while a refused invoice sets
    // field 2 again.
    work->return_field = 1;
    const int key = *Getfnkey();
    if (key == fkey::abandon) {
      result = -2;
      break;
    }
    if (key != fkey::accept) continue;
    double cost = 0;
    if (numchk(cost_text, &cost, currency.local_decimals) != 0) continue;
    const bool invoice_given = !blank_text(l.queue_ref, 10);
    // A zero cost is accepted only with an invoice, which can then supply the cost.
    if (cost == 0 && !invoice_given) continue;
    l.unit_cost = cost;
    // Cleared first, so that a zero entry leaves it at 0 for the check to fill from the invoice,
    // while a typed cost is converted to stock units before the check runs.
    l.cost = 0;
    if (cost != 0) line_cost_to_stock_units(l, order_price_decimals(order));
    if (invoice_given && !credit_source_check(order, line, work)) continue;
    result = 1;
    break;
  }
  closform(credit_source_step_form);
  // The header handle back on the order, as the steps after this one expect.
  const int placed =
      dbi_read(order->files->ophead, readmode::exact, order->header->order_no, 1, lockflag::none, nullptr, 0);
  // A header that is not on file is tolerated here; other read errors go to the system error
  // routine.
  if (placed < 0 && !dbstatus::no_row(placed)) oi_system_error(placed);
  return result;
}
