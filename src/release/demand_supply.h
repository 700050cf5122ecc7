// Demand-supply rows of back-to-back lines: each change of such a line (new,
// quantity, date, stock key) appends a row to opdmsup.m for the supply side,
// with the works order that already covers the line, if any.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/core/dictionary/dictionary.h"

struct ophead_rec;
struct ophead_xstruct;
struct opdet_rec;
struct opdet_xstruct;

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

extern const dictionary::TableDefinition opdmsup_definition;

// 1 when the line is supplied back-to-back: its demand type is "C" or the
// order's back-to-back mode is "Y" or "C" (either case); else 0.
int line_back_to_back(const ophead_rec& header, const opdet_rec& line);

// Builds the row of the line and appends it (never rewrites). Without a
// header extension the order counts as planned as a whole. The previous
// quantity is part of the callers' contract but not stored. False when it
// could not be written, or the works orders could not be read: the open
// transaction (the line's store) is then marked failed.
bool write_opdmsup_row(const ophead_rec& header, const ophead_xstruct* header_ext, const opdet_rec& line,
                       const opdet_xstruct& line_ext, double previous_quantity, int change_code);

// Copies into the row the first works order, in warehouse-and-product order,
// made for the row's stock key, the line and the row's customer: 1 when one
// matched, 0 when none, -1 when the works orders could not be read.
int match_works_order(const opdet_rec& line, opdmsup_rec* row);
