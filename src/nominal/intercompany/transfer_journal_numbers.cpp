// Journal numbers of transferred journals.
#include "src/nominal/intercompany/transfer_journal_numbers.h"

#include <cstdio>
#include <string>

#include "platform/core/values/strings.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/number_series.h"
#include "src/datafile/settings/syskeys.h"
#include "src/nominal/journals/journal_register.h"
#include "src/tables/nominal/journal_layout.h"

namespace {

// Finds a journal number that neither the journal table nor the register holds, and enters it in
// the register before handing it out. Numbers are drawn one at a time from the series and tested
// against both tables until one is free. The second public function only widens the result of the
// first to ten characters.
constexpr int transfer_number_width = 9;

// The next number of the first series that gives one; false when none does.
bool transfer_number_take(int source, int series, char* number) {
  // A series that exists but fails to give a number also falls through to the next one, not just a
  // series that is absent.
  if (series && SysKeyExists("NLLASTJNIE") &&
      NextFormatSeqKey("NLLASTJNIE", "NLFORMJNIE", number, transfer_number_width) == -1)
    return true;
  char counter[16], format[16];
  // The remainder keeps the source to two digits: 7 and 107 both lead to "NLLASTJN07".
  std::snprintf(counter, sizeof counter, "NLLASTJN%02d", source % 100);
  std::snprintf(format, sizeof format, "NLFORMJN%02d", source % 100);
  if (SysKeyExists(counter) && NextFormatSeqKey(counter, format, number, transfer_number_width) == -1) return true;
  return SysKeyExists("NLLASTJRN") && NextSeqKey("NLLASTJRN", number, transfer_number_width) == -1;
}

// One table is enough to rule a number out. The two keys differ in width: 14 characters for the
// journal, 10 for the register.
bool transfer_number_used(const char* number, int journal_handle, int register_handle) {
  char key[121];
  std::snprintf(key, sizeof key, "%-14.14s", number);
  nljrn_rec page{};
  if (row_or_stop(nljrn_AReadD(journal_handle, key, 0, &page), "nljrn.m")) return true;
  char padded[11];
  std::snprintf(padded, sizeof padded, "%-10.10s", number);
  return nl_journal_registered(padded, register_handle) == -1;
}

// The messages of the number series are off while a number is taken.
struct transfer_messages_off {
  // The old setting is read in the initialiser, before the body changes it, and the destructor
  // puts it back on every return path.
  transfer_messages_off() : was(SeqKeyMessagesOn(0, 0)) { SeqKeyMessagesOn(1, 0); }
  ~transfer_messages_off() { SeqKeyMessagesOn(1, was); }
  int was;
};

}  // namespace

int ie_journal_number_next(char* out, int source, int series, int generated, int journal_instance,
                           int register_instance) {
  const transfer_messages_off quiet;
  if (FileOpen(nljrn_file, journal_instance, 0) < 0 || FileOpen(nljreg_file, register_instance, 0) < 0) return 0;
  const int journal_handle = FileHandle(nljrn_file, journal_instance);
  const int register_handle = FileHandle(nljreg_file, register_instance);
  char number[transfer_number_width + 1] = "";
  std::string first;
  for (;;) {
    if (!transfer_number_take(source, series, number)) return 0;
    if (!transfer_number_used(number, journal_handle, register_handle)) break;
    // Only the first rejected number is remembered. When it turns up again the series has wrapped,
    // and without this test the loop would not end.
    if (first.empty())
      first = number;
    else if (first == number)
      return 0;  // the series came round: every number is taken
  }
  char padded[11];
  std::snprintf(padded, sizeof padded, "%-10.10s", number);
  // Registering comes before the number is given out, so that a later call passes it over even
  // while the journal has no rows yet.
  if (!nl_register_journal(padded, register_handle, generated ? "G" : "U")) return 0;
  std::snprintf(out, transfer_number_width + 1, "%s", number);
  return -1;
}

int ie_journal_number_new(char* out, int source, int series, int generated, int journal_instance,
                          int register_instance) {
  char number[transfer_number_width + 1] = "";
  if (!ie_journal_number_next(number, source, series, generated, journal_instance, register_instance)) return 0;
  std::snprintf(out, 11, "%-10.10s", number);
  return -1;
}
