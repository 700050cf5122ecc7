// Routines of higher subsystems that the data file layer calls: the owner of
// each registers it when the program starts, so the layer names no folder
// above it. An entry no subsystem registered stays empty, and the caller
// says what it does without it.
#pragma once

struct AuditEventRow;
struct AuditKeyRecord;
struct AuditNotesRow;
struct DbColumn;
struct DbKey;
struct DbTable;

struct DatafileUpperCalls {
  // The operator's text of a contract period unit code ("003" is "Months");
  // registered by the contracts subsystem.
  const char* (*period_unit_text)(const char* code) = nullptr;
  // The audit enquiry of a live row, which F8 of the operation trace shows;
  // registered by the audit subsystem.
  void (*row_enquiry)(const DbTable* table, const void* row) = nullptr;
  // Makes sure the row-image table of an audited table (name blank-padded to
  // 20) is defined and exists, showing its own message when it cannot; with
  // "AUALL" "YES" the control-row load asks it of every table. Registered by
  // the audit subsystem.
  void (*make_row_image_table)(const char* table_name20) = nullptr;
  // Non-zero when the stock audit tables have their converted, shorter
  // layout, which sizes the base row of their extension tables; registered
  // by the stock subsystem.
  int (*stock_audit_converted)() = nullptr;
  // The operator's notes form of one audited column or row (the notes row's
  // reference, column name and notes type filled in; the column null for
  // "ALL"): 1 when accepted with a valid notes code, 0 when abandoned.
  // Registered by the audit subsystem (src/audit/screens/audit_notes.h).
  int (*audit_notes_entry)(int file, int enclosing, AuditNotesRow* notes, const AuditEventRow* event,
                           const AuditKeyRecord* key_record, const void* row, const void* previous,
                           const DbKey* key, const DbColumn* column) = nullptr;
  // Whether the rows of the enclosing event of the table shall have notes:
  // 1 only when the operator accepts with "Y". Registered by the audit
  // subsystem.
  int (*audit_sub_notes)(const char* event_code, char operation, int file) = nullptr;
  // -1 when the narrative type has a row and a code of it is on file, else
  // 0, asking nothing; registered by nominal coding
  // (src/pricing/nominal/narratives.cpp).
  int (*narrative_type_in_use)(const char* type) = nullptr;
};

// The calls registered so far; owners set their own entry.
DatafileUpperCalls& datafile_upper_calls();
