// The state of one run of the cash-book payment and receipt entry: its
// settings read once, the operator's restrictions, and the batch in hand
// with its bank account.
#pragma once

#include <string>

#include "src/cheques/cash_book/cash_book_batches.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/tables/cash_book/cash_book_rows.h"

struct cash_book_settings {
  std::string cheque_method;  // "CBCHEQREM": "C" cheques, "R" remittances, "B"
                              // both, else both apart
  std::string period,
      year;                   // the cash book's current period and year ("CBPERIOD", "CBYEAR")
  std::string last_period;    // "LASTPERIOD"
  std::string nl_period;      // "NLPERIOD"
  std::string currency_type;  // "CBCURRTYPE"
  std::string base_currency;  // "BASECURR"
  int local_decimals = 2;     // "LOCALDEC"
  bool nl_installed = false;  // "NL_INSTAL" "YES": line codes are nominal codes
  bool nl_post = false;       // "NL_INSTAL" and "CBNLPOST" "YES"
  bool next_period = false;   // "CBNEXTPOST" "YES": a period is entered
  bool schedules = false;     // "PG_INSTAL" "YES": payment-schedule cheques
  bool suppliers = false;     // "PL_INSTAL" "YES": payees from the purchase ledger
  bool customers = false;     // "SL_INSTAL" "YES": payers from the sales ledger
  bool print_batch = false;   // "CBPRINTBAT" "YES": the batch list before posting
  bool nl_extended = false;   // "CBNLEXT" "YES": transfer rows numbered in cbnlptx.m
  bool suspense = false;      // "CBSUSPENSE" "YES": the bank side on the suspense codes
  bool intphase4 = false;     // "INTPHASE" "4"
  bool history = false;       // "CBTRHIST" "YES": transactions kept with their distribution
  bool projects = false;      // "PR_INSTAL" and "NL_INSTAL" "YES": lines charged to projects
  bool receipt_items = false; // "CBRECPOST" "YES": receipts may be posted item by item
  bool remap_projects = false; // "CBPRREMAP" "YES": project codes mapped again before posting
  bool vote = false;          // "VL_INSTAL" "YES": documents analysed in the vote ledger
  bool vote_enhanced = false; // "VLDETAIL" "ENHANCED": the vote ledger takes the lines themselves
  bool cheque_under_batch = false;  // DA0789 and "CBCHQBTCH" "BATCH" (the default): a cheque's
                                    // lines post under the batch, the cheque number in their narrative
  std::string personal_range;  // "CBPERS" and the user group: the periods the user may post to
  std::string tax_calendar;    // "TAXPERCAL", with "CBTAXCHECK" "YES" (else empty)
  std::string vat_rounding = "NONE";  // "CEVATROUND" (DA0370): "BASE", "TRANSACTION" or "NONE"
};

// The four flags of the user group's restriction row: false forbids.
struct cash_book_restrictions {
  bool entry = true, maintenance = true, deletion = true, posting = true;
};

struct cash_book_run {
  char mode = 'P';  // 'P' payments, 'R' receipts
  cash_book_settings settings;
  cash_book_restrictions restrictions;
  char batch[9] = "";
  bool locked = false;   // this run holds the batch's marker
  bool changed = false;  // a document was saved or deleted
  char payment_type = 'C';
  char batch_date[9] = "";
  char default_effective[9] = "";  // a new batch's default effective date; "" none
  char period[3] = "";
  char last_analysis[3][11] = {};  // the analysis codes of the last document entered; a new one starts from them
  cbbank_rec bank{};
  int decimals = 2;      // of the bank's currency
  std::string currency;  // the bank's; empty for the local currency
  double rate = 1;       // bank currency to local: times ('*') or divided by ('/')
  bool item_posting = false;  // receipts posted item by item: each its own bank side
  char vote_bank[3] = "";     // the bank's code ("CBBANKnn" naming its account), for the vote ledger
  char rate_operator = '/';
  currency_conversion conversion{};  // under DA0659 the bank currency's to the local one, for the batch
  batch_summary summary;
};

// Reads the settings of the run once.
void cash_book_settings_read(cash_book_settings* settings);
// The user group's restrictions for the mode's option ("cb_payment",
// "cb_receipts") from restrict.m in the master data directory: -1 read (or
// none apply); 0 when a user group is set and the table cannot be opened
// ("no_restrict_file"). With "INTPHASE" "4" a missing table allows all.
int cash_book_restrictions_read(char mode, cash_book_restrictions* restrictions);

// An amount of the bank's currency in the local currency, rounded to
// "LOCALDEC": under DA0659 through the conversion given (a document's; the
// batch's when none is), else at the batch's rate.
double cash_book_local_amount(const cash_book_run& run, double amount, const currency_conversion* conversion = nullptr);

// Shows the batch on the entry form "main": number, bank account, total and
// count of documents.
void cash_book_show_batch(const cash_book_run& run);

// The vote ledger's type of the mode's documents: "CP" payments, "CR"
// receipts.
const char* cash_book_vote_type(const cash_book_run& run);
// Whether each document has its own vote entry (the vote ledger installed
// and its detail not "ENHANCED").
bool cash_book_vote_entries(const cash_book_run& run);

// The bank side's nominal code: the bank account's (at 246 of the row), or
// under "CBSUSPENSE" "YES" its payment (662) or receipt (680) suspense code.
std::string cash_book_bank_nominal(const cash_book_run& run);
