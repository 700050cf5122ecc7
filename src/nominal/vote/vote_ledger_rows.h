// Rows of the purchase and sales ledgers that only the vote ledger reads or
// writes: the paid-to-date rows of invoice vote analyses, the discounts of
// cash rows, the purchase-ledger open items; and the apportionment work row.
#pragma once

#include <cstddef>

inline constexpr int plvlex_file = 748;
inline constexpr int slvlex_file = 791;
inline constexpr int slcashd_file = 786;
inline constexpr int plitem_file = 210;

#pragma pack(push, 1)
// Paid to date of one invoice row (plvlex.m, slvlex.m).
struct vl_paid_rec {
  char key[30];          // the invoice row's key
  double paid_total;     // paid on the invoice so far
  double line_paid[10];  // paid on each line so far
};
// Discounts of one cash row's allocations (plcashd.m, slcashd.m).
struct vl_cash_discount_rec {
  char key[30];          // the cash row's key
  double discount[31];   // entries 1-30
};
// A purchase-ledger open item (plitem.m): the fields the vote ledger reads.
struct vl_plitem_rec {
  char account[8];       // key 1: account and document reference
  char reference[10];
  char other_columns[38];
  double first_amount;   // 56
  char columns_64[8];
  double second_amount;  // 72
  char columns_80[256];
  char control_key[4];   // 336
  char more_columns[88];
};
// One row of the apportionment work table ("vl%s.t"), edited by the manual
// apportionment.
struct vl_apportion_rec {
  char sequence[12];     // key: "%010d"
  char vote_code[18];
  char code[18];         // the line's code, posted as the description
  char job[12];
  char expense[12];
  char invoice_key[32];
  char document_text[34];
  char vat_code[4];
  char type[2];
  int line;              // 0-9
  int kind;              // 0 line share, 1-3 VAT share of that method, -1 discount share
  double amount;         // to post
  double original;
  double maximum;
};
#pragma pack(pop)
static_assert(sizeof(vl_paid_rec) == 118);
static_assert(sizeof(vl_cash_discount_rec) == 278);
static_assert(sizeof(vl_plitem_rec) == 428);
static_assert(offsetof(vl_plitem_rec, first_amount) == 56);
static_assert(offsetof(vl_plitem_rec, second_amount) == 72);
static_assert(offsetof(vl_plitem_rec, control_key) == 336);
static_assert(sizeof(vl_apportion_rec) == 176);
static_assert(offsetof(vl_apportion_rec, vote_code) == 12);
static_assert(offsetof(vl_apportion_rec, code) == 30);
static_assert(offsetof(vl_apportion_rec, invoice_key) == 72);
static_assert(offsetof(vl_apportion_rec, document_text) == 104);
static_assert(offsetof(vl_apportion_rec, vat_code) == 138);
static_assert(offsetof(vl_apportion_rec, line) == 144);
static_assert(offsetof(vl_apportion_rec, kind) == 148);
static_assert(offsetof(vl_apportion_rec, amount) == 152);
static_assert(offsetof(vl_apportion_rec, maximum) == 168);
