// Payment letters (bills of exchange) of customers: the letter row in
// sllett.m, or in cmletts.m with its extension when the cash-management
// tables are in use, the payment-type summary and the charges of a type.
#pragma once

#include <cstddef>

#include "src/cheques/held_table.h"

inline constexpr int sl_letters_file = 270;
inline constexpr int cm_letters_file = 271;
inline constexpr int cm_letters_ext_file = 412;   // bank code, type, category, net amount
inline constexpr int cm_letters_curr_file = 952;  // the two further amounts and codes
inline constexpr int charge_file = 276;

#pragma pack(push, 1)
struct letter_rec {
  char letter_no[11];      // key 1, "%06d%4s"
  char unused_11[1];
  char cust_invoice[19];   // key 2, "%-8.8s%-10.10s" of customer and invoice
  char unused_31[1];
  char document[11];       // whose letter terms made the letter
  char unused_43[1];
  char sequence[3];        // "%02d" within the invoice
  char unused_47[1];
  char invoice_date[9];
  char unused_57[1];
  char due_date[9];
  char unused_67[1];
  char raised_date[9];
  char unused_77[1];
  char further_date[9];
  char unused_87[1];
  char bank_code[4];
  char days_ind[2];        // "N" the term had days, "X" none
  double amount;
  char letter_class[2];    // "CP", or the payment method
  char status[2];          // status character
  char account_no[21];
  char unused_127[1];
  char bank_name[21];
  char bank_address[4][31];
  char cust_bank_code[9];  // without the cash-management tables
  char unused_282[1];
  char branch_code[10];
  char reserved_293[22];
  double curr_amount;      // amount in the letter currency
  char pay_method[4];
  double curr_amount2;     // second currency amount
  double rate;
  char currency[4];
  char control_digit[3];
  char unused_350[11];
  char header_code[4];     // three characters of the order header
  char posting_date[9];
  char period[3];
  char year[5];
};
// The extension of a letter with the cash-management tables.
struct letter_ext {
  char bank_code[11];
  char pay_type[5];
  char charge_code[3];
  char pay_category[6];
  double net_amount;       // the letter amount before charges
  double further[2];
  char codes[2][2];
};
// The payment-type fields that decide a letter's remittance.
struct paytype_summary_rec {
  char letter_kind[12];
  char acceptance[2];
  char remittance_code[2];
  char no_remittance[2];
  double maximum;
  char sign[2];
};
// A charge: up to ten lines, each a percentage or a fixed value with its
// nominal account and tax code.
struct charge_rec {
  char code[3];            // key 1
  char description[21];
  char line_desc[10][21];
  char line_nominal[10][17];
  char line_kind[10][2];   // blank empty, "V" fixed value, else percentage
  double line_value[10];
  char line_base[10][2];   // "n": of the letter amount alone
  char line_tax[10][4];
};
#pragma pack(pop)
static_assert(sizeof(letter_rec) == 382);
static_assert(offsetof(letter_rec, cust_invoice) == 12);
static_assert(offsetof(letter_rec, document) == 32);
static_assert(offsetof(letter_rec, sequence) == 44);
static_assert(offsetof(letter_rec, due_date) == 58);
static_assert(offsetof(letter_rec, bank_code) == 88);
static_assert(offsetof(letter_rec, amount) == 94);
static_assert(offsetof(letter_rec, status) == 104);
static_assert(offsetof(letter_rec, bank_address) == 149);
static_assert(offsetof(letter_rec, cust_bank_code) == 273);
static_assert(offsetof(letter_rec, branch_code) == 283);
static_assert(offsetof(letter_rec, curr_amount) == 315);
static_assert(offsetof(letter_rec, pay_method) == 323);
static_assert(offsetof(letter_rec, rate) == 335);
static_assert(offsetof(letter_rec, control_digit) == 347);
static_assert(offsetof(letter_rec, header_code) == 361);
static_assert(offsetof(letter_rec, period) == 374);
static_assert(offsetof(letter_rec, year) == 377);
static_assert(sizeof(letter_ext) == 53);
static_assert(offsetof(letter_ext, net_amount) == 25);
static_assert(sizeof(paytype_summary_rec) == 28);
static_assert(offsetof(paytype_summary_rec, maximum) == 18);
static_assert(sizeof(charge_rec) == 564);
static_assert(offsetof(charge_rec, line_nominal) == 234);
static_assert(offsetof(charge_rec, line_kind) == 404);
static_assert(offsetof(charge_rec, line_value) == 424);
static_assert(offsetof(charge_rec, line_base) == 504);
static_assert(offsetof(charge_rec, line_tax) == 524);

// The holder of the letters table (1 open, 2 close, 4 adopt, else the
// handle; -1 while closed). Which table is decided at each open.
int letters_handle(int action, int mode);
using letters_session = held_table<letters_handle, 1>;

// Exact read by key 1 (letter number) or key 2 (customer and invoice);
// 1 found, 0 not. The extension is cleared without the cash-management
// tables.
int read_letter(const char* key, int key_no, int lock, letter_rec* row, letter_ext* extension);
// The letter after the table's current position in key order (the walk
// of an invoice's letters after an exact read by key 2); 1 read.
int next_letter_here(int key_no, int lock, letter_rec* row, letter_ext* extension);
// The next letter after the key in key 1 order (key_no 1), or, for key 2,
// after the table's position while the row's customer and invoice equal
// the key; 1 read. At the end of the table the status stays -4 and the
// table is positioned at its start again.
int next_letter(const char* key, int key_no, int lock, letter_rec* row, letter_ext* extension);
// The letters of one invoice (customer and invoice, key 2) one by one, so
// that the caller may rewrite each between calls: first set reads the
// invoice's first letter; each later call positions on the key again and
// reads as many rows on as it has read before. 1 while the row read
// belongs to the invoice. One walk at a time (the count is shared).
int next_letter_of_invoice(const char* cust_invoice, int lock, letter_rec* row, letter_ext* extension, int first);
// Places the letters table on the key by key 1 or 2 without reading a
// row; 1 placed, 0 when the table failed.
int position_letter(const char* key, int key_no);
// Clears a letter after its number (offset 12 on) and its extension.
void clear_letter(letter_rec* row, letter_ext* extension);
// '1' writes new; '2' reads the stored row with lock (waiting on
// "letter_locked") and rewrites it when row or extension differ; '3'
// erases the stored row. 1 done, 0 failed.
int write_letter(letter_rec* row, letter_ext* extension, char action);
// Rewrites the letter the caller has read with lock (read_letter) and
// unlocks it; 1 done, 0 failed (the status code kept).
int rewrite_held_letter(letter_rec* row, letter_ext* extension);

// The summary of a payment type; 1 found, 0 not (blank texts, maximum 0,
// sign "D").
int paytype_summary(const char* code, paytype_summary_rec* summary);
