// Printing the audit report: heading, key range, selections, then the events
// of each key with their values and notes and the key's current row.
#include "src/audit/report/audit_report.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/output/spool.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/popups.h"
#include "src/audit/audit_event_fields.h"
#include "src/audit/audit_event_texts.h"
#include "src/audit/audit_notes_fields.h"
#include "src/audit/audit_trail_read.h"
#include "src/audit/report/live_rows.h"
#include "src/audit/report/report_fields.h"
#include "src/audit/storage_stop.h"
#include "src/datafile/audit/audit_keys.h"
#include "src/datafile/dictionary/column_values.h"
#include "src/datafile/directory/primary_key.h"
#include "src/datafile/ranges.h"
#include "src/datafile/access/row_access.h"

namespace {

// Prints two kinds of report through one path: the audit events of a key range with their values
// and notes, or just the current rows of that range. SpoolAuditReport chooses between them from
// the selection flags, opens the spool, prints the headings and then runs either a row scan or
// SpoolEvents. The event path keeps the last printed key in ReportRun, so that a key's current row
// can follow its last event. AuditReportRun fills the parameters for a rows-only report, and
// SpoolCurrentRow prints one row already in memory. Both switch the application state and restore
// it on the way out.
constexpr int kReportHighPart = 78;  // the open upper end of a key part
constexpr const char* kPrintForms[] = {"Aaudit_print_heading", "Aaudit_print_event", "Aaudit_print_column"};

bool yes(const char* flag) { return flag[0] == 'Y'; }

// An open spool with the report's three print forms in use.
class ReportSpool {
 public:
  explicit ReportSpool(int spool_class) {
    if (spoolopn(spool_class, getprog(), &spool_, &number_, "") < 0) return;
    for (const char* form : kPrintForms) useprint(form, spool_);
  }
  // The forms are ended before their spool is closed; a spool that never opened has nothing to
  // undo.
  ~ReportSpool() {
    if (!spool_) return;
    for (const char* form : kPrintForms) endprint(form);
    spoolcl(spool_, number_);
  }
  // A copy would end the forms and close the spool a second time.
  ReportSpool(const ReportSpool&) = delete;
  ReportSpool& operator=(const ReportSpool&) = delete;
  FILE* stream() const { return spool_; }

