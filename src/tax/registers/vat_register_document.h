// The VAT register rows of one document: amount lines summed per branch,
// VAT code, transaction type and currency, each sum written as one row with
// its protocol number.
#pragma once

#include <string>
#include <vector>

#include "src/tax/registers/vat_register_txn.h"

// Starts a document from the transaction (its company name becomes the
// current company) with an empty list of sums; branch mode as for
// VatRegisterBranch.
void VatRegisterStart(const vat_register_txn* txn, int branch_mode);
// Adds the transaction's amounts under its VAT code, type and currency and
// the branch of the nominal code, giving the line a protocol number when it
// is the document's first (first of its type unless "VATPROTSAM" is "YES").
void VatRegisterAdd(vat_register_txn* txn, const char* nominal, const char* vat_basis);
// Writes one row per sum in key order and forgets the document. -1 all
// written, 0 a row failed.
int VatRegisterFlush();
// The sums of the document so far, in key order: VAT code and the net and
// VAT amounts in base and transaction currency.
struct vat_document_sum_view {
  std::string vatcode;
  double netbase, vatbase, nettran, vattran;
};
std::vector<vat_document_sum_view> VatRegisterSums();
// The company or branch of the document's rows: without branch mode the
// current company; with it by the first letter of the source: "C" the
// company, "N" the nominal code up to its first "-", "P" or "S" the third
// character of the batch number, any other "badmodul".
std::string VatRegisterBranch(const char* nominal);
