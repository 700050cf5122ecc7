// Small look-ups of the sales ledger: the interest-category window, the
// clearing of an item row, and the customer product and supplier texts
// read by their composite keys.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// An interest category: its code, its text and its days of latitude.
struct interest_category_rec {
  char category[4];          // key 1
  char description[21];
  std::int32_t latitude_days;
  char filler_29[18];
};
#pragma pack(pop)
static_assert(sizeof(interest_category_rec) == 47);

// The window over the interest categories of the table open on the handle,
// from the category given (4 bytes, "%-3.3s"); F9 copies the chosen one
// into it. The key that ended the window.
int interest_category_browse(char* category, int handle);

// Clears everything after the 20-character key of a 443-byte slitem.m row.
void item_row_clear(void* item_row);

// The customer's texts of a product (key "%-20.20s%-8.8s" of product and
// customer): 1 with the three texts (21, 21 and 41 bytes), the row left
// locked for the caller to unlock opcustin.m; 0 with empty texts.
int customer_product_codes(const char* product, const char* customer, char* text1, char* text2, char* text3);

// The supplier's three texts (22 bytes each) of the posinf.m row of the
// supplier, warehouse and product ("%-8.8s%-2.2s%-20.20s", read without
// lock): -1 found, 0 not (the texts untouched; the status code tells a
// missing row from a failed read).
int posinf_read(const char* warehouse, const char* product, const char* supplier, char* text1, char* text2,
                char* text3);
