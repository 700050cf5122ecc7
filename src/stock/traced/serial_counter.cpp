// The serial-number format and counter.
#include "src/stock/traced/serial_counter.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/audit/audit_hook.h"
#include "src/datafile/list/linked_list.h"
#include "src/common/numbers/masked_number.h"
#include "src/stock/traced/sysdir_own_row.h"

namespace {

// Checks serial numbers against a mask and generates new ones from the stored counter, which is
// read locked, counted up and rewritten. NextSerialNumber hands out one number directly. For
// transactions, ReserveSerialList prepares serial_list, ReserveSerialNumbers fills it and moves
// the counter in a discrete transaction, and TakeReservedSerial then reads the numbers out one at
// a time. The list lives across calls until FreeSerialList resets it.
constexpr int kSerialWidth = 20;
constexpr int kReserveWaitSeconds = 5;

// The reserved numbers, each a 20-character key and its end zero.
LinkedList serial_list{};

// Padding with blanks to 30 characters overwrites the whole value, so nothing of a longer earlier
// counter stays behind a shorter one.
void write_counter(sysdir_rec& row, const char* number) {
  char value[31];
  std::snprintf(value, sizeof value, "%-30.30s", number);
  std::memcpy(row.value, value, sizeof value);
}

std::string format_of(SysdirOwnRow& sysdir, bool* found) {
  char format[kSerialWidth + 1];
  std::snprintf(format, sizeof format, "%.*s", kSerialWidth, sysdir.value_of("STSNFORMAT", found));
  return trimmed_right(format);
}

}  // namespace

// With placeholders "@#" and the mask "SN-@##", "SN-B07" fits; "SN-707" fails because a digit
// stands under the letter placeholder, and "SN-B7" fails on its length. A null serial number
// counts as blank, so it fails every mask that is not empty.
int SerialMatchesFormat(const char* format, const char* placeholders, const char* serial_no) {
  const std::string mask = trimmed_right(format ? format : "");
  if (mask.empty()) return 0;
  const std::string number = trimmed_right(serial_no ? serial_no : "");
  if (number.size() != mask.size()) return 2;
  for (std::size_t i = 0; i < mask.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(number[i]);
    if (mask[i] == placeholders[0]) {
      if (c != ' ' && !std::isalpha(c)) return 2;
    } else if (mask[i] == placeholders[1]) {
      if (c != ' ' && !std::isdigit(c)) return 2;
    } else if (number[i] != mask[i]) {
      return 2;
    }
  }
  return 0;
}

int NextSerialNumber(char* format, const char* placeholders, char* counter, char* serial_no) {
  // The outputs are emptied first, so an early return leaves no old text in them. When 2 is
  // returned, format and counter are already filled and serial_no is still empty.
  format[0] = counter[0] = serial_no[0] = '\0';
  SysdirOwnRow sysdir;
  bool found = false;
  const std::string mask = format_of(sysdir, &found);
  if (!found) return 1;
  std::snprintf(format, kSerialWidth + 1, "%s", mask.c_str());
  if (sysdir.read_locked("STSNNEXT", 0) < 0) return 1;
  const std::string current = trimmed_right(std::string(sysdir.row().value, strnlen(sysdir.row().value, 31)));
  std::snprintf(counter, 31, "%s", current.c_str());
  if (SerialMatchesFormat(mask.c_str(), placeholders, current.c_str()) != 0) return 2;
  std::snprintf(serial_no, kSerialWidth + 1, "%.*s", kSerialWidth, current.c_str());
  char next[31];
  std::snprintf(next, sizeof next, "%s", current.c_str());
  increment_masked_number(mask.c_str(), placeholders, next);
  // A number whose counter did not move on would be handed out again.
  write_counter(sysdir.row(), next);
  if (!row_changed(sysdir.rewrite(), "serial-number counter STSNNEXT")) {
    serial_no[0] = '\0';
    return 1;
  }
  // An empty mask lets an empty counter pass the format check; that case ends here as 1.
  return serial_no[0] ? 0 : 1;
}

bool ReserveSerialNumbers(int count, const char* placeholders) {
  int reserved = 0;
  FileDiscreteBegin();
  {
    SysdirOwnRow sysdir;
    bool found = false;
    const std::string mask = format_of(sysdir, &found);
    if (sysdir.read_locked("STSNNEXT", kReserveWaitSeconds) >= 0) {
      char number[31];
      std::snprintf(number, sizeof number, "%s",
                    trimmed_right(std::string(sysdir.row().value, strnlen(sysdir.row().value, 31))).c_str());
      if (SerialMatchesFormat(mask.c_str(), placeholders, number) == 0) {
        char made[31] = "";
        for (; reserved < count; ++reserved) {
          // Counting comes before storing, so with the counter at 0005 a count of three reserves
          // 0006, 0007 and 0008.
          increment_masked_number(mask.c_str(), placeholders, number);
          // A successor that no longer fits the mask ends the reservation early. The numbers made
          // so far stay in the list and are covered by the counter, but the result is false.
          if (SerialMatchesFormat(mask.c_str(), placeholders, number) != 0) break;
          char entry[kSerialWidth + 1];
          std::snprintf(entry, sizeof entry, "%-20.20s", number);
          list_try_write(&serial_list, entry);
          std::snprintf(made, sizeof made, "%s", number);
        }
        // Numbers the stored counter does not cover are not reserved.
        if (made[0]) {
          write_counter(sysdir.row(), made);
          if (!row_changed(sysdir.rewrite(), "serial-number counter STSNNEXT")) {
            // The counter was not stored, so the numbers are dropped from the list; -1 then
            // differs from any count asked for and makes the result false.
            FreeSerialList();
            reserved = -1;
          }
        }
      }
    }
  }
  FileDiscreteCommit();
  return reserved == count;
}

bool ReserveSerialList(int count, const char* placeholders) {
  FreeSerialList();
  // FreeSerialList has just reset the whole description, so size, mode and key must be set again
  // before list_create. The key is the 20-character number itself, without its end zero.
  serial_list.data_size = kSerialWidth + 1;
  serial_list.mode = 'U';
  serial_list.key_count = 1;
  serial_list.key_offset[0] = 0;
  serial_list.key_length[0] = kSerialWidth;
  list_create(&serial_list);
  return ReserveSerialNumbers(count, placeholders);
}

int TakeReservedSerial(bool first, char* serial_no, int still_needed, const char* placeholders) {
  char entry[kSerialWidth + 1] = {};
  char key[kSerialWidth + 1];
  if (list_created(&serial_list) && list_read(&serial_list, first ? "F" : "N", 0, key, entry)) {
    std::snprintf(serial_no, kSerialWidth + 1, "%s", trimmed_right(entry).c_str());
    return 0;
  }
  // The result is not looked at: after a partial reservation the numbers that were made are still
  // handed out, and 1 comes back only when the new list has no first entry.
  ReserveSerialList(still_needed, placeholders);
  if (list_created(&serial_list) && list_read(&serial_list, "F", 0, key, entry)) {
    std::snprintf(serial_no, kSerialWidth + 1, "%s", trimmed_right(entry).c_str());
    return 0;
  }
  return 1;
}

void FreeSerialList() {
  // May be called when no list exists; the description is then merely reset.
  if (list_created(&serial_list)) list_free(&serial_list);
  serial_list = LinkedList{};
}
