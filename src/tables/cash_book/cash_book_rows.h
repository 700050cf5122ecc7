// The rows of the cash-book tables (directory "CBFILESDD"): batches,
// transaction and distribution history, the cheque register and the bank
// accounts. Each row begins with its key 1 text; the rest is kept whole.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int cbbatch_file = 200;
inline constexpr int cbbank_file = 233;
inline constexpr int cbtran_file = 229;
inline constexpr int cbtranh_file = 406;
inline constexpr int cbdisth_file = 407;
inline constexpr int cbchq_file = 408;
inline constexpr int cbtrnhmc_file = 989;  // currency extension of cbtranh.m

#pragma pack(push, 1)
// A page of ten distribution lines of a cash-book document; page 1 is the
// document's header row. The batch lock marker is a row whose key is the
// batch number alone, blank-padded, with status "n".
struct cbbatch_rec {
  char key[34];                 // batch (8), reference (10), payee (8), "%6d" page (32 characters)
  char kind[2];                 // "P" a payment, anything else a receipt
  char bank_account[18];
  char name[32];                // payee or payer
  char address[4][32];
  char date[9];                 // dd/mm/yy
  char pad_223;
  char status[2];               // " " entered, "n" lock marker, "p" posting started, "y" posted
  char page_flag[2];
  char payment_type[2];         // "C" cheque, "P" schedule cheque, "T" transfer, "M" manual, "S" view only
  char bank_details[32];
  char bank_name[32];
  char sort_code[10];
  char payee_account[22];
  double amount;
  char codes[10][18];           // nominal code of each line (16 blanks when unused)
  char narratives[10][22];
  double amounts[10];
  char pad_814[20];
  double rates[10];
  double vat_rates[10];
  char gorv[10][2];             // "G" gross (contains VAT), "V" posted as VAT
  char vat_codes[10][4];
  char period[3];
  char analysis[3][11];
  char effective_date[9];
  char effective_period[3];
  char effective_year[5];       // "%4d"
};
// The extension record of cbbatch.m (cbbatchg.m, cbbatchp.m, cbbatche.m,
// cbbatchiv.m).
struct cbbatch_xstruct {
  char vat_register[4];
  double vat_amounts[10];
  double second_amounts[10];
  char receipt_type[11];
  double exrate1;               // under DA0659 the document's conversion of the bank's currency:
  double exrate2;               // its first rate and the second (through a cross currency; 0 none),
  char exop1[2];                // with their operators "*" or "/"
  char exop2[2];
  double gross_amounts[10];
  double net_amounts[10];
  double vat_in_gross[10];
};
struct cbtranh_rec {
  char key[26];                 // bank (16), year (2), period (2), number (5)
  char unused_26[4];
  char type[2];                 // "C" cheque, "R" receipt, or the transaction's
  char reference[11];
  char date[9];
  char ledger[4];               // "C/B", "P/L", "S/L", "TFR"
  double amount;
  char account[9];
  char analysis[3][11];
  char further_code[11];
  char description[33];
  char year[3];                 // of the transaction's date
  char period[3];
  char unused_156[32];
  char receipt_type[11];
  char document_reference[11];
  char batch[9];
  char unused_219[6];
};
// The extension record of cbtranh.m: the currency columns of cbtrnhmc.m.
struct cbtranh_xstruct {
  char trn_mc_extension[2];     // "Y": the transaction's currency columns are kept
  char trn_currency[4];
  double trn_amount;
  char stat_mc_extension[2];    // "Y": the statement's currency columns are kept
  char stat_trn_currency[4];
  double stat_trn_amount;
};
// A distribution line of a transaction of the history.
struct cbdisth_rec {
  char key[26];                 // the transaction key, as cbtranh.m's
  char nominal_code[17];
  double local_amount;
  double currency_amount;       // in the bank's currency
  char currency[4];
  double rate;
  char vat_code[4];
  char effective_date[9];
  char effective_period[3];
  char effective_year[3];       // two digits of the four
  char rest[45];
};
struct cbchq_rec {
  char key[27];                 // bank (16), cheque number (10), both left-justified
  char history_key[25];         // the transaction's in cbtranh.m
  char status[2];               // "O" when written
  char name[32];
  char address[5][32];
  char unused_246;
  char entry_date[9];
};
struct cbbank_rec {
  char account[18];             // the bank account number (17); key 1
  char name[32];
  char rest_50[196];
  char nominal_code[18];        // the bank's own nominal account (16)
  char rest_264[18];
  char currency[4];             // blank: the base currency
  double previous_year_balance;
  char rest_294[8];
  double current_balance;
  double current_periods[18];   // this year's amount of period 1 to 18
  double previous_periods[18];  // last year's
  std::int32_t last_transaction;
  char rest_602[60];
  char payment_suspense[18];    // the suspense accounts with "CBSUSPENSE" "YES"
  char receipt_suspense[18];
  double next_periods[18];      // next year's
};
// A cash-book transaction.
struct cbtran_rec {
  char key[24];                 // "%16.16s/%5d": the bank right-justified, the number; key 1
  char period_key[6];           // year, month and the kind: "C" current, "P" previous, "F" future
  char reference[12];
  char date[10];
  char type[4];
  char account[10];
  double amount;
  char history_number[12];      // "%5d" of the transaction history with "CBTRHIST" "YES"
  char blank_86[10];
  char blank_96[6];
  double zero_102;
  char user[11];
  char posting_date[9];
  char posting_time[9];
  char analysis[3][11];
  char further_code[11];
  char blank_183[11];
};
// The extension record of cbtran.m: its description (cbtrnac.m), extra code
// (cbtrpt.m, DA0235) and transaction currency (cbtranmc.m).
struct cbtran_xstruct {
  char description[33];
  char extra_code[11];
  char emu[2];                  // "Y": the transaction currency's columns are kept
  char currency[4];
  double currency_amount;       // the bank-currency amount
  char statement[14];
};
#pragma pack(pop)
static_assert(sizeof(cbbatch_rec) == 1107);
static_assert(offsetof(cbbatch_rec, kind) == 34);
static_assert(offsetof(cbbatch_rec, bank_account) == 36);
static_assert(offsetof(cbbatch_rec, name) == 54);
static_assert(offsetof(cbbatch_rec, date) == 214);
static_assert(offsetof(cbbatch_rec, status) == 224);
static_assert(offsetof(cbbatch_rec, payment_type) == 228);
static_assert(offsetof(cbbatch_rec, sort_code) == 294);
static_assert(offsetof(cbbatch_rec, amount) == 326);
static_assert(offsetof(cbbatch_rec, codes) == 334);
static_assert(offsetof(cbbatch_rec, narratives) == 514);
static_assert(offsetof(cbbatch_rec, amounts) == 734);
static_assert(offsetof(cbbatch_rec, vat_rates) == 914);
static_assert(offsetof(cbbatch_rec, gorv) == 994);
static_assert(offsetof(cbbatch_rec, vat_codes) == 1014);
static_assert(offsetof(cbbatch_rec, period) == 1054);
static_assert(offsetof(cbbatch_rec, analysis) == 1057);
static_assert(offsetof(cbbatch_rec, effective_date) == 1090);
static_assert(offsetof(cbbatch_rec, effective_year) == 1102);
static_assert(sizeof(cbbatch_xstruct) == 435);
static_assert(offsetof(cbbatch_xstruct, receipt_type) == 164);
static_assert(offsetof(cbbatch_xstruct, exrate1) == 175);
static_assert(offsetof(cbbatch_xstruct, exop1) == 191);
static_assert(offsetof(cbbatch_xstruct, gross_amounts) == 195);
static_assert(offsetof(cbbatch_xstruct, vat_in_gross) == 355);
static_assert(sizeof(cbtranh_rec) == 225);
static_assert(offsetof(cbtranh_rec, type) == 30);
static_assert(offsetof(cbtranh_rec, receipt_type) == 188);
static_assert(offsetof(cbtranh_rec, document_reference) == 199);
static_assert(offsetof(cbtranh_rec, batch) == 210);
static_assert(sizeof(cbtranh_xstruct) == 28);
static_assert(offsetof(cbtranh_xstruct, stat_mc_extension) == 14);
static_assert(sizeof(cbdisth_rec) == 135);
static_assert(offsetof(cbdisth_rec, nominal_code) == 26);
static_assert(offsetof(cbdisth_rec, currency) == 59);
static_assert(offsetof(cbdisth_rec, effective_year) == 87);
static_assert(sizeof(cbchq_rec) == 256);
static_assert(offsetof(cbchq_rec, entry_date) == 247);
static_assert(sizeof(cbbank_rec) == 842);
static_assert(offsetof(cbbank_rec, name) == 18);
static_assert(offsetof(cbbank_rec, nominal_code) == 246);
static_assert(offsetof(cbbank_rec, currency) == 282);
static_assert(offsetof(cbbank_rec, previous_year_balance) == 286);
static_assert(offsetof(cbbank_rec, current_balance) == 302);
static_assert(offsetof(cbbank_rec, previous_periods) == 454);
static_assert(offsetof(cbbank_rec, last_transaction) == 598);
static_assert(offsetof(cbbank_rec, payment_suspense) == 662);
static_assert(offsetof(cbbank_rec, receipt_suspense) == 680);
static_assert(offsetof(cbbank_rec, next_periods) == 698);
static_assert(sizeof(cbtran_rec) == 194);
static_assert(offsetof(cbtran_rec, period_key) == 24);
static_assert(offsetof(cbtran_rec, amount) == 66);
static_assert(offsetof(cbtran_rec, history_number) == 74);
static_assert(offsetof(cbtran_rec, zero_102) == 102);
static_assert(offsetof(cbtran_rec, user) == 110);
static_assert(offsetof(cbtran_rec, analysis) == 139);
static_assert(offsetof(cbtran_rec, further_code) == 172);
static_assert(sizeof(cbtran_xstruct) == 72);
static_assert(offsetof(cbtran_xstruct, emu) == 44);
static_assert(offsetof(cbtran_xstruct, currency_amount) == 50);
