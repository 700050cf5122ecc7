// The excise on an order discount and its share of a document's tax.
#pragma once

#include "src/cyclor/rows/order_header.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"

// The excise rate of an order discount for the account's excise class: the
// excise matrix code of the item class named by system key "OPDISCEXC" and
// the account class, unless either class is unknown, the code is missing or
// its excise stays off discounts; 0 otherwise.
double disc_excise_rate(const char* account_class);
// Adds the excise of the order discount to the document's tax and its
// rounded change to the gross, unless "OPSPLITVAT" is "YES".
void split_vat_excise(const ophead_rec* header, double* gross, double* tax, int decimals,
                      const slcust_xstruct* account);
