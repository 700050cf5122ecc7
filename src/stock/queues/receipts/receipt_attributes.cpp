// Preparing the queue record of a receipt.
#include "src/stock/queues/receipts/receipt_attributes.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "platform/core/values/dates.h"
#include "platform/core/values/unaligned.h"
#include "src/common/general_text.h"
#include "src/audit/outbound_publish.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/stock/choices/receipt_inspection.h"
#include "src/stock/stock_settings.h"

namespace {

// Readies a receipt's queue record and decides whether the operator sees the attribute form.
// PrepareReceiptRecord resets the free quantity and reserved figures, then picks one route from
// the module, letter, product flags and any inspection flag already in the record. The routes end
// in BatchInspectionForm, in one of the two frequency checks, or in FillQueueDateKeys alone, and
// the route's result is returned unchanged. WriteQueueRecord later calls FillQueueDateKeys again,
// with only_blank set, so keys made here are kept.
void date_key(char (&key)[30], const char* queue_key, const char* date, bool only_blank) {
  if (only_blank && !blank_text(key, sizeof key - 1)) return;
  std::snprintf(key, sizeof key, "%-22.22s%06ld", queue_key, datchk(date));
}

}  // namespace

void FillQueueDateKeys(stque_rec* record, bool only_blank) {
  // An expiry date also serves as sell-by and best-before when those are blank, so this must come
  // before the keys are built from them.
  if (blank_text(record->sell_by, sizeof record->sell_by)) std::memcpy(record->sell_by, record->expiry_date, 9);
  if (blank_text(record->best_before, sizeof record->best_before))
    std::memcpy(record->best_before, record->expiry_date, 9);
  // Only the first 22 characters of queue_key go into a date key, so the keys come out the same
  // whether or not the sequence has been appended yet.
  date_key(record->expiry_key, record->queue_key, record->expiry_date, only_blank);
  date_key(record->sellby_key, record->queue_key, record->sell_by, only_blank);
  date_key(record->bestbefore_key, record->queue_key, record->best_before, only_blank);
}

namespace {

bool receipt_attributes_module_is(const char* module, const char* code) { return module && std::strcmp(module, code) == 0; }

// Counts the receipt of an inspected product for its sample plan: on the
// stock extension for works-order receipts, on the purchase line for
// purchase receipts.
void count_receipt(char letter, const char* module, const stque_rec* record, const char* po_line_key,
                   po_line_inspection* po_line, void* stock_extension) {
  // A works-order receipt without a stock extension, or a purchase receipt without a line record
  // or line key, is simply not counted. The figures change only in the caller's structures;
  // nothing is written to a table here. A purchase receipt of 40 adds 40 to quantity_counted and 1
  // to receipts_counted.
  if (receipt_attributes_module_is(module, "bm") && letter == 'F' && stock_extension) {
    auto* x = static_cast<stock_xstruct*>(stock_extension);
    x->qtypass += record->qty_remaining;
    x->batpass += 1;
  } else if (receipt_attributes_module_is(module, "po") && letter == 'G' && po_line && !blank_text(po_line_key, 20)) {
    po_line->quantity_counted += record->qty_remaining;
    po_line->receipts_counted += 1;
  }
}

// The form, or the date keys alone.
int form_or_keys(bool form, int inspection_flag, stque_rec* record, int silent, stock_rec* stock,
                 const char* po_line_key, po_line_inspection* po_line, void* stock_extension, const char* letter,
                 const char* module) {
  if (form)
    return BatchInspectionForm(inspection_flag, record, silent, stock, po_line_key, po_line, stock_extension, letter,
                               module);
  // Without the form nothing can refuse the receipt, so the result is -1.
  FillQueueDateKeys(record, false);
  return -1;
}

}  // namespace

