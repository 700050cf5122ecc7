// The limits of purchase schedules against a requisition line's call-off:
// the schedule line's quantity limits, and the value limits of the break
// that applies or else of the schedule header.
#pragma once

#include "src/mrp/purchasing/contract_tables.h"
#include "src/purchasing/requisition_tables.h"

// A schedule break: key schedule (10) and day number "%-*.*s%6.6ld".
inline constexpr int poschedb_file = 745;
inline constexpr std::size_t poschedb_size = 41;
#pragma pack(push, 1)
struct poschedb_rec {
  char schedule[10];
  char day[6];
  char unused_16;
  double value_limit;           // 0 none
  double calloff_value_limit;   // per call-off; 0 none
  double value_called_off;
};
#pragma pack(pop)
static_assert(sizeof(poschedb_rec) == poschedb_size);
static_assert(offsetof(poschedb_rec, value_limit) == 17);
static_assert(offsetof(poschedb_rec, value_called_off) == 33);

// The break of the schedule for the day: the one of that day, else the
// nearest earlier one of the same schedule. 1 found, 0 none; a failed table
// ends the run.
int schedule_break_find(const char* schedule, long day, poschedb_rec* brk);

// Which schedule records apply to a call-off.
namespace schedule_flag {
inline constexpr int line = 1;     // a schedule line
inline constexpr int brk = 2;      // a break of the schedule
inline constexpr int header = 4;   // the header's own limits
}  // namespace schedule_flag

// The schedule codes of a failed limit.
namespace schedule_code {
inline constexpr int qty_per_calloff = -7;
inline constexpr int qty_max = -8;
inline constexpr int value_per_calloff = -9;
inline constexpr int value_max = -10;
}  // namespace schedule_code

// 0 when the requisition line's purchase quantity and currency value keep
// within the flagged records' limits, else the code of the failed limit (a
// value limit's code when both fail).
int schedule_limits_check(const poreqd_rec& requisition_line, const posched_rec& header, const poschedb_rec& brk,
                          const poschedd_rec& line, int flags);
// Adds the call-off to the flagged records in memory: the quantity to the
// line, the value to the break or else the header.
void schedule_totals_add(const poreqd_rec& requisition_line, posched_rec* header, poschedb_rec* brk,
                         poschedd_rec* line, int flags);
