// Suppliers and exchange rates of a company for purchasing: the supplier row
// of the company's purchase ledger, today's rate of a currency there, the
// decimals of a supplier's currency, and the supplier of an order or
// requisition.
#pragma once

#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/currency/exchange_rate.h"

// Reads the supplier (key "%-8.8s") of the company's purchase ledger into
// buffer (919 bytes), or only tests it when buffer is null; 1 found, 0 not,
// -1 when the read failed (the open transaction marked failed, or the run's
// log told; the status code keeps the read's status).
// With "POPLMULTI" "YES" the company's own table, else the current one's; a
// table that cannot be opened is "no_supp_for_comp" (told once the open
// transaction has ended).
int read_company_supplier(const char* company, const char* supplier_code, void* buffer);

// 1 when a rate from the company's base currency to the currency exists as
// of today, else 0. With DA0659 the conversion is built into
// current_conversion and copied to shared_out (zeros when not found); without,
// the rate is read into current_rate and copied to conversion_out (zeros when
// not found), and a non-blank currency without a rate is "rate_missing"
// unless the caller reads it quietly; met inside a transaction, the operator
// is told once it has ended.
int company_exchange_rate(const char* company, const char* currency, exchange_rate_block* conversion_out,
                          currency_conversion* shared_out, bool quiet = false);

// "%-3.3s" of the currency, or of base_currency when the currency is blank;
// in a static buffer.
const char* currency_or_base(const char* base_currency, const char* currency);

// The decimals of the supplier's currency in the company, "LOCALDEC" when the
// supplier, its currency or its rate is missing (or the supplier could not
// be read, which fails the document in hand); the last answer is kept for
// its company and supplier, unless the supplier could not be read. Quiet, a
// missing rate is not told.
int supplier_currency_decimals(const char* company, const char* supplier_code, bool quiet = false);

// "%-32.32s" of the supplier's name (current company), 32 blanks when missing.
void supplier_name(const char* supplier_code, char* out);

// The supplier ("%-8.8s"), its name ("%-32.32s") and the 20-character text of
// an order or, when the order was raised from one or only a requisition
// number is given, of the requisition. Outputs are left as they are when
// neither document is found.
void po_document_supplier(const char* order_number, char* requisition_number, char* supplier_out, char* name_out,
                          char* text_out);
