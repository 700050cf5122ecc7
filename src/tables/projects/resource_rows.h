// The rows of the resource-ledger tables (directory "RLFILESDD", the journal
// cross-references "NLFILESDD") that routines of the system read or build:
// each row begins with its key columns; the code columns that deletion
// checks compare hold codes of 10 characters. What no routine uses is kept
// whole.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int rlrr_file = 322;
inline constexpr int rlrs_file = 323;
inline constexpr int rlrt_file = 325;
inline constexpr int rltd_file = 326;
inline constexpr int rlth_file = 327;
inline constexpr int rlta_file = 368;
inline constexpr int rlcl_file = 400;
inline constexpr int rlig_file = 404;
inline constexpr int rlid_file = 405;
inline constexpr int rljx_file = 847;
inline constexpr int rltax_file = 1110;   // effective date of rlta.m under DA0789
inline constexpr int rltshx_file = 1111;  // effective date of rlth.m under DA0789
inline constexpr unsigned resource_x_size = 10;  // the extension record of rlth.m and rlta.m

#pragma pack(push, 1)
// A period of a resource calendar, by calendar and calendar period (key 1)
// or by calendar and period number (key 2): the financial period it falls
// in and the dates it runs from and to. A resource's calendar (rlrs.m at
// 123) is read by key 2 from its first period on: the period whose dates
// hold a day is the resource's calendar period (its class) on that day.
struct rlcl_rec {
  char key1[16];         // calendar (10), calendar period (5)
  char key2[17];         // calendar (10), period number (6)
  char period[5];        // the financial period "YYPP"
  char start_date[9];    // date texts
  char end_date[9];
  char unused_56[25];
};
// Timesheet header.
struct rlth_rec {
  char timesheet[11];           // key 1
  char unused_11[64];
  char code_kind6[11];
  char status[2];               // "H" or blank: counts in deletion checks
  char code_kind3[11];
  char code_kind8[11];
  char unused_110[17];
  char code_kind5[11];
  char unused_138[410];
};
// Timesheet detail: the header's number and a line.
struct rltd_rec {
  char key[16];                 // timesheet (10), line (5)
  char unused_16[86];
  char code_kind3[11];
  char code_kind8[11];
  char unused_124[17];
  char code_kind5[11];
  char unused_152[8];
};
// Resource.
struct rlrs_rec {
  char resource[11];            // key 1
  char key2[21];
  char key3[11];
  char name[41];
  char code_kind5[11];
  char unused_95[17];
  char code_kind6[11];
  char unused_123[11];
  char code_kind8[11];
  char unused_145[64];
  char code_kind3[2][11];       // either counts
  char unused_231[569];
};
// Resource type.
struct rlrt_rec {
  char type[11];                // key 1
  char key2[21];
  char unused_32[58];
  char code_kind6[11];
  char unused_101[11];
  char code_kind8[11];
  char group[11];               // the resource group of the type
  char unused_134[53];
  char code_kind3[2][11];       // either counts
  char unused_209[15];
};
// Rate rule: key 1 of parts 4, 50, 10 (the code of kind 6), 10, 6 and 3.
struct rlrr_rec {
  char key[84];
  char unused_84[33];
  char code_kind8[11];
};
// Integration group: nine one-character level fields (the level map) and
// nine masks.
struct rlig_rec {
  char group[5];                // key 1
  char unused_5[41];
  char levels[9][2];
  char unused_64[12];
  char masks[9][17];
};
// Integration detail: group (4), level digit, first code (20), second code (20).
struct rlid_rec {
  char key[46];
  char code[17];
  char unused_63[1];
};
// Resource transaction.
struct rlta_rec {
  char key1[116];               // 115 characters
  char key2[21];                // reference (10), sequence (10)
  char line_description[11];
  char code16[17];
  char nominal_code[17];
  char resource_name[41];
  char texts[10][41];
  char date[9];                 // dd/mm/yy; blank without one
  char posting_date[9];
  char calendar_period[7];
  char code10a[11];
  char code16b[17];
  char code10b[11];
  char code1[2];
  char further_code[11];
  double quantity;
  double second_amount;
  double value;
};
// Resource details of a journal line.
struct rljx_rec {
  char key[19];                 // journal (10), "/", page (3), line (4)
  char project[21];
  char expense_code[21];
  char period[6];               // posting period
  char calendar[11];
  char resource_type[11];
  char resource[11];
  char unit[11];
  char further_code[11];
  char code1[2];
  char code16[17];
  std::int32_t day_number;      // 0 for no date
  char texts[10][41];
  char code10a[11];
  char code16b[17];
  char code10b[11];
  double quantity;
  double second_amount;
};
#pragma pack(pop)
static_assert(sizeof(rlth_rec) == 548);
static_assert(offsetof(rlth_rec, code_kind6) == 75);
static_assert(offsetof(rlth_rec, status) == 86);
static_assert(offsetof(rlth_rec, code_kind3) == 88);
static_assert(offsetof(rlth_rec, code_kind8) == 99);
static_assert(offsetof(rlth_rec, code_kind5) == 127);
static_assert(offsetof(rltd_rec, code_kind3) == 102);
static_assert(offsetof(rltd_rec, code_kind8) == 113);
static_assert(offsetof(rltd_rec, code_kind5) == 141);
static_assert(sizeof(rlrs_rec) == 800);
static_assert(offsetof(rlrs_rec, key2) == 11);
static_assert(offsetof(rlrs_rec, key3) == 32);
static_assert(offsetof(rlrs_rec, name) == 43);
static_assert(offsetof(rlrs_rec, code_kind5) == 84);
static_assert(offsetof(rlrs_rec, code_kind6) == 112);
static_assert(offsetof(rlrs_rec, code_kind8) == 134);
static_assert(offsetof(rlrs_rec, code_kind3) == 209);
static_assert(offsetof(rlrt_rec, code_kind6) == 90);
static_assert(offsetof(rlrt_rec, code_kind8) == 112);
static_assert(offsetof(rlrt_rec, group) == 123);
static_assert(offsetof(rlrt_rec, code_kind3) == 187);
static_assert(offsetof(rlrr_rec, code_kind8) == 117);
static_assert(offsetof(rlig_rec, levels) == 46);
static_assert(offsetof(rlig_rec, masks) == 76);
static_assert(offsetof(rlid_rec, code) == 46);
static_assert(sizeof(rlta_rec) == 734);
static_assert(offsetof(rlta_rec, key2) == 116);
static_assert(sizeof(rljx_rec) == 610);
static_assert(offsetof(rlta_rec, line_description) == 137);
static_assert(offsetof(rlta_rec, resource_name) == 182);
static_assert(offsetof(rlta_rec, date) == 633);
static_assert(offsetof(rlta_rec, calendar_period) == 651);
static_assert(offsetof(rlta_rec, code10a) == 658);
static_assert(offsetof(rlta_rec, code1) == 697);
static_assert(offsetof(rlta_rec, quantity) == 710);
static_assert(offsetof(rlta_rec, value) == 726);
static_assert(offsetof(rljx_rec, project) == 19);
static_assert(offsetof(rljx_rec, period) == 61);
static_assert(offsetof(rljx_rec, unit) == 100);
static_assert(offsetof(rljx_rec, code1) == 122);
static_assert(offsetof(rljx_rec, day_number) == 141);
static_assert(offsetof(rljx_rec, texts) == 145);
static_assert(offsetof(rljx_rec, code10a) == 555);
static_assert(offsetof(rljx_rec, code10b) == 583);
static_assert(offsetof(rljx_rec, quantity) == 594);
static_assert(sizeof(rlcl_rec) == 81 && offsetof(rlcl_rec, period) == 33 && offsetof(rlcl_rec, start_date) == 38 &&
              offsetof(rlcl_rec, end_date) == 47);
