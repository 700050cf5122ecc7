// Binding and showing the key values and fields of an audit event.
#include "src/audit/audit_event_fields.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "src/audit/audit_event_texts.h"
#include "src/audit/audit_event_view.h"
#include "src/datafile/dictionary/column_values.h"
#include "src/datafile/program_names.h"

namespace {

// Puts an audit event on a form in two ways: by binding buffers as numbered display fields, or by
// writing key values directly with putfield. The binding functions advance the caller's running
// count, so several groups can follow one another on one form. Bound buffers must outlive the
// call; they belong to the caller's record or view, or to the one shared header_texts. Kinds of
// event, dates and descriptive texts come from the audit event text functions.
constexpr int kKeyPartWidth = 78;

// Number 0 adds no suffix, so callers count from 1: part 0 of the key becomes "key_column_value1".
std::string field_name(const char* prefix, const char* field, std::size_t number = 0) {
  std::string name = std::string(prefix ? prefix : "") + field;
  if (number) name += std::to_string(number);
  return name;
}

bool date_part(const DbKey* key, std::size_t part) { return key->parts[part]->type == dbtype::day_text; }

// The date of a key part that holds a day number; empty when not above 0.
void part_date(const char* part, char* date9) {
  const long day = std::atol(part);
  date9[0] = '\0';
  if (day > 0) AudDateText(day, date9);
}

// Keys with more than 8 parts are cut to the first 8, both when bound and when written.
std::size_t part_count(const DbKey* key) { return std::min<std::size_t>(key->parts.size(), 8); }

// The texts bound beside the view's own fields.
struct HeaderTexts {
  char date[9];
  char super_label[79];
  char option_description[33];
  char event_name_desc[51];
  char name_or_event[79];
};
// Static because the form keeps pointers to these texts after UseAudHeaderFields returns. There is
// one instance, so two events cannot be bound with it at the same time.
HeaderTexts header_texts;

void bind(int* count, const char* field, char* buffer, const char* format) {
  BindAuditField(count, field, buffer, format);
}

}  // namespace

int BindAuditField(int* count, const char* field, char* buffer, const char* format, int occurrence) {
  AccessScreen(bindkind::display, nullptr, nullptr, ++*count, field, occurrence, buffer, format, 0, 0);
  return *count;
}

int UseKeyValueFields(AuditKeyRecord* key_record, int* count, const char* prefix, const DbKey* key, int,
                      int flag) {
  for (std::size_t part = 0; part < part_count(key); ++part) {
    const std::string name = field_name(prefix, "key_column_value", part + 1);
    if (date_part(key, part)) {
      // With flag zero the field shows whatever display_date already holds, so the record must
      // have been filled before.
      if (flag) part_date(key_record->key_part[part], key_record->display_date[part]);
      bind(count, name.c_str(), key_record->display_date[part], "S8");
    } else {
      // The width follows the column up to the limit: a length of 12 gives "S12" and a length of
      // 120 gives "S78".
      const std::string format = "S" + std::to_string(std::min(key->parts[part]->length, kKeyPartWidth));
      bind(count, name.c_str(), key_record->key_part[part], format.c_str());
    }
  }
  return *count;
}

void ShowKeyValues(const char* form, const AuditKeyRecord* key_record, const char* prefix, const DbKey* key,
                   int) {
  for (std::size_t part = 0; part < part_count(key); ++part) {
    char date[9];
    const char* value = key_record->key_part[part];
    if (date_part(key, part)) {
      // A local date is enough here, since the value is written into the form at once and the
      // record stays const.
      part_date(value, date);
      value = date;
    }
    putfield(form, field_name(prefix, "key_column_value", part + 1).c_str(), value, 0);
  }
}

// Between 17 and 20 fields are bound: two more for an event with a super reference and one more
// for a special event code. Callers must go on from the returned count and not from a fixed
// number.
int UseAudHeaderFields(AuditEventView* view, int* count) {
  AuditEventRow& event = view->event;
  HeaderTexts& texts = header_texts;
  texts = HeaderTexts{};
  AudDateText(event.audit_date, texts.date);
  bind(count, "audit_reference", event.audit_reference, "N12.0");
  bind(count, "audit_event", &event.audit_event, "U1");
  bind(count, "audit_user", event.audit_user, "S8");
  bind(count, "audit_program", event.audit_program, "S32");
  bind(count, "audit_date", texts.date, "D8");
  // The time is bound as it stands in the view; unlike the date it is not worked out here, so the
  // view must already carry it.
  bind(count, "audit_time", view->time_text, "S8");
  bind(count, "audit_key_table", &event.audit_key_table, "U1");
  bind(count, "audit_saved", &event.audit_saved, "U1");
  bind(count, "saved_few_char", &event.saved_few_char, "Y1");
  bind(count, "saved_many_char", &event.saved_many_char, "Y1");
  bind(count, "saved_common", &event.saved_common, "Y1");
  bind(count, "saved_other", &event.saved_other, "Y1");
  bind(count, "maybe_notes", &event.maybe_notes, "Y1");
  // The start of a super event holds the reference of its end, and a sub event that of its super
  // event, hence the two labels for one field.
  if (!IsSingleEvent(&event)) {
    std::snprintf(texts.super_label, sizeof texts.super_label, "%s",
                  fmsg(IsSuperStart(&event) ? "end_audit_ref_:" : "super_audit_ref_:", 0));
    bind(count, "super_audit_ref_:", texts.super_label, "S78");
    bind(count, "super_audit_ref", event.super_audit_ref, "N12.0");
  }
  bind(count, "option_name", event.option_name, "S20");
  std::snprintf(texts.option_description, sizeof texts.option_description, "%s",
                program_description(event.option_name));
  bind(count, "option_description", texts.option_description, "S32");
  bind(count, "event_name", event.event_code, "S10");
  // strspn skips the leading blanks; if it reaches the NUL, the code is blank and no description
  // is looked up.
  if (event.event_code[strspn(event.event_code, " ")] != '\0') {
    std::snprintf(texts.event_name_desc, sizeof texts.event_name_desc, "%s",
                  fmsg(("auddesc_" + std::string(event.event_code)).c_str(), view->key.table_name, 0));
    bind(count, "event_name_desc", texts.event_name_desc, "S50");
  }
  // EventText returns a shared buffer that its next call overwrites, so the text is copied, cut to
  // 78 characters.
  std::snprintf(texts.name_or_event, sizeof texts.name_or_event, "%s", EventText(&event));
  bind(count, "name_or_event", texts.name_or_event, "S78");
  return *count;
}
