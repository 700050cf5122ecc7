// The history of one row: its audit events in a browse, each shown with its
// values, the live row among them, and the whole history printed.
#include "src/audit/screens/row_history.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/globals/keys.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "src/audit/audit_event_texts.h"
#include "src/audit/audit_trail_read.h"
#include "src/audit/report/audit_report.h"
#include "src/audit/report/live_rows.h"
#include "src/audit/screens/audit_browse_keys.h"
#include "src/audit/screens/event_screen.h"
#include "src/audit/screens/row_enquiry.h"
#include "src/audit/storage_stop.h"
#include "src/common/general_text.h"
#include "src/common/link_browse/link_browse.h"
#include "src/datafile/audit/audit_keys.h"
#include "src/datafile/audit/audit_rows.h"
#include "src/datafile/list/linked_list.h"
#include "src/datafile/access/row_access.h"

namespace {

// Gathers the audit events of one primary key and lets the operator browse, open and print them.
// RowHistory turns the key text into an audit key record, LoadRowEvents follows the key file to
// the event rows, and a list keyed on the reference puts them in order. The live row may join as a
// marked line, which show_event tells apart by its event letter. The History object holds the key
// in both forms and the current line, and is shared by the key routines until the browse closes.
constexpr int kRowHistoryReferenceWidth = 12;
constexpr int kRowHistoryPrintClass = 2;

// What the event browse's key routines need.
struct History {
  const DbTable* table;
  int file;
  // The key as text reads the live row; the record below serves the audit key file, the head and
  // the report.
  std::string key;
  const char* decimals;
  AuditKeyRecord record{};
  // Its members are bound to the browse columns by address, so the History must stay in place
  // while the browse runs.
  AuditEventRow line{};
};

History* history_of(LinkBrowse* b, int slot) { return static_cast<History*>(b->handler_data[slot]); }

// Every event of the row's key that concerns a row.
void LoadRowEvents(const History& h, LinkedList& events) {
  const int key_file = AuditKeyFileByName(h.table->name.c_str());
  AuditKeyRecord found{};
  // The same record is both the lower and the upper limit, so the walk covers exactly one key. The
  // variable first starts at 1 for the opening call and is passed by address, so it must live
  // across the whole loop.
  for (int first = 1; ReadNextAuditKey(key_file, 1, &h.record, &h.record, &found, &first);) {
    AuditEventRow event{};
    char reference[121];
    // Padded on the right to 12 characters: "4711" is followed by eight blanks.
    std::snprintf(reference, sizeof reference, "%-12.12s", found.audit_reference);
    // An event that cannot be read, or that carries no row key, is passed over without a message.
    if (FileRead(AUDIT_EVENT_FILE, 1, "D", 1, reference, 0, &event, 0) && EventHasKey(&event))
      list_try_write(&events, &event);
  }
  // A failed read may end the loop just as the last key does, so the failure is looked for here,
  // before a short list is shown as complete.
  AuditStopOnStorageFailure();
}

// The line of the row as it stands: reference "*", before every event.
void add_current_line(LinkedList& events) {
  AuditEventRow current{};
  // Copies the star and its terminator. In ASCII the star is 42 and the digit zero 48, so it sorts
  // ahead of references that begin with a digit.
  std::memcpy(current.audit_reference, "*", 2);
  // This letter is what show_event tests to open the live row instead of an audit event.
  current.audit_event = 'Z';
  current.audit_time = -1;
  list_try_write(&events, &current);
}

const char* one_character(void* data, void*) { return char_text(*static_cast<const char*>(data)); }
// Formatters that need more than one field take the data as the whole event row; event_browse
// registers them with a null field address.
const char* event_text(void* data, void*) { return EventText(static_cast<const AuditEventRow*>(data)); }
const char* by_or_in(void* data, void* message_key) {
  return ByInText(static_cast<const AuditEventRow*>(data)->audit_event, static_cast<const char*>(message_key));
}
const char* event_date_text(void* data, void*) {
  // Static, because the pointer is returned to the browse. The next call overwrites it, so the
  // text must be used before then; time_text works the same way.
  static char text[9];
  AudDateText(static_cast<const AuditEventRow*>(data)->audit_date, text);
  return text;
}
const char* time_text(void* data, void*) {
  static char text[41];
  AudTimeText(static_cast<const AuditEventRow*>(data)->audit_time, text);
  return text;
}

// Needed after every nested screen, as show_event closes both forms. The head goes first so that
// the browse's form is opened last.
void redraw(LinkBrowse* b, History& h) {
  ShowRowHead(h.table, &h.record, "");
  openform(b->current_form);
  linkbrow_refresh(b);
}

int show_event(LinkBrowse* b) {
  History& h = *history_of(b, fkey::accept);
  linkbrow_accept(b);
  closform(b->current_form);
  closform("Arow_head");
  if (h.line.audit_event == 'Z')
    ReadMasterRowEnquiry(h.table, 1, h.key.c_str(), 2, "N", h.decimals, 1, 0);
  else
    ShowAuditEvent(h.file, &h.line, 0, 0, h.decimals);
  redraw(b, h);
  return -1;
}

// Prints the full history of the key, not just the page on view, as the report gets the key record
// and not the list.
int print_history(LinkBrowse* b) {
  History& h = *history_of(b, fkey::f10);
  AuditReportParams params{};
  params.kind = 'R';
  std::snprintf(params.table_name, sizeof params.table_name, "%s", h.table->name.c_str());
  params.description = h.table;
  // This row buffer is released with std::free below, and the table opened next is closed only if
  // the open succeeded. Both must last until SpoolAuditReport returns.
  params.row = db_recfor(h.table);
  params.open_table = dbi_genopen(h.table->path.c_str(), h.table->name.c_str(), 0, 1, 0);
  // Any failure code is reduced to -1, the one value passed on for a table that is not open.
  if (params.open_table < 0) params.open_table = -1;
  params.file = h.file;
  std::snprintf(params.decimal_places, sizeof params.decimal_places, "%s", h.decimals);
  std::memcpy(params.show_unchanged_col, "N", 2);
  SetAuditReportFlags(&params, h.file >= 0 ? "Y" : "N");
  std::memcpy(params.current, "Y", 2);
  std::memcpy(params.run_in_background, "N", 2);
  // The key record is passed twice, as the start and the end of the range, which limits the report
  // to this row.
  SpoolAuditReport(&params, &h.record, &h.record, 0, kRowHistoryPrintClass);
  std::free(params.row);
  if (params.open_table >= 0) dbi_close(params.open_table, 0);
  return -1;
}

void event_browse(History& h, LinkedList& events) {
  AuditEventRow& line = h.line;
  LinkBrowse browse{};
  linkbrow_init(&browse, &events, &line, AuditBrowseForm(h.table, "audit_events").c_str(), "name_or_event");
  linkbrow_add_column(&browse, line.audit_reference, "audit_reference");
  linkbrow_add_column_fmt(&browse, &line.audit_event, "audit_event", one_character, nullptr);
  linkbrow_add_column_fmt(&browse, nullptr, "name_or_event", event_text, nullptr);
  linkbrow_add_column_fmt(&browse, nullptr, "by", by_or_in, const_cast<char*>("by"));
  linkbrow_add_column_fmt(&browse, nullptr, "in", by_or_in, const_cast<char*>("in"));
  linkbrow_add_column(&browse, line.audit_user, "audit_user");
  linkbrow_add_column(&browse, line.audit_program, "audit_program");
  linkbrow_add_column_fmt(&browse, nullptr, "audit_date", event_date_text, nullptr);
  linkbrow_add_column_fmt(&browse, nullptr, "audit_time", time_text, nullptr);
  // These are single characters without a terminator, so they go through one_character and cannot
  // be added as plain text columns.
  const struct {
    char* value;
    const char* field;
  } flags[] = {{&line.audit_key_table, "audit_key_table"}, {&line.audit_saved, "audit_saved"},
               {&line.saved_few_char, "saved_few_char"},   {&line.saved_many_char, "saved_many_char"},
               {&line.saved_common, "saved_common"},       {&line.saved_other, "saved_other"},
               {&line.maybe_notes, "maybe_notes"}};
  for (const auto& flag : flags) linkbrow_add_column_fmt(&browse, flag.value, flag.field, one_character, nullptr);
  linkbrow_add_column(&browse, line.super_audit_ref, "super_audit_ref");
  linkbrow_set_handler(&browse, 0, AuditBrowseKey, nullptr);
  linkbrow_clear_handler(&browse, fkey::lookup);
  linkbrow_set_handler(&browse, fkey::accept, show_event, &h);
  linkbrow_set_handler(&browse, fkey::f10, print_history, &h);
  linkbrow_set_handler(&browse, fkey::f12, TogglePageSize, nullptr);
  RunUntilAbandoned(&browse);
  linkbrow_close(&browse);
}

}  // namespace

