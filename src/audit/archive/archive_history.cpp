// The enquiry of one archive run: its fields, where its archive file now
// lies, and the file's rows browsed or printed.
#include "src/audit/archive/archive_history.h"
#include "src/audit/archive/archive_sets.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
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
#include "src/audit/audit_event_fields.h"
#include "src/audit/audit_event_texts.h"
#include "src/audit/browse/row_browse.h"
#include "src/audit/report/audit_report.h"
#include "src/audit/storage_stop.h"
#include "src/common/general_text.h"
#include "src/datafile/clear/archive_copy.h"
#include "src/datafile/dictionary/dict_tables.h"
#include "src/datafile/access/row_access.h"

namespace {

// Shows one archive run and lets the operator browse or print the rows of its archive file.
// ShowArchiveHistory binds the record's fields once, then repeatedly asks for the directory where
// the file now lies, opens it there, and closes it again after the browse or the print.
// ArchiveHistoryFields supplies the bound fields, ArchiveFileUseCount tells whether several runs
// share the file, and OpenArchiveFile builds the path and opens it. The display texts are kept in
// one static block, because the fields are shown after the function that bound them has returned.
constexpr int kArchiveFileKey = 5;
constexpr int kPrintClass = 4;

// The texts bound beside an archive-set record.
struct HistoryTexts {
  char table_description[61];
  char archive_date[9];
  char archive_time[41];
  char rows_written[12];
  char rows_missed[12];
};
// There is one set of texts, so binding a second record overwrites those of the first.
HistoryTexts history_texts;

}  // namespace

// Each bind moves the caller's count on, so the order of the calls is the order of the fields. A
// null table is allowed and leaves the description empty.
int ArchiveHistoryFields(ArchiveSetRecord* r, const DbTable* table, int* count) {
  HistoryTexts& t = history_texts;
  // Clears the texts of an earlier record; without this a null table would show the previous
  // description.
  t = HistoryTexts{};
  if (table) std::snprintf(t.table_description, sizeof t.table_description, "%s", table->description.c_str());
  AudDateText(r->archive_date, t.archive_date);
  AudTimeText(r->archive_time, t.archive_time);
  std::snprintf(t.rows_written, sizeof t.rows_written, "%d", r->rows_written);
  std::snprintf(t.rows_missed, sizeof t.rows_missed, "%d", r->rows_missed);
  BindAuditField(count, "archive_set", r->archive_name, "S3");
  // The instance is bound from 9 bytes past the start of the archive name, not from a member of
  // its own.
  BindAuditField(count, "set_instance", r->archive_name + 9, "N6.0");
  BindAuditField(count, "archive_number", r->archive_number, "N6.0");
  BindAuditField(count, "table_name", r->table_name, "S20");
  BindAuditField(count, "table_description", t.table_description, "S60");
  BindAuditField(count, "archive_date", t.archive_date, "D8");
  BindAuditField(count, "audit_reference", r->audit_reference, "N12.0");
  BindAuditField(count, "archive_file", r->archive_file, "S8");
  BindAuditField(count, "archive_path", r->archive_path, "S30");
  BindAuditField(count, "archive_user", r->archive_user, "S8");
  BindAuditField(count, "archive_time", t.archive_time, "S8");
  BindAuditField(count, "completed", r->completed, "Y1");
  BindAuditField(count, "rows_written", t.rows_written, "N10.0");
  return BindAuditField(count, "rows_missed", t.rows_missed, "N10.0");
}

// Counts the archive-set rows that name the file and adds up their written rows: two rows with 120
// and 30 give 2, and 150 in rows.
int ArchiveFileUseCount(const char* archive_file, long* rows) {
  ArchiveSetRecord row{};
  std::snprintf(row.archive_file, sizeof row.archive_file, "%s", archive_file);
  const std::string wanted = trimmed_right(archive_file);
  int count = 0;
  *rows = 0;
  bool found = FileRead(ARCHIVE_SET_FILE, 1, "D", kArchiveFileKey, nullptr, 0, &row, 0) != 0;
  // Under this key the rows of one file follow each other, so the first different name ends the
  // count. Both names are trimmed, so trailing blanks make no difference.
  while (found && trimmed_right(row.archive_file) == wanted) {
    ++count;
    *rows += row.rows_written;
    row = ArchiveSetRecord{};
    found = FileRead(ARCHIVE_SET_FILE, 1, "N", kArchiveFileKey, nullptr, 0, &row, 0) != 0;
  }
  // A failed read ends the loop just as the last row does, so storage is checked before the count
  // is handed back.
  AuditStopOnStorageFailure();
  return count;
}

