// The purchase commitment rows (nlcohis.m, nlcohisg.m and the vote ledger's
// nlcohis.m), their conversion extension and the older requisition rows.
#pragma once

#include <cstddef>

inline constexpr int nlcohis_file = 725;   // commitments in the document's currency
inline constexpr int nlcohisg_file = 981;  // gross commitments
inline constexpr int nlpocom_file = 727;   // requisition commitments of the older form
inline constexpr std::size_t nlcohis_size = 286;
inline constexpr std::size_t nlcohis_ext_size = 20;
inline constexpr std::size_t nlpocom_size = 158;

// Key 1 of a commitment row is nominal code (16), document kind ('1'
// requisition, '2' order), document line key (14), coding sequence "%6d",
// history sequence "%6d".
inline constexpr int commitment_line_prefix_length = 31;    // code, kind, line key
inline constexpr int commitment_coding_prefix_length = 37;  // and the coding sequence
inline constexpr int commitment_key_length = 43;

#pragma pack(push, 1)
struct nlcohis_rec {
  char key1[44];          // "%-16.16s%c%-14.14s%6d%6d"
  char key2[43];          // order line key, nominal code, sequences (order rows)
  char key3[43];          // nominal code, requisition line key, sequences
  char key4[43];          // requisition line key, nominal code, sequences
  char type[2];           // "C" raised, "G" received, "A" invoiced, "R", "X"
  char source[3];         // "PO"
  int date;               // day number
  char fulfilled[2];      // 'y' or 'n'
  char period[3];
  char year[3];
  char reference[11];     // goods-received or invoice number
  char description[41];
  char currency[4];
  double rate;
  double value;
  double base_value;
  double outstanding;
  double base_outstanding;
};

// The conversion record behind the row's base values (with DA0659).
struct nlcohis_ext {
  double rate;
  double cross_rate;
  char rate_operator[2];
  char cross_operator[2];
};

struct nlpocom_rec {
  char key1[37];          // "%-16.16s%-10.10s%-4.4s%6d"
  char key2[27];          // "%-10.10s%-16.16s"
  int date;
  char type[2];
  char period[3];
  char reference[11];
  char flag[2];
  char spare[11];
  char description[41];
  char currency[4];
  double base_value;
  double value;
};
#pragma pack(pop)

static_assert(sizeof(nlcohis_rec) == nlcohis_size);
static_assert(offsetof(nlcohis_rec, key2) == 44);
static_assert(offsetof(nlcohis_rec, key3) == 87);
static_assert(offsetof(nlcohis_rec, key4) == 130);
static_assert(offsetof(nlcohis_rec, type) == 173);
static_assert(offsetof(nlcohis_rec, source) == 175);
static_assert(offsetof(nlcohis_rec, date) == 178);
static_assert(offsetof(nlcohis_rec, fulfilled) == 182);
static_assert(offsetof(nlcohis_rec, period) == 184);
static_assert(offsetof(nlcohis_rec, year) == 187);
static_assert(offsetof(nlcohis_rec, reference) == 190);
static_assert(offsetof(nlcohis_rec, description) == 201);
static_assert(offsetof(nlcohis_rec, currency) == 242);
static_assert(offsetof(nlcohis_rec, rate) == 246);
static_assert(offsetof(nlcohis_rec, value) == 254);
static_assert(offsetof(nlcohis_rec, base_value) == 262);
static_assert(offsetof(nlcohis_rec, outstanding) == 270);
static_assert(offsetof(nlcohis_rec, base_outstanding) == 278);
static_assert(sizeof(nlcohis_ext) == nlcohis_ext_size);
static_assert(offsetof(nlcohis_ext, rate_operator) == 16);
static_assert(offsetof(nlcohis_ext, cross_operator) == 18);
static_assert(sizeof(nlpocom_rec) == nlpocom_size);
static_assert(offsetof(nlpocom_rec, key2) == 37);
static_assert(offsetof(nlpocom_rec, date) == 64);
static_assert(offsetof(nlpocom_rec, type) == 68);
static_assert(offsetof(nlpocom_rec, period) == 70);
static_assert(offsetof(nlpocom_rec, reference) == 73);
static_assert(offsetof(nlpocom_rec, flag) == 84);
static_assert(offsetof(nlpocom_rec, spare) == 86);
static_assert(offsetof(nlpocom_rec, description) == 97);
static_assert(offsetof(nlpocom_rec, currency) == 138);
static_assert(offsetof(nlpocom_rec, base_value) == 142);
static_assert(offsetof(nlpocom_rec, value) == 150);
