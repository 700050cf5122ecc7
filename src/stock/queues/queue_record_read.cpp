// A queue record read with its attributes; the locked-row question.
#include "src/stock/queues/queue_record_read.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/using_da.h"
#include "src/stock/queues/queue_attributes.h"
#include "src/stock/stock_app.h"

namespace {

// Copies only from rows that could be read: without an attribute or time row those fields keep
// what the caller had in them, so the caller clears the extension first if it needs blanks.
// cost_for_customs is never filled here.
void fill_attributes(const char* queue_key, queue_xstruct* extension) {
  stquea_rec attributes{};
  if (ReadAttributeRow(queue_key, &attributes, 0)) {
    std::memcpy(extension->lotno, attributes.lotno, sizeof extension->lotno);
    std::memcpy(extension->pallet_number, attributes.pallet_number, sizeof extension->pallet_number);
    std::memcpy(extension->status_code, attributes.status_code, sizeof extension->status_code);
    std::memcpy(extension->stock_held_flag, attributes.stock_held_flag, sizeof extension->stock_held_flag);
    std::memcpy(extension->held_reason_code, attributes.held_reason_code, sizeof extension->held_reason_code);
  }
  // The key is cut or padded with blanks to exactly 28 characters, 22 of stock key and 6 of
  // sequence, as the exact read matches the full width.
  char key[121];
  std::snprintf(key, sizeof key, "%-28.28s", queue_key);
  stquet_rec time_row{};
  if (FileRead(kStquetFile, 2, "D", 1, key, lockflag::none, &time_row, 0))
    std::memcpy(extension->txntime, time_row.txntime, sizeof extension->txntime);
}

}  // namespace

bool ReadQueueRecord(int queue_handle, const char* queue_key, int lock, stque_rec* row, queue_xstruct* extension) {
  char key[121];
  std::snprintf(key, sizeof key, "%-28.28s", queue_key);
  const bool read = ARead(queue_handle, readmode::exact, key, 1, lock, row, sizeof *row) >= 0;
  if (!read || !extension || !(UsingDA0405() || UsingDA0545() || UsingDA0526())) return read;
  // The two reads that follow can change the status code, and AskLockedRetry judges the record's
  // own read by it.
  const int status = *Geterrcode();
  fill_attributes(key, extension);
  *Geterrcode() = status;
  return true;
}

// An answer of 1 says only that the row was not locked: a row not found gives it too, so the
// caller still checks its read.
int AskLockedRetry(const char* message_key, const char* key_text, LockWait& wait) {
  if (*Geterrcode() != dbstatus::locked) return 1;
  // Inside the movement's transaction the operator is not asked: its rows
  // would stay held while the question stood (the wait is bounded instead).
  if (StockOperatorPresent() && run_attended() && !dbi_in_transaction()) {
    allowkey(fkey::abandon, fkey::accept, 0);
    // Held as a copy, so the second fmsg call below cannot change the text.
    const std::string question = fmsg(message_key, key_text, 0);
    return poplist(question.c_str(), fmsg("retry_or_pass", 0), nullptr) == fkey::abandon ? -1 : 0;
  }
  return StockRowHeld(wait, message_key, key_text) ? 0 : -1;
}
