// The payment schedule of a batch of payment-schedule cheques (type "P",
// "PG_INSTAL" "YES"): its cheques, one line each, through the cheque work
// table that the schedule is written from.
#pragma once

#include <map>
#include <string>

#include "src/cheques/cash_book/cash_book_run.h"

#pragma pack(push, 1)
// A cheque of the print run in the cheque work table "cbq<n>.t".
struct cheque_work_rec {
  char document_key[48];  // the first document's key (32), blank-padded
  char cheque[20];        // the cheque number text
  char name[33];          // the payee
  double total;           // the cheque's amount
};
#pragma pack(pop)
static_assert(sizeof(cheque_work_rec) == 109);

// Writes the schedule of the batch's cheques (the documents' keys of 26
// characters to their cheque texts): code the bank account, description
// the batch date, source "CB", in one transaction. True when it stands.
bool cash_book_schedule_update(const cash_book_run& run, const std::map<std::string, std::string>& cheques);
