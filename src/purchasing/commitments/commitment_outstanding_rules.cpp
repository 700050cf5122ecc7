// The rules that decide an order line's new outstanding commitment after a
// goods receipt or an invoice.
#include "src/purchasing/commitments/commitment_outstanding_rules.h"

#include <algorithm>
#include <cstring>

#include "platform/core/values/numbers.h"
#include "src/common/general_text.h"
#include "src/datafile/settings/using_da.h"
#include "src/purchasing/commitments/outstanding_values.h"

namespace {

// Works out what stays committed on an order line once goods are received or returned, or an
// invoice is posted. The receipt and invoice entry points each choose a helper by the direction of
// the change or by whether the line is invoiced by quantity or by value. A helper returns 1 with
// the new figure in *result, or 0 when the stored figure is to stay. Receipt figures come ready
// from the shared value functions, while invoice figures are worked out net here and get their
// uplift and rounding at the end. Fields of the raw invoice records are read by byte offset, the
// numbers by memcpy because they need not be aligned.
double double_at(const char* record, int offset) {
  double value = 0;
  std::memcpy(&value, record + offset, sizeof value);
  return value;
}

bool completed(const podet_rec* line) { return !blank_text(line->flag_text, 1); }
bool by_quantity(const podet_rec* line) { return line->invoice_by_qty[0] == 'Y'; }
// The smaller of the two quantities counts: 10 and 8 give 8.
double ordered(const podet_rec* line) { return std::min(double{line->stock_qty}, double{line->stock_qty_outstanding}); }

int receipt_outstanding_more(double* result, const podet_rec* line, const char* link, int decimals,
                             const podet_xstruct* tax) {
  if (completed(line) || line->qty_received >= line->stock_qty || line->qty_received == line->stock_qty_outstanding) {
    *result = 0;
    return 1;
  }
  const double cost = commitment_unit_cost(line, link);
  // A receipt moves the commitment only once receiving has passed invoicing. By value, 5 received
  // at a cost of 10 make 50; with 60 already invoiced the stored figure stays.
  const bool beyond_invoiced = by_quantity(line)
                                   ? line->qty_received > line->qty_invoiced
                                   : vemoround(line->qty_received * cost, decimals, 0) > line->amount;
  if (!beyond_invoiced) return 0;
  *result = receipt_outstanding_value(line, link, decimals, tax);
  return 1;
}

// Handles a received quantity that went down or did not change. A positive commitment is kept when
// invoices already covered the receipts before the change; one at zero or below comes back only if
// the line is not completed, fully received or fully invoiced.
int receipt_outstanding_less(double current, double* result, const podet_rec* line, const char* link,
                             const podet_rec* before, int decimals) {
  if (current > 0 && completed(line)) {
    *result = 0;
    return 1;
  }
  const double cost = commitment_unit_cost(line, link);
  bool unchanged;
  // With a positive commitment, 6 invoiced against 4 received before the change leaves it alone,
  // while 6 against 8 has it worked out anew.
  if (by_quantity(line))
    unchanged = current > 0 ? before->qty_invoiced >= before->qty_received
                            : completed(line) || line->qty_received >= line->stock_qty ||
                                  line->qty_invoiced >= line->stock_qty;
  else
    unchanged = current > 0 ? before->amount >= vemoround(before->qty_received * cost, decimals, 0)
                            : completed(line) || line->qty_received >= line->stock_qty ||
                                  line->amount >= vemoround(line->stock_qty * cost, decimals, 0);
  if (unchanged) return 0;
  *result = invoice_outstanding_value(line, link, decimals);
  return 1;
}

int invoice_outstanding_by_quantity(double* result, const podet_rec* line, const char* link, int decimals,
                                    bool gross) {
  if (order_line_finished(line, decimals)) {
    *result = 0;
    return 1;
  }
  // Except on the gross table with DA0585, invoices count only beyond what was received. With 10
  // ordered, 5 received and a cost of 2, invoicing 4 changes nothing and invoicing 7 leaves (10 -
  // 7) * 2 = 6.
  if (!(gross && UsingDA0585()) && line->qty_invoiced <= line->qty_received) return 0;
  *result = (ordered(line) - line->qty_invoiced) * commitment_unit_cost(line, link);
  return 1;
}

int invoice_outstanding_by_value(double* result, const invoice_posting_fields& invoice, const podet_rec* line,
                                 const char* link, int decimals, bool gross) {
  const double cost = commitment_unit_cost(line, link);
  const double invoiced = vemoround(line->amount, decimals, 0);
  // The gross table is measured against stock_qty_outstanding alone. With stock_qty 8,
  // stock_qty_outstanding 10, cost 5 and 40 invoiced on an invoice that is not final, the currency
  // row drops to 0, while the gross row with DA0585 keeps 10 * 5 - 40 = 10.
  const double first_limit = gross ? line->stock_qty_outstanding : line->stock_qty;
  if (invoice.final_invoice || invoiced >= vemoround(first_limit * cost, decimals, 0) ||
      invoiced >= vemoround(line->stock_qty_outstanding * cost, decimals, 0)) {
    *result = 0;
    return 1;
  }
  // Up to the value of the goods received, an invoice leaves the currency figure as it is.
  if (!gross && invoiced <= vemoround(line->qty_received * cost, decimals, 0)) return 0;
  const double quantity = gross && UsingDA0585() ? line->stock_qty_outstanding : ordered(line);
  *result = quantity * cost - invoiced;
  return 1;
}

}  // namespace

