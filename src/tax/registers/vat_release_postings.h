// The VAT that a release of deferred VAT moves: summed per VAT code with its
// VAT and deferred-VAT accounts, then turned into nominal posting lines.
#pragma once

#include "src/datafile/list/linked_list.h"

#pragma pack(push, 1)
// One VAT code's released VAT.
struct vat_posting_entry {
  char code[4];  // key
  char vat_account[17];
  char deferred_account[17];
  double base_amount;
  double tran_amount;
  char currency[4];
  char conversion[135];
};
// A nominal posting line: key "%c%-3.3s%-16.16s%-4.4s%-2.2s%-10.10s" of a
// letter ("P" the VAT account, "N" the deferred-VAT account), currency,
// account, year, period and batch.
struct vat_nominal_line {
  char key[37];
  char date[9];
  double base_amount;
  double tran_amount;
  double rate;
  char rate_operator[2];
};
#pragma pack(pop)
static_assert(sizeof(vat_posting_entry) == 193);

// Creates the empty list of released VAT by code, and the empty list of
// nominal lines by key.
void vat_posting_list_by_code_create(LinkedList* list);
void vat_nominal_list_create(LinkedList* list);
// Adds both amounts to the code's entry, or creates it with the accounts
// and currency given (the first call's stay) and, with DA0659, a copy of
// the run's current_conversion.
void vat_posting_add(LinkedList* list, const char* code, double base_amount, double tran_amount,
                     const char* deferred_account, const char* vat_account, const char* currency);
// Two nominal lines per entry (the VAT account with the amounts negated, the
// deferred-VAT account with them as they are; a line of a key that exists
// adds its amounts), each with the date, rate and operator (with DA0659 the
// rate and operator of the entry's conversion); then clears the VAT posting
// list.
void vat_posting_lines(LinkedList* nominal_list, LinkedList* vat_list, const char* year, const char* period,
                       const char* date, const char* rate_operator, double rate, const char* batch);
