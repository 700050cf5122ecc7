// Row lock waits, look-ups by primary key and the row message pop-up.
#include "platform/core/values/strings.h"
#include "src/datafile/message_legends.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/access/document_failure.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/run/run.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/key_buffer.h"
#include "src/datafile/outside_calls.h"
#include "src/datafile/directory/primary_key.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_description.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/xalloc.h"

namespace {

constexpr int kUnattendedRetrySeconds = 10;
constexpr std::size_t kSingleLineChars = 78;
constexpr int kFirstInstanceForLookups = 1;
constexpr int kRowMessageType = 3;
// rbcovgp.m: its key is the contract (15 characters, the key of rbconth.m)
// followed by the coverage group (10).
constexpr int kCoverageGroupFile = 108;
constexpr int kContractFile = 105;
constexpr std::size_t kContractChars = 15;
constexpr std::size_t kCoverageKeyChars = 25;

// The primary-key part of a key: its first n characters, n the length of
// the table's primary key.
std::string primary_key_part(int file, const std::string& key) {
  const auto n = static_cast<std::size_t>(PrimaryKeyProperties(FileDbt(file), nullptr, nullptr, nullptr));
  return key.substr(0, std::min(n, key.size()));
}

bool row_key_mode(int file) { return FileExtensionsDefined(file) && Fxi(file)->row_key; }

// The key a row is read by: the caller's, or for a table in row-key mode
// read without one, key 1 built from the extension record.
std::string read_key_of(int file, const char* key, void* extension_record) {
  // The scan stops at ROW_KEY_CHARS as well as the copy, so a buffer with no terminator within
  // that length is not read past it.
  if (key) return std::string(key, strnlen(key, ROW_KEY_CHARS));
  if (extension_record && row_key_mode(file))
    return FXRecordKey(Fxi(file), static_cast<char*>(extension_record), 1);
  // With neither a key nor a row-key record the key is empty: FileLockRow reads with it untested,
  // FileGetRow puts it through its blank test first.
  return "";
}

// Reads the row by exact key on key number key_no; with an extension record
// the selected extension tables fill it.
int read_row(int file, int instance, int key_no, char* key, int lock, void* record, void* extension_record) {
  if (!extension_record) return FileRead(file, instance, "D", key_no, key, lock, record, 0);
  return FileReadx(file, instance, -1, "D", key_no, key, lock, record, extension_record, 0, 0, 0);
}

void log_lock(const char* message_key, int file, const std::string& key_text) {
  char process[16];
  std::snprintf(process, sizeof process, "%d", uniqueno());
  std::string first = fmsg(message_key, process, 0);
  std::string second = fmsg("log_lock_record", FileName(file), key_text.c_str(), 0);
  datafile_outside_calls().log_lines(first.c_str(), second.c_str());
}

// A row not there, or one that could not be read (never told as missing).
void missing_row(int file, const std::string& key_text, int missing_mode, int status) {
  // The status picks the wording for both modes that show a message; under any other missing mode
  // the caller has only the status code to go by.
  const bool unread = read_failed(status);
  if (missing_mode == 1) {
    FileRowMessage(file, key_text.c_str(), unread ? "file_row_unread_die" : "file_row_missing_die",
                   kRowMessageType);
    aborterr(fmsg("aborting", 0));
  }
  if (missing_mode == -1)
    FileRowMessage(file, key_text.c_str(), unread ? "file_row_unread" : "file_row_missing", kRowMessageType);
}

}  // namespace

int FileLockRow(int file, int instance, const char* key, void* record, void* extension_record,
                int wait_mode, int missing_mode) {
  const std::string read_key = read_key_of(file, key, extension_record);
  KeyBuffer local(read_key.c_str());
  // Serves the messages, the log and the name of the bounded wait only; the read itself uses the
  // whole key in the local buffer.
  const std::string key_text = primary_key_part(file, read_key);
  // Every read clears the selection: each try reads the tables selected before the call.
  void* selection = nullptr;
  SaveSelected(file, &selection);
  bool logged = false;
  std::optional<LockWait> bounded_wait;
  int status;
  for (;;) {
    RestoreSelected(file, selection);
    // The result is dropped because 0 stands for a held row and a missing one alike; the status
    // code read next tells them apart and steers the loop.
    read_row(file, instance, 1, local.text, 1, record, extension_record);
    status = *Geterrcode();
    if (status != dbstatus::locked) {
      if (status < 0) missing_row(file, key_text, missing_mode, status);
      // A release is logged only when the wait was logged. Logging may change the status code, so
      // the read's own status is put back before leaving.
      if (logged) log_lock("log_lock_released", file, key_text);
      *Geterrcode() = status;
      break;
    }
    if (wait_mode == lockwait::give_up) break;
    // Inside the run transaction nobody is asked: its rows would stay held as
    // long as the pop-up stood. The wait is bounded, asking nothing.
    const bool asks = wait_mode != lockwait::unattended;
    // Modes 1 and 2 turn into the bounded wait once a transaction is open; unattended is left out
    // by the asks test and keeps its own endless wait even there.
    if (wait_mode == lockwait::bounded || (asks && dbi_in_transaction())) {
      // Built at the first refusal, so a free row starts no wait, and kept across the tries, so
      // that one bound covers them all together.
      if (!bounded_wait) bounded_wait.emplace(std::string(FileName(file)) + " " + key_text);
      if (!bounded_wait->again()) break;
      continue;
    }
    if (wait_mode == lockwait::unattended) {
      // The first refusal is logged and read again at once, later ones sleep first. Three refusals
      // and then a success give one lock entry, two sleeps of 10 seconds and one release entry.
      if (!logged) log_lock("log_lock", file, key_text);
      else datafile_outside_calls().sleep_seconds(kUnattendedRetrySeconds);
      logged = true;
      continue;
    }
    // The wait mode doubles as the message type: 1 goes on only after F9, 2 goes on whatever key
    // is pressed, and a value such as 3 gives up after one message.
    const bool retry = FileRowMessage(file, key_text.c_str(), "file_row_in_use", wait_mode) == 1;
    *Geterrcode() = status;
    if (!retry) break;
  }
  // Each break leads here, so the copy is freed once; it is null for a table without extension
  // tables, which free accepts. The selection is not put back after the last read.
  std::free(selection);
  return status >= 0 ? 1 : 0;
}

