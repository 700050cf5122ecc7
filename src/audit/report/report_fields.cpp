// Binding the fields of the audit report's heading, key range and selections.
#include "src/audit/report/report_fields.h"

#include "src/audit/audit_event_fields.h"
#include "src/audit/audit_event_texts.h"
#include "src/audit/report/audit_report.h"
#include "src/datafile/audit/audit_rows.h"
#include "src/datafile/dictionary/dict_checks.h"

namespace {

// The texts bound beside the parameters and records.
struct SelectionTexts {
  // Eight characters of a dd/mm/yy date and the terminator, to match the field type D8.
  char date[9];
  char date_end[9];
};
// Kept outside the function because the bound texts have to outlive the call that binds them; the
// next call overwrites both dates.
SelectionTexts selection_texts;
// Shared by UseKeyColumnLines and UseKeySectionFields, so a call of either replaces the lines the
// other left here.
char key_column_lines[KEY_COLUMN_LINES][KEY_COLUMN_LINE_SIZE];

}  // namespace

// The audit dates are day numbers and are turned into text before they are bound, while the other
// fields bind the texts in the caller's parameters directly. The count runs on from the value
// passed in, so these fields can follow others already bound.
int UseAudSelectionFields(AuditReportParams* p, int* count) {
  AudDateText(p->audit_date, selection_texts.date);
  AudDateText(p->audit_date_end, selection_texts.date_end);
  BindAuditField(count, "table_name", p->table_name, "S20");
  BindAuditField(count, "decimal_places", p->decimal_places, "N2.0");
  BindAuditField(count, "audit_date", selection_texts.date, "D8");
  BindAuditField(count, "audit_date_end", selection_texts.date_end, "D8");
  BindAuditField(count, "audit_user", p->audit_user, "S8");
  BindAuditField(count, "audit_user_end", p->audit_user_end, "S8");
  BindAuditField(count, "option_name", p->option_name, "S20");
  BindAuditField(count, "option_name_end", p->option_name_end, "S20");
  BindAuditField(count, "audit_reference", p->audit_reference, "N12.0");
  BindAuditField(count, "audit_reference_end", p->audit_reference_end, "N12.0");
  BindAuditField(count, "event_name", p->event_name, "S10");
  BindAuditField(count, "event_name_end", p->event_name_end, "S10");
  const struct {
    const char* field;
    char* value;
  } flags[] = {{"audit_add", p->audit_add},
               {"audit_change", p->audit_change},
               {"audit_delete", p->audit_delete},
               {"audit_batch_delete", p->audit_batch_delete},
               {"special_events", p->special_events},
               {"single_events", p->single_events},
               {"super_events", p->super_events},
               {"sub_events", p->sub_events},
               {"show_unchanged_col", p->show_unchanged_col},
               {"current", p->current}};
  for (const auto& flag : flags) BindAuditField(count, flag.field, flag.value, "Y1");
  BindAuditField(count, "report_header", p->report_header, "S20");
  return BindAuditField(count, "run_in_background", p->run_in_background, "Y1");
}

// Both records go through the same key and flag, the lower one first, so the upper record's fields
// are numbered straight after the lower's. The unnamed parameter has no effect.
int UseKeyRangeFields(AuditKeyRecord* lower, AuditKeyRecord* upper, int* count, const DbKey* key, int, int flag) {
  UseKeyValueFields(lower, count, "", key, 0, flag);
  return UseKeyValueFields(upper, count, "to", key, 0, flag);
}

int UseKeyColumnLines(int* count, const DbKey* key, int ranges) {
  int next = *count + 1;  // ShowKeyColumns takes the next free field number
  // With 3 fields bound, next starts at 4; if ShowKeyColumns takes two numbers it leaves 6, and
  // the count becomes 5, the last number used.
  ShowKeyColumns(key_column_lines, &next, key, ranges);
  return *count = next - 1;
}

int UseKeySectionFields(AuditKeyRecord* record, int* count, const DbKey* key, int ranges) {
  UseKeyColumnLines(count, key, ranges);
  return UseKeyValueFields(record, count, "", key, 0, -1);
}
