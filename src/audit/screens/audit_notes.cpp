// The audit notes forms.
#include "src/audit/screens/audit_notes.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen_session.h"
#include "src/audit/audit_event_fields.h"
#include "src/audit/audit_event_texts.h"
#include "src/audit/audit_notes_fields.h"
#include "src/common/general_text.h"
#include "src/datafile/audit/audit_rows.h"
#include "src/datafile/audit/audit_switches.h"
#include "src/datafile/outside_calls.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/upper_calls.h"
#include "src/datafile/directory/table_description.h"
#include "src/pricing/nominal/narratives.h"

namespace {

// Asks the operator for notes on an audit event, or whether notes are wanted for the events inside
// an enclosing one. Both entry points save the application state, switch to the "au" tables to
// open their form, and restore the state on every way out, so the caller's screen setting
// survives. AuditNotesEntry fills the form from the event, the key and the column it is given,
// then repeats showing and reading the notes until they are accepted or abandoned.
constexpr const char* kEntryForm = "Aaudit_notes_entry";
constexpr const char* kSubForm = "Aaudit_notes_sub";

// A negative file number means no table and gives an empty name, without asking FileDbt.
std::string table_name(int file) { return file >= 0 ? FileDbt(file)->name : std::string(); }

// What the event is: the special event's own text, or the operation's.
std::string event_text(char operation, const char* event_code, int file) {
  const std::string table = table_name(file);
  // The message key is built from the event: 'S' with the code X looks up "auddesc_X", while
  // operation 'C' looks up "audnote_C".
  if (operation == 'S') return fmsg(("auddesc_" + std::string(event_code)).c_str(), table.c_str(), 0);
  return fmsg(("audnote_" + std::string(1, operation)).c_str(), table.c_str(), 0);
}

// The enclosing event's text: the special event's, or "audnote_B_S".
std::string enclosing_text(char operation, const char* event_code, int file) {
  const std::string table = table_name(file);
  const std::string inner =
      operation == 'S' ? fmsg(("auddesc_" + std::string(event_code)).c_str(), table.c_str(), 0)
                       : fmsg("audnote_B_S", table.c_str(), 0);
  // The text is built in two steps: the inner description is kept in a string and then set into
  // the "audnote_super_start" message.
  return fmsg("audnote_super_start", inner.c_str(), 0);
}

// Empty texts and texts of spaces alone count as blank, and all three must be blank. The notes
// type is not looked at, so a type by itself does not make the notes filled.
bool notes_blank(const AuditNotesRow& notes) {
  auto blank = [](const char* text) { return text[std::strspn(text, " ")] == '\0'; };
  return blank(notes.notes_code) && blank(notes.notes_text1) && blank(notes.notes_text2);
}

void show_event(const char* form, int file, int enclosing, const AuditEventRow* event) {
  const char operation = event->audit_event;
  const std::string description = enclosing
      ? enclosing_text(operation, event->event_code, file)
      : event_text(operation, event->event_code, file);
  putfield(form, "notes_event_desc", description.c_str(), 0);
  // An ordinary event gets this second line only while SuperAuditRef gives a reference for the
  // file. For the enclosing event itself the description above already says it.
  if (!enclosing && SuperAuditRef(file) != nullptr)
    putfield(form, "notes_super_desc",
             fmsg("audnote_super_sub", enclosing_text(operation, event->event_code, file).c_str(), 0),
             0);
  const char letter[2] = {operation, '\0'};
  putfield(form, "table_name", table_name(file).c_str(), "audit_reference", event->audit_reference,
           "audit_event", letter, 0);
}

// The names and values of the audited row's key parts.
void show_key(const AuditKeyRecord* key_record, const DbKey* key) {
  // The form's names are numbered from 1, so part 0 goes to "key_column_name1". Names of parts
  // after the fourth are not shown.
  for (std::size_t part = 0; part < key->parts.size() && part < 4; ++part)
    putfield(kEntryForm, ("key_column_name" + std::to_string(part + 1)).c_str(), key->parts[part]->name.c_str(), 0);
  ShowKeyValues(kEntryForm, key_record, "", key, -1);
}

// The column's value in the row and, for a change, in the row before it.
void show_column_values(const AuditKeyRecord* key_record, const DbColumn* column, const void* row,
                        const void* previous) {
  AuditValueRow value{};
  FillAuditValue(&value, *column, row, previous);
  const char* table = key_record ? key_record->table_name : "";
  char text[81];
  AudValueText(table, &value, value.column_value, "", text);
  putfield(kEntryForm, "column_value_:", fmsg("column_value_:", 0), "column_value", text, 0);
  // Without a previous row neither the old value nor its caption is put on the form.
  if (previous) {
    AudValueText(table, &value, value.prev_column_value, "", text);
    putfield(kEntryForm, "prev_column_value_:", fmsg("prev_column_value_:", 0), "prev_column_value", text, 0);
  }
}

}  // namespace

