// The job-costing tables a batch posting writes: the period and year
// transactions (jcpert.m, jcyert.m) and the cost summaries (jcsumm.m).
#pragma once

#include <cstddef>

inline constexpr int jcsumm_file = 709;

#pragma pack(push, 1)
// A job-costing transaction of the period or of the year.
struct jc_transaction_rec {
  char code[22];            // job code and expense code joined (20)
  char employee[12];
  char description[22];
  char unit[4];
  char date[10];
  char quantity[22];        // "%20.5f", or blanks when quantities are not recorded
  char blank[2];            // " "
  double amount;
  double share;             // the amount by the expense code's percentage, 2 decimals
};
// The costs of a job and expense code.
struct jcsumm_rec {
  char code[22];            // key 1: job code and expense code joined (20)
  char summary_code[2];     // the expense kind, or the transaction type's summary flag
  double totals[3];         // each raised by the amount
  double zero_48;
  double zero_56;
  double quantity;          // raised by the quantity when quantities are recorded
};
#pragma pack(pop)
static_assert(sizeof(jc_transaction_rec) == 110);
static_assert(offsetof(jc_transaction_rec, employee) == 22);
static_assert(offsetof(jc_transaction_rec, unit) == 56);
static_assert(offsetof(jc_transaction_rec, quantity) == 70);
static_assert(offsetof(jc_transaction_rec, amount) == 94);
static_assert(sizeof(jcsumm_rec) == 72);
static_assert(offsetof(jcsumm_rec, totals) == 24);
static_assert(offsetof(jcsumm_rec, quantity) == 64);