int PrepareReceiptRecord(const char* letter, const char* module, stock_rec* stock, stque_rec* record,
                         const char* po_line_key, void* po_line_record, void* stock_extension) {
  record->qty_free = record->qty_remaining;
  // The values are stored through store_unaligned, as a double in this record need not lie on an
  // aligned address; a plain double reference to it would not be valid.
  for (std::size_t n = 0; n < sizeof record->reserved_values / sizeof record->reserved_values[0]; ++n)
    store_unaligned(&record->reserved_values[n], 0.0);
  std::snprintf(record->reserved_text_260, sizeof record->reserved_text_260, "%10s", "");
  std::snprintf(record->reserved_text_272, sizeof record->reserved_text_272, "%4s", "");
  auto* po_line = static_cast<po_line_inspection*>(po_line_record);
  const char l = letter[0];
  const bool run_silent = stock_settings.stock_run_mode != 0;
  int result;
  // This route comes before the inspection rules, so such a receipt is neither counted for the
  // sample plan nor given an inspection flag here.
  if (receipt_attributes_module_is(module, "ou") && OutboundInstalled()) {
    result = BatchInspectionForm(kWithoutInspection, record, run_silent, stock, po_line_key, po_line,
                                 stock_extension, letter, module);
  } else {
    const bool inspected_product = stock_settings.inspection != 'N' && stock->batch_flag[0] == 'F';
    // Counting comes before the frequency checks below, so the figures they are handed already
    // include this receipt. It also happens when the caller gave the flag.
    if (UsingDA0199() && inspected_product) count_receipt(l, module, record, po_line_key, po_line, stock_extension);
    const char given = record->inspected[0];
    const auto form = [&](bool shown, int flag, bool silent) {
      return form_or_keys(shown, flag, record, silent, stock, po_line_key, po_line, stock_extension, letter, module);
    };
    // Tested before the works-order case, so a given flag on letter F is kept too, with date keys
    // alone. For G the form is shown only from "po"; K, N and T show it, and K without the
    // inspection part.
    if (inspected_product && (given == 'Y' || given == 'N')) {
      // The caller's flag stands (a transfer's): the form for the attributes.
      if (l == 'G')
        result = form(receipt_attributes_module_is(module, "po"), kWithoutInspection, run_silent);
      else
        result = form(l == 'K' || l == 'N' || l == 'T', l == 'K' ? kWithoutInspection : kWithInspection, false);
    } else if (inspected_product && l != 'F') {
      // The null test of po_line must stay ahead of the read of its frequency. A frequency of -1
      // on the line leaves the decision to the product's own check.
      const bool by_line = UsingDA0199() && receipt_attributes_module_is(module, "po") && l == 'G' && po_line &&
                           !blank_text(po_line_key, 20) && po_line->frequency != -1;
      result = by_line ? PurchaseInspectionDue(po_line_key, po_line, record, letter, module, stock, stock_extension)
                       : StockInspectionDue(module, stock, stock_extension, record, letter);
    } else if (inspected_product) {
      std::snprintf(record->inspected, sizeof record->inspected, "N");
      result = form(false, kWithoutInspection, false);
    } else {
      // A flag the caller gave (a transfer of stock not yet inspected) stands.
      if (given != 'Y' && given != 'N') std::snprintf(record->inspected, sizeof record->inspected, "Y");
      // For a product whose batch_flag is not "N", these three modules show the form for every
      // letter but F, while others show it for G, J, N and T. So K shows it from "bm" but not from
      // "st".
      const bool own_module = receipt_attributes_module_is(module, "po") || receipt_attributes_module_is(module, "op") || receipt_attributes_module_is(module, "bm");
      bool shown;
      if (stock->batch_flag[0] == 'N')
        shown = l == 'N' || (l == 'T' && SysKeyYes("STBINTRACK", "00"));
      else if (!own_module)
        shown = std::strchr("GJNT", l) != nullptr;
      else
        shown = l != 'F';
      // Only a purchase receipt can run the form silently here; the other letters and modules pass
      // false whatever the run mode.
      result = form(shown, kWithoutInspection, receipt_attributes_module_is(module, "po") && l == 'G' && run_silent);
    }
  }
  return result;
}