void RowHistory(const DbTable* table, int file, const char* key, int head_flag, const char* current_flag, int,
                const char* decimals) {
  char saved[APPSTATE_SIZE];
  saveapp(saved);
  setapp("au", "tables", 0);
  History h{table, file, key ? key : "", decimals ? decimals : ""};
  // Must come before the events are loaded and the head is drawn, as both work from this record.
  KeyRecordOfText(table, h.key.c_str(), &h.record);
  LinkedList events{};
  list_create_unique(&events, sizeof(AuditEventRow), kRowHistoryReferenceWidth);
  // Without an audit file number there are no events to read, and the list can hold at most the
  // live row.
  if (file >= 0) LoadRowEvents(h, events);
  // The last argument makes this a pure existence check: no enquiry and no pop-up, so a missing
  // row simply adds no line.
  if (current_flag && current_flag[0] == 'Y' && ReadMasterRowEnquiry(table, 1, h.key.c_str(), 0, "N", h.decimals, 0, 1))
    add_current_line(events);
  if (events.record_count == 0) {
    fpopmsg("no_row_history", 0);
  } else {
    if (head_flag) ShowRowHead(table, &h.record, "");
    event_browse(h, events);
    // The head is closed only for flag 1; with flag 2 it stays open for the caller.
    if (head_flag == 1) closform("Arow_head");
  }
  list_free(&events);
  restapp(saved);
}
