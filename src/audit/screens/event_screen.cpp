// One audit event on screen: its head, the browse of its column values
// (changed columns first for a change saved as row images), its notes and
// the archive copy of a clear.
#include "src/audit/screens/event_screen.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/audit/archive/archive_history.h"
#include "src/audit/audit_event_fields.h"
#include "src/audit/audit_event_texts.h"
#include "src/audit/audit_notes_fields.h"
#include "src/audit/audit_trail_read.h"
#include "src/audit/report/report_fields.h"
#include "src/audit/screens/audit_browse_keys.h"
#include "src/audit/screens/row_enquiry.h"
#include "src/audit/storage_stop.h"
#include "src/common/general_text.h"
#include "src/common/link_browse/link_browse.h"
#include "src/datafile/clear/archive_copy.h"
#include "src/datafile/audit/audit_keys.h"
#include "src/datafile/directory/primary_key.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_description.h"

namespace {

// Takes one audit event from its reference to the screen. ShowAuditEvent reads the audit key row,
// then the event with its column values, draws the head and runs a browse over the value list
// until it is abandoned. A single EventBrowse on its stack carries the state: the browse's filter,
// mark formatter and key routines get its address, and its line is the buffer that an accepted
// value is read from. Key routines that cover the screen must put back what they closed before
// they return. ShowAudNotesForm stands apart and also serves callers with other notes rows.
constexpr const char* kEventForm = "Aaudit_event";
constexpr const char* kNotesForm = "Aaudit_notes";
constexpr int kArchiveReferenceKey = 4;

// What the event column browse's key routines need.
struct EventBrowse {
  int file;
  AuditEventView view{};
  bool show_all = true;  // false: only the changed columns
  // The browse is given the addresses of this line's members, so the EventBrowse must not move or
  // end before linkbrow_close.
  AuditValueLine line{};
  char table_description[61] = "";
};

// The slot must be one registered with the EventBrowse as its data. Slot 0 carries a text and F12
// a null pointer, so a cast from either would be wrong.
EventBrowse* event_of(LinkBrowse* b, int slot) { return static_cast<EventBrowse*>(b->handler_data[slot]); }

bool change_event(const EventBrowse& e) { return e.view.event.audit_event == 'C'; }

// The count runs through all the binding helpers and ends as the number of fields newput shows, so
// every helper has to come between the zero and newput. The key section is left out for an event
// without a key.
void ShowEventHead(EventBrowse& e) {
  closform(kEventForm);
  openform(kEventForm);
  useform(kEventForm);
  int count = 0;
  BindAuditField(&count, "table_name", e.view.key.table_name, "S20");
  BindAuditField(&count, "table_description", e.table_description, "S60");
  if (EventHasKey(&e.view.event))
    UseKeySectionFields(&e.view.key, &count, PrimaryKeyOf(FileDbt(e.file), "ShowEventHead"), 0);
  UseAudHeaderFields(&e.view, &count);
  UseAudNotes(&e.view.notes, &count, "");
  newput(count);
}

// Answers -1 to keep a line and 0 to hide it. The flag is read through the data pointer at each
// call, so F5 needs no new registration.
int changed_only_filter(LinkBrowse*, void* record, void* data) {
  const auto* line = static_cast<const AuditValueLine*>(record);
  return static_cast<const EventBrowse*>(data)->show_all || line->changed[0] == '*' ? -1 : 0;
}

// With only changed columns on view every line would carry the mark, so it is blanked.
const char* changed_mark(void* data, void* browse_data) {
  return static_cast<const EventBrowse*>(browse_data)->show_all ? static_cast<const char*>(data) : "";
}

int show_value(LinkBrowse* b) {
  EventBrowse& e = *event_of(b, fkey::accept);
  linkbrow_accept(b);
  // A null previous value makes ShowAudColumnValue leave out that field; only a change has one to
  // show.
  ShowAudColumnValue(e.line.column_name, e.line.value, change_event(e) ? e.line.previous_value : nullptr);
  linkbrow_refresh(b);
  return -1;
}

int show_notes(LinkBrowse* b) {
  EventBrowse& e = *event_of(b, fkey::f4);
  AuditNotesRow* column_notes = nullptr;
  // An empty page has no line to accept, so the column's notes stay null and only the event's own
  // can appear.
  if (b->shown > 0) {
    linkbrow_accept(b);
    column_notes = e.line.notes;
  }
  ShowAudNotesForm(&e.view.notes, column_notes);
  linkbrow_refresh(b);
  return -1;
}

int switch_columns(LinkBrowse* b) {
  EventBrowse& e = *event_of(b, fkey::f5);
  e.show_all = !e.show_all;
  // Starts again from the top, since the line the cursor was on may now be filtered out.
  linkbrow_top(b);
  return -1;
}

// The archive-set row whose audit reference is the event's.
bool archive_set_of(const AuditEventRow& event, ArchiveSetRecord* record) {
  char key[121];
  // Right-aligned in 12 characters, unlike the left-aligned reference in ShowAuditEvent: "4711"
  // becomes eight blanks and then "4711". The two formats are not interchangeable.
  std::snprintf(key, sizeof key, "%12.12s", event.audit_reference);
  const bool found = FileRead(ARCHIVE_SET_FILE, 1, "D", kArchiveReferenceKey, key, 0, record, 0) != 0;
  if (!found) AuditStopOnStorageFailure();
  return found;
}

int archive_history(LinkBrowse* b) {
  EventBrowse& e = *event_of(b, fkey::f11);
  ArchiveSetRecord record{};
  closform(b->current_form);
  closform(kEventForm);
  if (archive_set_of(e.view.event, &record)) ShowArchiveHistory(&record);
  // The head comes back even when no archive row was found, because both forms are closed by then.
  // The browse's form is opened after it, ready for the refresh.
  ShowEventHead(e);
  openform(b->current_form);
  linkbrow_refresh(b);
  return -1;
}

void event_column_browse(EventBrowse& e, LinkedList& values) {
  const DbTable* table = FileDbt(e.file);
  const AuditEventRow& event = e.view.event;
  // A change saved as 'R' starts with show_all false and offers F5 if there are lines; any other
  // event shows all its columns and has no F5.
  const bool images = change_event(e) && event.audit_saved == 'R';
  e.show_all = !images;
  LinkBrowse browse{};
  linkbrow_init(&browse, &values, &e.line, AuditBrowseForm(table, change_event(e) ? "audit_row" : "row").c_str(),
                "column_name");
  linkbrow_add_column(&browse, e.line.column_name, "column_name");
  linkbrow_add_column(&browse, e.line.value, "column_value");
  linkbrow_add_column(&browse, e.line.previous_value, "prev_column_value");
  linkbrow_add_column_fmt(&browse, e.line.changed, "value_changed", changed_mark, &e);
  linkbrow_set_filter(&browse, changed_only_filter, &e);
  linkbrow_set_handler(&browse, 0, AuditBrowseKey, const_cast<char*>("f11_archive"));
  linkbrow_clear_handler(&browse, fkey::f10);
  linkbrow_set_handler(&browse, fkey::accept, show_value, &e);
  linkbrow_set_handler(&browse, fkey::f12, TogglePageSize, nullptr);
  const bool lines = values.record_count > 0;
  // Lines alone are enough to offer F4, as a column may have notes when the event has none. If
  // neither has, ShowAudNotesForm answers with its pop-up.
  if (event.maybe_notes == 'Y' && (e.view.notes.audit_reference[0] || lines))
    linkbrow_set_handler(&browse, fkey::f4, show_notes, &e);
  if (lines && images) linkbrow_set_handler(&browse, fkey::f5, switch_columns, &e);
  // Read here only to learn whether F11 has something to show; archive_history reads the row again
  // for itself.
  ArchiveSetRecord archive{};
  if (event.audit_event == 'B' && IsSuperStart(&event) && archive_set_of(event, &archive))
    linkbrow_set_handler(&browse, fkey::f11, archive_history, &e);
  OfferLineKeys(&browse);
  RunUntilAbandoned(&browse);
  linkbrow_close(&browse);
}

}  // namespace

