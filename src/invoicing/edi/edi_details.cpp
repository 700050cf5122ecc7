// The EDI detail row of each line of a document, and the completion of the
// document's head row with its VAT figures and settlement shares.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/numbers.h"
#include "src/datafile/access/row_access.h"
#include "src/invoicing/edi/edi_fields.h"
#include "src/invoicing/edi/edi_invoice_files.h"
#include "src/datafile/access/document_failure.h"
#include "src/invoicing/run/invoice_run.h"
#include "platform/globals/status.h"

namespace {

bool blank_code(const char* code) {
  for (int i = 0; i < 3 && code[i] != '\0'; ++i)
    if (code[i] != ' ') return false;
  return true;
}

std::string code_text(const char* code) {
  std::string text(code, strnlen(code, 3));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Counts the line's code in the first slot holding it or free; with ten
// other codes the line is not counted.
void eo_vat_code_count(invoice_run& run, const std::string& code) {
  for (int i = 0; i < 10; ++i) {
    if (!blank_code(run.eo_vat_codes[i]) && code_text(run.eo_vat_codes[i]) != code) continue;
    eo_put_text(run.eo_vat_codes[i], code);
    ++run.eo_vat_counts[i];
    return;
  }
}

// The line's VAT code; a blank code is the run's default, "V" without one.
std::string line_vat_code(const invoice_run& run) {
  std::string code = code_text(run.line.vat_code);
  if (code.empty()) code = code_text(run.def_vat_code);
  return code.empty() ? "V" : code;
}

bool analysis_entry_of(const invoice_run& run, const vat_analysis_entry& entry, const std::string& slot_code) {
  if (entry.code[0] == '}') return false;
  const std::string code = code_text(entry.code);
  if (code == slot_code) return true;
  return code.empty() && slot_code == code_text(run.def_vat_code);
}

// The settlement amount shared over the codes; the rounding remainder goes
// to the share of largest size (the first of equal ones).
void apportion(const invoice_run& run, eo_head_row& row, int codes) {
  const double settlement = std::atof(run.tail_texts.sett_amount);
  const int decimals = run.doc_dec;
  double sum = 0;
  int largest = 0;
  for (int i = 0; i < codes; ++i) {
    double share = 0;
    if (run.sett_gross && run.inv_gross != 0)
      share = vemoround((row.goods[i] + row.vat[i]) * settlement / run.inv_gross, decimals, 0);
    else if (run.inv_goods != 0)
      share = vemoround(row.goods[i] * settlement / run.inv_goods, decimals, 0);
    row.settlement[i] = share;
    sum += share;
    if (std::fabs(share) > std::fabs(row.settlement[largest])) largest = i;
  }
  const double remainder = vemoround(settlement - sum, decimals, 0);
  if (remainder != 0) row.settlement[largest] += remainder;
}

}  // namespace

void eo_det_write(invoice_run& run, double goods_value) {
  const opdet_rec& line = run.line;
  eo_det_row row{};
  eo_put_text(row.order_no, row_text(run.head.order_no));
  eo_put_text(row.product, row_text(line.product));
  // The transaction unit, which the quantity and prices below are in (not
  // the pricing unit).
  eo_put_text(row.unit, row_text(line.unit), 6);
  eo_put_text(row.description, row_text(line.description2));
  const std::string code = line_vat_code(run);
  eo_put_text(row.vat_code, code);
  eo_put_text(row.line_no, std::string_view(line.lineno, sizeof line.lineno), 4);
  eo_put_text(row.text, "");
  row.quantity = line.unit_qty_despatched;
  row.list_price = line.unit_list_price;
  row.net_price = line.unit_net_price;
  eo_vat_code_count(run, code);
  row.goods = goods_value;
  if (AWrite(run.h_eo_det, &row, sizeof row, 0) < 0) document_failed("an EDI detail row could not be written");
}

void eo_settlement_apportion(invoice_run& run) {
  eo_head_row row{};
  const int status = eo_head_read_locked(run, row);
  if (status < 0) {
    // Held past the wait: the wait has failed the transaction. A head row
    // that cannot be read, or is not there to complete, fails the document.
    if (status != dbstatus::locked)
      document_failed("the EDI head " + eo_order_key(run.head.order_no) + " could not be completed (status " +
                      std::to_string(status) + ")");
    return;
  }
  int codes = 0;
  for (; codes < 10 && !blank_code(run.eo_vat_codes[codes]); ++codes) {
    const std::string slot_code = code_text(run.eo_vat_codes[codes]);
    eo_put_text(row.vat_codes[codes], slot_code);
    row.detail_rows[codes] = run.eo_vat_counts[codes];
    for (const vat_analysis_entry& entry : run.vat_analysis) {
      if (!analysis_entry_of(run, entry, slot_code)) continue;
      row.rate[codes] = entry.rate;
      row.goods[codes] += entry.goods;
      row.vat[codes] += entry.vat;
    }
  }
  apportion(run, row, codes);
  if (ARewrite(run.h_eo_head, &row, sizeof row, 0) != 0) document_failed("the EDI head could not be rewritten");
  dbi_unlock(run.h_eo_head, 0);
}
