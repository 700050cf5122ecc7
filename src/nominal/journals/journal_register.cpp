// The journal register's table definition, look-up and recording.
#include "src/nominal/journals/journal_register.h"

#include <cstdio>
#include <cstring>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/globals/status.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/settings/syskeys.h"

namespace {

// Keeps one row per journal number, keyed by the number padded to ten characters, and answers
// whether a number is already taken. Both functions work on a handle the caller has opened and
// treat a negative one as no register. The look-up stops the run when its read fails, while the
// recording hands a failure back as 0. Recording reads before it writes, so a later status of the
// same number replaces the row instead of adding a second.
const dictionary::Registration nljreg_definition({
    nljreg_file, "nljreg", "nljreg.m", "NLFILESDD", "Journal register", 'S', sizeof(nljreg_rec),
    {DICTIONARY_FIELD_CHARS("journal", 1, nljreg_rec, journal),
     DICTIONARY_FIELD("status", 1, nljreg_rec, status),
     DICTIONARY_FIELD("status_text", 1, nljreg_rec, status_text)},
    {{"nljreg_key", {"journal"}, true}},
    {}});

struct Status {
  char letter;
  const char* message;
};
constexpr Status statuses[] = {
    {'A', "abandoned"}, {'D', "deleted"}, {'G', "generated"}, {'P', "posted"}, {'U', "unposted"}};

}  // namespace

int nl_journal_registered(const char* journal, int register_handle) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", journal);
  if (register_handle < 0) return 0;  // no register
  // A register that fails is never taken for a number free to give.
  return row_or_stop(ARead(register_handle, readmode::exact, key, 1, 0, nullptr, 0), FileName(nljreg_file)) ? -1 : 0;
}

int nl_register_journal(const char* journal, int register_handle, const char* status) {
  static const bool unposted_kept = SysKeyYes("NLSEQJRN", "10") != 0;  // held for the run
  nljreg_rec row{};
  std::snprintf(row.journal, sizeof row.journal, "%-10.10s", journal);
  // A letter outside the table matches nothing, so the zeroed status and text stay empty and the
  // row is still written.
  for (const Status& known : statuses) {
    if (status[0] != known.letter) continue;
    row.status[0] = known.letter;
    std::snprintf(row.status_text, sizeof row.status_text, "%s", fmsg(known.message, 0));
  }
  // Leaves before the read: with unposted numbers not kept, a row already stored as "G" keeps that
  // status when "U" is passed.
  if ((row.status[0] == 'U' && !unposted_kept) || register_handle < 0) return -1;
  char key[121];
  std::snprintf(key, sizeof key, "%s", row.journal);
  nljreg_rec stored;
  // The stored row goes into its own buffer, because reading into row would overwrite the new
  // status.
  const int found = ARead(register_handle, readmode::exact, key, 1, 0, &stored, sizeof stored);
  if (found < 0 && found != dbstatus::missing) return 0;
  return (found >= 0 ? ARewrite(register_handle, &row, sizeof row, 1) : AWrite(register_handle, &row, sizeof row, 1)) >= 0
             ? -1
             : 0;
}
