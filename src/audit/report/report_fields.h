// The fields of the audit report's sections, bound for printing (AccessScreen,
// counted in a running field number; printbound prints them).
#pragma once

struct AuditKeyRecord;
struct AuditReportParams;
struct DbKey;

// Binds the table, the decimals, the ranges (dates as dd/mm/yy), the eight
// event selections, "show_unchanged_col", "current", "report_header" and
// "run_in_background". The texts bound beside the parameters are kept
// until the next call. The new count.
int UseAudSelectionFields(AuditReportParams* params, int* count);
// Binds the lower record's key values and the upper record's under the
// prefix "to" (day-number parts as dates). The new count.
int UseKeyRangeFields(AuditKeyRecord* lower, AuditKeyRecord* upper, int* count, const DbKey* key, int,
                      int flag);
// Binds the key's column lines (with range separators when ranges is -1);
// they are kept until the next call. The new count.
int UseKeyColumnLines(int* count, const DbKey* key, int ranges);
// Binds the key's column lines (with range separators when ranges is -1)
// and the record's key values: what a "key" or "key_range" section shows.
// The column lines are kept until the next call. The new count.
int UseKeySectionFields(AuditKeyRecord* record, int* count, const DbKey* key, int ranges);
