// Browsing the archive-set rows of "cearc.m" by one of their keys, the key
// chosen by the operator first when none is given.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "src/audit/archive/archive_history.h"
#include "src/audit/audit_event_texts.h"
#include "src/audit/storage_stop.h"
#include "src/common/general_text.h"
#include "src/datafile/clear/archive_copy.h"
#include "src/datafile/audit/audit_key_functions.h"
#include "src/datafile/captions.h"
#include "src/datafile/dictionary/column_values.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"

namespace {

// Shows the archive-set rows in the order of one key and hands back the row the operator accepts.
// ArchiveBrowsePick goes straight to ArchiveBrowse when a key is given; otherwise it alternates
// between ArchiveBrowseKeyChoice and the browse until a row is taken or the choice is abandoned.
// The columns, the filter and the final read all work on one stored-row buffer, addressed by the
// fixed places below. The table filter's name is kept outside the functions because the filter
// routine is handed only the row.
constexpr int kRowLength = static_cast<int>(sizeof(ArchiveSetRecord));
// Places in the stored row, which holds the keys' texts.
constexpr int kSetAt = 0, kSetWidth = 8;
constexpr int kNumberAt = 14, kNumberWidth = 6;
constexpr int kTableAt = 21, kTableWidth = 20;
constexpr int kDateAt = 41, kDateWidth = 6;
constexpr int kFileAt = 61, kFileWidth = 8;
constexpr int kTimeAt = 110;
constexpr int kTableDateKey = 3;

// The length of the key's text that a browse starts from.
int key_length(int key_no) {
  // Key 2 covers the first 8 + 6 + 6 = 20 characters of the row, up to the end of the number at
  // 14. Key 3 is the table name and the date that follows it, 20 + 6 = 26.
  switch (key_no) {
    case 1: return kNumberWidth;
    case 2: return kSetWidth + 6 + kNumberWidth;
    case 3: return kTableWidth + kDateWidth;
    default: return kFileWidth;
  }
}

char table_filter_name[kTableWidth + 1];

// All 20 characters are compared, so a longer table name that only begins with the wanted one is
// not let through.
int table_filter(char* row) {
  return std::strncmp(row + kTableAt, fit_text(table_filter_name, kTableWidth).c_str(), kTableWidth) == 0;
}

void date_column(char* text, char* row) {
  // The date has no terminator in the row, so its six digits are copied into a zeroed buffer
  // before they are converted.
  char digits[kDateWidth + 1] = {};
  std::memcpy(digits, row + kDateAt, kDateWidth);
  DayToText(text, std::atol(digits));
}

void time_column(char* text, char* row) {
  std::int32_t time = 0;
  // The time is stored in binary at offset 110, which is no multiple of 4, so its bytes are copied
  // instead of being read through an integer pointer.
  std::memcpy(&time, row + kTimeAt, sizeof time);
  char shown[41];
  AudTimeText(time, shown);
  std::snprintf(text, BROWSE_TEXT_SIZE, "%.8s", shown);
}

// Adds a text column of the stored row, headed by the caption of its name.
void text_column(int& column, const char* name, char* row, int at, int width) {
  // The column points into the caller's row buffer, which must stay in place until the browse has
  // ended.
  BrFormat(++column, code_msg(name), 'S', width, 0, row + at, 0);
}

}  // namespace

