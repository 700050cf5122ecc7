// Rows of the price lists (oplist.m sales, polist.m purchase) and of the
// discount matrices (opdscnt.m, podscnt.m) as the price search reads them.
#pragma once

#include <cstddef>

inline constexpr int polist_file = 11;
inline constexpr int oplist_file_no = 12;
inline constexpr int podscnt_file = 13;
inline constexpr int opdscnt_file = 14;
inline constexpr int oplistt_file = 251;       // extension of oplist.m under Indian legal paper
inline constexpr std::size_t oplist_extension_size = 2;  // its value, one character
inline constexpr std::size_t price_list_size = 120;
inline constexpr std::size_t discount_matrix_size = 165;
inline constexpr int discount_breaks = 7;

#pragma pack(push, 1)
// A price-list entry; purchase rows carry the supplier in front of the key,
// so their key fields sit 8 bytes further on (see price_list_entry).
struct price_list_rec {
  char key[62];               // sales: list 3, product 20, marker 2, customer 8
  double price;
  double new_price;
  char unit[7];
  char unused_85[3];
  char vat_incl[1];
  char unused_89[9];
  char start_date[9];         // dd/mm/yy
  char unused_107[1];
  char end_date[9];
  char unused_117[3];
};

struct discount_matrix_rec {
  char key[18];               // "%-4.4s/%-8.8s/%-3.3s": customer group, product group, list
  char type[1];               // "1" to "7"
  char unused_19[23];
  double threshold[discount_breaks];
  double value[discount_breaks];
  char unit[7];               // blank: the stock unit
  char unused_161[2];
  char vat_incl[1];           // of a special price (type "3")
  char unused_164[1];
};
#pragma pack(pop)

static_assert(sizeof(price_list_rec) == price_list_size);
static_assert(offsetof(price_list_rec, price) == 62);
static_assert(offsetof(price_list_rec, unit) == 78);
static_assert(offsetof(price_list_rec, vat_incl) == 88);
static_assert(offsetof(price_list_rec, start_date) == 98);
static_assert(offsetof(price_list_rec, end_date) == 108);
static_assert(sizeof(discount_matrix_rec) == discount_matrix_size);
static_assert(offsetof(discount_matrix_rec, type) == 18);
static_assert(offsetof(discount_matrix_rec, threshold) == 42);
static_assert(offsetof(discount_matrix_rec, value) == 98);
static_assert(offsetof(discount_matrix_rec, unit) == 154);
static_assert(offsetof(discount_matrix_rec, vat_incl) == 163);

// Offsets of the key fields in a sales or purchase entry.
struct price_list_layout {
  int list, product, marker, customer;  // customer -1: purchase rows have none
};
inline constexpr price_list_layout sales_list_layout{0, 3, 23, 25};
inline constexpr price_list_layout purchase_list_layout{8, 11, 31, -1};
