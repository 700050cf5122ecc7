// Choosing and checking the set and path of a new archive copy, and the
// latest archive copy of a table.
#include "src/audit/archive/archive_sets.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/run/files.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/audit/archive/archive_history.h"
#include "src/audit/storage_stop.h"
#include "src/common/general_text.h"
#include "src/datafile/clear/archive_copy.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/sequence_numbers.h"
#include "src/datafile/settings/syskeys.h"

namespace {

// Settles where a new archive copy of one table goes: a path and a set code of up to three
// characters. ArchiveSetFor reads the table's system keys and either checks the configured pair or
// hands over to ArchiveSetEntry, which asks the operator; both routes pass through
// ArchivePathSetValid before a pair is copied to the caller. The entry form also shows the row
// that LatestArchiveOf finds by walking backwards along the key of table and date. Success is -1
// and refusal 0.
constexpr int kSetCodeLength = 3;
constexpr int kLatestDate = 999999;  // above every day number the key holds
constexpr int kArchiveSetsTableDateKey = 3;
constexpr int kArchiveSetsNumberWidth = 6;

bool same_table(const ArchiveSetRecord& record, const char* table_name) {
  return _scomp(record.table_name, table_name) == 0;
}

}  // namespace

// A null code counts as empty and passes, as the loop finds nothing to reject. Characters after
// the third are ignored, so "AB1-" passes as "AB1", but "A B" fails on its blank; trailing blanks
// must be trimmed before the call.
int ArchiveSetValid(const char* set_code, int show_messages) {
  const std::string code = std::string(set_code ? set_code : "").substr(0, kSetCodeLength);
  for (char c : code) {
    // The cast is needed because isalnum is undefined for the negative values a plain char can
    // hold.
    if (std::isalnum(static_cast<unsigned char>(c))) continue;
    if (show_messages == -1) fpopmsg("archive_invalid_set", code.c_str(), 0);
    return 0;
  }
  return -1;
}

int ArchivePathSetValid(const char* path, const char* set_code, int* field, int show_messages) {
  const std::string folder = trimmed_right(path);
  if (folder.empty() && (!set_code || !set_code[0])) return -1;
  const char* wrong = nullptr;
  // The path is judged first and the set only when the path passes, so at most one field is
  // reported. Any nonzero show_messages is turned into -1 for ArchiveSetValid, which shows its
  // message for no other value.
  if (!valpath(folder.c_str())) {
    if (show_messages) fpopmsg("bad_path", folder.c_str(), 0);
    wrong = "archive_path_enter";
  } else if (!ArchiveSetValid(set_code, show_messages ? -1 : 0)) {
    wrong = "archive_set_enter";
  }
  if (!wrong) return -1;
  if (field) *field = getfieldno(wrong, 0);
  return 0;
}

int ArchiveSetFor(const char* code, const char* table_name, char* path, char* set_code) {
  const std::string prefix = upper_text(code);
  // With generation off the answer is still -1 but path and set_code are not written, so the
  // caller must have given them starting values.
  if (!SysKeyYes((prefix + "ARCHGEN").c_str(), "10")) return -1;
  // Local copies, because ArchiveSetEntry changes its buffers even when the operator then
  // abandons; the caller's texts change only on success.
  char chosen_path[ARCHIVE_PATH_SIZE] = {};
  char chosen_set[ARCHIVE_SET_CODE_SIZE] = {};
  std::snprintf(chosen_path, sizeof chosen_path, "%s", SysKeyValue((prefix + "ARCHDD").c_str(), "10"));
  // Cut to three characters, then trimmed: "AB X" gives "AB " and then "AB". A key of blanks ends
  // up empty and so leads to the entry form.
  std::snprintf(chosen_set, sizeof chosen_set, "%.3s", SysKeyValue((prefix + "ARCHSET").c_str(), "10"));
  std::snprintf(chosen_set, sizeof chosen_set, "%s", trimmed_right(chosen_set).c_str());
  const int answer = chosen_set[0] ? ArchivePathSetValid(chosen_path, chosen_set, nullptr, 1)
                                   : ArchiveSetEntry(table_name, chosen_path, chosen_set);
  if (answer) {
    // Whole buffers are copied, so the caller's arrays must hold ARCHIVE_PATH_SIZE and
    // ARCHIVE_SET_CODE_SIZE bytes.
    std::memcpy(path, chosen_path, sizeof chosen_path);
    std::memcpy(set_code, chosen_set, sizeof chosen_set);
  }
  return answer;
}

