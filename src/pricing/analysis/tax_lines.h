// The tax analysis lines of an invoice posting: one numbered row for each
// sales-tax slot of a document (cestaxa.m) and for each withholding slot
// (cewtaxa.m), numbered from the system records "CELASTSTAX" and
// "CELASTWTAX".
#pragma once

#include <cstddef>

inline constexpr int cestaxa_file = 525;
inline constexpr int cewtaxa_file = 537;
inline constexpr int cestaxaa_file = 934;
inline constexpr int cewtaxaa_file = 935;

#pragma pack(push, 1)
struct cestaxa_rec {
  char line_number[11];    // "%010ld"
  char tax_code[4];
  char account[9];         // the customer or supplier
  char code_text[11];      // of the tax code; blank when the code is missing
  double taxable_total;    // the second amounts of the document's "G" slots
  double tax_amount;       // the slot's second amount
  char invoice_date[9];
  char invoice[11];
};
struct cewtaxa_rec {
  char line_number[11];    // "%010ld"
  char account_code[12];   // the document's account and the withholding code
  char code_text[11];      // of the withholding code; blank when missing
  double document_amount;
  double withholding_amount;
  char document_date[9];   // the document row's fields copied as they stand
  char document_flag[2];
  char document_number[12];
  char document_text[11];
};
// The extension record of both (28 bytes, cestaxaa.m and cewtaxaa.m).
struct tax_line_xstruct {
  double document_amount;  // in the document's currency
  double tax_amount;
  double rate;
  char currency[4];
};
#pragma pack(pop)
static_assert(sizeof(cestaxa_rec) == 71);
static_assert(offsetof(cestaxa_rec, account) == 15);
static_assert(offsetof(cestaxa_rec, code_text) == 24);
static_assert(offsetof(cestaxa_rec, taxable_total) == 35);
static_assert(offsetof(cestaxa_rec, invoice_date) == 51);
static_assert(offsetof(cestaxa_rec, invoice) == 60);
static_assert(sizeof(cewtaxa_rec) == 84);
static_assert(offsetof(cewtaxa_rec, code_text) == 23);
static_assert(offsetof(cewtaxa_rec, document_amount) == 34);
static_assert(offsetof(cewtaxa_rec, document_date) == 50);
static_assert(sizeof(tax_line_xstruct) == 28);

// The withholding slots of a document, as the ledger's posting holds them.
struct withholding_details {
  char code[3][4];
  double amount[3];
  double document_amount;
  double rate;             // the document's rate
};

// One sales-tax line for every "T" slot of the document's rows (the sales
// invoice batch rows for ledger "AR", else the purchase ones), with the
// document's taxable total. The lines and the last number used are stored
// together: 1, or 0 when a line could not be written (the pop-up
// "tax_line_not_written", shown once the transaction is over); a document
// without "T" slots writes nothing. A counter another user holds is waited
// for within the bound, asking nobody while the transaction is open.
int sales_tax_lines_write(const char* document_key, const char* ledger);
// One withholding line for every slot of the document with an amount above
// zero (the sales document and details for "AR", else the purchase ones).
int withholding_tax_lines_write(const char* sales_document, const withholding_details* sales_details,
                                const char* purchase_document, const withholding_details* purchase_details,
                                const char* ledger);
