// The nominal side of a cash item: what each allocation and the item as a
// whole move between the bank, the customer's control account, the
// discount accounts and the exchange-difference account, gathered per
// item and added to the batch's posting lines once the item is posted;
// and the posting files written from them at the end of the batch.
#pragma once

#include <string>
#include <vector>

#include "src/salesledger/cash_posting/cash_posting_state.h"
#include "src/salesledger/journals/journal_rows.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/salesledger/posting_files/batch_summary.h"
#include "src/salesledger/tables/slitem_table.h"

// A posting line with, under DA0659, the conversion its amounts were made
// at (its " EMU" line's rates).
struct cash_posting_line {
  sumcurr_values values;
  currency_conversion conversion{};
};

// The posting lines of one cash item, with what its allocations came to.
struct cash_item_lines {
  std::vector<cash_posting_line> lines;
  double rate = 1;                   // the cash item's rate (1 when it rounds to 0)
  // DA0659: the cash line's conversion from its currency to the base one,
  // made from the exchange rate of its period and date; its base amounts,
  // those of its items and its nominal lines, are converted through it.
  bool converts = false;
  currency_conversion conversion{};
  int decimals = 2;                  // of the cash item's currency
  bool foreign = false;
  double net_allocated = 0;          // allocations less their discounts, in currency
  double discount_allowed = 0;       // discount of code "A", in currency
  double discount_other = 0;
  double cash_residue = 0;           // rounding residues of the base values
  double discount_residue = 0;
};

// The rate of an invoice item: its original currency to base amounts, else
// its outstanding ones, else 1.
double cash_item_rate(const slitem_rec& item);

// The conversion from the currency (blank: the base one) to the base
// currency at the rate and operator, with no second rate, as of the date.
// A pair the currency tables do not describe still converts at the rate
// given. The run's current_conversion is left as it was.
currency_conversion cash_rate_conversion(const std::string& currency, double rate, const char* rate_operator,
                                         const std::string& date);

// The conversion of an invoice item that a cash line pays: at 1 in the
// base currency, otherwise at the item's own rate (cash_item_rate) as a
// rate of the currency pair's operator ("/" unless it is "*"), 9 decimals.
currency_conversion cash_invoice_conversion(const slitem_rec& item, const std::string& date);

// The amount of the cash item's currency in the base currency, unrounded:
// through its conversion under DA0659, otherwise divided by its rate.
double cash_unrounded_base(const cash_item_lines& item, double amount);

// The lines of allocation n of the cash line to the invoice item: its base
// value at the invoice's rate on the control account, the net cash on the
// bank, the discount on its account and the difference on the
// exchange-difference account.
void cash_allocation_lines(const cash_posting& run, const cash_item_accounts& accounts, const slcash_rec& line,
                           int n, const slitem_rec& invoice, cash_item_lines* item);

// The lines of the item as a whole: cash on account, discount not
// allocated, and the rounding residues of its allocations.
void cash_item_level_lines(const cash_posting& run, const cash_item_accounts& accounts, const slcash_rec& first_line,
                           cash_item_lines* item);

// The two control lines of a paid-off letter item whose letter closes: its
// base value (never the nothing it has left) back off the item's control
// account and onto the letter account, in the base currency at rate 1.
void cash_letter_close_lines(const cash_posting& run, const slcash_rec& line, const char* item_reference,
                             const std::string& control, const std::string& letter_account, double base_value,
                             std::vector<cash_posting_line>* lines);

// Adds the item's posting lines to the batch's summary, each entry under
// DA0659 keeping the conversion of the line that made it.
void cash_item_lines_add(cash_posting& run, const cash_item_lines& item);

// Writes the batch's posting lines to the per-period posting files (the old
// mode: one file), each closed: false when a line had no file or a file
// could not be written whole, the files then removed.
bool cash_nominal_write(cash_posting& run);
// Posts the files written: false when the nominal ledger refused one.
bool cash_nominal_post(cash_posting& run);
// Removes the files written, for a batch that did not stand.
void cash_nominal_discard(cash_posting& run);
