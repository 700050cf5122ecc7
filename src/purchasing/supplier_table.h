// The supplier row of plsupp.m: codes, name and address, currency, payment
// type and bank account, as the supplier look-up shows them.
#pragma once

#include <cstddef>

inline constexpr int plsupp_file = 19;
// The supplier's price-search field (its discount group in price searches).
inline constexpr std::size_t plsupp_price_search_offset = 635;
inline constexpr std::size_t plsupp_size = 919;

#pragma pack(push, 1)
struct plsupp_rec {
  char supplier[10];            // key 1 "%-8.8s"
  char alpha[10];               // key 2 "%-8.8s"
  char name[34];
  char address[5][34];          // the fourth and fifth lines: keys 4 and 5
  char currency[4];             // blank: the local currency
  char unused_228[4];
  char order_bar[2];            // "Y" or "Z": no purchase orders may be raised
  char unused_234[12];
  char pay_type[2];
  char bank_account[21];        // key 3
  char unused_269[111];
  char tran_codes[3][12];       // transaction codes A, B and C
  char unused_416[61];
  char tax_class[11];           // copied onto its purchase orders
  char unused_488[17];
  char postcode[33];            // key 6
  char unused_538[93];
  char price_list_currency[4];  // copied onto its purchase orders
  char price_search[4];
  char own_price_list[6];
  char unused_645[255];
  char vat_register[4];         // the VAT register of extension plsuppg.m, rolled into the row
  char unused_904[15];
};
#pragma pack(pop)
static_assert(sizeof(plsupp_rec) == plsupp_size);
static_assert(offsetof(plsupp_rec, alpha) == 10);
static_assert(offsetof(plsupp_rec, name) == 20);
static_assert(offsetof(plsupp_rec, address) == 54);
static_assert(offsetof(plsupp_rec, currency) == 224);
static_assert(offsetof(plsupp_rec, pay_type) == 246);
static_assert(offsetof(plsupp_rec, bank_account) == 248);
static_assert(offsetof(plsupp_rec, tran_codes) == 380);
static_assert(offsetof(plsupp_rec, postcode) == 505);
static_assert(offsetof(plsupp_rec, vat_register) == 900);
static_assert(offsetof(plsupp_rec, order_bar) == 232);
static_assert(offsetof(plsupp_rec, tax_class) == 477);
static_assert(offsetof(plsupp_rec, price_list_currency) == 631);
static_assert(offsetof(plsupp_rec, price_search) == plsupp_price_search_offset);
static_assert(offsetof(plsupp_rec, own_price_list) == 639);
