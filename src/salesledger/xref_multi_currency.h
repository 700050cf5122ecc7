// The multi-currency cross-references of slxrefmc.m (file 993), written
// beside the plain or sequenced ones when items carry a second currency
// (DA0659 with DA0814): the amount taken off a settled item in two
// currencies.
#pragma once

#include <cstddef>

#include "src/salesledger/tables/slitem_table.h"

inline constexpr int slxrefmc_file_no = 993;

#pragma pack(push, 1)
struct slxrefmc_rec {
  char key[34];             // customer (8), owning item (10), sequence "%05d" or blank (5), settled item (10)
  char flag[2];             // "Y"
  char first_currency[4];
  double first_amount;
  char second_currency[4];
  double second_amount;
  char unused_60[1];
};
#pragma pack(pop)
static_assert(sizeof(slxrefmc_rec) == 61);
static_assert(offsetof(slxrefmc_rec, first_amount) == 40);
static_assert(offsetof(slxrefmc_rec, second_amount) == 52);

// What the batch line gives for one settled item.
struct xref_mc_line {
  const char* currency = "";              // the line's currency
  double amount = 0;                      // the line's amount for the item
  // Cash lines (without the journal currency flag): the extension's
  // transaction currency and its two amounts for the item.
  const char* transaction_currency = "";
  double transaction_amount = 0;
  double second_amount = 0;
};

// Writes the multi-currency row of one settled item (rewriting the row of
// its key when there is one). With the journal currency flag: "BASECURR"
// with the line's amount, then the settled item's second currency (its
// multi-currency flag "Y") with the amount at the item's second-currency
// rate, else the line's currency with the plain row's amount. Without it:
// the transaction currency with its amount, then the item's second (or
// own) currency with the second amount. False when storage failed.
bool xref_mc_write(bool sequenced, bool journal_currency, int sequence, const xref_mc_line& line,
                   const char* customer, const char* owning_item, const slitem_rec& settled,
                   const slitem_xstruct& settled_extension, double plain_amount);
