// The note rows of journal lines and the look-ups of their disputes.
#include "src/nominal/journals/journal_texts.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/tables/nominal/journal_layout.h"

namespace {

// Builds the keys of journal line notes and finds open disputes among the note rows. A dispute
// counts as open as long as its date is not blank; the reason is not looked at. Both look-ups test
// the feature switch first, then open the table, and answer 0 when either is absent. The line
// look-up reads the one row whose key journal_text_key builds, while the journal look-up walks the
// rows that share the journal's key start.
const dictionary::Registration cegtext_definition({
    cegtext_file, "cegtext", "cegtext.m", "CEFILESDD", "General texts", 'S', sizeof(cegtext_rec),
    {{"text_key", 1, offsetof(cegtext_rec, key1), 46},
     {"link_key", 1, offsetof(cegtext_rec, key2), 26},
     {"text1", 1, offsetof(cegtext_rec, text[0]), 61},
     {"text2", 1, offsetof(cegtext_rec, text[1]), 61},
     {"text3", 1, offsetof(cegtext_rec, text[2]), 61},
     {"text4", 1, offsetof(cegtext_rec, text[3]), 61},
     {"text5", 1, offsetof(cegtext_rec, text[4]), 61},
     {"reason_code", 1, offsetof(cegtext_rec, reason), 3},
     {"dispute_date", 1, offsetof(cegtext_rec, dispute_date), 9},
     {"dispute_time", 1, offsetof(cegtext_rec, dispute_time), 9}},
    {{"cegtext_key", {"text_key"}, true}, {"cegtext_link", {"link_key"}, false}},
    {}});

constexpr int journal_texts_instance = 2;
// The closing blank is part of the key: six characters here and ten of journal make the 16 that
// the journal look-up compares.
constexpr const char* journal_texts_type = "NL001 ";

bool journal_texts_dispute_open(const cegtext_rec& row) {
  return !blank(row.dispute_date, sizeof row.dispute_date);
}

// The note table's handle, -1 when the company keeps no notes. A table that
// is there but cannot be opened stops the run: its disputes are not absent.
int journal_texts_handle() {
  const int opened = FileOpen(cegtext_file, journal_texts_instance, 0);
  if (opened >= 0) return FileHandle(cegtext_file, journal_texts_instance);
  row_or_stop(opened, FileName(cegtext_file));
  return -1;
}

}  // namespace

std::string journal_text_key(const char* page_key, int slot) {
  const std::string page = field_text(page_key, 14);
  // The length test also keeps substr from throwing on a text shorter than ten characters.
  const std::string page_part = page.size() > 10 ? page.substr(10) : "";
  const int page_number = page_part.size() > 1 && page_part[0] == '/' ? std::atoi(page_part.c_str() + 1) : 0;
  char key[64];
  std::snprintf(key, sizeof key, "%s%-10.10s%-10.10s%4d%-16.16s", journal_texts_type, page.c_str(), page_part.c_str(),
                slot + page_number * nljrn_line_count(), "");
  return key;
}

// Stops at the first open dispute, so the journal's rows are read to their end only when none is
// found.
int nl_journal_disputed(const char* journal) {
  if (!UsingProject("DA0583")) return 0;
  const int handle = journal_texts_handle();
  if (handle < 0) return 0;  // no notes
  char start[32];
  std::snprintf(start, sizeof start, "%s%-10.10s", journal_texts_type, journal);
  char key[121];
  std::snprintf(key, sizeof key, "%s", start);
  cegtext_rec row{};
  // The journal's own note has exactly this key; else the failed read
  // places the handle before the journal's rows.
  int status = ARead(handle, readmode::exact, key, 1, 0, &row, sizeof row);
  // Having no note of its own does not clear the journal, since its lines can still have rows.
  if (dbstatus::no_row(status)) status = ARead(handle, readmode::next, key, 1, 0, &row, sizeof row);
  // The journal is compared with its padding, so a search for "12" ends at a row of "123".
  for (; status >= 0 && std::memcmp(row.key1, start, 16) == 0;
       status = ARead(handle, readmode::next, key, 1, 0, &row, sizeof row))
    if (journal_texts_dispute_open(row)) return -1;
  // Running out of rows is the normal end; another failure must not pass for a journal without
  // disputes.
  if (!dbstatus::no_row(status) && status < 0) row_or_stop(status, FileName(cegtext_file));
  return 0;
}

int nl_journal_line_disputed(const char* page_key, int slot) {
  if (!UsingProject("DA0583")) return 0;
  const int handle = journal_texts_handle();
  if (handle < 0) return 0;
  char key[121];
  std::snprintf(key, sizeof key, "%s", journal_text_key(page_key, slot).c_str());
  cegtext_rec row{};
  // The date is tested only once a row has been read; a line without a note gives 0.
  return row_or_stop(ARead(handle, readmode::exact, key, 1, 0, &row, sizeof row), FileName(cegtext_file)) &&
                 journal_texts_dispute_open(row)
             ? -1
             : 0;
}
