// The state of one sales-ledger cash posting run, shared by its steps.
#pragma once

#include "src/salesledger/posting_log.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/output/print.h"
#include "platform/core/output/sysopen.h"

#include "src/cheques/refunds/refund_rows.h"
#include "src/datafile/list/linked_list.h"
#include "src/salesledger/cash_posting/refund_numbers.h"
#include "src/salesledger/journals/journal_items.h"
#include "src/salesledger/posting_files/control_accounts.h"
#include "src/salesledger/posting_files/period_files.h"

// The payment orders of a refund batch, which the cheques keep
// (src/cheques/refunds/refund_documents.h); freed through them.
class refund_payment_orders;
struct refund_payment_orders_release {
  void operator()(refund_payment_orders* orders) const;
};
using refund_payment_orders_ptr = std::unique_ptr<refund_payment_orders, refund_payment_orders_release>;

// The entries of a cash line's amounts (sl_journal_common::amounts).
inline constexpr int cash_line_amount = 0;       // the cash, in its currency
inline constexpr int cash_line_unallocated = 2;  // what the cash item keeps outstanding
inline constexpr int cash_line_discount = 4;
inline constexpr int cash_line_exchange = 5;     // the item's exchange difference, base currency
inline constexpr int cash_line_rate = 6;         // a rate that rounds to 0 counts as 1

// The sign of a run's postings: +1 for receipts, -1 for refunds; the
// items it writes take the opposite sign.
inline double cash_run_sign(const struct cash_posting& run);

struct cash_post_totals {
  int records = 0;   // cash items read
  int errors = 0;
  int posted = 0;
  double cash = 0;           // base currency
  double cash_currency = 0;  // transaction currency
  double discount = 0;
  double exchange_difference = 0;
};

inline constexpr int cash_item_key_length = 24;  // batch, customer and cash item
inline constexpr int cash_vote_item_size = 26;   // a posted item's key for the vote ledger

struct cash_posting {
  std::string batch;             // six characters
  bool unattended = false;       // a cash table handle was given
  bool refunds = false;          // type "R": slrefd.m, items "REF", amounts the other way
  int slrefd = 0;                // the refund flag of the cash-row routines
  int cash = -1;                 // slcash.m
  int invoice_extension = -1;    // slinvx.m
  int local_decimals = 2;        // "LOCALDEC"
  bool normal_mode = true;       // period mode (intphase_check); else "INTPHASE" 4
  // The old mode's accounts ("SLNLCONTRL", "SLNLDISCNT", "SLNLEXCHD"; a
  // multi-company batch's company letter first).
  std::string old_control, old_discount, old_exchange;
  std::string sl_period, sl_year, nominal_period, nominal_year;  // two digits; year as stored
  bool nominal = false;          // "NL_INSTAL" and "SLNLPOST"
  std::string post_mode;         // "SLCONTPOST": "TRANSACTION", "ITEM" or other (per batch)
  bool multi_company = false;    // "SLMULTCOMP"
  bool cash_book_posting = false;  // "CB_INSTAL" and "SLCBPOST"
  std::string cash_book_period;    // "CBPERIOD", two digits, with the cash book posted
  bool cash_book_by_batch = false; // one line of the batch totals
  bool closing_dates = false;    // DA0167: closed items carry the cash date
  // DA0659: base amounts through conversion records, each nominal line
  // followed by its " EMU" line.
  bool converts = false;
  // VAT registers (DA0370): the deferred VAT that the paid items release
  // (vat_release.vat_registers says whether), and with nominal posting the
  // nominal lines it moves.
  journal_posting_settings vat_release;
  LinkedList vat_lines{};
  bool cash_management = false;  // "CM_INSTAL": letter items ("COP") paid off close their letters
  bool letter_instalments = false;  // and DA0417: receipts move the items' instalments
  std::string bank_account;      // "SLNLBANK" and the bank code
  std::string group_number;      // the nominal posting group, taken on first need
  std::string cash_date;         // of the batch's first line
  LinkedList summary{};          // the posting lines of the batch
  nl_period_files nominal_files{};  // the posting files written, normal mode
  std::string nominal_single;    // the one posting file written, old mode
  struct cash_book_file* cash_book = nullptr;  // with "SLCBPOST"
  bool vote = false;             // "VL_INSTAL": the posted items go to the vote ledger
  int vote_items = -1;           // their keys, for the vote ledger's run ("%s%sV" of the work directory)
  std::string vote_items_path;
  std::string bank_code;         // of the batch's first line
  std::string last_period;       // of the last line read
  // Refunds: the advices and documents chosen before the batch posts, the
  // document numbers, what the posted refunds print once the batch stands,
  // and their payment orders ("PG_INSTAL").
  refund_print_setup refund_prints;
  refund_numbering refund_numbers;
  std::string first_document;
  std::vector<refund_document> refund_documents;
  refund_payment_orders_ptr payment_orders;

  cash_posting() = default;
  ~cash_posting() { list_free(&vat_lines); }
  cash_post_totals totals;
};

inline double cash_run_sign(const cash_posting& run) { return run.refunds ? -1 : 1; }

// One cash item's control accounts: the customer's control record.
struct cash_item_accounts {
  cecont_rec record{};
  cecont_xstruct extension{};
};

