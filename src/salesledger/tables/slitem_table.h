// The sales-ledger item row of slitem.m: one invoice, credit note or payment
// of a customer account, with its amounts and open status.
#pragma once

#include <cstddef>

inline constexpr int slitem_file_no = 76;
inline constexpr const char* slitem_table = "slitem.m";
inline constexpr const char* slitem_directory_key = "SLFILESDD";
inline constexpr std::size_t slitem_size = 443;

#pragma pack(push, 1)
struct slitem_rec {
  char account[8];              // key 1 "%-8.8s%-10.10s" of account and reference
  char reference[10];
  char key_end[2];
  char item_reference[12];      // the reference of the document or journal
  char invoice_date[10];
  char due_date[10];
  char item_type[4];            // "INV", "CRN", "COP", "JRN" ...
  double base_value;            // the item's value in base currency
  double amount;                // the item's value in its own currency
  double original_amount;       // what is outstanding in base currency
  double outstanding_amount;    // what is outstanding in the item's currency
  double settlement_discount;
  char open_indicator[2];       // "O" open, "C" closed (not for automatic credit notes)
  char flag_98[2];
  char currency[4];             // blank: the base currency
  double amount_104;
  char text_112[10];
  char unused_122[50];
  char analysis[3][11];         // the analysis codes of the journal or document
  char entry_user[11];
  char entry_date[9];
  char entry_time[9];
  char entry_flag;
  char customer[8];
  char day_number[9];           // the item date as a day number, "%8d"
  char pay_method[3];           // the invoice's payment category (letter items)
  char clearing_flag;           // cash management: "H" held, "C" cleared
  char unused_256[1];
  char terms_code[3];           // the invoice's payment terms code (letter items)
  char group_number[11];        // the nominal posting group
  char unused_271[24];
  char fixed_rate[2];           // "F": the currency pair's rate is fixed (DA0659)
  char unused_297[27];
  char text_324[4];             // the control code
  char posting_date[9];
  char period[3];               // posting period and year
  char year[5];
  char unused_345[70];
  char control_account[17];
  char unused_432[11];
};
// The extension record (187 bytes): the VAT register, VAT basis and
// protocol number of slitemg.m, then the other extension tables' columns.
struct slitem_xstruct {
  char vat_register[4];
  char vat_basis[2];            // "P" VAT due on payment
  char vat_protocol[11];
  char payment_category[5];
  char date_closed[9];          // slitemi.m (DA0167)
  char interest_31[17];
  char advance_flag[2];
  double exchange_rates[2];     // sliteme.m (DA0659): base to item currency, and a second
  char rate_operators[2][2];    // "*" or "/"
  char multi_currency[2];       // slitemmc.m: "Y"
  char other_72[18];
  char second_currency[4];      // slitemmc.m
  char other_94[33];
  double second_value;          // the item's value in its second currency
  double second_outstanding;    // what is outstanding of it
  char other_columns[44];
};
#pragma pack(pop)

static_assert(sizeof(slitem_xstruct) == 187);
static_assert(offsetof(slitem_xstruct, date_closed) == 22);
static_assert(offsetof(slitem_xstruct, exchange_rates) == 50);
static_assert(offsetof(slitem_xstruct, rate_operators) == 66);
static_assert(offsetof(slitem_xstruct, multi_currency) == 70);
static_assert(offsetof(slitem_xstruct, second_currency) == 90);
static_assert(offsetof(slitem_xstruct, second_value) == 127);
static_assert(offsetof(slitem_xstruct, second_outstanding) == 135);
static_assert(sizeof(slitem_rec) == slitem_size);
static_assert(offsetof(slitem_rec, invoice_date) == 32);
static_assert(offsetof(slitem_rec, due_date) == 42);
static_assert(offsetof(slitem_rec, item_type) == 52);
static_assert(offsetof(slitem_rec, amount) == 64);
static_assert(offsetof(slitem_rec, outstanding_amount) == 80);
static_assert(offsetof(slitem_rec, settlement_discount) == 88);
static_assert(offsetof(slitem_rec, open_indicator) == 96);
static_assert(offsetof(slitem_rec, text_324) == 324);
static_assert(offsetof(slitem_rec, currency) == 100);
static_assert(offsetof(slitem_rec, period) == 337);
static_assert(offsetof(slitem_rec, year) == 340);
static_assert(offsetof(slitem_rec, base_value) == 56);
static_assert(offsetof(slitem_rec, analysis) == 172);
static_assert(offsetof(slitem_rec, entry_time) == 225);
static_assert(offsetof(slitem_rec, customer) == 235);
static_assert(offsetof(slitem_rec, pay_method) == 252);
static_assert(offsetof(slitem_rec, clearing_flag) == 255);
static_assert(offsetof(slitem_rec, terms_code) == 257);
static_assert(offsetof(slitem_rec, group_number) == 260);
static_assert(offsetof(slitem_rec, posting_date) == 328);
static_assert(offsetof(slitem_rec, control_account) == 415);
static_assert(offsetof(slitem_rec, fixed_rate) == 295);