// The result lies in a static string and holds only until the next call. "/arc" and "/arc/" with
// "F1" both give "/arc/F1"; a blank directory gives the bare file name.
const char* ArchiveFilePath(const char* directory, const char* file_name) {
  static std::string path;
  path = trimmed_right(directory);
  if (!path.empty() && path.back() != '/') path += '/';
  path += trimmed_right(file_name);
  return path.c_str();
}

// Returns -1 when open and 0 when not. On success the caller owns the handle and must close it.
int OpenArchiveFile(const DbTable* table, const char* directory, const char* file_name, int mode, int* handle,
                    int show_messages) {
  const char* path = ArchiveFilePath(directory, file_name);
  *handle = dbi_genopen(path, table->name.c_str(), mode, 1, 0);
  if (*handle >= 0) return -1;
  if (show_messages) fpopmsg("archive_fail_open", path, 0);
  return 0;
}

void ShowArchiveHistory(ArchiveSetRecord* record) {
  constexpr const char* kForm = "Aarchive_enquiry";
  char saved[APPSTATE_SIZE];
  saveapp(saved);
  setapp("au", "tables", 0);
  DbTable* table = DescribeTable(trimmed_right(record->table_name).c_str(), "ShowArchiveHistory");
  openform(kForm);
  useform(kForm);
  int fields = 0;
  ArchiveHistoryFields(record, table, &fields);
  newput(fields);
  // The path is edited in a local copy that starts from the recorded one, so the record keeps the
  // directory it was archived to.
  char path[ARCHIVE_PATH_SIZE] = {};
  std::snprintf(path, sizeof path, "%s", record->archive_path);
  for (;;) {
    // Counting starts again from the bound fields in each pass, so the path takes the same field
    // number every time, 15 after the 14 above, and does not add another field.
    int count = fields;
    AccessScreen(bindkind::input, nullptr, nullptr, ++count, "archive_path_now", 0, path, "S30", 0, 0);
    setkeys(fkey::abandon, 1, fkey::accept, 1, fkey::f10, 1, 0);
    fkeys(join_msgs("1", "f9_accept", "10"), 0);
    WRecordSourceLocation("NEWGET", "arcfuncs", 719);
    newget(count, count, 1);
    setkeys(0);
    fkeys(0);
    // The key is copied at once, as messages may be shown before it decides between browsing and
    // printing.
    const int key = *Getfnkey();
    if (key == fkey::abandon) break;
    // trimmed_right returns a separate string, so the path can be written back over itself.
    std::snprintf(path, sizeof path, "%s", trimmed_right(path).c_str());
    if (!valpath(path)) {
      fpopmsg("bad_path", path, 0);
      continue;
    }
    int handle = -1;
    // The reason has already been shown by the call, and there is no open handle to close; the
    // operator can correct the path.
    if (!OpenArchiveFile(table, path, record->archive_file, 0, &handle, 1)) continue;
    long rows = 0;
    const int uses = ArchiveFileUseCount(record->archive_file, &rows);
    // From two uses on, the operator is told that the file serves several archive runs, with their
    // number and their total of written rows.
    if (uses >= 2)
      fpopmsg("archive_multiple", trimmed_right(record->archive_file).c_str(), std::to_string(uses).c_str(),
              std::to_string(rows).c_str(), 0);
    const std::string file = trimmed_right(record->archive_file);
    const std::string comment = fmsg("comment_archive_file", file.c_str(), path, 0);
    // Accept browses the file; the only other key that gets this far, F10, prints it.
    if (key == fkey::accept) {
      RowBrowseOptions options{};
      std::snprintf(options.title, sizeof options.title, "%s",
                    fmsg("browse_archive_file", table->name.c_str(), file.c_str(), path, 0));
      std::snprintf(options.comment, sizeof options.comment, "%s", comment.c_str());
      // The form makes way for the browse and is then opened again, with the bound fields written
      // out anew.
      closform(kForm);
      BrowseTableRows(table, handle, 0, nullptr, nullptr, 0, &options);
      openform(kForm);
      newput(fields);
    } else {
      AuditReportRun(table, handle, "", "", kPrintClass, comment.c_str(), "");
    }
    // Both branches end here, so each pass closes the handle it opened.
    dbi_close(handle, 0);
  }
  closform(kForm);
  // The description is used in every pass, so it is released only after the loop.
  db_undescribe(table);
  restapp(saved);
}
