// Payment letters of the service modules' charge invoices: the invoice of a
// contract's actual charge (its terms in rbacchp.m) or of a service
// agreement's charge (sbacchgp.m), split, numbered, queued and written in
// one transaction.
#pragma once

struct LinkedList;
struct charge_work_table;
struct paymeth_rec;
struct slcust_rec;
struct slcust_xstruct;

struct charge_letters_call {
  double amount = 0;
  const char* charge_key = "";    // 78 (contract) or 104 (agreement) characters of the charge
  const char* customer_code = "";  // the customer and invoice of the letters
  const char* invoice_no = "";
  const char* invoice_date = "";   // "dd/mm/yy"
  char* remit_name = nullptr;      // receives "pap%d.t" (at least 16 bytes)
  int decimals = 2;
  const char* paycat_code = "";    // the customer's payment method (sales-ledger tables)
  const slcust_rec* customer = nullptr;
  const slcust_xstruct* customer_ext = nullptr;
  const paymeth_rec* paymeth = nullptr;
  const char* currency = "";
  const char* mode = "";
  const char* bank_code = "";
  const char* cm_paycat = "";
  LinkedList* vat_list = nullptr;
  // Receives the charges work table of the letters' charges (the caller
  // invoices and drops it); without it the table is dropped.
  charge_work_table* charges = nullptr;
};

// The letters of a contract charge invoice (the contract header of the
// charge key must exist); the number written.
int create_contract_charge_letters(const charge_letters_call& call);
// The letters of a service agreement's charge invoice, the letter amounts
// converted to the invoice currency when letters are kept in currencies;
// the number written.
int create_sb_charge_letters(const charge_letters_call& call);
