// The demand-supply rows of back-to-back lines (opdmsup.m) and their change
// codes.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int opdmsup_file = 1036;

// Change codes of a row.
namespace demand_change {
constexpr int quantity_up = 1;
constexpr int quantity_down = 2;
constexpr int date_earlier = 3;  // also a date newly set, or a later order date
constexpr int date_later = 4;    // also a date cleared
constexpr int stock_key = 5;     // warehouse or product changed
}  // namespace demand_change

// The row as the supply side reads it: integers and day numbers are 32-bit,
// unused bytes zero.
#pragma pack(push, 1)
struct opdmsup_rec {
  char demand_type[4];         // "1   "
  char demand_ref[30];         // the line key, blank-padded
  char zero_34[2];
  char customer[12];
  std::int32_t quantity;       // ordered, truncated
  char unit[14];
  std::int32_t required_day;
  char one[6];                 // "1"
  char wo_number[32];          // the matching works order; zero when none
  char supplier[12];           // "supp a/c"
  char stock_key[24];          // warehouse and product joined
  char description[22];
  std::int32_t wo_quantity;
  char wo_reference[14];
  std::int32_t wo_day;
  std::int32_t change_code;
  std::int32_t written_day;
  char written_time[6];        // hh:mm
  char user[10];
  char no_works_order[2];      // "Y" none matched, "N" one did
};
#pragma pack(pop)
static_assert(sizeof(opdmsup_rec) == 214);
static_assert(offsetof(opdmsup_rec, customer) == 36);
static_assert(offsetof(opdmsup_rec, quantity) == 48);
static_assert(offsetof(opdmsup_rec, required_day) == 66);
static_assert(offsetof(opdmsup_rec, wo_number) == 76);
static_assert(offsetof(opdmsup_rec, supplier) == 108);
static_assert(offsetof(opdmsup_rec, stock_key) == 120);
static_assert(offsetof(opdmsup_rec, wo_quantity) == 166);
static_assert(offsetof(opdmsup_rec, wo_day) == 184);
static_assert(offsetof(opdmsup_rec, change_code) == 188);
static_assert(offsetof(opdmsup_rec, written_time) == 196);
static_assert(offsetof(opdmsup_rec, no_works_order) == 212);
