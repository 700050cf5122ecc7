// Rows of transport planning: the plan of an order or line (opordtp.m), its
// transport detail (optrnsd.m), planning batches (tpexpb.m), load headers
// (opldhd.m) and closed-period calendars (opforbid.m), with their codes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/core/dictionary/dictionary.h"

inline constexpr int tpexpb_file = 1030;
inline constexpr int opordtp_file = 1031;
inline constexpr int optrnsd_file = 1032;
inline constexpr int opforbid_file = 1035;
inline constexpr int opldhd_file = 1037;

inline constexpr int transport_slots = 25;  // quantity slots of a detail row

// Planning level of an order.
namespace planning_level {
constexpr char by_order = '0';
constexpr char by_line = '1';
constexpr char none = '2';
}  // namespace planning_level

// Planning status of an order, a line and a batch.
namespace planning_status {
constexpr char not_in_batch = '0';
constexpr char in_batch = '1';
constexpr char planned = '2';
constexpr char replan = '3';
}  // namespace planning_status

// Action of a detail row, for the next export.
namespace detail_action {
constexpr char added = 'A';
constexpr char changed = 'C';
constexpr char withdrawn = 'D';
}  // namespace detail_action

#pragma pack(push, 1)
// The transport plan of an order (line part blank) or of one line.
struct opordtp_rec {
  char key[16];                // "%-10.10s%4.4s" of order and line number
  char batch[12];              // batch last exported in
  std::int32_t priority;       // 1 to 9, 0 unset
  char bookin_time[6];         // "hh:mm" or "hhmm"
  char vehicle_type[6];        // narrative type "073"
  char banned_types[15][6];    // narrative type "073"; blank entries unused
  char plan_zone[11];
};
// What an order or line brings to transport, and the planner's answer.
struct optrnsd_rec {
  char key[16];                             // key 1 "%-10.10s%4.4s"
  char planning_level[2];
  char batch_load_drop[20];                 // key 2: batch 8, load 8, drop 3
  char action[2];                           // "A", "C" or "D"
  std::int32_t arrival_day;                 // 0 unknown
  char arrival_time[6];
  char type_names[transport_slots][16];     // "WEIGHT", "VOLUME" texts; blank unused
  double quantities[transport_slots];       // per slot
};
// A planning batch.
struct tpexpb_rec {
  char batch[9];               // key 1, eight digits
  char description[41];
  char unused_50[43];          // written as zero bytes
  std::int32_t plan_day;       // 0 unset
  std::int32_t plan_weekday;   // 1 to 7
  char status[2];
};
// The header of one load of a batch; the rest of the row is the planner's.
struct opldhd_rec {
  char key[17];                // batch 8 and load 8
  char status[2];
  char planner_data[45];
};
// The closed periods of a calendar in one year.
struct opforbid_rec {
  char key[6];                 // calendar code and "%02i" of the year
  char planner_data[29];
  char from_dates[10][9];      // dd/mm/yy; both blank: unused
  char to_dates[10][9];
};
#pragma pack(pop)
static_assert(sizeof(opordtp_rec) == 145);
static_assert(offsetof(opordtp_rec, batch) == 16);
static_assert(offsetof(opordtp_rec, priority) == 28);
static_assert(offsetof(opordtp_rec, banned_types) == 44);
static_assert(offsetof(opordtp_rec, plan_zone) == 134);
static_assert(sizeof(optrnsd_rec) == 650);
static_assert(offsetof(optrnsd_rec, batch_load_drop) == 18);
static_assert(offsetof(optrnsd_rec, action) == 38);
static_assert(offsetof(optrnsd_rec, arrival_day) == 40);
static_assert(offsetof(optrnsd_rec, type_names) == 50);
static_assert(offsetof(optrnsd_rec, quantities) == 450);
static_assert(sizeof(tpexpb_rec) == 103);
static_assert(offsetof(tpexpb_rec, plan_day) == 93);
static_assert(offsetof(tpexpb_rec, status) == 101);
static_assert(sizeof(opldhd_rec) == 64);
static_assert(offsetof(opldhd_rec, status) == 17);
static_assert(sizeof(opforbid_rec) == 215);
static_assert(offsetof(opforbid_rec, from_dates) == 35);
static_assert(offsetof(opforbid_rec, to_dates) == 125);

extern const dictionary::TableDefinition opordtp_definition;
extern const dictionary::TableDefinition optrnsd_definition;
extern const dictionary::TableDefinition tpexpb_definition;
extern const dictionary::TableDefinition opldhd_definition;
extern const dictionary::TableDefinition opforbid_definition;
