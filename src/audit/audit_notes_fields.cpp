// Fields of the notes of audit events.
#include "src/audit/audit_notes_fields.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/screen_session.h"
#include "src/datafile/audit/audit_rows.h"
#include "src/pricing/nominal/narratives.h"

namespace {

// Binds the notes of an audit event, or of one of its columns, to a form, writes them straight
// into it, or takes them as input. Binding and writing gather their labels and descriptions
// through the same helper, so both show the same texts. The bound texts live in one static set of
// buffers, while writing uses a local set and leaves the bound ones alone. Input goes directly
// into the caller's notes row.
std::string notes_fields_named(const char* prefix, const char* field) { return std::string(prefix ? prefix : "") + field; }

// The name may fill its field without a terminator, hence strnlen. Trailing blanks are dropped, so
// "ALL" padded with blanks still matches; an all-blank name becomes empty and counts as a column's
// notes.
bool whole_event(const AuditNotesRow* notes) {
  std::string name(notes->column_name, strnlen(notes->column_name, sizeof notes->column_name));
  name.erase(name.find_last_not_of(' ') + 1);
  return name == "ALL";
}

std::string type_of(const AuditNotesRow* notes) { return std::string(notes->notes_type, strnlen(notes->notes_type, 3)); }

// The texts shown beside the notes row's own fields.
struct NotesTexts {
  char column_label[41];
  char type_description[61];
  char code_label[41];
  char text_label[41];
  char code_description[61];
};

void fill(NotesTexts& texts, const AuditNotesRow* notes) {
  texts = NotesTexts{};
  const std::string type = type_of(notes);
  std::snprintf(texts.column_label, sizeof texts.column_label, "%s", fmsg("notes_column_name_:", 0));
  std::snprintf(texts.type_description, sizeof texts.type_description, "%s", narrative_type_text(type.c_str()));
  std::snprintf(texts.code_label, sizeof texts.code_label, "%s", fmsg("notes_code_:", 0));
  std::snprintf(texts.text_label, sizeof texts.text_label, "%s", fmsg("free_text_:", 0));
  // Steps over leading blanks: for a code of three blanks strspn gives 3, which is the terminator,
  // so the lookup is left out and the description stays empty.
  if (notes->notes_code[strspn(notes->notes_code, " ")] != '\0')
    std::snprintf(texts.code_description, sizeof texts.code_description, "%s",
                  narrative_description(type.c_str(), notes->notes_code));
}

// Static because the form is given the addresses of these buffers, which must outlive the call
// that binds them.
NotesTexts bound_texts;

// The count holds the last number used and is raised before the call: with 4 on entry the field
// becomes number 5.
void notes_fields_bind(int* count, const std::string& field, char* buffer, const char* format) {
  AccessScreen(bindkind::display, nullptr, nullptr, ++*count, field.c_str(), 0, buffer, format, 0, 0);
}

}  // namespace

// How many numbers are used depends on the notes: from 0, a whole event ends at 5 and a column's
// notes at 7, so a caller must go on from the returned count.
int UseAudNotesFields(AuditNotesRow* notes, int* count, const char* prefix) {
  fill(bound_texts, notes);
  if (!whole_event(notes)) {
    notes_fields_bind(count, "notes_column_name_:", bound_texts.column_label, "S20");
    notes_fields_bind(count, "notes_column_name", notes->column_name, "S20");
  }
  notes_fields_bind(count, notes_fields_named(prefix, "notes_type"), notes->notes_type, "S3");
  notes_fields_bind(count, notes_fields_named(prefix, "notes_type_desc"), bound_texts.type_description, "S60");
  notes_fields_bind(count, notes_fields_named(prefix, "notes_code_:"), bound_texts.code_label, "S20");
  notes_fields_bind(count, notes_fields_named(prefix, "free_text_:"), bound_texts.text_label, "S20");
  notes_fields_bind(count, notes_fields_named(prefix, "notes_code_desc"), bound_texts.code_description, "S60");
  return *count;
}

int UseAudNotesEntryFields(AuditNotesRow* notes, int* count, const char* prefix) {
  AccessScreen(bindkind::input, nullptr, nullptr, ++*count, notes_fields_named(prefix, "notes_code").c_str(), 0,
               notes->notes_code, narrative_format(type_of(notes).c_str()), 0, 0);
  AccessScreen(bindkind::input, nullptr, nullptr, ++*count, notes_fields_named(prefix, "notes_text1").c_str(), 0,
               notes->notes_text1, "S60", 0, 0);
  AccessScreen(bindkind::input, nullptr, nullptr, ++*count, notes_fields_named(prefix, "notes_text2").c_str(), 0,
               notes->notes_text2, "S60", 0, 0);
  return *count;
}

// The display fields come first, so from 0 the entry fields are 6 to 8 for a whole event and 8 to
// 10 for a column.
int UseAudNotes(AuditNotesRow* notes, int* count, const char* prefix) {
  UseAudNotesFields(notes, count, prefix);
  return UseAudNotesEntryFields(notes, count, prefix);
}

void ShowAudNotes(const char* form, const AuditNotesRow* notes, const char* prefix) {
  NotesTexts texts{};
  fill(texts, notes);
  if (!whole_event(notes))
    putfield(form, "notes_column_name_:", texts.column_label, "notes_column_name", notes->column_name, 0);
  putfield(form, notes_fields_named(prefix, "notes_type").c_str(), type_of(notes).c_str(),
           notes_fields_named(prefix, "notes_type_desc").c_str(), texts.type_description,
           notes_fields_named(prefix, "notes_code_:").c_str(), texts.code_label, notes_fields_named(prefix, "free_text_:").c_str(),
           texts.text_label, notes_fields_named(prefix, "notes_code_desc").c_str(), texts.code_description, 0);
}

// Takes no prefix, so the names match the entry fields only when those were bound with an empty
// one.
int GetAudNotes(const char* form, int start_field, int flag, AuditNotesRow* notes) {
  screen_set_location("GETFIELD", __FILE__, __LINE__);
  getfield(form, start_field, flag, "notes_code", notes->notes_code, narrative_format(type_of(notes).c_str()),
           "notes_text1", notes->notes_text1, "S60", "notes_text2", notes->notes_text2, "S60", 0);
  return *Getgotkey();
}