int FileGetRow(int file, int key_no, const char* key, void* record, void* extension_record,
               int missing_mode, int blank_mode) {
  const std::string read_key = read_key_of(file, key, extension_record);
  const std::string key_text = primary_key_part(file, read_key);
  // Only the primary-key part is tested: a key with blanks there counts as blank even when
  // characters after that part are filled.
  if (blank(key_text)) {
    // Success here means that nothing was looked up: the record keeps what the caller had in it.
    if (blank_mode == -1) {
      *Geterrcode() = dbstatus::ok;
      return 1;
    }
    if (missing_mode == -1) FileRowMessage(file, key_text.c_str(), "file_row_key_blank", kRowMessageType);
    *Geterrcode() = dbstatus::error;
    return 0;
  }
  KeyBuffer local(read_key.c_str());
  if (read_row(file, kFirstInstanceForLookups, key_no, local.text, 0, record, extension_record))
    return 1;
  // Taken before the message, which may run other table reads, and set again afterwards so that
  // the caller sees why this read failed.
  const int status = *Geterrcode();
  missing_row(file, key_text, missing_mode, status);
  *Geterrcode() = status;
  return 0;
}

int FileRowMessage(int file, const char* key_text, const char* message_key, int type) {
  const int saved_status = *Geterrcode();
  const int saved_gotkey = *Getgotkey();
  const std::string description =
      trimmed_right(FileNoValid(file) ? FileDescription(file, "key").c_str() : "");
  const std::string key = key_text ? key_text : "";
  std::vector<std::string> lines;
  // Made without the key first, to measure whether message and key fit on one line together.
  const std::string described = fmsg(message_key, description.c_str(), 0);
  if (file == kCoverageGroupFile) {
    // The group names the row; its contract follows on a line of its own.
    const std::string padded = key + std::string(kCoverageKeyChars - std::min(key.size(), kCoverageKeyChars), ' ');
    const std::string contract = padded.substr(0, kContractChars);
    const std::string group = padded.substr(kContractChars, kCoverageKeyChars - kContractChars);
    const std::string contract_description = trimmed_right(FileDescription(kContractFile, "key").c_str());
    lines.push_back(fmsg(message_key, description.c_str(), group.c_str(), 0));
    lines.push_back(fmsg("file_row_extra", contract_description.c_str(), contract.c_str(), 0));
  } else if (trimmed_right(described).size() + key.size() > kSingleLineChars) {
    lines.push_back(described);
    lines.push_back(key);
  } else {
    lines.push_back(fmsg(message_key, description.c_str(), key.c_str(), 0));
  }
  const bool f1_f9 = type == 1;
  lines.push_back(f1_f9 ? join_msgs("f1_abandon", "f9_retry")
                        : std::string(fmsg("press_label",
                                           datafile_outside_calls().key_label(fkey::confirm), 0)));
  const int pressed = datafile_outside_calls().pop_lines(lines, f1_f9);
  *Geterrcode() = saved_status;
  *Getgotkey() = saved_gotkey;
  // The key pressed counts for type 1 only. Type 3, used for missing and blank-keyed rows, answers
  // 0 whatever was pressed.
  return (type == 1 && pressed == fkey::accept) || type == 2 ? 1 : 0;
}

int FileNotDefined(const char* routine, int number, char* output) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", number);
  const int pressed =
      datafile_outside_calls().pop_lines({routine ? routine : "", "File not defined", text}, false);
  // The output may be null; otherwise it needs room for at least the terminator.
  if (output) output[0] = '\0';
  return pressed;
}

// The caller owns the copy and releases it with free, as FileLockRow does.
void SaveSelected(int file, void** saved) {
  *saved = nullptr;
  if (!FileExtensionsDefined(file)) return;
  const FxInfo* fxi = Fxi(file);
  if (fxi->entries.empty()) return;
  auto* flags = static_cast<std::int32_t*>(
      xalloc(static_cast<int>(fxi->entries.size()), sizeof(std::int32_t), "SaveSelected"));
  // One flag per entry in list order, with no count stored: RestoreSelected relies on the entry
  // list having the same length and order as now.
  for (std::size_t i = 0; i < fxi->entries.size(); ++i) flags[i] = fxi->entries[i].selected;
  *saved = flags;
}

void RestoreSelected(int file, void* saved) {
  // Null means there was nothing to save, so the selection stays as it is and Fxi is not asked for
  // a table without extension information.
  if (!saved) return;
  const auto* flags = static_cast<const std::int32_t*>(saved);
  FxInfo* fxi = Fxi(file);
  for (std::size_t i = 0; i < fxi->entries.size(); ++i) fxi->entries[i].selected = flags[i];
}