// Returns -1 with the record replaced by the accepted row, or 0 with no row assigned to it.
int ArchiveBrowse(ArchiveSetRecord* record, int key_no, const char* table_filter_text) {
  char row[kRowLength] = {};
  const char* key = KeysCEAH(row, reinterpret_cast<char*>(record), 'O', key_no);
  char start[kRowLength + 1] = {};
  std::memcpy(start, key, static_cast<std::size_t>(key_length(key_no)));
  int column = 0;
  // The key's own columns lead and the later conditions leave them out, so each appears once. Key
  // 5 gives file, table, date, time, set, number; key 2 gives set, number, table, date, time,
  // file.
  if (key_no == 1) text_column(column, "archive_number", row, kNumberAt, kNumberWidth);
  if (key_no == 2) {
    text_column(column, "archive_set", row, kSetAt, kSetWidth);
    text_column(column, "archive_number", row, kNumberAt, kNumberWidth);
  }
  if (key_no == 5) text_column(column, "archive_file", row, kFileAt, kFileWidth);
  text_column(column, "table_name", row, kTableAt, kTableWidth);
  // No row address is given: the text comes from date_column, as the stored digits are not in
  // display form.
  BrFormat(++column, code_msg("date"), 'S', 8, 0, nullptr, 0);
  brfmtfld(column, date_column);
  BrFormat(++column, code_msg("time"), 'S', 8, 0, nullptr, 0);
  brfmtfld(column, time_column);
  if (key_no != 2) text_column(column, "archive_set", row, kSetAt, kSetWidth);
  if (key_no != 1 && key_no != 2) text_column(column, "archive_number", row, kNumberAt, kNumberWidth);
  if (key_no != 5) text_column(column, "archive_file", row, kFileAt, kFileWidth);
  const std::string filter = trimmed_right(table_filter_text);
  if (!filter.empty()) {
    std::snprintf(table_filter_name, sizeof table_filter_name, "%s", filter.c_str());
    BrSelrec(table_filter, 0);
    // Only key 3 begins with the table name, so only there do the matching rows lie together. The
    // range runs from the bare name to the name followed by six high characters, which takes in
    // its dates; under other keys the row filter works alone.
    if (key_no == kTableDateKey) {
      const std::string low = fit_text(filter.c_str(), kTableWidth);
      brrange(low.c_str(), (low + HighChar(kDateWidth)).c_str());
    }
  }
  BrTitle(fmsg("browse_archive_title", 0));
  browse(column, FileHandle(ARCHIVE_SET_FILE, 1), start, key_length(key_no), key_no, row, kRowLength);
  if (*Getgotkey() != fkey::accept) return 0;
  ArchiveSetRecord chosen{};
  std::memcpy(chosen.archive_number, row + kNumberAt, kNumberWidth);
  // The browse leaves the stored row, so the full record is read again under key 1 by the number
  // taken from it.
  if (!FileRead(ARCHIVE_SET_FILE, 1, "D", 1, nullptr, 0, &chosen, 0)) {
    AuditStopOnStorageFailure();
    return 0;
  }
  *record = chosen;
  return -1;
}

// Returns the key number, or 0 when abandoned. The element is the highlighted line, which the
// caller keeps between calls.
int ArchiveBrowseKeyChoice(int* element) {
  constexpr const char* kForm = "Aarchive_browse_pick";
  constexpr int kKeys[] = {3, 2, 1, 5};
  constexpr int kChoices = 4;
  char saved[APPSTATE_SIZE];
  saveapp(saved);
  setapp("au", "tables", 0);
  openform(kForm);
  const char* names[kChoices] = {"table_name", "archive_set", "archive_number", "archive_file"};
  std::string texts[kChoices];
  for (int i = 0; i < kChoices; ++i) texts[i] = code_msg(names[i]);
  if (*element < 0 || *element >= kChoices) *element = 0;
  // -1 means still undecided, since 0 already stands for abandoning.
  int chosen = -1;
  while (chosen < 0) {
    for (int i = 0; i < kChoices; ++i) {
      // The previous attribute is kept and put back after each line, so the highlight stays on the
      // chosen one.
      const int kept = chattr(kForm, "text", -1, i == *element ? 1 : 0);
      putarray(kForm, "text", i + 1, texts[i].c_str(), 0);
      chattr(kForm, "text", -1, kept);
    }
    fkeys(join_msgs("1", "up_down", "f9_accept"), 0);
    allowkey(fkey::abandon, fkey::up, fkey::down, fkey::accept, 0);
    WRecordSourceLocation("GETKEY", "arcfuncs", 1);
    const int key = getkey(1);
    allowkey(0);
    // Adding the count before the remainder avoids a negative line: up from 0 gives (0 + 4 - 1) %
    // 4 = 3, and down from 3 gives 0.
    if (key == fkey::up) *element = (*element + kChoices - 1) % kChoices;
    else if (key == fkey::down) *element = (*element + 1) % kChoices;
    else if (key == fkey::accept) chosen = kKeys[*element];
    else chosen = 0;
  }
  fkeys(0);
  closform(kForm);
  restapp(saved);
  return chosen;
}

int ArchiveBrowsePick(ArchiveSetRecord* record, int key_no, const char* table_filter_text) {
  if (key_no) return ArchiveBrowse(record, key_no, table_filter_text);
  int element = 0;
  // Leaving a browse without a row returns to the choice of key, with the last line still
  // highlighted.
  for (int chosen = ArchiveBrowseKeyChoice(&element); chosen; chosen = ArchiveBrowseKeyChoice(&element))
    if (ArchiveBrowse(record, chosen, table_filter_text)) return -1;
  return 0;
}