 private:
  FILE* spool_ = nullptr;
  int number_ = 0;
};

// Prints the heading section of the table with the comment.
void print_heading(const char* block, const char* table_name, const char* description, const char* comment) {
  printfld(block, "table_name", table_name, "table_description", description, "comment", comment, 0);
}

// The scan's upper record: each empty part of the first ones (a day-number
// part holding 0 counts as empty) becomes the highest text.
AuditKeyRecord open_upper(const AuditKeyRecord& upper, const DbKey* key) {
  AuditKeyRecord bound = upper;
  const std::size_t parts = key->parts.size() < 8 ? key->parts.size() : 8;
  for (std::size_t part = 0; part < parts; ++part) {
    const char* text = bound.key_part[part];
    const bool day_part = key->parts[part]->type == dbtype::day_text;
    // A day part holding "0" is empty, but a text part holding "0" is a real value; a text part is
    // empty when only blanks, or nothing, come before its terminator.
    const bool empty = day_part ? std::atol(text) == 0 : text[std::strspn(text, " ")] == '\0';
    // Left blank, the part would be a bound below the filled values and shut their rows out.
    if (empty) std::snprintf(bound.key_part[part], sizeof bound.key_part[part], "%s", HighChar(kReportHighPart));
  }
  return bound;
}

// The audit reference is not compared, so several events of one row count as the same key.
bool same_key(const AuditKeyRecord& a, const AuditKeyRecord& b) {
  if (_scomp(a.table_name, b.table_name) != 0) return false;
  for (int part = 0; part < 8; ++part)
    if (_scomp(a.key_part[part], b.key_part[part]) != 0) return false;
  return true;
}

// The report's run: its parameters, the table's primary key and the last key printed.
struct ReportRun {
  AuditReportParams* params;
  const DbKey* key;
  // Means nothing until have_last is set.
  AuditKeyRecord last{};
  bool have_last = false;
};

// The key's current row, after its events, when asked for and found.
void SpoolCurrentMasterRow(ReportRun& run, const AuditKeyRecord& record) {
  AuditReportParams* p = run.params;
  if (!yes(p->current) || p->open_table < 0) return;
  char key[121] = {};
  AudEncodePrimaryKey(p->description, &record, key);
  // The row is read into the buffer shared through the parameters. A key whose row no longer
  // exists, such as a deleted one, prints no current row.
  if (dbi_read(p->open_table, readmode::exact, key, run.key->number, lockflag::none, p->row,
               p->description->record_length) < 0) {
    AuditStopOnStorageFailure();  // a table that failed has no row to leave out
    return;
  }
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  printfld("current", "current_date", Getsysdate(), "current_time", Getsystime(), 0);
  SpoolRowData(p->description, p->row, p->decimal_places, 0);
}

void SpoolAuditEvent(ReportRun& run, AuditKeyRecord& record, AuditEventView& view, LinkedList& values) {
  const AuditReportParams* p = run.params;
  int count = 0;
  // Events for keys A, A, B print heading A, two events, row A, heading B and one event; row B is
  // left to the end of SpoolEvents. An event without a key prints no key heading and leaves the
  // last key as it was.
  if ((!run.have_last || !same_key(record, run.last)) && EventHasKey(&view.event)) {
    if (run.have_last) SpoolCurrentMasterRow(run, run.last);
    UseKeySectionFields(&record, &count, run.key, 0);
    printbound("key", count);
    run.last = record;
    run.have_last = true;
  }
  // The binding calls advance the count and printbound takes it, so it restarts at 0 for each
  // section.
  count = 0;
  UseAudHeaderFields(&view, &count);
  printbound(IsSuperStart(&view.event) ? "super_event" : "event", count);
  if (view.notes.audit_reference[0]) {
    count = 0;
    UseAudNotes(&view.notes, &count, "");
    printbound("event_notes", count);
  }
  if (values.record_count == 0) return;
  const bool change = view.event.audit_event == 'C';
  const bool unchanged_too = yes(p->show_unchanged_col);
  printfld(change ? "column_head_change" : "column_head", 0);
  AuditValueLine line{};
  for (int found = list_read_seq(&values, "F", &line); found; found = list_read_seq(&values, "N", &line)) {
    // Only a change event drops lines, those not marked '*'; for the other kinds every value in
    // the list is printed.
    if (change && line.changed[0] != '*' && !unchanged_too) continue;
    count = 0;
    BindAuditField(&count, "column_name", line.column_name, "S20");
    BindAuditField(&count, "column_value", line.value, "S80");
    BindAuditField(&count, "prev_column_value", line.previous_value, "S80");
    if (unchanged_too) BindAuditField(&count, "value_changed", line.changed, "S1");
    printbound("column", count);
    if (line.notes) {
      count = 0;
      UseAudNotes(line.notes, &count, "col_");
      printbound("column_notes", count);
    }
  }
}

// The events of the audit key table from lower to the scan's upper record.
void SpoolEvents(ReportRun& run, const AuditKeyRecord& lower, const AuditKeyRecord& upper, int all_events) {
  AuditReportParams* p = run.params;
  const int key_file = AuditKeyFileByName(p->table_name);
  AuditKeyRecord record{};
  for (int first = 1; ReadNextAuditKey(key_file, 1, &lower, &upper, &record, &first);) {
    AuditEventRow event{};
    char reference[121];
    // The event row is looked up by the reference padded to 12 characters, so "A17" is searched
    // with nine blanks after it.
    std::snprintf(reference, sizeof reference, "%-12.12s", record.audit_reference);
    if (!FileRead(AUDIT_EVENT_FILE, 1, "D", 1, reference, 0, &event, 0)) continue;
    // Tested on the event row alone, before ReadAuditEvent fetches the values, so a rejected event
    // has no list to free.
    if ((!EventHasKey(&event) && !all_events) || !AuditEventSelected(p, &event)) continue;
    AuditEventView view{};
    LinkedList values{};
    ReadAuditEvent(p->file, &record, &view, &values, p->decimal_places, 0);
    SpoolAuditEvent(run, record, view, values);
    FreeAudValues(&values);
  }
  AuditStopOnStorageFailure();
  // No later event follows to bring out the last key's row, so it is printed here.
  if (run.have_last) SpoolCurrentMasterRow(run, run.last);
}

}  // namespace

