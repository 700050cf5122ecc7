// Rows of withholding retention: codes, types and the audit, and the
// purchase document rows whose analysis slots carry the retention lines.
#pragma once

#include <cstddef>

inline constexpr int cercode_file = 221;
inline constexpr int ceretaud_file = 222;
inline constexpr int certype_file = 223;

inline constexpr int retention_types_per_code = 5;
inline constexpr int document_slots = 10;
inline constexpr int retention_code_width = 3;
inline constexpr int retention_type_width = 10;

#pragma pack(push, 1)
// A retention code: up to five types (a blank one ends the list), each with
// its percentage.
struct cercode_rec {
  char retention_code[4];  // key 1
  char description[21];
  char types[retention_types_per_code][11];
  double percentages[retention_types_per_code];
};
// A retention type and the nominal account its retention is posted to.
struct certype_rec {
  char retention_type[11];  // key 1
  char description[21];
  char nominal_account[17];
};
// The audit of one retention line: "%8.8s%10.10s%3.3s%10.10s" of supplier,
// retention number, code and type.
struct ceretaud_rec {
  char key[32];              // key 1
  char reference[11];
  char document_text[9];
  double percentage;
  double retention_currency;  // negated
  double retention;           // negated
  double base_currency;
  double base;
  char nominal_account[17];
  double second_currency;
  double second;              // document total less the caller's amount
};

// A purchase document row: "%-24.24s/%03d" of the document key and its
// continuation number; ten analysis slots, a slot with a blank nominal
// account is free.
struct retention_document_rec {
  char key[29];                     // key 1; supplier at 6, reference at 14
  char unused_29[77];
  char currency[4];                 // blank: local currency
  double exchange_rate;
  double total;
  double second_total;
  char unused_134[8];
  char nominal_account[document_slots][18];
  char text_a[document_slots][32];
  char unused_642[20];
  char text_b[document_slots][12];
  char text_c[document_slots][12];
  double amount[document_slots];
  double amount_currency[document_slots];
  double settlement_discount;
  char unused_1070[118];
  char status[document_slots][2];   // "G" goods, "R" retention, "V" left alone
  char text_d[document_slots][4];
  char unused_1248[13];
  char audit_text[9];
  char unused_1270[123];
  char retention_code[4];           // blank: each slot names its own
  char retention_type[document_slots][11];
  char slot_code[document_slots][4];
  char unused_1547[178];
  char text_e[document_slots][2];
  char text_f[document_slots][10];
  char unused_1845[5];
  char text_g[document_slots][4];
  char unused_1890[260];
};
#pragma pack(pop)
static_assert(sizeof(cercode_rec) == 120);
static_assert(offsetof(cercode_rec, types) == 25);
static_assert(offsetof(cercode_rec, percentages) == 80);
static_assert(sizeof(certype_rec) == 49);
static_assert(offsetof(certype_rec, nominal_account) == 32);
static_assert(sizeof(ceretaud_rec) == 125);
static_assert(offsetof(ceretaud_rec, percentage) == 52);
static_assert(offsetof(ceretaud_rec, nominal_account) == 92);
static_assert(offsetof(ceretaud_rec, second) == 117);
static_assert(sizeof(retention_document_rec) == 2150);
static_assert(offsetof(retention_document_rec, currency) == 106);
static_assert(offsetof(retention_document_rec, second_total) == 126);
static_assert(offsetof(retention_document_rec, nominal_account) == 142);
static_assert(offsetof(retention_document_rec, text_a) == 322);
static_assert(offsetof(retention_document_rec, text_b) == 662);
static_assert(offsetof(retention_document_rec, amount) == 902);
static_assert(offsetof(retention_document_rec, settlement_discount) == 1062);
static_assert(offsetof(retention_document_rec, status) == 1188);
static_assert(offsetof(retention_document_rec, text_d) == 1208);
static_assert(offsetof(retention_document_rec, audit_text) == 1261);
static_assert(offsetof(retention_document_rec, retention_code) == 1393);
static_assert(offsetof(retention_document_rec, retention_type) == 1397);
static_assert(offsetof(retention_document_rec, slot_code) == 1507);
static_assert(offsetof(retention_document_rec, text_e) == 1725);
static_assert(offsetof(retention_document_rec, text_f) == 1745);
static_assert(offsetof(retention_document_rec, text_g) == 1850);

inline constexpr int document_key_width = 24;
inline constexpr int supplier_offset = 6;
inline constexpr int supplier_width = 8;
inline constexpr int reference_offset = 14;
inline constexpr int reference_width = 10;
