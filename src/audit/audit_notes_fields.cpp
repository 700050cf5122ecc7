// Fields of the audit notes forms.
#include "src/audit/audit_notes_fields.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/dictionary.h"
#include "platform/core/messages.h"
#include "platform/globals/globals.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/screen_session.h"
#include "src/datafile/audit_rows.h"
#include "src/datafile/column_values.h"
#include "src/pricing/narratives.h"

namespace {

std::string named(const char* prefix, const char* field) { return std::string(prefix ? prefix : "") + field; }

}  // namespace

void ShowAudNotes(const char* form, const AuditNotesRow* notes, const char* prefix) {
  if (std::strncmp(notes->column_name, "ALL", 3) != 0 || notes->column_name[3] > ' ')
    putfield(form, named(prefix, "column_name").c_str(), notes->column_name, 0);
  const std::string type(notes->notes_type, strnlen(notes->notes_type, 3));
  putfield(form, named(prefix, "notes_type").c_str(), type.c_str(),
           named(prefix, "notes_type_desc").c_str(), fmsg(("na_type_" + type).c_str(), 0),
           named(prefix, "notes_code").c_str(), notes->notes_code,
           named(prefix, "notes_code_desc").c_str(),
           narrative_description(type.c_str(), notes->notes_code), 0);
}

int AudNotesInput(const char* form, int start_field, int flag, AuditNotesRow* notes) {
  screen_set_location("GETFIELD", __FILE__, __LINE__);
  getfield(form, start_field, flag, "notes_code", notes->notes_code, "U10", "notes_text1",
           notes->notes_text1, "S60", "notes_text2", notes->notes_text2, "S60", 0);
  return *Getgotkey();
}

void AudKeyValues(const char* form, const AuditKeyRecord* key_record, const char* prefix,
                  const DbKey* key, int) {
  for (std::size_t part = 0; part < key->parts.size() && part < 8; ++part) {
    const std::string number = std::to_string(part + 1);
    putfield(form, (named(prefix, "key_column_name") + number).c_str(),
             key->parts[part]->name.c_str(),
             (named(prefix, "key_column_value") + number).c_str(), key_record->key_part[part], 0);
  }
}

void AudValueText(const DbColumn* column, const void* row, char* out) {
  char text[201] = "";
  ColumnToText(column, text, static_cast<const char*>(row) + column->offset, column->decimals);
  const std::size_t length = strnlen(text, 80);
  std::memcpy(out, text, length);
  out[length] = '\0';
}