int CurrentRowsOnly(const AuditReportParams* p) {
  // The same eight flags as in SetAuditReportFlags: a new selection has to go into both lists, or
  // it would be ignored here or keep its old value there. With all eight off and current off too
  // the answer is 0, which leads to the audit report.
  const char* selections[] = {p->audit_add,  p->audit_change,  p->audit_delete, p->audit_batch_delete,
                              p->special_events, p->single_events, p->super_events, p->sub_events};
  for (const char* selection : selections)
    if (yes(selection)) return 0;
  return yes(p->current) ? -1 : 0;
}

void SetAuditReportFlags(AuditReportParams* p, const char* text) {
  char* selections[] = {p->audit_add,  p->audit_change,  p->audit_delete, p->audit_batch_delete,
                        p->special_events, p->single_events, p->super_events, p->sub_events};
  for (char* selection : selections) std::snprintf(selection, 2, "%s", text);
}

int AuditEventSelected(const AuditReportParams* p, const AuditEventRow* event) {
  if (!in_int_range(p->audit_date, p->audit_date_end, event->audit_date) ||
      !in_text_range(p->audit_user, p->audit_user_end, event->audit_user) ||
      !in_text_range(p->option_name, p->option_name_end, event->option_name) ||
      !in_text_range(p->audit_reference, p->audit_reference_end, event->audit_reference) ||
      !in_text_range(p->event_name, p->event_name_end, event->event_code))
    return 0;
  const char* kind = nullptr;
  switch (event->audit_event) {
    case 'A': kind = p->audit_add; break;
    case 'B': kind = p->audit_batch_delete; break;
    case 'C': kind = p->audit_change; break;
    case 'D': kind = p->audit_delete; break;
    case 'S': kind = p->special_events; break;
    default: return 0;
  }
  if (!yes(kind)) return 0;
  // The letter and the level must both be chosen: a single change event needs audit_change and
  // single_events at "Y". One matching level is enough.
  return (IsSingleEvent(event) && yes(p->single_events)) || (IsSuperStart(event) && yes(p->super_events)) ||
                 (IsSubEvent(event) && yes(p->sub_events))
             ? -1
             : 0;
}

