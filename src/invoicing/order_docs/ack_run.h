// The state of the acknowledgement run: the shared document frame and what
// only this run has (its switches, selection, EDI side, counters, totals).
#pragma once

#include <cstdio>
#include <string>

#include "src/cyclor/oi/order_context.h"
#include "src/invoicing/order_docs/ack_edi.h"
#include "src/invoicing/order_docs/doc_frame.h"

struct ack_selection : doc_header_ranges {
  char skip_locked[2] = "N";
};

struct ack_run : doc_frame {
  bool print_totals = true;           // "OPACKTOTAL" not "NO"
  bool currency_prices = false;       // "OPCURECDEC" "YES"
  bool ship_dates = false;            // "OPSHIPDATE" "YES"
  bool po_back = false;               // "OPPOBACK" "YES": lines show their purchase order's ship date
  bool po_ship_dates = false;         // "POSHIPDATE" "YES"
  bool original_orders = false;       // "DA0282"
  bool alt_currency = false;          // "DA0659"
  // The sales ledger's year, period, currency type and base currency, and
  // under DA0659 the current order's currency set into it.
  currency_ctx currency{};
  ack_selection selection;
  ack_edi_files edi;

  int h_ophead = -1;
  std::string walk_condition;         // set on a server table's walk: the selection's condition
  FILE* main_spool = nullptr;
  int main_spool_number = 0;
  FILE* edi_spool = nullptr;          // opened for the run's first EDI order
  int edi_spool_number = 0;

  int read = 0;
  double run_total = 0;
  bool edi_order = false;             // the current order goes to the EDI partner
  bool foreign_currency = false;      // the current order's customer has a currency
  std::string invoice_ref;            // printed as "invoice_ref"
  bool orig_links = false;            // the order's lines come through original-order links
  std::string orig_line_no;           // the current line's number in its original order

  // The current order's totals.
  double order_value = 0;
  double total_qty = 0;
};

// The acknowledgement's local subroutines: one order (L700) and its page
// header (L800), run through the frame's call stack.
void ack_print_order(ack_run& run);
void ack_page_header(ack_run& run);
