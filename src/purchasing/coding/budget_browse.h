// The budget availability of nominal codes for purchasing: each code's
// budget for the year, its commitments, its movements and what is left,
// and the look-up window that shows them.
#pragma once

#include "src/pricing/nominal/nominal_coding.h"

// Where the figures come from: the budget code, the budget table, the
// commitment table and its kind, and which year's movements count.
struct po_budget_sources {
  char budget_code[5] = "";
  int budget_handle = -1;
  int commitment_handle = -1;
  bool own_commitment_handle = false;  // opened here, not the table directory's
  char commitment_kind = 'C';  // 'C' nlcohis.m, 'G' nlcohisg.m, 'R' nlpocom.m
  bool next_year = false;      // DA0585 with the nominal year behind the purchase-ledger year
  bool outstanding_only = true;  // without DA0585: "J" rows of the history do not count
};

// Opens the sources for the validation context's nominal directory; false
// (after "invdefcomm") when "PONLDEFCOM" names no commitment table.
bool po_budget_sources_open(const nl_coding& context, po_budget_sources* sources);
void po_budget_sources_close(po_budget_sources* sources);

// The code's budget: its 18 period budgets and the further amount; 0
// without a budget row. A row that cannot be read sets *unreadable.
double po_code_budget(const po_budget_sources& sources, const char* code, bool* unreadable = nullptr);
// The code's commitments; a row that cannot be read sets *unreadable (the
// sum then is of the rows before it).
double po_code_commitments(const po_budget_sources& sources, const char* code, bool* unreadable = nullptr);
// The 18 period movements of the 1192-byte master row of the year that counts.
double po_code_movements(const po_budget_sources& sources, const void* master);

// The look-up of complete codes taking direct postings with their budget,
// commitments, movements and available budget, from code (17 bytes, in and
// out). The got key (9 with the chosen code in code); 1 when "PONLDEFCOM"
// names no commitment table.
int po_budget_browse(nl_coding* context, char* code);
