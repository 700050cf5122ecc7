// The EDI despatch files a despatch or ship note run writes for another
// system to collect: a header file with a record per order and trading
// partner, and a detail file with a record per order line, one pair of
// keyed files per day in the "EOFILESDD" directory.
#pragma once

#include <string>

struct note_run;
struct ophead_rec;

// The EDI part of a run.
struct note_edi {
  bool on = false;                 // "EO_INSTAL" exactly "YES", and the files open
  std::string directory;           // "EOFILESDD"
  int customer_order_at = 0;       // "EOOPSUPPID" "CUSTORD" mode: where the despatch point starts (from 1)
  bool warehouse_mode = false;     // "EOOPSUPPID" "WAREHOUSE"
  bool same_warehouse = false;     // "OPSAMEWH" "SAME"
  std::string account_ref;         // "EOOPINVREF"
  int partners = -1;               // eostatic.m
  int suppliers = -1;              // eostat2.m
  int headers = -1;                // "dh" + ddmmyy + "."
  int details = -1;                // "dd" + ddmmyy + "."
  // Per order.
  std::string supplier_id;
  std::string supplier_ref;
  std::string despatch_point;
  bool supplier_header = false;
  bool account_header = false;
  double total_weight = 0;
  double total_ordered = 0;
};

// Reads the EDI settings and opens the partner tables and the day's files
// (made when missing); a table or file that cannot be had turns EDI off.
void open_edi_files(note_run& run);
void close_edi_files(note_run& run);

// Before an order prints: its despatch point and supplier, and whether a
// supplier header and an account header are due.
void edi_order_start(note_run& run);
// A detail record of the current line, when a header is due; a line other
// than a comment adds its weight and ordered quantity to the order's totals.
void edi_line(note_run& run);
// After the order: its supplier header and account header as due, with the
// same totals; the totals start again.
void edi_order_end(note_run& run);
// The detail records of every line of an order that prints nothing (a back
// order left out of the printing).
void edi_order_lines(note_run& run);

// -1 when the order's account ("EOOPINVREF": "INVOICE" the invoice
// customer, "GROUP" the group customer, else the statement customer) has an
// active row in eostatic.m of the directory, else 0.
int EDIAccountActive(const ophead_rec& header, const std::string& directory, const std::string& account_ref);
// -1 when the supplier has an active row in eostat2.m of the directory.
int EDISupplierActive(const std::string& supplier_id, const std::string& directory);
