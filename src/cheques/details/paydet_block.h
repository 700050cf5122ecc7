// The payment details of one document as the payment-details window edits
// them, and their places in the order header and the customer row.
#pragma once

struct ophead_rec;
struct ophead_xstruct;
struct slcust_rec;
struct slcust_xstruct;

struct paydet_block {
  char method[5];       // payment method, or category with the cash-management tables
  char terms_class[9];
  char sales_type[3];
  double minimum_amount;  // minimum letter amount
  char payment_days[3][4];
  char charge[2];       // "I" or "E" with letter charges on
  char description[21]; // of the terms set
};

// Method four blanks, class eight, sales type two, description two, the
// amount 0, each payment day three blanks, the charge indicator one blank.
void clear_paydet(paydet_block* block);
// Method, class and sales type from the header; with full also the amount,
// payment days, charge indicator and description.
void header_to_paydet(paydet_block* block, const ophead_rec& header, const ophead_xstruct& extension, bool full);
// Back into the header: method, class and sales type with with_method, the
// charge indicator with with_charge, the rest always.
void paydet_to_header(ophead_rec* header, ophead_xstruct* extension, const paydet_block& block, bool with_method,
                      bool with_charge);
// The customer's payment details (method, class and sales type only with
// with_method); the description then comes from the set's term "001",
// blank when the set is missing.
void paydet_from_customer(paydet_block* block, const slcust_rec& customer, const slcust_xstruct& extension,
                          bool with_method);
// The customer's payment method (category with the cash-management tables).
void customer_pay_method(char* method, const slcust_rec& customer, const slcust_xstruct& extension);
// The customer's charge indicator (one character and its end).
void customer_charge_indicator(char* charge, const slcust_rec& customer);
// The header's payment method (category with the cash-management tables).
void header_pay_method(char* method, const ophead_rec& header, const ophead_xstruct& extension);
// The set key of the block's method, class and sales type.
void paydet_set_key(char* key, const paydet_block& block);
// System key "CMCHARGE" is "YES".
bool cm_charges_on();
