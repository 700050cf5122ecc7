// Picking-list numbers and the list of an order taken up again.
#include "src/despatch/picking/pick_list_number.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/despatch/picking/pick_locked_read.h"
#include "src/despatch/picking/pick_queue.h"
#include "src/despatch/picking/pick_reads.h"
#include "src/despatch/picking/pick_run.h"
#include "src/despatch/picking/pick_settings.h"
#include "src/despatch/picking/pick_transaction.h"

namespace {

constexpr const char* series_key = "OPLASTPNO";
constexpr int highest_list_number = 999999;

char* pick_key_buffer(pick_run& run) { return reinterpret_cast<char*>(&run.pick_row); }

// The lowest key a row of the list can have: the number and 36 blanks.
void search_key(pick_run& run) {
  // The key is built in the front of run.pick_row, so a row the caller still needed there is
  // overwritten.
  char key[pick_key_length + 1];
  std::snprintf(key, sizeof key, "%-6.6s%36.36s", run.list_no.c_str(), "");
  std::memcpy(pick_key_buffer(run), key, sizeof key);
}

// The length is tested first so that the comparison does not read past a shorter list_no.
bool on_list(const pick_run& run) {
  return run.list_no.size() == 6 && std::memcmp(run.pick_row.list_no, run.list_no.data(), 6) == 0;
}

// The number stored in the series: its leading digits, 0 when it has none
// or is out of range.
int stored_number(const char* value) {
  // "000123" gives 123 and "12x" gives 12, while "abc" and "1000000" give 0, from which the search
  // starts at 1.
  char* end = nullptr;
  const long number = std::strtol(value, &end, 10);
  return end == value || number < 0 || number > highest_list_number ? 0 : static_cast<int>(number);
}

// Ends a failed issue: the series row let go, sysdir.m closed, the failure
// left in the status code.
void issue_failed(pick_run& run, int sysdir_handle, int failure) {
  // The unlock has to come before the close, while the handle is still valid. A failure value that
  // is not negative is replaced by the general error, so the caller does not take it for success.
  dbi_unlock(sysdir_handle, 0);
  dbi_close(sysdir_handle, 0);
  run.status = failure < 0 ? failure : dbstatus::error;
}

std::string status_text(int status) { return std::to_string(status); }

// The first free number after the stored one, as list_no; false (the
// operator told) when none is free in one whole cycle or the table fails.
bool find_free_number(pick_run& run, int number, int& failure) {
  // The count of tries equals the count of possible numbers, so each is tested once and the stored
  // one last. From 999998 the search tries 999999, then wraps to 000001.
  for (int tries = 0; tries < highest_list_number; ++tries) {
    number = number < highest_list_number ? number + 1 : 1;
    char text[12];
    std::snprintf(text, sizeof text, "%06d", number);
    // pick_list_exists looks for run.list_no, so every candidate is put there; after a failure
    // gen_list_key restores the earlier number.
    run.list_no = text;
    const int exists = pick_list_exists(run);
    if (exists == 0) return true;
    if (exists < 0) {
      failure = run.status;
      fpopmsg("list_table_unreadable", status_text(run.status).c_str(), 0);
      return false;
    }
  }
  failure = dbstatus::error;
  fpopmsg("list_numbers_full", 0);
  return false;
}

}  // namespace

// Positions at the lowest possible key of the list and reads one key on. With lists 000010 and
// 000012, a search for 000011 lands on 000012 and gives 0. The end of the table also gives 0;
// another failure gives -1 with its code in run.status.
int pick_list_exists(pick_run& run) {
  search_key(run);
  if (!pick_position(run.oppick_handle, pick_key_buffer(run), 1)) return -1;
  run.status = ARead(run.oppick_handle, readmode::next, pick_key_buffer(run), 1, lockflag::none, nullptr, 0);
  if (run.status >= 0) return on_list(run) ? 1 : 0;
  return run.status == dbstatus::end_of_file ? 0 : -1;
}

