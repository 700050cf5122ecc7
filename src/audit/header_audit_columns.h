// The audited columns of the order-header audit: the rows of opaudd.m with
// their dictionary columns, loaded once per run.
#pragma once

#include "src/audit/header_audit_tables.h"
#include "src/datafile/list/linked_list.h"

struct DbColumn;

// An entry of the list: the definition row and its column of the table.
struct AuditColumnEntry {
  opaudd_rec definition;
  const DbColumn* column;
};

// The list, unique on the first 40 characters (table and column name), so a
// table's entries come in column-name order. Built on the first call of the
// run; null when "sop_order_header" or "sop_header_ec" cannot be described
// ("aud_db_desc_failed" shown once), and so for the rest of the run. A row
// naming a column the table lacks, or one of a type other than 1, 3, 5, 7
// or 53, is shown ("column_missing", "invalid_column_type") and left out.
LinkedList* AuditColumnList();
// Whether the column is recorded for the event: "C" its create flag, "A" its
// amend flag, "D" its delete flag is "Y"; any other event records nothing.
int AuditColumnWanted(const AuditColumnEntry* entry, char event);
