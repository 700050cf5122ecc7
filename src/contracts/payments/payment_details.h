// Access to the payment details of contract documents (rbconp.m) and of
// service documents (sbcservp.m): one row per payment term, keyed by the
// document key and the term number, each table on one handle for the run.
#pragma once

#include <string>

#include "src/contracts/payments/held_terms.h"
#include "src/contracts/payments/payment_rows.h"

// Handle commands: 1 opens the table in the mode given, 2 closes it, 3 only
// answers the handle, 4 adopts the value as the handle. The handle (-1 while
// the table is closed).
int ContractPaymentHandle(int command, int value);
// Mode "D" reads the term of the document exactly, "N" the next row, which
// counts only when it belongs to the document (at the end of the table the
// handle goes back to its start, the status staying -4). 1 with the header
// (its charge value and unstored bytes zero) and term, else 0.
int ContractPaymentRead(const char* mode, const char* document_key, const char* term_number, int lock,
                        payment_header* header, payment_term* term);
// Writes the term of the document new. 1, or 0 with the status code.
int ContractPaymentWrite(const char* document_key, const payment_header* header, const payment_term* term);
// Erases the term of the document (read exactly, with lock). 1, or 0.
int ContractPaymentDelete(const char* document_key, const char* term_number);
// Removes every term of the document in one transaction, on a handle of its
// own opening. 1, or 0 when a row could not be read or erased (nothing is
// removed then).
int ContractPaymentsDelete(const char* document_key);

struct slcust_rec;
struct slcust_xstruct;

// Whether contract documents keep payment details: the payment letters
// installed with DA0417 and DA0477.
bool ContractPaymentsKept();
// The payment-details window of the contract document for its paying
// customer, dated today: with enquiry display-only, else over the held
// instalments when given (see PaymentDetailsEntry). True when it ended
// with F9.
bool ContractPaymentEntry(const char* document_key, const slcust_rec& customer, const slcust_xstruct& extension,
                          bool enquiry, held_terms* held);
// Reads the customer who pays a contract document: 1 when on file and paying
// by a payment category (the extension's with DA0417, else the customer
// row's own), 0 when not, -1 when the customer table failed.
int ContractPayingCustomer(const char* code, slcust_rec* customer, slcust_xstruct* extension);
// The payment-details window for the document's instalments, dated today,
// when the payer (a customer code) pays by a payment category; a payer that
// cannot be read is told ("bill_to_not_read") and asked nothing. It works
// over instalments held in memory (it writes nothing),
// starting from the document's stored instalments, or from none with
// from_stored false (the stored ones are to go). The held instalments when
// the window ended with F9, to be stored with ContractPaymentsStore; else
// none.
held_terms_ptr ContractPayerPaymentChoice(const char* document_key, const char* payer, bool from_stored);
// At the save of a contract row that its bill-to pays, with the payment
// letters (payments): whether the details stored for the bill-to as read
// (bill_to_before, blank for a new row) go, the saved row naming another
// (*remove); and the window for the row's bill-to (blank: none) over the
// stored instalments, or over none when they go. The held instalments to
// store with the row, else none.
held_terms_ptr ContractBillToPaymentChoice(const char* document_key, bool payments, const std::string& bill_to_before,
                                           const std::string& bill_to, bool* remove);
// The document's stored payment details shown display-only for the payer,
// when the payer pays by a payment category (one that cannot be read is
// told): nothing is locked or written.
void ContractPayerPaymentShow(const char* document_key, const char* payer);
// The document's instalments replaced by the held ones, all or none (in the
// caller's transaction when one is open). False when a row could not be
// removed or written.
bool ContractPaymentsStore(const char* document_key, const held_terms& held);
// The edited row of a contract screen (new or over the stored one) with
// the payment details of its bill-to in one transaction: those chosen in
// place of the stored ones, or with none chosen and remove set, the stored
// ones of a previous bill-to removed; all or none. False after the message
// (told once the transaction has ended): not_written with its text when a
// row could not be written, not_removed with its text when the stored
// details could not be removed.
struct contract_row_messages {
  const char* not_written;
  std::string not_written_text;
  const char* not_removed;
  std::string not_removed_text;
};
bool ContractRowStoredWithPayments(int file, const void* row, bool is_new, const char* payments_key, bool remove,
                                   const held_terms* details, const contract_row_messages& messages);

int ServicePaymentHandle(int command, int value);
int ServicePaymentRead(const char* mode, const char* document_key, const char* term_number, int lock,
                       payment_header* header, payment_term* term);
int ServicePaymentWrite(const char* document_key, const payment_header* header, const payment_term* term);
int ServicePaymentDelete(const char* document_key, const char* term_number);
int ServicePaymentsDelete(const char* document_key);