void ShowAuditEvent(int file, const AuditEventRow* event, int, int, const char* decimals) {
  const int key_file = AuditKeyFile(file);
  AuditKeyRecord record{};
  char reference[121];
  std::snprintf(reference, sizeof reference, "%-12.12s", event->audit_reference);
  EventBrowse e{file};
  LinkedList values{};
  // The event is read only once its key row has been found. Both results must hold, or the screen
  // is not opened.
  const bool found = FileRead(key_file, 1, "D", 2, reference, 0, &record, 0) &&
                     ReadAuditEvent(file, &record, &e.view, &values, decimals, 1);
  if (!found) {
    // The list may still be in its zeroed state here, if the key row was missing. The storage
    // check comes before the pop-up, so that a failed table ends the run and is not reported as
    // missing data.
    FreeAudValues(&values);
    AuditStopOnStorageFailure();
    fpopmsg("no_audit_data", 0);
    return;
  }
  std::snprintf(e.table_description, sizeof e.table_description, "%s", FileDbt(file)->description.c_str());
  ShowEventHead(e);
  event_column_browse(e, values);
  FreeAudValues(&values);
  closform(kEventForm);
}

void ShowAudNotesForm(AuditNotesRow* event_notes, AuditNotesRow* column_notes) {
  // Event notes count as present only with a reference filled in, so a zeroed row is the same as
  // none. Column notes are judged by the pointer alone.
  const bool event_present = event_notes && event_notes->audit_reference[0];
  if (!event_present && !column_notes) {
    fpopmsg("no_audit_notes", 0);
    return;
  }
  openform(kNotesForm);
  // One loop fills both halves of the form: the prefix "" gives the field "notes_code", the prefix
  // "col_" gives "col_notes_code". An absent half is skipped.
  const struct {
    AuditNotesRow* notes;
    const char* prefix;
  } shown[] = {{event_present ? event_notes : nullptr, ""}, {column_notes, "col_"}};
  for (const auto& s : shown) {
    if (!s.notes) continue;
    ShowAudNotes(kNotesForm, s.notes, s.prefix);
    const std::string prefix = s.prefix;
    putfield(kNotesForm, (prefix + "notes_code").c_str(), s.notes->notes_code, (prefix + "notes_text1").c_str(),
             s.notes->notes_text1, (prefix + "notes_text2").c_str(), s.notes->notes_text2, 0);
  }
  ContinueOnF9(kNotesForm, 3);
}
