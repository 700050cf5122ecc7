// The fields of an audit event bound for its screens and prints: which are
// bound, in which order, and which only when they have something to show.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/screen/field_input.h"
#include "src/audit/audit_event_fields.h"
#include "src/audit/audit_event_view.h"
#include "src/audit/audit_notes_fields.h"

namespace {

AuditEventView view_of(const char* reference, const char* super, const char* event_name) {
  AuditEventView view{};
  std::snprintf(view.event.audit_reference, sizeof view.event.audit_reference, "%s", reference);
  std::snprintf(view.event.super_audit_ref, sizeof view.event.super_audit_ref, "%s", super);
  std::snprintf(view.event.event_code, sizeof view.event.event_code, "%s", event_name);
  view.event.audit_event = event_name[0] ? 'S' : 'C';
  return view;
}

}  // namespace

TEST(AuditEventFields, HeaderFieldsWithTheirOptionalOnes) {
  const struct {
    const char* super;
    const char* event_name;
    int count;
  } cases[] = {{"", "", 17}, {"000000000009", "", 19}, {"", "OPCREDOVER", 18}};
  for (const auto& c : cases) {
    AuditEventView view = view_of("000000000005", c.super, c.event_name);
    int count = 0;
    EXPECT_EQ(UseAudHeaderFields(&view, &count), c.count) << c.super << c.event_name;
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(getfieldno("audit_reference", 0), 1);
    EXPECT_EQ(getfieldno("name_or_event", 0), c.count);
    EXPECT_EQ(getfieldno("super_audit_ref", 0) != 0, c.super[0] != '\0');
  }
}

TEST(AuditEventFields, KeyValuesAndNotesCountOn) {
  DbColumn order{"order_no", 1, 0, 10}, day{"day", 8, 10, 7};
  DbKey key;
  key.parts = {&order, &day};
  AuditKeyRecord record{};
  std::strcpy(record.key_part[1], "45000");
  int count = 3;
  EXPECT_EQ(UseKeyValueFields(&record, &count, "x", &key, 0, 1), 5);
  EXPECT_EQ(getfieldno("xkey_column_value1", 0), 4);
  EXPECT_EQ(getfieldno("xkey_column_value2", 0), 5);
  EXPECT_STRNE(record.display_date[1], "");  // the day number shown as a date

  AuditNotesRow notes{};
  std::strcpy(notes.column_name, "ALL");
  count = 0;
  EXPECT_EQ(UseAudNotes(&notes, &count, ""), 8);  // no column name for the whole event
  std::strcpy(notes.column_name, "status");
  count = 0;
  EXPECT_EQ(UseAudNotes(&notes, &count, "p_"), 10);
  EXPECT_EQ(getfieldno("p_notes_text2", 0), 10);
}