void SpoolAuditReport(AuditReportParams* p, const AuditKeyRecord* lower, const AuditKeyRecord* upper,
                      int all_events, int spool_class) {
  const bool rows_only = CurrentRowsOnly(p) != 0;
  ReportRun run{p, PrimaryKeyOf(p->description, "SpoolAuditReport")};
  // Nothing here ever sends the run to the background: the report is
  // printed at once, the operator told first.
  if (yes(p->run_in_background)) fpopmsg("run_in_background", 0);
  else popup(fmsg("printing_in_progress", 0), 0);
  ReportSpool spool(spool_class);
  if (!spool.stream()) {
    popdown();
    fpopmsg("spool_not_opened", 0);
    return;
  }
  print_heading(rows_only ? "report_heading" : "audit_report_heading", p->table_name,
                p->description->description.c_str(), p->comment);
  // Copies for the heading, which shows the range as entered, without the highest text that
  // open_upper puts into the scan's bound. Without an upper record the range is the one key in
  // lower.
  AuditKeyRecord low = *lower, high = upper ? *upper : *lower;
  int count = 0;
  UseKeyColumnLines(&count, run.key, -1);
  UseKeyRangeFields(&low, &high, &count, run.key, 0, -1);
  printbound("key_range", count);
  if (!rows_only) {
    count = 0;
    UseAudSelectionFields(p, &count);
    printbound("audit_selections", count);
    printpg(spool.stream());
    printhdx("page_heading", "table_name", p->table_name, "table_description",
             p->description->description.c_str(), 0);
  }
  // With no upper record the lower one is used unopened, so its empty parts stay empty instead of
  // reaching to the end.
  const AuditKeyRecord bound = upper ? open_upper(*upper, run.key) : *lower;
  if (rows_only) {
    if (p->open_table >= 0) {
      for (int first = 1; ReadNextMasterRow(p->description, p->open_table, lower, &bound, p->row, &first);)
        SpoolRowData(p->description, p->row, p->decimal_places, 1);
      AuditStopOnStorageFailure();
    }
  } else if (p->file != -1) {
    // Reached only with an audit file; without one the report ends after its headings.
    SpoolEvents(run, *lower, bound, all_events);
  }
  popdown();
}

void AuditReportRun(const DbTable* table, int open_table, const char* lower_key, const char* upper_key,
                    int spool_class, const char* comment, const char* decimals) {
  char saved[APPSTATE_SIZE];
  saveapp(saved);
  setapp("au", "tables", 0);
  int handle = open_table;
  if (handle < 0) {
    // Opened here only when the caller brings no handle; the same test on open_table at the end
    // leaves a caller's own handle open.
    handle = dbi_genopen(table->path.c_str(), table->name.c_str(), 0, 1, 0);
    if (handle < 0) {
      fpopmsg("cannot_open_file", table->name.c_str(), 0);
      restapp(saved);
      return;
    }
  }
  AuditReportParams params{};
  params.kind = 'R';
  std::snprintf(params.table_name, sizeof params.table_name, "%s", table->name.c_str());
  params.description = table;
  params.row = db_recfor(table);
  params.open_table = handle;
  // No audit file is needed: with the eight selections at "N" and current at "Y", CurrentRowsOnly
  // answers -1 and only rows are read.
  params.file = -1;
  std::snprintf(params.comment, sizeof params.comment, "%s", comment ? comment : "");
  std::snprintf(params.decimal_places, sizeof params.decimal_places, "%s", decimals ? decimals : "");
  std::memcpy(params.show_unchanged_col, "N", 2);
  SetAuditReportFlags(&params, "N");
  std::memcpy(params.current, "Y", 2);
  std::memcpy(params.run_in_background, "N", 2);
  AuditKeyRecord lower{}, upper{};
  // Both records are passed on, so empty parts of the upper key are opened to the highest text by
  // SpoolAuditReport.
  KeyRecordOfText(table, lower_key, &lower);
  KeyRecordOfText(table, upper_key, &upper);
  SpoolAuditReport(&params, &lower, &upper, 0, spool_class);
  // The row buffer belongs to this run and is freed only after the report, which reads each row
  // into it.
  std::free(params.row);
  if (open_table < 0) dbi_close(handle, 0);
  restapp(saved);
}

void SpoolCurrentRow(const DbTable* table, const void* row, int spool_class, const char* comment,
                     const char* decimals) {
  char saved[APPSTATE_SIZE];
  saveapp(saved);
  setapp("au", "tables", 0);
  {
    // The enclosing block ends before restapp, so the forms and the spool are closed while the
    // "au" application is still set.
    ReportSpool spool(spool_class);
    if (spool.stream()) {
      popup(fmsg("printing_in_progress", 0), 0);
      print_heading("report_heading", table->name.c_str(), table->description.c_str(), comment ? comment : "");
      SpoolRowData(table, row, decimals, 1);
      popdown();
    } else {
      fpopmsg("spool_not_opened", 0);
    }
  }
  restapp(saved);
}