// Raises next_seq to the highest sequence on the list and does not go past it; callers add the
// one. Without from_start it continues from the position pick_list_exists left, so it must
// directly follow that call. On false, run.status holds the reason.
bool pick_highest_sequence(pick_run& run, bool from_start) {
  if (from_start) {
    search_key(run);
    if (!pick_position(run.oppick_handle, pick_key_buffer(run), 1)) {
      run.status = *Geterrcode();
      return false;
    }
  } else if (on_list(run)) {
    // The key the test found is the list's first row.
    run.next_seq = std::max(run.next_seq, pick_sequence_value(run.pick_row.seqno));
  }
  char key[pick_key_length + 1] = "";
  for (;;) {
    const int read = ARead(run.oppick_handle, readmode::next, key, 1, lockflag::none, &run.pick_row, pick_row_size);
    if (read == dbstatus::end_of_file) return true;
    if (read < 0) {
      run.status = read;
      return false;
    }
    // The rows are in key order, so the first row of another list ends the walk; run.pick_row then
    // holds that foreign row.
    if (!on_list(run)) return true;
    run.next_seq = std::max(run.next_seq, pick_sequence_value(run.pick_row.seqno));
  }
}

void gen_list_key(pick_run& run) {
  run.gosub.enter("gen_list_key");
  int sysdir_handle = -1;
  AOpen(sysdir_path(), nullptr, 1, &sysdir_handle, 0, 0);
  sysdir_rec* series = reinterpret_cast<sysdir_rec*>(Getsyrec());
  char key[sizeof series->key_name] = {};
  std::snprintf(key, sizeof key, "%s", series_key);
  // The series row is read with lock and held until the rewrite, so two users issuing at the same
  // moment cannot both take the same free number.
  const int read =
      pick_read_locked(sysdir_handle, readmode::exact, key, 1, series, sizeof(sysdir_rec), "sys_key_locked");
  if (read < 0) {
    fpopmsg(read == dbstatus::locked ? "sys_key_held" : "sys_key_missing", series_key, 0);
    return issue_failed(run, sysdir_handle, read);
  }
  // The search overwrites list_no with each number it tries, so the old value is kept for the
  // failure paths.
  const std::string previous = run.list_no;
  int failure = 0;
  if (!find_free_number(run, stored_number(series->value), failure)) {
    run.list_no = previous;
    return issue_failed(run, sysdir_handle, failure);
  }
  // The whole field is cleared first, so that nothing of a longer old value remains behind the six
  // digits.
  std::memset(series->value, 0, sizeof series->value);
  std::memcpy(series->value, run.list_no.data(), 6);
  const int rewritten = ARewrite(sysdir_handle, series, sizeof(sysdir_rec), 1);
  if (rewritten < 0) {
    run.list_no = previous;
    fpopmsg("sys_key_not_written", series_key, status_text(rewritten).c_str(), 0);
    return issue_failed(run, sysdir_handle, rewritten);
  }
  run.status = dbi_close(sysdir_handle, 0);
}

void set_list(pick_run& run) {
  run.gosub.enter("set_list");
  *Getfnkey() = fkey::accept;
  // The header field need not be terminated within its first six characters, hence the bounded
  // length.
  run.list_no = std::string(run.header_row.picking_status, strnlen(run.header_row.picking_status, 6));
  pick_sequence_start(run);
  run.gosub.call("set_showbats", [&] { set_showbats(run); });
  if (run.status < 0) return;
  run.gosub.call("jump_open_queue", [&] { jump_open_queue(run); });
  // No pick_list_exists has just found the list here, so the walk has to position itself at the
  // list's first row.
  if (!pick_highest_sequence(run, true)) {
    pick_tell(run, "list_unreadable", run.list_no.c_str(), status_text(run.status).c_str());
    *Getfnkey() = fkey::abandon;
    return;
  }
  // From the highest sequence used to the first free one: 40 becomes 41.
  ++run.next_seq;
  // Both ends of the order range are set to this one order.
  run.start_order = run.end_order = pick_order_number(run);
}