int ArchiveSetEntry(const char* table_name, char* path, char* set_code) {
  constexpr const char* kForm = "Aarchive_set_entry";
  DbTable* table = db_describe(table_name, nullptr);
  char saved[APPSTATE_SIZE];
  saveapp(saved);
  setapp("au", "tables", 0);
  openform(kForm);
  useform(kForm);
  putfield(kForm, "main_table", table_name, 0);
  int history = 0;
  ArchiveSetRecord latest{};
  if (LatestArchiveOf(table_name, &latest)) {
    ArchiveHistoryFields(&latest, table, &history);
    newput(history);
  }
  bool decided = false, accepted = false;
  // The history fields take the numbers 1 to history, so input begins at the next one; without an
  // earlier archive it begins at 1.
  int start = history + 1, first = 1;
  while (!decided) {
    int count = history;
    AccessScreen(bindkind::input, nullptr, nullptr, ++count, "archive_set_enter", 0, set_code, "S3", 0, 0);
    AccessScreen(bindkind::input, nullptr, nullptr, ++count, "archive_path_enter", 0, path, "S30", 0, 0);
    setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::accept, 1, 0);
    fkeys(join_msgs("1", "2", "f9_accept"), 0);
    WRecordSourceLocation("NEWGET", "arcfuncs", 151);
    newget(count, start, first);
    setkeys(0);
    fkeys(0);
    first = 0;  // on from where the input ended
    const int key = *Getfnkey();
    if (key == fkey::abandon) {
      decided = true;
    } else if (key == fkey::lookup) {
      ArchiveSetRecord chosen{};
      // The empty filter offers the runs of other tables too. The chosen values only fill the
      // fields; F9 still has to check them.
      if (ArchiveBrowsePick(&chosen, 0, "")) {
        std::snprintf(set_code, ARCHIVE_SET_CODE_SIZE, "%s", trimmed_right(chosen.archive_name).c_str());
        std::snprintf(path, ARCHIVE_PATH_SIZE, "%s", chosen.archive_path);
      }
    } else if (key == fkey::accept) {
      int wrong = 0;
      accepted = ArchivePathSetValid(path, set_code, &wrong, 1) != 0;
      decided = accepted;
      // After a fault the input restarts at the field that failed instead of where it ended.
      if (wrong) start = wrong, first = 1;
    }
  }
  closform(kForm);
  scrflush(1);
  db_undescribe(table);
  restapp(saved);
  return accepted ? -1 : 0;
}

int LatestArchiveOf(const char* table_name, ArchiveSetRecord* record) {
  ArchiveSetRecord row{};
  std::snprintf(row.table_name, sizeof row.table_name, "%s", table_name);
  row.archive_date = kLatestDate;
  // Past the table's latest date: the read places the table after its sets.
  file_row_or_stop(FileRead(ARCHIVE_SET_FILE, 1, "D", kArchiveSetsTableDateKey, nullptr, 0, &row, 0), FileName(ARCHIVE_SET_FILE));
  long number = 0;
  std::int32_t date = 0;
  bool kept = false;
  for (ArchiveSetRecord earlier{}; FileRead(ARCHIVE_SET_FILE, 1, "P", kArchiveSetsTableDateKey, nullptr, 0, &earlier, 0);
       earlier = ArchiveSetRecord{}) {
    // The walk ends at another table or an older date. With runs 7 and 12 on the latest date, both
    // are read, 12 is kept, and the first row of an earlier date breaks the loop.
    if (!same_table(earlier, table_name) || (kept && earlier.archive_date != date)) break;
    date = earlier.archive_date;
    const long this_number = std::atol(earlier.archive_number);
    if (!kept || this_number > number) number = this_number;
    kept = true;
  }
  AuditStopOnStorageFailure();
  if (!kept) return 0;
  ArchiveSetRecord found{};
  // The walk kept only the number, so the row is read again by key 1, with the number encoded back
  // to the key's width. *record is written only after that read succeeds.
  std::snprintf(found.archive_number, sizeof found.archive_number, "%s",
                EncodeSequenceNumber(static_cast<double>(number), kArchiveSetsNumberWidth));
  if (!FileRead(ARCHIVE_SET_FILE, 1, "D", 1, nullptr, 0, &found, 0)) {
    AuditStopOnStorageFailure();
    return 0;
  }
  *record = found;
  return -1;
}
