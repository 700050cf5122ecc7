// The project commitment row of prco.m (currency) and prcog.m (gross).
#pragma once

#include <cstddef>

inline constexpr int prco_file = 385;
inline constexpr int prcog_file = 982;
inline constexpr std::size_t prco_size = 308;

#pragma pack(push, 1)
struct prco_rec {
  char key1[68];  // project 20, expense 20, period key 6, kind 1, document 10, line 4, sequence "%6d"
  char key2[68];  // expense, project, period key, kind, document, line, sequence
  char key3[21];  // document, line, sequence
  char key4[21];  // requisition number, requisition line, sequence
  char type[2];   // "C" raised, "G", "A", "R", "X"
  char source[3];  // "PO"
  char fulfilled[2];
  char nominal_code[17];
  char period[3];
  char year[3];
  char reference[11];
  char description[41];
  char currency[4];
  int date;  // day number
  double rate;
  double value;
  double base_value;
  double outstanding;
  double base_outstanding;
};
// The row with its conversion extension (with DA0659), as the access
// family of the tables reads and writes it: every buffer handed to it.
struct prco_record {
  prco_rec row;
  double rate;
  double cross_rate;
  char rate_operator[2];
  char cross_operator[2];
};
// The seven fields of keys 1 and 2, each text of its width and an end byte.
struct prco_key_fields {
  char project[21];
  char expense[21];
  char period_key[7];
  char kind[2];
  char document[11];
  char line[5];
  char sequence[7];
};
// The three fields of keys 3 and 4.
struct prco_line_fields {
  char document[11];
  char line[5];
  char sequence[7];
};
#pragma pack(pop)
static_assert(sizeof(prco_rec) == prco_size);
static_assert(sizeof(prco_record) == prco_size + 20);
static_assert(offsetof(prco_rec, key2) == 68);
static_assert(offsetof(prco_rec, key3) == 136);
static_assert(offsetof(prco_rec, key4) == 157);
static_assert(offsetof(prco_rec, type) == 178);
static_assert(offsetof(prco_rec, source) == 180);
static_assert(offsetof(prco_rec, fulfilled) == 183);
static_assert(offsetof(prco_rec, nominal_code) == 185);
static_assert(offsetof(prco_rec, period) == 202);
static_assert(offsetof(prco_rec, year) == 205);
static_assert(offsetof(prco_rec, reference) == 208);
static_assert(offsetof(prco_rec, description) == 219);
static_assert(offsetof(prco_rec, currency) == 260);
static_assert(offsetof(prco_rec, date) == 264);
static_assert(offsetof(prco_rec, rate) == 268);
static_assert(offsetof(prco_rec, value) == 276);
static_assert(offsetof(prco_rec, base_value) == 284);
static_assert(offsetof(prco_rec, outstanding) == 292);
static_assert(offsetof(prco_rec, base_outstanding) == 300);
