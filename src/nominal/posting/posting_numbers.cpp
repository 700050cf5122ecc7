// Blocks of numbers for nominal postings, taken from system-key counters,
// and the yes-or-no system keys a posting sets.
#include "src/nominal/posting/posting_numbers.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/settings/number_series.h"
#include "src/datafile/access/row_access.h"

namespace {

// Number blocks are taken by moving a stored counter on by a count and handing back the number it
// held before, so a caller steps on from that number before using it. ReserveSysNumbers and
// ReserveNlNumbers share take_block and differ in whether the counter moves in a discrete
// transaction. SetSysKeyYesNo stands apart: it looks without a lock first and locks the row only
// when the value must change.
constexpr const char* unused_number = "unused";

// Takes the block on the counter; first and last as ReserveSysNumbers.
bool take_block(const char* key, int count, char* first, char* last, int width, bool discrete) {
  char taken[kSeriesMaxWidth + 1];
  char held[kSeriesMaxWidth + 1];
  if (!number_series::advance_on_own_handle(key, nullptr, taken, width, discrete, false, count, held))
    return false;
  if (first) std::memcpy(first, held, static_cast<std::size_t>(width) + 1);
  if (last) {
    // The counter call has already given one number, so count - 1 steps remain: none for a count
    // of 1, two for a count of 3.
    for (int n = 1; n < count; ++n) AdvanceAlnum(taken, 1, width);
    std::memcpy(last, taken, static_cast<std::size_t>(width) + 1);
  }
  return true;
}

}  // namespace

int ReserveSysNumbers(int count, const char* key, char* first, char* last, int width) {
  if (count <= 0) return 1;
  return take_block(key, count, first, last, width, true) ? 1 : 0;
}

// Both outputs are filled with the marker first, so a failure or a zero count leaves no stale
// number. The sequence block is taken first; if the group block then fails, the sequence counter
// has already moved and the caller must fail its transaction to undo that.
const char* ReserveNlNumbers(int group_count, int sequence_count, char* first_sequence, char* first_group) {
  std::snprintf(first_sequence, nl_number_width + 1, "%s", unused_number);
  std::snprintf(first_group, nl_number_width + 1, "%s", unused_number);
  if (sequence_count > 0 &&
      !take_block("NLSEQUENCE", sequence_count, first_sequence, nullptr, nl_number_width, false))
    return "NLSEQUENCE";
  if (group_count > 0 && !take_block("NLSEQGROUP", group_count, first_group, nullptr, nl_number_width, false))
    return "NLSEQGROUP";
  return nullptr;
}

bool SetSysKeyYesNo(const char* key, int sysdir_handle, int yes) {
  const char* wanted = yes ? "YES" : "NO";
  char read_key[121] = {};
  std::snprintf(read_key, sizeof read_key, "%s", key);
  sysdir_rec row{};
  int status = ARead(sysdir_handle, readmode::exact, read_key, 1, lockflag::none, &row, sizeof row);
  if (status >= 0 && std::strcmp(row.value, wanted) == 0) {
    *Geterrcode() = dbi_unlock(sysdir_handle, 0);
    return true;
  }
  // Starts as ok so that a row never read does not count as a failed rewrite; the result then
  // rests on the read status alone.
  int changed = dbstatus::ok;
  LockWait wait(std::string("system key ") + key);
  do std::snprintf(read_key, sizeof read_key, "%s", key);
  // Only a locked row is tried again. When the wait runs out, status stays locked and the function
  // returns false.
  while ((status = ARead(sysdir_handle, readmode::exact, read_key, 1, lockflag::lock, &row, sizeof row)) ==
             dbstatus::locked &&
         wait.again());
  if (status >= 0) {
    // Clears the whole field so that the tail of a longer former value is not written back behind
    // the new text.
    std::memset(row.value, 0, sizeof row.value);
    std::snprintf(row.value, sizeof row.value, "%s", wanted);
    changed = ARewrite(sysdir_handle, &row, sizeof row, 1);
    // The posting that set the key must not commit with the key unchanged.
    if (changed < 0) dbi_failx((std::string("system key ") + key + " could not be set").c_str());
  }
  // Runs on every path that reaches it, but its status does not alter the returned result.
  const int unlocked = dbi_unlock(sysdir_handle, 0);
  *Geterrcode() = changed < 0 ? changed : unlocked;
  // A key the table does not hold is left so.
  return changed >= 0 && (status >= 0 || dbstatus::no_row(status));
}
