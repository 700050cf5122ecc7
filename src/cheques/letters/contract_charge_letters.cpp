// The charge letters of contracts and service agreements: their terms read
// from the service modules' tables and handed to the letter generation.
#include "src/cheques/letters/contract_charge_letters.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/cheques/held_table.h"
#include "src/cheques/letters/contract_letter_terms.h"
#include "src/cheques/letters/letter_generation.h"
#include "src/contracts/tables/contract_rows.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"

namespace {

// A charge term as a letter term.
split_term charge_split_term(const payment_detail_fields& fields, const char* term_no) {
  split_term term;
  std::snprintf(term.row.key, sizeof term.row.key, "%-10.10s%-3.3s", "", term_no);
  std::snprintf(term.row.terms, sizeof term.row.terms, "%.3s", fields.terms);
  term.row.percentage = fields.apport;
  term.ext.amount = fields.amount;
  std::snprintf(term.ext.balance_ind, sizeof term.ext.balance_ind, "%.1s", fields.balance_ind);
  std::snprintf(term.ext.payment_type, sizeof term.ext.payment_type, "%.4s", fields.payment_type);
  std::snprintf(term.ext.status, sizeof term.ext.status, "%.1s", fields.status_ind);
  return term;
}

// The walk over a charge's terms ended at their end (or another charge's
// row), not on a table that failed; a failure is told.
bool charge_terms_whole(const char* table) {
  const int status = *Geterrcode();
  if (status == dbstatus::ok || dbstatus::no_row(status)) return true;
  fpopmsg("rows_not_read", table, 0);
  return false;
}

// The terms of a contract charge; false when they could not all be read.
bool contract_charge_terms(const char* charge_key, std::vector<split_term>* terms) {
  held_table<contract_terms_file, 0> table;
  rbacchp_rec row{};
  while (next_contract_term(charge_key, lockflag::none, &row))
    terms->push_back(charge_split_term(row.detail, row.key + contract_terms_key_length));
  return charge_terms_whole("rbacchp.m");
}

bool sb_charge_terms(const char* charge_key, std::vector<split_term>* terms) {
  held_table<sb_terms_file, 0> table;
  sbacchgp_rec row{};
  while (next_sb_charge_term(charge_key, lockflag::none, &row))
    terms->push_back(charge_split_term(row.detail, row.key + sb_terms_key_length));
  return charge_terms_whole("sbacchgp.m");
}

int charge_letters(const charge_letters_call& call, const std::vector<split_term>& terms, remit_dir directory,
                   bool convert) {
  letter_generation_call generation;
  generation.amount = call.amount;
  generation.document = "";
  generation.invoice_no = call.invoice_no;
  generation.invoice_date = call.invoice_date;
  generation.remit_name = call.remit_name;
  generation.decimals = call.decimals;
  generation.paycat_code = call.paycat_code;
  generation.customer = call.customer;
  generation.customer_ext = call.customer_ext;
  generation.paymeth = call.paymeth;
  generation.currency = call.currency;
  generation.mode = call.mode;
  generation.bank_code = call.bank_code;
  generation.cm_paycat = call.cm_paycat;
  generation.vat_list = call.vat_list;
  generation.raised_date = Getsysdate();
  generation.terms = &terms;
  generation.remit_directory = directory;
  generation.letter_customer = call.customer_code;
  generation.class_13_without_days = true;
  generation.convert_letter_amount = convert;
  generation.kept_charges = call.charges;
  TransactionScope transaction;
  const int written = create_payment_letters(generation);
  if (!transaction.commit()) return 0;
  return written;
}

}  // namespace

int create_contract_charge_letters(const charge_letters_call& call) {
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-15.15s", call.charge_key);
  rbconth_rec contract{};
  if (!FileRead(rbconth_file, 1, "D", 1, key, lockflag::none, &contract, 0)) {
    if (dbstatus::no_row(*Geterrcode()))
      fpopmsg("contract_not_found", key, 0);
    else
      fpopmsg("rows_not_read", "rbconth.m", 0);
    return 0;
  }
  // Without all its terms the charge would go out as one letter of the
  // whole amount: no letters then.
  std::vector<split_term> terms;
  if (!contract_charge_terms(call.charge_key, &terms)) return 0;
  return charge_letters(call, terms, remit_dir::rb, false);
}

int create_sb_charge_letters(const charge_letters_call& call) {
  std::vector<split_term> terms;
  if (!sb_charge_terms(call.charge_key, &terms)) return 0;
  return charge_letters(call, terms, remit_dir::sb, true);
}
