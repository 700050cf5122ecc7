// Rows and text sets of one invoice document that the order loop, the
// document start and the tail share: the project row beside a sales-ledger
// invoice row, the statement address block and the tail's value texts.
#pragma once

#include <cstddef>

#pragma pack(push, 1)
// The project companion of a sales-ledger invoice row (the project work
// table's row and prsi.m's): the sales-ledger row's key, then a project and
// a cost code for each of its ten analysis entries.
struct sl_proj_row_rec {
  char key[29];
  char project[10][21];
  char cost_code[10][21];
};
#pragma pack(pop)
static_assert(sizeof(sl_proj_row_rec) == 449);
static_assert(offsetof(sl_proj_row_rec, project) == 29);
static_assert(offsetof(sl_proj_row_rec, cost_code) == 239);

// The statement address printed on a document: account, name and four
// address lines, postcode.
struct statement_block {
  char account[11];
  char lines[5][34];
  char postcode[34];
};

// One further settlement tier of the tail: percentage and amount (its date
// text is the run's tier_date_texts).
struct tail_tier_texts {
  char percent[31];
  char amount[31];
};

// The value texts of a document's tail, filled by tail_value_texts (the
// settlement date text is the run's sett_date).
struct tail_value_set {
  char sett_percent[31];
  char sett_amount[31];
  char goods[31];
  char weight[31];
  tail_tier_texts tiers[3];
  char rate[10][31];
  char goods_col[10][31];
  char vat_col[10][31];
  char total_col[10][31];          // goods and VAT of an entry (DA0464)
  char vat[31];
  char gross[31];
};