// Either pointer may be null: without a line the numbers are 0 and the flags false, without a
// header the rate is 1. A line given must reach at least to byte 200, a header to byte 171.
invoice_posting_fields invoice_fields_of(const char* invoice_header, const char* invoice_line) {
  invoice_posting_fields fields{};
  if (invoice_line) {
    // The text fields may fill their whole width with no terminator, so the length is bounded by
    // strnlen.
    fields.number = std::string(invoice_line + 8, strnlen(invoice_line + 8, 10));
    fields.final_invoice = invoice_line[104] == 'y';
    fields.quantity = double_at(invoice_line, 150);
    fields.price = double_at(invoice_line, 166);
    fields.value = double_at(invoice_line, 192);
    fields.by_quantity = invoice_line[200] == 'Y';
  }
  fields.rate = invoice_header ? double_at(invoice_header, 106) : 0;
  if (fields.rate == 0) fields.rate = 1;
  if (invoice_header) fields.reference = std::string(invoice_header + 150, strnlen(invoice_header + 150, 22));
  return fields;
}

int receipt_commitment_outstanding(double current, double* result, const podet_rec* after,
                                   const char* requisition_link, const podet_rec* before, int decimals,
                                   const podet_xstruct* tax) {
  // Further receipts do not reopen a commitment that is already at zero or below; only the other
  // branch can bring one back.
  if (after->qty_received - before->qty_received > 0)
    return current > 0 ? receipt_outstanding_more(result, after, requisition_link, decimals, tax) : 0;
  return receipt_outstanding_less(current, result, after, requisition_link, before, decimals);
}

int invoice_commitment_outstanding(double current, double* result, const char* invoice_line, const podet_rec* line,
                                   const char* requisition_link, int decimals, const podet_xstruct* tax,
                                   const char* table_letter) {
  // *result is set to 0 here but the return value is also 0, so the caller must go by the return
  // value and keep the stored figure.
  if (current <= 0) {
    *result = 0;
    return 0;
  }
  const bool gross = table_letter && table_letter[0] == 'G';
  // No header is needed, as these rules use only the final and by-quantity flags of the line.
  const invoice_posting_fields invoice = invoice_fields_of(nullptr, invoice_line);
  const int changed = invoice.by_quantity
                          ? invoice_outstanding_by_quantity(result, line, requisition_link, decimals, gross)
                          : invoice_outstanding_by_value(result, invoice, line, requisition_link, decimals, gross);
  // The uplift goes onto the net figure before the only rounding of the total: a factor of 1.2
  // turns 50 into 60.
  if (changed) *result = vemoround(*result * commitment_uplift(tax), decimals, 0);
  return changed;
}

// Reaching either ordered quantity is enough, so the lower one decides: 8 invoiced finishes a line
// with quantities 10 and 8. The by-value test uses the line's own unit_price, not
// commitment_unit_cost.
int order_line_finished(const podet_rec* line, int decimals) {
  if (line->flag_text[0] == 'C') return 1;
  if (UsingDA0585() && line->invoice_by_qty[0] == 'N') {
    const double invoiced = vemoround(line->amount, decimals, 0);
    return invoiced >= vemoround(line->stock_qty * line->unit_price, decimals, 0) ||
           invoiced >= vemoround(line->stock_qty_outstanding * line->unit_price, decimals, 0);
  }
  return line->qty_invoiced >= line->stock_qty || line->qty_invoiced >= line->stock_qty_outstanding;
}
