// Number series: the stored counters, advanced between a locked read of the
// counter's sysdir.m row and its unlock, and the ledgers' posting groups.
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/sysrec.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/audit/audit_hook.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/settings/number_series.h"
#include "src/datafile/settings/number_series_internal.h"
#include "src/datafile/outside_calls.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/directory/table_directory.h"

namespace {

using namespace number_series;

constexpr int kRowLength = static_cast<int>(sizeof(sysdir_rec));
constexpr int kValueField = static_cast<int>(sizeof(sysdir_rec::value));
constexpr int kUpdateMode = 2;

// One call: the counter, its format key (null for a plain counter) and how
// many numbers it takes.
struct Request {
  const char* counter_key;
  const char* format_key;
  int width;
  int block;
};

// The counter's row as read with lock; read is false when it is missing.
struct Counter {
  sysdir_rec row{};
  bool read = false;
};

// With the output holding the stored number: advances it at the counting
// positions, puts the block's last number into the row and rewrites it. -1 when stored; otherwise
// the output keeps the stored number.
int advance_and_store(int handle, Counter& counter, char* output, const Request& request,
                      int start, int count) {
  char stored[kSeriesMaxWidth + 1];
  std::memcpy(stored, output, static_cast<std::size_t>(request.width) + 1);
  if (!AdvanceAlnum(output, start, count)) return 0;
  char last[kSeriesMaxWidth + 1];
  std::memcpy(last, output, static_cast<std::size_t>(request.width) + 1);
  for (int taken = 1; taken < request.block; ++taken) AdvanceAlnum(last, start, count);
  std::memset(counter.row.value, 0, sizeof counter.row.value);
  std::memcpy(counter.row.value, last, static_cast<std::size_t>(request.width));
  if (ARewrite(handle, &counter.row, kRowLength, 1) < 0) {
    std::memcpy(output, stored, static_cast<std::size_t>(request.width) + 1);
    return 0;
  }
  return -1;
}

// The checks and the advance once the counter's row has been read; the
// row's lock is released by the caller.
int advance_counter(int handle, Counter& counter, char* output, const Request& request) {
  pad_to_width(output, counter.row.value, kValueField, request.width);
  char format[kValueField] = "";
  const bool have_format = request.format_key == nullptr || SysKeyCopy(request.format_key, format);
  if (!counter.read || !have_format) {
    if (request.format_key)
      series_message("seq_key_not_found", request.counter_key, request.format_key);
    else
      series_message("key_not_found", request.counter_key);
    return 0;
  }
  if (request.format_key && static_cast<int>(std::strlen(format)) > request.width) {
    series_message("format_too_long", request.format_key);
    return 0;
  }
  if (!request.format_key && trimmed_length(counter.row.value, kValueField) > request.width) {
    series_message("key_too_long", request.counter_key);
    return 0;
  }
  int start = 1, count = request.width;
  if (request.format_key) SeqFormatMask(format, &start, &count);
  return advance_and_store(handle, counter, output, request, start, count);
}

// The series on the shared sysdir.m handle, waiting while the row is locked.
int advance_on_shared_handle(const Request& request, char* output) {
  if (!width_ok(request.width)) return 0;
  const MessagesAfterUnlock messages;
  Counter counter;
  int missing = 0;
  SysKeyRowLock(request.counter_key, reinterpret_cast<char*>(&counter.row), &missing);
  counter.read = *Geterrcode() >= 0;
  const int handle = FileHandle(SYSDIR_FILE_NUMBER, 2);
  const int result = advance_counter(handle, counter, output, request);
  if (counter.read) *Geterrcode() = dbi_unlock(handle, 0);
  return result;
}

}  // namespace

namespace number_series {

int advance_on_own_handle(const char* counter_key, const char* format_key, char* output, int width,
                          bool discrete, bool attended, int block, char* stored) {
  const Request request{counter_key, format_key, width, block < 1 ? 1 : block};
  if (!width_ok(width)) return 0;
  const MessagesAfterUnlock told_at_the_end;
  const int messages = SeqKeyMessagesOn(0, 0);
  if (!attended) SeqKeyMessagesOn(1, 0);
  // Begun before the own handle opens: the begin closes the shared sysdir.m
  // handles (with the audit tables), never this one.
  if (discrete) FileDiscreteBegin();
  int handle = -1;
  const std::string path = std::string(FilePrefix(SYSDIR_FILE_NUMBER)) + FileName(SYSDIR_FILE_NUMBER);
  AOpen(path.c_str(), nullptr, kUpdateMode, &handle, 0, 0);
  Counter counter;
  if (handle >= 0) {
    char key[sizeof(sysdir_rec::key_name)] = {};
    std::strncpy(key, counter_key, sizeof key - 1);
    int status;
    LockWait wait(std::string("system key ") + counter_key);
    while ((status = ARead(handle, readmode::exact, key, 1, lockflag::lock, &counter.row,
                           kRowLength)) == dbstatus::locked) {
      if (attended && run_attended()) {
        datafile_outside_calls().pop_lines({fmsg("record_locked", counter_key, 0)}, false);
      } else if (!wait.again()) {
        break;
      }
    }
    counter.read = status >= 0;
    if (!counter.read) counter.row = sysdir_rec{};
  }
  if (stored) pad_to_width(stored, counter.row.value, kValueField, width);
  const int result = advance_counter(handle, counter, output, request);
  if (counter.read) *Geterrcode() = dbi_unlock(handle, 0);
  if (handle >= 0) *Geterrcode() = dbi_close(handle, 0);
  if (discrete) {
    const int closed = *Geterrcode();
    FileDiscreteCommit();
    *Geterrcode() = closed;
  }
  SeqKeyMessagesOn(1, messages);
  return result;
}

}  // namespace number_series

int NextSeqKey(const char* counter_key, char* output, int width) {
  return advance_on_shared_handle({counter_key, nullptr, width, 1}, output);
}

int NextFormatSeqKey(const char* counter_key, const char* format_key, char* output, int width) {
  return advance_on_shared_handle({counter_key, format_key, width, 1}, output);
}

int NextFormatSeqKeyBlock(const char* counter_key, const char* format_key, char* output, int width,
                          int count) {
  return advance_on_shared_handle({counter_key, format_key, width, count < 1 ? 1 : count}, output);
}

int NextFormatSeqKeyOwn(const char* counter_key, const char* format_key, char* output, int width) {
  return advance_on_own_handle(counter_key, format_key, output, width, MasterOrDA0651() != 0, true);
}

int NextSeqKeyOwn(const char* counter_key, char* output, int width) {
  return advance_on_own_handle(counter_key, nullptr, output, width, true, false) ? 1 : 0;
}

const char* NextNLGroupNo(const char* ledger) {
  static char group[11];
  const bool used = ledger == nullptr || ledger[0] == '\0' ||
                    (SysKeyYes("NL_INSTAL", "00") &&
                     (std::strcmp(ledger, "sl") == 0   ? SysKeyYes("SLNLPOST", "00")
                      : std::strcmp(ledger, "pl") == 0 ? SysKeyYes("PLNLPOST", "00")
                      : std::strcmp(ledger, "cb") == 0 ? SysKeyYes("CBNLPOST", "00")
                                                       : -1));
  // On the master database the plain counter is taken on a handle of its own.
  const bool advanced =
      used && (MasterOrDA0651() ? NextSeqKeyOwn("NLGROUPNO", group, 10) : NextSeqKey("NLGROUPNO", group, 10));
  // A group that could not be advanced must never be handed out twice.
  if (!advanced) std::strcpy(group, "UNDEFGROUP");
  return group;
}
