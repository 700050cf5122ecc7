// The sales-ledger journal row of sljrn.m (file 792): the first part of the
// cash-row layout (src/tables/cash_book/sales_cash_layout.h) with the journal's fields.
// One journal is the rows of one key "batch, account, journal item"; each
// row names up to 30 open items of the account with the amount to take off.
#pragma once

#include <cstddef>

#include "src/tables/cash_book/sales_cash_layout.h"

inline constexpr int sljrn_file_no = 792;
inline constexpr int journal_items_per_row = 30;

// The entries of sl_journal_common::amounts.
inline constexpr int journal_value_base = 0;      // the journal's value in base currency
inline constexpr int journal_value_currency = 1;  // the same in the journal's currency
inline constexpr int journal_unallocated = 2;     // what the journal's own item keeps outstanding
inline constexpr int journal_rate = 6;            // exchange rate; 0 leaves the currency off cross-references

#pragma pack(push, 1)
struct sl_journal_common {
  char key[30];                  // batch (6), account (8), journal item (10), row "/nnn" (4)
  char date[10];                 // journal date; the batch date once posted
  char blank_40[4];
  char name[34];                 // the customer's name
  char customer_text[10];        // the customer's text at byte 10
  char currency[4];              // blank: the base currency
  char narrative[12];            // the journal's reference
  char blank_104[2];
  double amounts[7];             // see the journal_* entries above
  char references[31][12];       // item numbers 1 to 30; the first entry stays empty
  double reference_amounts[31];  // amounts 1 to 30, in the item's sign, taken off each item
  char unused_782[2];
  char blank_784[2];
  char unused_786[58];
  char posted[2];                // "N" until the journal is posted, then "Y"
  char analysis[3][11];          // the customer's texts at 312, 324 and 336
  char user[11];
  char entry_date[9];
  char entry_time[9];
  char last;
};
#pragma pack(pop)
static_assert(sizeof(sl_journal_common) == sizeof(slcash_common));
static_assert(offsetof(sl_journal_common, currency) == 88);
static_assert(offsetof(sl_journal_common, narrative) == 92);
static_assert(offsetof(sl_journal_common, amounts) == 106);
static_assert(offsetof(sl_journal_common, references) + 12 == 174);
static_assert(offsetof(sl_journal_common, reference_amounts) + 8 == 542);
static_assert(offsetof(sl_journal_common, blank_784) == 784);
static_assert(offsetof(sl_journal_common, posted) == 844);
static_assert(offsetof(sl_journal_common, user) == 879);
static_assert(offsetof(sl_journal_common, entry_time) == 899);

inline sl_journal_common& journal_fields(slcash_rec& row) {
  return *reinterpret_cast<sl_journal_common*>(&row.common);
}
inline const sl_journal_common& journal_fields(const slcash_rec& row) {
  return *reinterpret_cast<const sl_journal_common*>(&row.common);
}
