// Changes of nominal and account balances collected during a posting run on
// the consolidation master and written to their rows at its end.
#pragma once

#include "src/datafile/list/linked_list.h"

inline constexpr int nl_periods = 18;

// One code's changes: type "N" a nominal master code, "A" an account.
struct nl_balance_entry {
  char type;                 // key: type and code, 19 characters
  char code[19];
  double opening_year_bal;
  double current_balance;
  double prev_year_adj;
  double open_year_bal_rep;
  double current_bal_rep;
  double nominal_future_rep[nl_periods];
  double nominal_future_move[nl_periods];
  double period_actual[nl_periods];
  double period_actual_rep[nl_periods];
  double open_per_bal;
  double open_per_bal_rep;
  double prev_adj_rep;
  double account_future_move[nl_periods];
  double account_future_rep[nl_periods];
};

// The tables a posting writes balances to.
struct nl_posting_tables {
  int master_handle;   // nlmast.m
  int account_handle;  // nlacc.m
};

// Makes the list a unique list of balance entries keyed by type and code.
int nl_balance_list_create(LinkedList* list);
// The entry of the type and code: 0 when the list holds it, else 1 with the
// entry zeroed and its key set. The caller adds its changes and writes or
// rewrites the entry.
int NlBalanceEntry(char type, const char* code, nl_balance_entry* entry, LinkedList* list);
// Adds every entry's changes to its row (the period fields only of the
// periods flagged), each row read with lock and rewritten. 1 when every row
// was written; 0 at the first that could not be read or rewritten, so that
// the posting can roll back.
int ApplyNlBalances(LinkedList* list, const bool period_flags[nl_periods], const nl_posting_tables* tables);
