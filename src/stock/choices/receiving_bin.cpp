// The receiving bin's check and the bin status after a movement.
#include "src/stock/choices/receiving_bin.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/stock/choices/bin_checks.h"
#include "src/stock/choices/bin_maintenance.h"
#include "src/stock/queues/receipts/receipt_put_off.h"
#include "src/stock/stock_settings.h"

namespace {

int ended_with(int key, int result) {
  *Getgotkey() = *Getfnkey() = key;
  return result;
}

bool read_bin(int handle, const char* warehouse, const char* bin, stkbin_rec* row) {
  char key[121];
  std::snprintf(key, sizeof key, "%-2.2s%-10.10s", warehouse, bin);
  return HandleFileRead(stkbin_file, handle, "D", 1, key, 0, row, 0) != 0;
}

}  // namespace

int CheckReceivingBin(int handle, const char* warehouse, char* bin, stkbin_rec* row) {
  if (!BinCodeValid(bin, 1)) return ended_with(fkey::abandon, 0);
  if (read_bin(handle, warehouse, bin, row)) return ended_with(fkey::accept, -1);
  // A bin that cannot be read is not offered as missing.
  if (read_failed(*Geterrcode())) {
    fpopmsg("rows_not_read", dbi_error_text(), 0);
    return ended_with(fkey::abandon, 0);
  }
  const bool blank = blank_text(bin, 10);
  const bool may_create = stock_settings.bin_create == 'C' && !blank;
  int answer;
  if (stock_settings.bin_control == 'W') {
    allowkey(fkey::abandon, fkey::accept, may_create ? fkey::f8 : 0, 0);
    answer = poplist(fmsg(blank ? "bin_blank" : "bin_warning", bin, 0),
                     fmsg(may_create ? "list_189b" : "list_19b", 0), nullptr);
  } else if (blank) {
    allowkey(fkey::abandon, fkey::accept, 0);
    answer = poplist(fmsg("bin_blank", bin, 0), fmsg("list_19b", 0), nullptr);
  } else if (may_create) {
    allowkey(fkey::abandon, fkey::f8, 0);
    answer = poplist(fmsg("bin_invalid", bin, 0), fmsg("list_18", 0), nullptr);
  } else {
    fpopmsg("bin_invalid", bin, 0);
    return ended_with(fkey::abandon, 0);
  }
  if (answer == fkey::f8) {
    if (BinMaintenance(warehouse, handle, 1, bin) && read_bin(handle, warehouse, bin, row))
      return ended_with(fkey::accept, -1);
    return ended_with(fkey::abandon, 0);
  }
  return ended_with(answer == fkey::accept ? fkey::accept : fkey::abandon, 0);
}

namespace {

int ask_bin_locked(const char* bin) {
  allowkey(fkey::abandon, fkey::accept, 0);
  return poplist(fmsg("bin_locked", bin, 0), fmsg("list_19t", 0), nullptr);
}

bool bin_state_stands(const stkbin_rec* row, bool stocked) {
  const char status = row->status[0];
  return (stocked && status == 'F') || (!stocked && status == 'E');
}

}  // namespace

int AskWhileBinHeld(int handle, const char* key, const char* bin) {
  for (;;) {
    char read_key[121];
    std::snprintf(read_key, sizeof read_key, "%s", key);
    stkbin_rec row{};
    if (HandleFileRead(stkbin_file, handle, "D", 1, read_key, 1, &row, 0)) {
      dbi_unlock(handle, 0);
      return fkey::accept;
    }
    // Gone or unreadable: the receipt run again meets it as it stands.
    if (*Geterrcode() != dbstatus::locked) return fkey::accept;
    const int answer = ask_bin_locked(bin);
    if (answer != fkey::accept) return answer;
  }
}

int BinStateQuestion(const stkbin_rec* row, int state) {
  const bool stocked = state >= 1;
  if (bin_state_stands(row, stocked)) return 0;
  char bin[11];
  std::snprintf(bin, sizeof bin, "%.10s", row->bin);
  allowkey(fkey::abandon, fkey::f4, 0);
  return poplist(fmsg("set_bin", bin, fmsg(stocked ? "full" : "empty", 0), 0), nullptr);
}

int SetBinState(int handle, stkbin_rec* row, int state) {
  return SetBinStateAnswered(handle, row, state, BinStateQuestion(row, state));
}

int SetBinStateAnswered(int handle, stkbin_rec* row, int state, int answer) {
  const bool stocked = state >= 1;
  const char status = row->status[0];
  if (bin_state_stands(row, stocked)) return -1;
  char bin[11];
  std::snprintf(bin, sizeof bin, "%.10s", row->bin);
  char new_status = status;
  if (answer == fkey::f4)
    new_status = stocked ? 'F' : 'E';
  else if (stocked && status == 'E')
    new_status = 'A';
  char key[121];
  std::snprintf(key, sizeof key, "%-2.2s%-10.10s", row->warehouse, row->bin);
  const std::string question = std::string("bin_locked ") + key;
  while (!HandleFileRead(stkbin_file, handle, "D", 1, key, 1, row, 0)) {
    // A bin gone since has no status to keep; one that cannot be read
    // fails the receipt, said not stored once its transaction has ended.
    const int status = *Geterrcode();
    if (status == dbstatus::missing) return -1;
    if (status != dbstatus::locked) {
      const std::string why = dbi_error_text();
      row_read(status, "bin row");
      tell_after_transaction("bin_not_stored", why.c_str(), 0);
      return 0;
    }
    // Inside the receipt of a caller that can run it again the question
    // waits with the receipt rolled back; run again, the receipt takes the
    // answer once, and a bin still held asks again.
    if (ReceiptPutOffStanding()) {
      int answer = 0;
      if (ReceiptPutOffAnswer(question.c_str(), &answer)) {
        if (answer != fkey::accept) return -1;
        continue;
      }
      if (ReceiptPutOffNow()) {
        ReceiptPutOffMeetKey(question.c_str(), [handle, bin_key = std::string(key), text = std::string(bin)] {
          return AskWhileBinHeld(handle, bin_key.c_str(), text.c_str());
        });
        return -1;
      }
    }
    if (ask_bin_locked(bin) != fkey::accept) return -1;
  }
  // The row is free: an answer kept for a hold that has ended since is used
  // up here, so that a later hold of the row is asked about afresh.
  if (ReceiptPutOffStanding()) {
    int spent = 0;
    ReceiptPutOffAnswer(question.c_str(), &spent);
  }
  char status_priority[6];
  std::snprintf(status_priority, sizeof status_priority, "%c%4.4s", new_status, row->priority);
  std::memcpy(row->status, status_priority, 5);
  if (!row_changed(file_status(HandleFileRewrite(stkbin_file, handle, row)), "bin row")) {
    tell_after_transaction("bin_not_stored", dbi_error_text(), 0);
    return 0;
  }
  return -1;
}
