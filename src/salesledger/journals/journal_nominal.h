// The nominal side of a sales-ledger journal batch: each settled amount on
// the item's control account against the journal account of the journal's
// control record, gathered in the batch summary and posted at the end
// through the per-period posting files (one file and the two system-key
// accounts in the old period mode).
#pragma once

#include <string>

#include "src/datafile/list/linked_list.h"
#include "src/salesledger/journals/journal_rows.h"
#include "src/salesledger/posting_files/control_accounts.h"
#include "src/salesledger/posting_files/period_files.h"
#include "src/salesledger/tables/slitem_table.h"

struct journal_nominal {
  bool normal_mode = true;
  bool detail = true;             // "SLCONTPOST" not "BATCH"
  std::string batch, batch_date, group_number;
  std::string nominal_year, nominal_period, sl_period, sl_year;
  bool multi_company = false;
  int contra_method = 0;          // "SLCONTMETH"
  std::string control_account, journal_account;  // old period mode
  double batch_total = 0;                        // old period mode: the journals' values
  LinkedList summary{};
  LinkedList vat_lines{};         // DA0370: the released VAT's lines by key
  bool vat_postings = false;
  cecont_rec record{};            // the current journal's control record
  // The "CA" account of the control record last made current: the
  // journal's, or under contra method 1, 2 or 5 that of the last settled
  // item's code when only the item has one. Written back on the journal's
  // rows when they are posted (period mode).
  std::string current_control;
  nl_period_files files{};
  std::string single_name;        // old period mode: the one file
};

// Set-up: nlmast.m must open (1 "nlfile_not_available"); in the old mode
// the two accounts (multi-company: the batch's company) must be nominal
// codes (2 "control_account", 3 "journal_account"). 0 when ready.
int journal_nominal_start(journal_nominal* nominal, const std::string& batch);
// The journal's control record (normal mode): false, logged, when missing
// ("control_err") or its accounts are not in the batch's company.
bool journal_nominal_record(journal_nominal* nominal, const slcash_rec& first_row);
// One settled amount (period mode): on the item's control account and,
// negated, on the journal account. The item's account: its own; with contra method 1, 2
// or 5 ("SLCONTMETH") the control record of the item's control code (when
// the journal or the item has one; it stands for the journal's when only
// the item has a code) gives a cash, refund or journal item ("CSH", "REF",
// "JRN") its "CA", and with neither code such an item takes the current
// record's "CA"; an item still without one, or under DA0417 a "COP" item
// owed to the customer, takes the current record's "CA".
void journal_nominal_amount(journal_nominal* nominal, const slcash_rec& line, const slitem_rec& item, double amount);
// A posted journal of value and unallocated amount (both in base, rounded).
// Period mode: what its own item leaves outstanding, onto the journal
// record's control account off its journal account (nothing for zero).
// Old mode: the value joins the batch total of the two lines of the batch.
void journal_nominal_posted(journal_nominal* nominal, const slcash_rec& first_row, double value, double unallocated);
// A letter item paid off by the journal (period mode): its base value off
// the item's control account onto the letter account.
void journal_nominal_letter_transfer(journal_nominal* nominal, const slcash_rec& line,
                                     const std::string& control_account, const std::string& letter_account,
                                     double base_value);
// The VAT a posted journal released (by VAT code; the list is emptied):
// two lines for each code, on its VAT account negated and on its
// deferred-VAT account, at rate 1 with operator "/" on the first row's
// posting year, period and date and the journal's reference.
void journal_nominal_vat(journal_nominal* nominal, const slcash_rec& first_row, LinkedList* released);
// Writes the lines (the released VAT's after the summary's) to the posting
// files, each closed: false when a file could not be written whole, its
// files then removed (nothing of the batch is to be posted).
bool journal_nominal_write(journal_nominal* nominal);
// Posts the files written: false when the nominal ledger refused one.
bool journal_nominal_post(journal_nominal* nominal);
// Removes the files written, for a batch that did not stand.
void journal_nominal_discard(journal_nominal* nominal);
