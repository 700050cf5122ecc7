// The outbound change tables that feed a receiving system (files 953 to 960,
// in the directory of "OUFILESDD"): one record per published change, each
// table numbered by its own 10-digit sequence; and the published warehouse
// and bin locations (oupwhb.m, 961).
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int ouppl_file = 953;    // customer details
inline constexpr int oupcr_file = 954;    // customer credit stop
inline constexpr int ouppm_file = 955;    // memo allocations of order lines
inline constexpr int ouppt_file = 956;    // stock items
inline constexpr int oupprep_file = 957;  // rows of a warehouse
inline constexpr int oupline_file = 958;  // coded rows
inline constexpr int oupste_file = 959;   // cost-queue movements
inline constexpr int ouprma_file = 960;   // sales invoices with a prefixed reference
inline constexpr int oupwhb_file = 961;   // published locations
inline constexpr int outbound_tail = 112; // zero bytes every change record ends in

#pragma pack(push, 1)
struct ouppl_rec {
  char sequence[11];        // key 1: 10 digits
  char kind[2];             // 11: "C" created, "U" updated, "X"
  char customer[15];        // 13
  char name[51];            // 28
  char address[4][31];      // 79
  char unused_203[36];
  char postcode[11];        // 239
  char code_250[4];
  char text_254[71];
  char telephone[19];       // 325
  char text_344[19];
  char fax[19];             // 363
  char currency[4];         // 382: the base currency when the customer has none
  char language[4];         // 386
  char credit_stopped[2];   // 390: "Y" when the credit limit is -1
  char carrier[11];         // 392
  char consolidated[2];     // 403
  char credit_limit[21];    // 405: "%-20.5f"
  char vat_code[3];         // 426
  char registration[21];    // 429
  char account_invoiced[15];  // 450
  std::int32_t created;     // 465: day number, for "C" only
  char tail[outbound_tail];
};
struct oupcr_rec {
  char sequence[11];
  char kind[2];
  char customer[15];        // 13
  char credit_stopped[2];   // 28
  char tail[outbound_tail];
};
struct ouppm_rec {
  char sequence[11];
  char kind[2];
  char account[15];         // 13
  char account_again[15];   // 28
  double quantity;          // 43
  char stock_key[23];       // 51
  char unused_74[4];
  char serial_no[21];       // 78
  char stock_key_again[23]; // 99
  char unused_122[4];
  char stock_texts[21];     // 126
  char product[21];         // 147
  char description[61];     // 168
  char tail[outbound_tail];
};
struct ouppt_rec {
  char sequence[11];
  char kind[2];
  char stock_key[27];       // 13
  char description[61];     // 40
  char text_101[9];
  char text_110[2];
  char text_112[2];
  char text_114[15];
  char text_129[11];
  double value_140;
  std::int32_t published;   // 148: day number
  char text_152[5];
  char text_157[5];
  char serial_flag[2];      // 162
  char tail[116];
};
struct oupprep_rec {
  char sequence[11];
  char kind[2];
  char text_13[27];
  char text_40[27];
  std::int32_t day;         // 67
  char tail[outbound_tail];
};
struct oupline_rec {
  char sequence[11];
  char kind[2];
  char code[5];             // 13
  char text[25];            // 18
  char code_43[5];
  char tail[outbound_tail];
};
struct oupste_rec {
  char sequence[11];
  char kind[2];
  char stock_key[27];       // 13
  char warehouse[15];       // 40
  char bin[13];             // 55
  double quantity;          // 68
  char serial_no[21];       // 76
  char tail[outbound_tail];
};
struct ouprma_rec {
  char sequence[11];
  char kind[2];
  char number[11];          // 13: the number after the prefix
  char text_24[11];
  char tail[122];
};
struct oupwhb_rec {
  char warehouse[2];        // key "%-2.2s%-12.12s"; a blank bin publishes the warehouse
  char bin[12];
  char end;
  char spare;
};
#pragma pack(pop)

static_assert(sizeof(ouppl_rec) == 581);
static_assert(offsetof(ouppl_rec, address) == 79);
static_assert(offsetof(ouppl_rec, postcode) == 239);
static_assert(offsetof(ouppl_rec, text_254) == 254);
static_assert(offsetof(ouppl_rec, telephone) == 325);
static_assert(offsetof(ouppl_rec, fax) == 363);
static_assert(offsetof(ouppl_rec, credit_stopped) == 390);
static_assert(offsetof(ouppl_rec, credit_limit) == 405);
static_assert(offsetof(ouppl_rec, account_invoiced) == 450);
static_assert(offsetof(ouppl_rec, created) == 465);
static_assert(sizeof(oupcr_rec) == 142);
static_assert(sizeof(ouppm_rec) == 341);
static_assert(offsetof(ouppm_rec, quantity) == 43);
static_assert(offsetof(ouppm_rec, serial_no) == 78);
static_assert(offsetof(ouppm_rec, stock_texts) == 126);
static_assert(offsetof(ouppm_rec, description) == 168);
static_assert(sizeof(ouppt_rec) == 280);
static_assert(offsetof(ouppt_rec, text_101) == 101);
static_assert(offsetof(ouppt_rec, text_114) == 114);
static_assert(offsetof(ouppt_rec, value_140) == 140);
static_assert(offsetof(ouppt_rec, published) == 148);
static_assert(offsetof(ouppt_rec, serial_flag) == 162);
static_assert(sizeof(oupprep_rec) == 183);
static_assert(offsetof(oupprep_rec, day) == 67);
static_assert(sizeof(oupline_rec) == 160);
static_assert(offsetof(oupline_rec, code_43) == 43);
static_assert(sizeof(oupste_rec) == 209);
static_assert(offsetof(oupste_rec, bin) == 55);
static_assert(offsetof(oupste_rec, quantity) == 68);
static_assert(offsetof(oupste_rec, serial_no) == 76);
static_assert(sizeof(ouprma_rec) == 157);
static_assert(offsetof(ouprma_rec, text_24) == 24);
static_assert(sizeof(oupwhb_rec) == 16);
