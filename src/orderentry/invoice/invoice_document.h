// What invoice entry holds of the document in hand: its header with the
// extension and legal-paper rows, its customer, its totals and currency, and
// the flags that carry from one stage of the document to the next.
#pragma once

#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/tax/legal_paper/legal_paper_rows.h"
#include "src/tax/legal_paper/legal_paper_tax.h"

struct invoice_document {
  unsigned mode = 0;                 // the run's mode word with this document's automatic bits
  ophead_rec header{};
  ophead_xstruct extension{};
  opheadl_rec header_lp{};
  slcust_rec customer{};             // the customer buffer
  slcust_xstruct customer_extension{};
  char number[11] = "";              // as entered and shown
  char key[11] = "";                 // the header key, "%-10.10s"
  char shown_customer[11] = "";      // the customer when the header was shown, to see a change
  // The customer and statistical customer of the stored document as it was
  // read (empty for a new one): whose order balance holds its value.
  char read_customer[11] = "";
  char read_customer_stat[11] = "";
  bool existing = false;             // found when its number was entered
  bool reprint = false;              // already invoiced when it was read
  bool update_demand = false;
  bool ask_demand = false;
  bool customer_changed = false;
  bool check_on = false;             // credit limits enforced
  bool over_limit = false;
  bool default_text_copied = false;  // the customer's standard text taken (DA0720)
  bool order_type_changed = false;   // a kept change of order type or channel (DA0476), for line entry
  double counted_value = 0;          // the value already in the customer's order balance
  lp_change_memory legal_paper_keys{};  // the legal-paper tax keys as the header details first began
  bool legal_paper_keys_taken = false;
  bool rate_entered = false;         // the exchange rate was offered on the details (kept in current_rate)
  order_totals totals{};
  currency_ctx currency{};
};

// The instance of a table that invoice entry writes (instances 1 and 3 are
// read-only); the header table is read and written on it under lock.
inline constexpr int invoice_update_instance = 2;
inline constexpr int invoice_header_instance = invoice_update_instance;
int invoice_header_handle();
// The customer and line tables on the update instance.
int invoice_customer_handle();
int invoice_line_handle();

// Selects the header's extension tables for the next read or write of the
// header in the mode: legal paper, register, payment category, order type,
// ship-to, lot date, document links and postcode as the features ask.
void select_invoice_header_extensions(unsigned mode);
// Reads the header by key (with the lock when asked) with its extension
// record in the mode; 0 when found, else the storage status (below 0).
int read_invoice_header(unsigned mode, const char* key, bool lock, ophead_rec* header, ophead_xstruct* extension);
