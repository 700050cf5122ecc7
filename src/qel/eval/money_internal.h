// What the money lookups and the rate search share.
#pragma once

#include "src/qel/eval/money.h"

struct DbTable;

namespace qel {

constexpr int kMoneyChains = 32;

struct code_table;

// The run's currency caches and the tables behind them; they go with it,
// entries, texts and table descriptions.
struct money_cache {
  money_cache() = default;
  money_cache(const money_cache&) = delete;
  money_cache& operator=(const money_cache&) = delete;
  ~money_cache();

  currency_entry* currencies[kMoneyChains] = {};
  currency_type_entry* types[kMoneyChains] = {};
  default_type_entry* defaults[kMoneyChains] = {};
  const char* base = nullptr;
  DbTable* code_table = nullptr;
  DbTable* type_table = nullptr;
  DbTable* default_table = nullptr;
  DbTable* rate_table = nullptr;
  char year[8] = "";      // the last two digits of the local year
  long today_db = 0;      // today as yyyymmdd
  char* period = nullptr; // the system key NLPERIOD
  bool dates_known = false;
};

money_cache& money();
// Frees the interned codes, their texts with them.
void code_table_free(code_table* table);
// The chain of an interned code.
int money_chain(const char* interned);
// Today's year, database date and current period, worked out once.
void money_dates();
// Reads a rate to the base currency for a rate entry of the currency.
void load_rate(currency_entry* currency, rate_entry* entry);

}  // namespace qel
