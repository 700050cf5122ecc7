// The invoice of letter charges: the charges collected in the charges work
// table while letters are made, invoiced to the customer on a sales-ledger
// invoice of their own (numbered from "OPLASTINV", else "OPLASTORD"),
// printed, posted, and its item settled by the charges the letters already
// include; or appended to an existing sales-ledger invoice.
#pragma once

#include <string>

struct slcust_rec;

struct charge_invoice_call {
  int work_handle = -1;              // the charges work table
  const slcust_rec* customer = nullptr;
  std::string invoice_date;          // "dd/mm/yy"
  std::string payment_category;
  double charges_total = 0;
  std::string letters_invoice_no;    // the invoice the letters belong to
  std::string payment_type_filter;   // only that payment type's charges; blank all
  std::string item_text;             // stored in the new invoice's item
};

// Raises, prints and posts the charge invoice; the invoice number goes to
// invoice_no. Its pages, its item, the settled item and the number series
// stand or fall together. -1 raised; 0 nothing raised (after
// "couldnt_open_slinv" or "no_invoice_created", or when the posting
// refused it: its reason is on the system log).
int raise_charge_invoice(const charge_invoice_call& call, std::string* invoice_no);
// Prints the batch of the invoice whose first page has the key (batch,
// customer, invoice: 24 characters) on "print_form" of "sl"/"invoice_entry".
void print_charge_invoice_batch(const char* first_row_key);
// Appends every charge of the work table to the invoice of the key (its
// first 24 characters) and adds the total to each page's totals. -1 done,
// 0 not (after "couldnt_open_slinv", or when a page could not be written).
int add_charges_to_sl_invoice(int work_handle, double charges_total, const char* invoice_key);
