// The payment category of an invoice at posting: whether bills of exchange
// (payment letters) settle it now, follow from its open item, or play no
// part, found from the service agreement or sub-agreement that raised it,
// its order, or under DA0417 the invoice itself.
#pragma once

#include <string>

#include "src/salesledger/tables/slcust_table.h"
#include "src/salesledger/tables/slinv_table.h"

struct slcust_xstruct;

// What the category decides.
enum class invoice_bills {
  none = 0,       // an ordinary item
  settle = 1,     // bills settle the invoice: its letters become the items
  from_item = 2,  // DA0417: bills follow from the invoice's open item
};

// One invoice's question.
struct invoice_category_call {
  slinv_rec* row = nullptr;              // the first row: category, terms code and order number filled
  slinv_xstruct* extension = nullptr;    // its extension: the category under DA0417
  const slcust_rec* customer = nullptr;
  const slcust_xstruct* customer_ext = nullptr;
  std::string application;               // "sl" creates an invoice's own bills at once
  int decimals = 2;                      // of the invoice currency
  int invoice_handle = -1;               // slinv.m
  std::string* terms_text = nullptr;     // out: the payment terms text of the item
  std::string* remittance = nullptr;     // the remittance file of letters created here
};

// The decision; -1 when storage failed (nothing is decided from a read that
// failed). Letters created here (an invoice's own category, application
// "sl", customer bill flag "N") are written in the caller's transaction and
// queued in *remittance.
int sl_payment_category_at_posting(const invoice_category_call& call, invoice_bills* bills);

// Whether a service agreement's charge raised the invoice (the link row
// of slinvag.m, read with the invoice's extension).
bool invoice_has_agreement(const slinv_xstruct& extension);
// Whether a service sub-agreement's charge raised the invoice (slinvsag.m
// by the invoice key): 1 with the charge key (104 characters) in
// charge_key, 0 not, -1 storage failed.
int invoice_has_sub_agreement(const char* invoice_key, std::string* charge_key);
