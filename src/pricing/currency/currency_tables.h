// Rows of the currency tables: the shared currency table cencur.m (currencies,
// currency types and rate rows) with its extension cencure.m, the separate
// code, type, operator and pair tables, and the rate table cerate.m.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kCencurFile = 66;
constexpr int kCencureFile = 892;
constexpr int kCerateFile = 478;
constexpr int kCecucodFile = 1021;
constexpr int kCecutypFile = 1022;
constexpr int kCecuopFile = 1023;
constexpr int kCecupaiFile = 1024;

#pragma pack(push, 1)
// A currency, type or rate row; also the layout every routine passes a
// currency or type in. Key 1 is from-currency, year, to-currency, type.
struct cencur_rec {
  char key[11];              // "%-3.3s%02d%-3.3s%-2.2s"; a currency "     XXX  ", a type "        TT"
  char description[32];      // currency (or to-currency) name
  char currency_operator[2]; // "*" or "/" on rate rows
  char type_description[32];
  char frequency[2];         // "S" by date, "P" by period, else yearly
  std::int32_t decimals;
  char cheque_language[4];
  char text2[17];
  double value2;
};
static_assert(sizeof(cencur_rec) == 112);
static_assert(offsetof(cencur_rec, description) == 11);
static_assert(offsetof(cencur_rec, currency_operator) == 43);
static_assert(offsetof(cencur_rec, type_description) == 45);
static_assert(offsetof(cencur_rec, frequency) == 77);
static_assert(offsetof(cencur_rec, decimals) == 79);
static_assert(offsetof(cencur_rec, cheque_language) == 83);
static_assert(offsetof(cencur_rec, value2) == 104);

// The 33 extension columns of a cencur.m row.
struct cencur_ext {
  char currency_pair_key[7];  // characters 1-3 and 6-8 of the base key
  std::int32_t significant_digits;
  char cross_currency[4];
  std::int32_t cross_date;    // day number
  char fixed_indicator[2];
  std::int32_t fixed_date;    // day number
  char sub_denomination[2];
  char obsolete_indicator[2];
  std::int32_t price_decplaces;
};
static_assert(sizeof(cencur_ext) == 33);
static_assert(offsetof(cencur_ext, cross_date) == 15);
static_assert(offsetof(cencur_ext, fixed_date) == 21);
static_assert(offsetof(cencur_ext, price_decplaces) == 29);

// A stored cencure.m row: the base row's key 1, then the columns.
struct cencure_rec {
  char key[11];
  cencur_ext ext;
};
static_assert(sizeof(cencure_rec) == 44);

struct cecucod_rec {
  char currency_code[4];
  char description[32];
  std::int32_t decimals;
  char cheque_language[4];
  char text2[17];
  double value2;
  char obsolete_indicator[2];
  std::int32_t price_decplaces;
};
static_assert(sizeof(cecucod_rec) == 75);
static_assert(offsetof(cecucod_rec, decimals) == 36);
static_assert(offsetof(cecucod_rec, value2) == 61);
static_assert(offsetof(cecucod_rec, price_decplaces) == 71);

struct cecutyp_rec {
  char currency_type[3];
  char description[32];
  char frequency[2];
};
static_assert(sizeof(cecutyp_rec) == 37);

// Operator record: an amount in currency1 equals the amount in currency2 op rate.
struct cecuop_rec {
  char currency1[4];
  char currency2[4];
  char currency_operator[2];
};
static_assert(sizeof(cecuop_rec) == 10);

// Pair record of cecupai.m, also the pair columns in the shared scheme.
struct currency_pair {
  char currency1[4];
  char currency2[4];
  std::int32_t significant_digits;
  char cross_currency[4];
  std::int32_t cross_date;
  char fixed_indicator[2];
  std::int32_t fixed_date;
  char sub_denomination[2];
};
static_assert(sizeof(currency_pair) == 28);
static_assert(offsetof(currency_pair, cross_date) == 16);
static_assert(offsetof(currency_pair, fixed_date) == 22);
static_assert(offsetof(currency_pair, sub_denomination) == 26);

// A rate: key 1 is from, year, to, type, date part ("%8d" day number) and period part.
struct cerate_rec {
  char key[21];
  double rate;
};
static_assert(sizeof(cerate_rec) == 29);
#pragma pack(pop)

// The record of a pair of currency codes in cecuop.m or cecupai.m (the
// table's file number), read through the handle by its row key: the two
// codes side by side. 1 found, 0 not.
int code_pair_read(int file, int handle, const char* a, const char* b, void* record, unsigned size);
