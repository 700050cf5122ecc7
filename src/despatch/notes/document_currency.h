// The currency of a despatch or ship note: the customer's currency, its rate
// to the base currency and the decimals its values print with.
#pragma once

#include <string>

struct slcust_rec;

// What one run keeps between its documents.
struct document_currency {
  // Read once at the start of the run.
  std::string base;         // "BASECURR"
  std::string year;         // "SLYEAR"
  std::string type;         // "SLCURRTYPE"
  std::string period;       // "SLPERIOD"
  char stock_decimals = '2';  // first character of "STVALDEC"
  // Per document.
  std::string currency;     // the previous document's currency; "" none
  double rate = 1;          // document-currency totals times rate give base totals
  char value_format[16] = "%-20.2f";  // its decimals digit set per document
};

// The run's value format from the "STVALDEC" digit.
void document_currency_start(document_currency& state, char stock_decimals);

// Sets the document currency of the next document from the customer (the
// legal-paper invoice customer when one is named, else the order's) read
// through the customer table handle into *customer. Without a customer or
// (without multi-currency conversion) a customer currency, the document has
// none: rate 1 and the stock decimals. A customer of the previous
// document's currency keeps its rate and decimals. A missing rate shows
// "rate_missing" and prints with rate 1. True when the customer was found.
bool set_currency(document_currency& state, int customer_handle, const char* customer_code, slcust_rec* customer);
