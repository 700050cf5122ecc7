// The sales-ledger journals that match queued automatic credit notes with
// the invoices they credit: one journal row of sljrn.m per work row, in
// numbered batches "SJnnnn" of at most 999 rows.
#pragma once

#include <cstddef>
#include <string>

#include "src/tables/sales_cash_layout.h"

struct acn_work_row;

inline constexpr int acn_batch_rows = 999;

#pragma pack(push, 1)
// The journal fields of the first part of a sljrn.m row (the cash-row layout).
struct sl_journal_common {
  char key[30];                  // batch (6), account (8), item reference (10), part (4)
  char date[10];
  char blank_40[4];
  char name[34];                 // the customer's name
  char customer_text[10];        // the customer's text at byte 10
  char currency[4];              // the customer's text at byte 234
  char narrative[12];
  char blank_104[2];
  double amounts[7];
  char references[31][12];       // the first entry stays empty
  double reference_amounts[31];  // the first entry stays zero
  char unused_782[2];
  char blank_784[2];
  char unused_786[58];
  char posted[2];                // "N" until the journal is posted
  char analysis[3][11];          // the customer's texts at 312, 324 and 336
  char user[11];
  char entry_date[9];
  char entry_time[9];
  char last;
};
#pragma pack(pop)
static_assert(sizeof(sl_journal_common) == sizeof(slcash_common));
static_assert(offsetof(sl_journal_common, narrative) == 92);
static_assert(offsetof(sl_journal_common, references) + 12 == 174);
static_assert(offsetof(sl_journal_common, reference_amounts) + 8 == 542);
static_assert(offsetof(sl_journal_common, blank_784) == 784);
static_assert(offsetof(sl_journal_common, posted) == 844);
static_assert(offsetof(sl_journal_common, user) == 879);
static_assert(offsetof(sl_journal_common, entry_time) == 899);

// The journal row of a work row, the count-th row of the batch ("SJ" and
// four digits): the credited invoice's item and the credit note's invoice
// reference with the amount and its negation, the customer's texts, today
// and its period in the calendar "FINPERCAL". calendar is the open
// cecaldr.m; journal the open sljrn.m. The write's status (below 0 failed).
int acn_journal_row(const acn_work_row& work, const char* batch, int count, int journal, int calendar);

// Turns every work row of the file into journal rows, a new batch after
// each 999 rows, each batch written with its number in one transaction.
// Without a batch number ("no_acn_jrn_batch" in the log) the remaining work
// rows are left. The number of journal rows written.
int acn_journal_post(const std::string& work_file);
