// What an order takes from its customer: the header defaults of a new order
// (or of a changed customer), and the statistical and invoice customers with
// the credit limit in the order's currency.
#pragma once

#include "src/orderentry/cycle/order_cycle.h"

// Copies the customer's defaults into the header: name and address,
// territory, class, region, tax and payment codes, the three customer
// codes (the payment category only without DA0417, which keeps it in the
// extension), language, delivery method, carrier, ship-note codes, price list,
// the direct-debit, comment-only, produce-invoices and consolidation flags
// (upper-cased), the warehouse when "OPCUSTWH" gives it, the currency, the
// extension defaults below and the three transaction codes by their kinds.
// The alpha code is replaced when blank or when replace_alpha is set. Under
// legal paper the customer's state and tax operations follow; false after
// "cant_get_tax_op" when one of them is not on file.
bool customer_defaults_to_header(order_cycle* cycle, const slcust_rec& customer, bool replace_alpha);

// The header extension's defaults from the customer and the cycle's
// customer extension: those invoice entry takes as well (VAT register,
// postcode, customer tax indicator, ship-to tax code and in-city flag, the
// Indian excise and use types), then, each under its feature, the payment
// category, channel and transport planning level.
void customer_extension_defaults(order_cycle* cycle, const slcust_rec& customer);

// The settlement category of the customer with the rate, days and three
// further tiers of its row (zeros when the category has none).
void settlement_category_defaults(ophead_rec* header, const slcust_rec& customer);

// Without INTPHASE: the "OPSMTPC" rate and days, or under "OPSMTDISC" those
// of the system key "OPSMTPC" followed by the customer's category when it
// exists.
void settlement_key_defaults(const order_cycle_settings& settings, const slcust_rec& customer, ophead_rec* header);

// The credit limit of the statistical customer in the order's currency:
// -1 and -2 stay markers; otherwise converted back through the order's
// conversion record (DA0659) or by the order's rate (operator "/"
// multiplies, any other divides; a zero rate counts as 1), unless the
// general credit control ("SLCREDGEN", or DA0417 with DA0799) keeps it in
// the customer's currency ("SLCREDCCY").
double credit_limit_in_order_currency(const order_cycle& cycle, double limit);

// Fills a blank invoice customer with the customer and a blank statistical
// customer with the invoice customer; reads the statistical customer (its
// credit limit becomes the header's outside pick confirmation) and the
// invoice customer. A converted order first takes the invoice, statistical
// and third customer codes from its customer's row (codes_from). -1 when
// both exist, 0 after "stat_add_not_found" or "inv_add_not_found" (or a
// failed read, shown as the system error).
int invoice_customer_check(order_cycle* cycle, const slcust_rec* codes_from = nullptr);
