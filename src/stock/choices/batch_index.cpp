// The browse orders of the batch selection screens.
#include "src/stock/choices/batch_index.h"

#include <cstdio>
#include <cstring>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "platform/core/output/messages.h"
#include "platform/globals/keys.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/settings/syskeys.h"
#include "src/stock/queues/queue_records.h"

namespace {

// Turns one product's queue records into browse rows in one of four orders. LoadBatchRows reads
// them in queue key order and BatchBrowseKey leads each row's key with the key of the chosen
// order; QueueKeyOfBrowseKey later cuts the second half out again to reach the stored record.
// Keys, headings and dates go by the same order letter, and an unknown letter counts as L.
constexpr const char* kCycle = "LESB";

const char* key_of(char letter, const stque_rec* record) {
  switch (letter) {
    case 'E':
      return record->expiry_key;
    case 'S':
      return record->sellby_key;
    case 'B':
      return record->bestbefore_key;
    default:
      return record->queue_key;
  }
}

}  // namespace

char FirstBatchIndex() {
  const char first = SysKeyValue("STBATMAN", "10")[0];
  // The empty value has to be caught here, because strchr would find '\0' at the end of kCycle and
  // return it as an order.
  if (first == '\0' || first == ' ') return 'L';
  if (std::strchr(kCycle, first)) return first;
  allowkey(fkey::abandon, fkey::accept, fkey::confirm, 0);
  poplist(fmsg("invalid_bat_key", 0), fmsg("valid_values_are", 0), fmsg("press_label", getlabel(fkey::confirm), 0), nullptr);
  return 'L';
}

char NextBatchIndex(char letter) {
  const char* at = std::strchr(kCycle, letter);
  // From S the next character is B; from B it is the terminator, so the cycle starts again at L.
  return at && at[1] ? at[1] : 'L';
}

std::string BatchBrowseKey(char letter, const stque_rec* record) {
  return fit_text(key_of(letter, record), kQueueKeyLength) + fit_text(record->queue_key, kQueueKeyLength);
}

std::string QueueKeyOfBrowseKey(const char* browse_key) {
  return fit_text(browse_key + kQueueKeyLength, kQueueKeyLength);
}

int LoadBatchRows(MemoryRows* rows, int queue_handle, const char* stock_key, char letter,
                  const std::function<void(stque_rec*)>& view) {
  char key[121];
  std::snprintf(key, sizeof key, "%-22.22s", stock_key);
  // Reads no record, only sets the position in the index that the next reads go on from.
  int status = dbi_read(queue_handle, readmode::exact, key, 1, lockflag::none, nullptr, 0);
  stque_rec record{};
  while (!read_failed(status) &&
         (status = dbi_read(queue_handle, readmode::next, key, 1, lockflag::none, &record, sizeof record)) >= 0 &&
         std::memcmp(record.queue_key, stock_key, kStockKeyLength) == 0) {
    // The view runs before the key and the row are built, so both carry its changes.
    if (view) view(&record);
    rows->add(BatchBrowseKey(letter, &record), std::string(reinterpret_cast<const char*>(&record), sizeof record));
  }
  // Running out of records is no failure and gives 0.
  return read_failed(status) ? status : 0;
}

const char* BatchIndexHeading(char letter) {
  return letter == 'E' ? "expiry_date" : letter == 'S' ? "sell_by" : letter == 'B' ? "best_before" : nullptr;
}

const char* BatchIndexDate(char letter, const stque_rec* record) {
  return datform(key_of(letter, record) + kStockKeyLength);
}
