// The VAT share of a settlement discount: worked out per VAT code from the
// paid document's VAT register rows, added to a list of nominal posting
// lines and recorded as a VAT register row "VCB" (or "VCC").
#pragma once

#include "src/datafile/list/linked_list.h"
#include "src/tax/registers/vat_register_txn.h"

// One entry of the work list: key "%-10.10s%-3.3s" of document and VAT code,
// the gross and net amounts of the document at that code, its rate and its
// non-recoverable amount.
struct vat_discount_work {
  char key[14];
  double gross;
  double net;
  double rate;
  double nonrec;
};

// Creates the empty work list of vat_discount_adjust.
void vat_discount_work_create(LinkedList* list);

// Records the VAT adjustment of a discount on the document of the account in
// the ledger ("SL" or "PL"): a posting line per VAT code in the posting list
// and a register row per code with an adjustment in base currency.
void vat_discount_adjust(const char* default_nominal, LinkedList* posting_list, LinkedList* work_list,
                         double exchange_rate, double discount, const char* document, int base_decimals,
                         int currency_decimals, const char* account, const char* ledger, const char* period,
                         const char* year, const char* post_text, const char* ref_text,
                         const char* payment_currency, const char* document_date, const char* batch,
                         const char* register_text1, const char* register_text2, double payment_amount,
                         const char* selection);
// -1 when the document has register rows in the ledger: their currency and
// gross total, given the sign of sign_amount and rounded to the currency's
// decimals (the given decimals for the base currency); else 0.
int vat_document_total(const char* account, const char* document, const char* ledger, char* currency,
                       double* total, double sign_amount, int decimals);
// -1 when the row is the document's own invoice or credit note in the
// ledger ("INV", "CRN" or "IN1"), else 0.
int vat_register_row_matches(const cevatreg_rec* row, const char* account, const char* document,
                             const char* ledger);
int vat_register_row_matches(const cevatrg_rec* row, const char* account, const char* document, const char* ledger);
// Scales the row's transaction net and VAT by new_total / old_total.
void vat_register_row_scale(cevatreg_rec* row, double new_total, double old_total, int decimals);
void vat_register_row_scale(cevatrg_rec* row, double new_total, double old_total, int decimals);
// Starts a register transaction of an adjustment: year (last two characters
// of the year text), period, ledger, account, currency, the ledger's next
// protocol number for invoices, the document date and the batch (its first
// six characters; with "SLMULTCOMP" "YES" its third character is the
// company).
void vat_register_txn_head(vat_register_txn* txn, const char* account, const char* year, const char* period,
                           const char* ledger, const char* post_text, const char* document_date,
                           const char* batch, const char* currency);
// Writes the adjustment row of the work-list key's document and VAT code:
// "VCB", or "VCC" with all amounts negated when the base net is negative.
// The result of VatRegisterWrite.
int vat_register_txn_write(vat_register_txn* txn, const char* work_key, double base_vat, double tran_vat,
                           double base_net, double tran_net, double nonrec);
