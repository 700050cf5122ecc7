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
  char unused_20[12];
  char invoice_date[10];
  char due_date[10];
  char item_type[4];            // "INV", "CRN", "COP" ...
  char unused_56[8];
  double amount;
  double original_amount;
  double outstanding_amount;
  double settlement_discount;
  char open_indicator[2];       // "O" open, "C" not for automatic credit notes
  char unused_98[2];
  char currency[4];             // blank: the base currency
  char unused_104[220];
  char text_324[5];
  char unused_329[8];
  char period[3];               // posting period and year
  char year[5];
  char unused_345[98];
};
// The extension record (187 bytes): the VAT register, VAT basis and
// protocol number of slitemg.m, then the other extension tables' columns.
struct slitem_xstruct {
  char vat_register[4];
  char vat_basis[2];            // "P" VAT due on payment
  char vat_protocol[11];
  char other_columns[170];
};
#pragma pack(pop)

static_assert(sizeof(slitem_xstruct) == 187);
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
