// Links of sales-order lines to purchase orders: the cross references of
// opxref.m (a sales line and the purchase order raised for it) and the
// back-to-back links of optopo.m (a sales line and its purchase-order line),
// and the tests whether a line or an order has such a link.
#pragma once

#include <cstddef>

#include "platform/core/dictionary.h"

inline constexpr int opxref_file = 804;
inline constexpr const char* opxref_table = "opxref.m";
inline constexpr int optopo_file = 62;
inline constexpr const char* optopo_table = "optopo.m";

#pragma pack(push, 1)
// A sales line and the purchase order raised for it (blank when raising failed).
struct opxref_rec {
  char sales_line[15];  // sales line key; key 1
  char pop_number[11];  // key 2
  char spare[40];       // written as 39 blanks
};
// A sales line and the purchase-order line bought in for it.
struct optopo_rec {
  char sales_line[16];     // key 1, unique
  char purchase_line[16];  // key 2; blank when no purchase line was created
  char pop_received[2];    // "N" when the link is made
  char required_date[10];  // dd/mm/yy
  char ship_date[10];      // dd/mm/yy
};
#pragma pack(pop)
static_assert(sizeof(opxref_rec) == 66);
static_assert(offsetof(opxref_rec, pop_number) == 15);
static_assert(sizeof(optopo_rec) == 54);
static_assert(offsetof(optopo_rec, purchase_line) == 16);
static_assert(offsetof(optopo_rec, ship_date) == 44);

extern const dictionary::TableDefinition opxref_definition;
extern const dictionary::TableDefinition optopo_definition;

// 1 when opxref.m (opened in the directory given, else in its own) holds a row whose key on
// the key number (1 sales line, 2 purchase order) starts with the prefix
// (an order number or a line key, at most 14 characters) and whose other
// side is not blank; else 0, also when the table cannot be opened.
int has_order_xref(const char* directory, int key_number, const char* prefix);

// -1 when the line (a key of more than 10 characters: its row) or the order
// (the first row after the order number) has a back-to-back link on the side
// (1 sales, 2 purchase) whose counterpart is not blank; else 0.
int has_b2b_link(const char* key, int side);
