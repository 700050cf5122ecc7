// The project ledger's transactions (prtr.m); its summaries per period are
// in src/purchasing/commitments/projects/project_summary_tables.h.
#pragma once

#include <cstddef>

inline constexpr int prtr_file = 354;

#pragma pack(push, 1)
// A project transaction, written new and never changed by a posting.
struct prtr_rec {
  char key1[67];              // project 20, expense group 10, expense code 20, period 6, number 10
  char key2[21];              // document reference 10, transaction number 10
  char key3[11];              // reference 1
  char key4[11];              // reference 3
  char expense_code[21];
  char nominal_code[17];
  char reference2[11];
  char description[41];
  char reference[21];
  char source_ledger[3];
  char analysis[3][11];
  char flag1[2];
  char flag2[2];
  char transaction_date[9];
  char posting_date[9];       // the day it was posted
  char further_code[11];
  char unit[11];
  double quantity;
  double rate;
  double value;
  char document_kind[4];      // DA0589
  char document_number[9];
  char document_text1[21];
  char document_text2[41];
  char text_key[31];
  char unused_431[277];
  char project_flag[2];       // DA0715: "Y" or "N"
  char kind[2];               // DA0715: "W" expense, "R" resource
  char bom_reference[10];     // DA0552
  char extra_code[11];        // DA0554
};
#pragma pack(pop)
static_assert(sizeof(prtr_rec) == 733);
static_assert(offsetof(prtr_rec, key2) == 67);
static_assert(offsetof(prtr_rec, expense_code) == 110);
static_assert(offsetof(prtr_rec, nominal_code) == 131);
static_assert(offsetof(prtr_rec, source_ledger) == 221);
static_assert(offsetof(prtr_rec, flag1) == 257);
static_assert(offsetof(prtr_rec, transaction_date) == 261);
static_assert(offsetof(prtr_rec, quantity) == 301);
static_assert(offsetof(prtr_rec, document_kind) == 325);
static_assert(offsetof(prtr_rec, text_key) == 400);
static_assert(offsetof(prtr_rec, project_flag) == 708);
static_assert(offsetof(prtr_rec, bom_reference) == 712);
static_assert(offsetof(prtr_rec, extra_code) == 722);
