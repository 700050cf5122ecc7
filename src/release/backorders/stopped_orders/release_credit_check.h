// The release's own credit check of a stopped order's customer: open ledger
// items plus the order (and, when asked, the other open orders) against the
// credit limit, and the age of the open invoices against the credit days.
#pragma once

struct ophead_rec;

// What the check takes from the release's settings, read once a run.
struct release_credit_settings {
  bool statement_orders = false;     // "OPSTATORD": order balance of the statement customer
  bool outstanding_orders = false;   // "OPOUTORD": the other open orders count
  bool settlement_off = false;       // "OPSLCRED": settlement shares come off
  bool by_item_date = false;         // "SLCRCHECK" starts with "I"
  bool cash_items = false;           // feature DA0417
  bool dated_conversion = false;     // feature DA0659
  long cutoff_day = 0;               // today less "SLCREDDAYS"
  int local_decimals = 2;            // "LOCALDEC"
  char year[5] = "";                 // the ledger's year, currency type and base
  char currency_type[3] = "";
  char base_currency[4] = "";
  char period[3] = "";               // "SLPERIOD"
  bool interactive = true;           // pop-ups only when somebody answers them
};

// True when the order takes the customer over credit: an open invoice dated
// before the cut-off, or a balance (items plus the order value, with the
// other open orders when asked) above a credit limit above 0. A customer or
// ledger items that cannot be read (rather than not found) fail the open
// document, and the answer is over credit.
bool release_credit_check(const ophead_rec& header, double credit_limit, double order_value,
                          const release_credit_settings& settings);
