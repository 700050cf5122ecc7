// Routines of higher subsystems that the data file layer calls: the owner of
// each provides it when the program starts, so the layer names no folder above
// it. A call no owner provided ends the run, naming it
// (platform/core/run/registered_call.h).
#pragma once

#include "platform/core/run/registered_call.h"

struct AuditEventRow;
struct AuditKeyRecord;
struct AuditNotesRow;
struct DbColumn;
struct DbKey;
struct DbTable;

struct DatafileUpperCalls {
  // The operator's text of a contract period unit code ("003" is "Months");
  // provided by the contracts subsystem.
  RegisteredCall<const char*(const char* code)> period_unit_text{"the text of a contract period unit"};
  // The audit enquiry of a live row, which F8 of the operation trace shows;
  // provided by the audit subsystem.
  RegisteredCall<void(const DbTable* table, const void* row)> row_enquiry{"the audit enquiry of a row"};
  // Makes sure the row-image table of an audited table (name blank-padded to
  // 20) is defined and exists, showing its own message when it cannot; with
  // "AUALL" "YES" the control-row load asks it of every table. Provided by
  // the audit subsystem.
  RegisteredCall<void(const char* table_name20)> make_row_image_table{"the row-image table of an audited table"};
  // Non-zero when the stock audit tables have their converted, shorter
  // layout, which sizes the base row of their extension tables; provided
  // by the stock subsystem.
  RegisteredCall<int()> stock_audit_converted{"the layout of the stock audit tables"};
  // The operator's notes form of one audited column or row (the notes row's
  // reference, column name and notes type filled in; the column null for
  // "ALL"): 1 when accepted with a valid notes code, 0 when abandoned.
  // Provided by the audit subsystem (src/audit/screens/audit_notes.h).
  RegisteredCall<int(int file, int enclosing, AuditNotesRow* notes, const AuditEventRow* event,
                     const AuditKeyRecord* key_record, const void* row, const void* previous, const DbKey* key,
                     const DbColumn* column)>
      audit_notes_entry{"the notes form of an audited operation"};
  // Whether the rows of the enclosing event of the table shall have notes:
  // 1 only when the operator accepts with "Y". Provided by the audit
  // subsystem.
  RegisteredCall<int(const char* event_code, char operation, int file)> audit_sub_notes{
      "the notes question of an enclosing audit event"};
  // -1 when the narrative type has a row and a code of it is on file, else
  // 0, asking nothing; provided by nominal coding
  // (src/pricing/nominal/narratives.cpp).
  RegisteredCall<int(const char* type)> narrative_type_in_use{"the use of a narrative type"};
};

// The calls; owners provide their own entry.
DatafileUpperCalls& datafile_upper_calls();
