// Routines of higher subsystems that the data file layer calls: the owner of
// each registers it when the program starts, so the layer names no folder
// above it. An entry no subsystem registered stays empty, and the caller
// says what it does without it.
#pragma once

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
};

// The calls registered so far; owners set their own entry.
DatafileUpperCalls& datafile_upper_calls();
