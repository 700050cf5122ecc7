// Routines of higher subsystems that the sales ledger calls: the owner of each
// provides it when the program starts, so this folder names no folder above
// it. A call no owner provided ends the run, naming it
// (platform/core/run/registered_call.h).
#pragma once

#include <string>
#include <vector>

#include "platform/core/run/registered_call.h"
#include "src/cheques/refunds/refund_rows.h"

class refund_payment_orders;
struct cash_history_source;
struct cbtran_rec;
struct instalment_document;
struct invoice_letter_posting;
struct invoice_letters_call;
struct letter_generation_call;
struct ophead_rec;
struct ophead_xstruct;
struct paycat_rec;
struct paymeth_rec;
struct rbacchp_rec;
struct sbacchgp_rec;
struct slcust_rec;
struct slcust_xstruct;

struct SalesledgerUpperCalls {
  // The check digit of a payment order's number and the text of a cheque
  // number (src/cheques/cheque_words/cheque_words.h,
  // cheque_numbers/cheque_numbers.h). Provided by cheques.
  RegisteredCall<int(long number)> cheque_check_digit{"the check digit of a payment order"};
  RegisteredCall<const char*(double number, const char* payment_type)> cheque_number_text{
      "the text of a cheque number"};
  // A refund batch's documents printed, and its payment orders made, added to,
  // scheduled and freed (src/cheques/refunds/refund_documents.h). Provided by
  // cheques.
  RegisteredCall<bool(const refund_print_setup& setup, const std::vector<refund_document>& documents)>
      print_refund_documents{"the printing of a refund batch's documents"};
  RegisteredCall<refund_payment_orders*()> make_refund_payment_orders{"the payment orders of a refund batch"};
  RegisteredCall<bool(refund_payment_orders* orders, const slcash_rec& first, const std::string& number, double amount)>
      refund_payment_order_add{"a payment order of a refund"};
  RegisteredCall<void(const refund_payment_orders* orders, const char* cash_date)> refund_payment_orders_schedule{
      "the payment schedule of a refund batch's orders"};
  RegisteredCall<void(refund_payment_orders* orders)> free_refund_payment_orders{
      "the release of a refund batch's payment orders"};
  // The cheques' routines the ledger postings take: the cash-book history, the
  // letter instalments, letters closed and posted as items, the payment
  // categories and order terms of an invoice, its letters made and printed,
  // and the tables the letters are kept in (src/cheques/). Provided by
  // cheques.
  RegisteredCall<int(const cbtran_rec& transaction, const cash_history_source& source)> cash_history_write{
      "the history of a cash-book transaction"};
  RegisteredCall<int(const char* account_document, double amount, int decimals, const char* journal_type, double currency_amount, const char* currency)>
      allocate_journal_to_instalments{"the allocation of a journal to letter instalments"};
  RegisteredCall<int(const char* account_document, char ledger)> document_has_instalments{
      "whether a document has letter instalments"};
  RegisteredCall<int(const instalment_document& document)> document_instalments{"the letter instalments of a document"};
  RegisteredCall<int(const char* item_reference, const char* control_account, const char* letter_account)> letter_close{
      "the closing of a paid letter"};
  RegisteredCall<int(const char* item_reference)> letter_on_file{"whether a letter is on file"};
  RegisteredCall<int(int action, int mode)> letters_handle{"the letters table"};
  RegisteredCall<int(int action, int mode)> letter_audit_handle{"the letter audit table"};
  RegisteredCall<bool(const std::string& customer, const std::string& invoice_no, std::vector<invoice_letter_posting>* letters)>
      invoice_letter_postings{"the posted letters of an invoice"};
  RegisteredCall<int(const invoice_letters_call& call)> post_invoice_letters{
      "the letters of an invoice posted as items"};
  RegisteredCall<std::string(const char (&codes)[8][2])> entry_codes_text{"the text of a letter's entry codes"};
  RegisteredCall<void(char* out, const char (&codes)[8][2])> pack_codes{"the packing of a letter's entry codes"};
  RegisteredCall<bool(const ophead_rec& header, const char* document, const ophead_xstruct& header_ext)>
      default_order_terms{"the default letter terms of an order"};
  RegisteredCall<int(ophead_rec* header, const slcust_rec& customer, ophead_xstruct* header_ext, const slcust_xstruct& customer_ext, bool with_method)>
      load_order_terms{"the payment details of an order from its customer"};
  RegisteredCall<int(int action, int mode)> paycat_handle{"the payment category table"};
  RegisteredCall<int(const char* code, int lock, paymeth_rec* row)> read_paycat{"the read of a payment category"};
  RegisteredCall<int(const char* code, int lock, paycat_rec* row)> read_paycat_short{
      "the read of a payment category's short row"};
  RegisteredCall<int(int action, int mode)> contract_terms_file{"the contract charges' letter terms table"};
  RegisteredCall<int(int action, int mode)> sb_terms_file{"the service agreements' letter terms table"};
  RegisteredCall<bool(const char* key, int lock, rbacchp_rec* row)> next_contract_term{
      "the next letter term of a contract charge"};
  RegisteredCall<bool(const char* key, int lock, sbacchgp_rec* row)> next_sb_charge_term{
      "the next letter term of a service agreement charge"};
  RegisteredCall<int(const letter_generation_call& call)> create_payment_letters{"the payment letters of an invoice"};
  RegisteredCall<int(const char* document)> delete_letter_terms{"the letter terms of a document deleted"};
  RegisteredCall<int(const char* remit_name, char kind, int caller_spool)> bill_letter_spool_jobs{
      "the printing of queued letters"};
};

// The calls; owners provide their own entry.
SalesledgerUpperCalls& salesledger_upper_calls();
