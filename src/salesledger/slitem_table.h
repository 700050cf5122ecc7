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
  char unused_98[226];
  char text_324[5];
  char unused_329[114];
};
#pragma pack(pop)

static_assert(sizeof(slitem_rec) == slitem_size);
static_assert(offsetof(slitem_rec, invoice_date) == 32);
static_assert(offsetof(slitem_rec, due_date) == 42);
static_assert(offsetof(slitem_rec, item_type) == 52);
static_assert(offsetof(slitem_rec, amount) == 64);
static_assert(offsetof(slitem_rec, outstanding_amount) == 80);
static_assert(offsetof(slitem_rec, settlement_discount) == 88);
static_assert(offsetof(slitem_rec, open_indicator) == 96);
static_assert(offsetof(slitem_rec, text_324) == 324);
