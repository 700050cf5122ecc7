// The codings a purchase document line has on file.
#include "src/purchasing/coding/line_codings.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/run.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskeys.h"
#include "src/purchasing/coding/coding_rows.h"
#include "src/purchasing/coding/ponlcode_table.h"
#include "src/purchasing/po_line_coding_table.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

using po_coding::coding_instance;
using po_coding::first_with_prefix;
using po_coding::line_prefix;
using po_coding::line_prefix_length;
using po_coding::read_project_row;
using po_coding::row_key;

// The project row of the line's first coding; left cleared when there is none.
void first_project_row(const char* reference, char type, ponlext_rec* row) {
  // The bare prefix is both starting point and limit, so the search gives the line's
  // lowest-numbered coding, whatever its number.
  const std::string prefix = line_prefix(reference, type);
  ponlcode_rec coding{};
  // Without a coding the project row is not looked for. Clearing the row on either failure lets
  // the callers format it as empty text.
  if (!first_with_prefix(prefix, prefix, &coding) || !read_project_row(row_key(coding), row)) *row = ponlext_rec{};
}

// The length of a document's part of the key, by its type letter.
int group_prefix_length(char type) {
  // The lengths count the type letter: 11 is the letter and 10 characters of the reference.
  switch (type) {
    case 'O':
    case 'R': return 11;
    case 'I': return 19;
    case 'S':
    case 'T':
    case 'D': return 17;
    default: aborterr("Unknown transaction type");
  }
}

}  // namespace

const char* po_nl_code_text(const char* reference, char type) {
  static char text[17];
  // Emptied first, or a line without codings would return the text of the previous call.
  text[0] = '\0';
  const std::string prefix = line_prefix(reference, type);
  ponlcode_rec row{};
  if (!first_with_prefix(prefix, prefix, &row)) return text;
  std::snprintf(text, sizeof text, "%.16s", row.nominal_code);
  ponlcode_rec next{};
  // One further coding is enough to call the line split; they are not counted.
  if (po_coding::next_with_prefix(row_key(row), prefix, &next))
    std::snprintf(text, sizeof text, "%.16s", fmsg("many", 0));
  return text;
}

const char* po_nl_code_project(const char* reference, char type) {
  static char project[sizeof(ponlext_rec::project)];
  ponlext_rec row{};
  first_project_row(reference, type, &row);
  std::snprintf(project, sizeof project, "%.20s", row.project);
  return project;
}

const char* po_nl_code_exprev(const char* reference, char type) {
  static char exprev[sizeof(ponlext_rec::exprev)];
  ponlext_rec row{};
  first_project_row(reference, type, &row);
  std::snprintf(exprev, sizeof exprev, "%.20s", row.exprev);
  return exprev;
}

void po_nl_codes_delete(const char* reference, char type, int want_total, double* total_out) {
  const std::string prefix = line_prefix(reference, type);
  const bool projects = po_coding::projects_installed();
  double total = 0;
  ponlcode_rec row{};
  *Geterrcode() = dbstatus::ok;
  // Searches from the start again after each deletion, so the loop ends when no coding is left. A
  // failure must leave the loop, or the same row would be found forever.
  while (first_with_prefix(prefix, prefix, &row)) {
    const std::string key = row_key(row);
    ponlcode_xstruct extension{};
    if (!po_coding::read_locked(key, &row, &extension)) {
      // A coding held past the bound has failed the document; one that
      // cannot be read fails it here: the line's codings are not all gone.
      (void)row_read(*Geterrcode(), ("the coding " + key).c_str());
      break;
    }
    // Added up before the row is deleted. After an early stop the total covers the codings reached
    // so far.
    total += extension.non_recov_vat;
    if (!FileDeletex(ponlcode_file, coding_instance, -1, key.c_str(), 1)) {
      dbi_failx("a coding line could not be removed");
      break;
    }
    if (projects) po_coding::delete_project_row(key);
    const bool legal_deleted = po_coding::delete_legal_row(key);
    FileUnlock(ponlcode_file, coding_instance);
    // Leaving here keeps the failing status for the test after the loop; otherwise it is reset, so
    // that test judges the last search alone.
    if (!legal_deleted) break;
    *Geterrcode() = dbstatus::ok;
  }
  (void)row_read(*Geterrcode(), ("the codings of " + prefix).c_str());
  // Releases the lock still held when the loop was left by a break.
  FileUnlock(ponlcode_file, coding_instance);
  if (want_total && total_out) *total_out = total;
}

void po_nl_codes_delete_group(const char* reference, char type) {
  // Taken from the type as given, before "D" becomes "R": "D" matches 17 characters of the "R"
  // keys, where "R" itself would match 11 and reach more lines.
  const int length = group_prefix_length(type);
  const char letter = type == 'D' ? 'R' : type;
  const std::string group = line_prefix(reference, letter).substr(0, std::size_t(length));
  ponlcode_rec row{};
  while (first_with_prefix(group, group, &row)) {
    // The key of the first coding left names the next line to delete. Its type letter is skipped
    // in the call below, which puts the letter in front again.
    const std::string line = row_key(row).substr(0, line_prefix_length);
    po_nl_codes_delete(line.c_str() + 1, letter, 0, nullptr);
    ponlcode_rec left{};
    // Without this test a line whose codings stay would be found again without end.
    if (first_with_prefix(line, line, &left)) break;  // a line that could not be deleted
  }
}
