// The cash-book file of a cash posting ("SLCBPOST" "YES"): the bank
// movements of the batch, one line per posted cash item or one for the
// whole batch, handed to the cash-book batch posting once the batch
// stands.
#pragma once

#include <cstdio>
#include <string>

#include "src/salesledger/cash_posting/cash_posting_state.h"
#include "src/salesledger/journals/journal_rows.h"

// One line of the file.
struct slcb_line {
  std::string bank;          // the cash-book bank code
  std::string year_period;   // "yypp"
  std::string reference;     // the cheque number, else the cash item reference; the batch for a batch line
  std::string date;
  std::string customer;
  double base_amount = 0;
  double currency_amount = 0;
  std::string analysis[3];
  std::string group_number;
  std::string batch;         // item lines only
  std::string item;          // item lines only
  char paid_by_cheque = ' '; // "C" for refunds by cheque or payment order
  std::string extension_text;
};

// Writes the line in the file's fixed columns.
void write_slcb_line(std::FILE* file, const slcb_line& line);

struct cash_book_file {
  std::string name;              // "slc" and a unique number, ".t"
  std::FILE* stream = nullptr;
  std::string bank;              // "CBBANK" and the batch's bank code
  double base_total = 0, currency_total = 0;
  std::string extension_text;    // the first text of the cash item's extension record (its receipt type)
  // With "CBSUSPENSE" "YES" the bank's suspense account of the batch's
  // side (refunds: payments, else receipts); empty when it has none.
  std::string suspense_account;
};

// The set-up: the period date of "SLPERIOD" (the old mode: the system key
// "PERDATE" and the period), cbbank.m open, the cash-book
// bank of "CBBANK" and the batch's bank code on it, and the file made.
// Empty when ready, else the text of the message that refuses the batch.
std::string cash_book_start(const cash_posting& run, const slcash_rec& first_line, cash_book_file* file);
// The line of a posted cash item with a cash amount (the old mode: of a
// refund only), its amounts added to the batch totals.
void cash_book_item_line(const cash_posting& run, const slcash_rec& first_line, double base_amount,
                         cash_book_file* file);
// Whether the cash book takes one line of the batch totals instead of the
// item lines: unattended, when the batch's cash date lies in a period; at
// a terminal as the operator chooses ("B"; asked before the batch's
// transaction begins, so that none waits on the operator).
bool cash_book_by_batch(const std::string& cash_date, bool interactive);
// The batch's end: with batch lines the item lines give way to one line of
// the batch totals (when both totals are not 0); the file is closed. False
// when it could not be written.
bool cash_book_finish(const cash_posting& run, bool by_batch, cash_book_file* file);
// The file removed unposted (a batch that does not stand).
void cash_book_discard(cash_book_file* file);
