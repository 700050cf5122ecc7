// Preparing the queue record of a receipt.
#include "src/stock/queues/receipt_attributes.h"

#include <cstdio>
#include <cstring>

#include "platform/core/dates.h"
#include "src/common/general_text.h"
#include "src/stock/stock_settings.h"

namespace {

// Prepares a receipt's queue record in memory before it is written. PrepareReceiptRecord frees the
// whole quantity, settles the inspection flag and may refuse the receipt for want of a bin; only
// then does it call FillQueueDateKeys, which builds three date keys through date_key. A key is 22
// characters of queue key plus a six-digit day number, 28 in all.
void date_key(char (&key)[30], const char* queue_key, const char* date, bool only_blank) {
  if (only_blank && !blank_text(key, sizeof key - 1)) return;
  std::snprintf(key, sizeof key, "%-22.22s%06ld", queue_key, datchk(date));
}

}  // namespace

void FillQueueDateKeys(stque_rec* record, bool only_blank) {
  // The blank dates are filled before the keys below are built, since those keys read them.
  if (blank_text(record->sell_by, sizeof record->sell_by)) std::memcpy(record->sell_by, record->expiry_date, 9);
  if (blank_text(record->best_before, sizeof record->best_before))
    std::memcpy(record->best_before, record->expiry_date, 9);
  date_key(record->expiry_key, record->queue_key, record->expiry_date, only_blank);
  date_key(record->sellby_key, record->queue_key, record->sell_by, only_blank);
  date_key(record->bestbefore_key, record->queue_key, record->best_before, only_blank);
}

int PrepareReceiptRecord(const char* letter, const char*, const stock_rec* stock, stque_rec* record, const char*,
                         void*, void*) {
  record->qty_free = record->qty_remaining;
  for (double& value : record->reserved_values) value = 0;
  std::snprintf(record->reserved_text_260, sizeof record->reserved_text_260, "%10s", "");
  std::snprintf(record->reserved_text_272, sizeof record->reserved_text_272, "%4s", "");
  const char given = record->inspected[0];
  // A flag of "Y" or "N" from the caller stands; otherwise only letter F for an inspected product
  // gives "N".
  if (given != 'Y' && given != 'N') {
    const bool inspected_product = stock_settings.inspection != 'N' && stock->batch_flag[0] == 'F';
    std::snprintf(record->inspected, sizeof record->inspected, "%s",
                  inspected_product && letter[0] == 'F' ? "N" : "Y");
  }
  // Where every receipt must name its bin, one without a bin is not written
  // (as when the operator leaves the attribute form).
  if (stock_settings.bin_control == 'F' && blank_text(record->bin, sizeof record->bin)) return 0;
  // A refused receipt returns 0 before this point, with its quantities and flag already changed
  // but its date keys untouched.
  FillQueueDateKeys(record, false);
  return -1;
}
