// The audit report: for a table and a range of its primary keys, the audit
// events of each key with their values and notes, each key's current row
// after them; or, in current-rows mode, the live rows of the range alone.
// Printed on the spool through "Aaudit_print_heading", "Aaudit_print_event"
// and "Aaudit_print_column".
#pragma once

#include <cstddef>
#include <cstdint>

struct AuditEventRow;
struct AuditKeyRecord;
struct DbTable;

#pragma pack(push, 1)
// The report's parameters, cleared by the caller. 282 bytes with 32-bit
// pointers; the two pointers take their native width.
struct AuditReportParams {
  std::int32_t kind;              // 'R'
  char table_name[21];
  const DbTable* description;
  void* row;                      // a row buffer of the table, the caller's
  std::int32_t open_table;        // handle open for reading, -1 for none
  std::int32_t file;              // file number, -1 when not audited
  char comment[79];
  char decimal_places[3];
  std::int32_t audit_date;        // day numbers, 0 open
  std::int32_t audit_date_end;
  char audit_user[9];
  char audit_user_end[9];
  char option_name[21];
  char option_name_end[21];
  char audit_reference[13];
  char audit_reference_end[13];
  char event_name[11];
  char event_name_end[11];
  char audit_add[2];              // the event kinds A, C, D, B and S to print
  char audit_change[2];
  char audit_delete[2];
  char audit_batch_delete[2];
  char special_events[2];
  char single_events[2];          // the classes of events to print
  char super_events[2];
  char sub_events[2];
  char show_unchanged_col[2];     // "Y": unchanged columns of a change too
  char current[2];                // "Y": each key's current row after its events
  char report_header[21];
  char run_in_background[2];
};
#pragma pack(pop)
constexpr std::size_t kPointerGrowth = sizeof(void*) - 4;
static_assert(sizeof(AuditReportParams) == 282 + 2 * kPointerGrowth);
static_assert(offsetof(AuditReportParams, description) == 25);
static_assert(offsetof(AuditReportParams, open_table) == 33 + 2 * kPointerGrowth);
static_assert(offsetof(AuditReportParams, comment) == 41 + 2 * kPointerGrowth);
static_assert(offsetof(AuditReportParams, audit_date) == 123 + 2 * kPointerGrowth);
static_assert(offsetof(AuditReportParams, audit_add) == 239 + 2 * kPointerGrowth);
static_assert(offsetof(AuditReportParams, report_header) == 259 + 2 * kPointerGrowth);

// Prints the report of the key range from lower to upper (the lower key
// alone without an upper record). With all_events set, events that concern
// no row are printed too.
void SpoolAuditReport(AuditReportParams* params, const AuditKeyRecord* lower, const AuditKeyRecord* upper,
                      int all_events, int spool_class);
// Prints the live rows of the table between two primary-key texts (empty
// texts leave the range open), from the open table or, with -1, from the
// table opened for reading here ("cannot_open_file" when it cannot be).
void AuditReportRun(const DbTable* table, int open_table, const char* lower_key, const char* upper_key,
                    int spool_class, const char* comment, const char* decimals);
// Prints one live row under a heading of the table and the comment.
void SpoolCurrentRow(const DbTable* table, const void* row, int spool_class, const char* comment,
                     const char* decimals);

// Writes the text ("Y" or "N") into all eight event selections.
void SetAuditReportFlags(AuditReportParams* params, const char* text);
// True when the event lies in every range and its kind and class are selected.
int AuditEventSelected(const AuditReportParams* params, const AuditEventRow* event);
// True in current-rows mode: "current" is "Y" and no event selection is.
int CurrentRowsOnly(const AuditReportParams* params);
