// The purchase-ledger invoice batch rows (plinv.m): one row per invoice
// document row of a batch with ten tax slots, and the extension record that
// carries the slots' sales-tax codes.
#pragma once

#include <cstddef>

inline constexpr int plinv_file = 208;
inline constexpr int plinva_file = 541;
inline constexpr int plpifax_file = 469;  // extension: fixed-asset flags and templates
inline constexpr int plinv_slots = 10;

#pragma pack(push, 1)
struct plinv_rec {
  char batch[6];                  // key 1: batch, supplier, invoice, row
  char supplier[8];
  char invoice[10];
  char row_number[6];
  char reference[12];
  char invoice_date[10];
  char unused_52[54];
  char currency[4];
  double rate;
  char unused_118[784];
  double first_amount[plinv_slots];
  double second_amount[plinv_slots];
  char unused_1062[18];
  char posted[2];                 // "N" while not posted
  char unused_1082[22];
  char batch_selected;            // 'y': taken when every batch is posted
  char unused_1105[83];
  char slot_type[plinv_slots][2]; // "G" goods, "T" tax ...
  char unused_1208[47];
  char invoice_selected;          // 'y': taken when one invoice is posted
  char selection_kind;            // '2' or '3' with invoice_selected
  char unused_1257[136];
};
// The extension record (757 bytes): the fixed-asset flags and templates of
// plpifax.m, the slots' sales-tax codes of plinva.m.
struct plinv_xstruct {
  char other_columns[332];
  char fa_flag[plinv_slots][2];  // 'c': the line creates an asset
  char fa_template[plinv_slots][10];
  char payment_category[5];      // plinvc.m
  char tax_code[plinv_slots][4];
  char unused_497[260];
};
#pragma pack(pop)
static_assert(sizeof(plinv_rec) == 1393);
static_assert(offsetof(plinv_rec, invoice_date) == 42);
static_assert(offsetof(plinv_rec, currency) == 106);
static_assert(offsetof(plinv_rec, rate) == 110);
static_assert(offsetof(plinv_rec, first_amount) == 902);
static_assert(offsetof(plinv_rec, second_amount) == 982);
static_assert(offsetof(plinv_rec, posted) == 1080);
static_assert(offsetof(plinv_rec, batch_selected) == 1104);
static_assert(offsetof(plinv_rec, slot_type) == 1188);
static_assert(offsetof(plinv_rec, invoice_selected) == 1255);
static_assert(sizeof(plinv_xstruct) == 757);
static_assert(offsetof(plinv_xstruct, fa_flag) == 332);
static_assert(offsetof(plinv_xstruct, fa_template) == 352);
static_assert(offsetof(plinv_xstruct, tax_code) == 457);