// Gives 1 only when F9 is pressed with notes that pass both checks. Abandoning and a form that
// cannot be opened both give 0. The notes record is what the form shows at first and what the
// operator's answers are written to.
int AuditNotesEntry(int file, int enclosing, AuditNotesRow* notes, const AuditEventRow* event,
                    const AuditKeyRecord* key_record, const void* row, const void* previous,
                    const DbKey* key, const DbColumn* column) {
  char saved[APPSTATE_SIZE];
  saveapp(saved);
  setapp("au", "tables", 0);
  if (openform(kEntryForm) < 0) {
    datafile_tell("aud_fail_form_notes", {table_name(file)});
    restapp(saved);
    return 0;
  }
  // With this setting on, F1 is left out of the legend and refused in the loop, so only accepted
  // notes end the entry.
  const bool forced = SysKeyYes("AUFORCENOT", "10") != 0;
  show_event(kEntryForm, file, enclosing, event);
  putfield(kEntryForm, "options",
           forced ? join_msgs("2", "f9_accept") : join_msgs("1", "2", "f9_accept"), 0);
  if (row && key && key_record) show_key(key_record, key);
  // A column takes precedence over the enclosing flag when both are given.
  const char* notes_for = column ? "notes_for_column" : enclosing ? "notes_for_super" : "notes_for_row";
  putfield(kEntryForm, "notes_for", fmsg(notes_for, 0), 0);
  if (column && row) show_column_values(key_record, column, row, previous);
  int accepted = 0;
  for (bool asking = true; asking;) {
    // Shown again on each pass, so that a code picked with F2 appears before the next read.
    ShowAudNotes(kEntryForm, notes, "");
    switch (GetAudNotes(kEntryForm, 1, 1, notes)) {
      case fkey::abandon:
        if (!forced) {
          asking = false;
        } else {
          screen_bell();
          fpopmsg("invalid_fkey", 0);
        }
        break;
      case 2: {
        char description[61] = "";
        if (narrative_pick(notes->notes_type, notes->notes_code, description))
          putfield(kEntryForm, "notes_code_desc", description, 0);
        break;
      }
      case fkey::accept:
        // The blank test comes first, so empty notes get their own message and do not reach
        // narrative_check. Failing either test keeps the form open with what was typed.
        if (notes_blank(*notes)) {
          fpopmsg("blank_notes", 0);
        } else if (narrative_check(notes->notes_type, notes->notes_code, 1, 0)) {
          accepted = 1;
          asking = false;
        }
        break;
      default:
        break;
    }
  }
  closform(kEntryForm);
  screen_show();
  restapp(saved);
  return accepted;
}

// Gives true only for F9 with "Y" or "y" in the field. F1, "N" and a form that cannot be opened
// all give 0.
int AuditSubNotes(const char* event_code, char operation, int file) {
  char saved[APPSTATE_SIZE];
  saveapp(saved);
  setapp("au", "tables", 0);
  int answer = 0;
  if (openform(kSubForm) >= 0) {
    const char letter[2] = {operation, '\0'};
    const char* reference = SuperAuditRef(file);
    putfield(kSubForm, "notes_super_desc", enclosing_text(operation, event_code, file).c_str(),
             "audit_event", letter, "super_audit_ref", reference ? reference : "", "options",
             join_msgs("f1_abandon", "f9_accept"), 0);
    if (file >= 0) putfield(kSubForm, "table_name", table_name(file).c_str(), 0);
    // The default is "N", so pressing F9 at once declines. It is set outside the loop, so an
    // answer typed before another key is kept when the field is read again.
    char wanted[2] = "N";
    do {
      screen_set_location("GETFIELD", __FILE__, __LINE__);
      getfield(kSubForm, 1, 1, "sub_audit_notes", wanted, "Y1", 0);
    } while (*Getgotkey() != fkey::abandon && *Getgotkey() != fkey::accept);
    answer = *Getgotkey() == fkey::accept && (wanted[0] == 'Y' || wanted[0] == 'y');
    closform(kSubForm);
  }
  restapp(saved);
  return answer;
}

namespace {
// The data file layer's audit hook asks for the operator's notes through
// these forms.
[[maybe_unused]] const bool audit_notes_registered =
    datafile_upper_calls().audit_notes_entry.provide(AuditNotesEntry) &&
    datafile_upper_calls().audit_sub_notes.provide(AuditSubNotes);
}  // namespace
