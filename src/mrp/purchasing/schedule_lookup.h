// Finding the purchase-schedule records a planned purchase is called off
// against: the schedule header, the line of its product (valid on the due
// day on a schedule with breaks) and the break of that day.
#pragma once

#include "src/mrp/purchasing/contract_tables.h"
#include "src/mrp/purchasing/schedule_limits.h"

struct mr_planned_record;

// The schedule codes of a planned record that cannot be called off.
namespace schedule_code {
inline constexpr int break_missing = -11;
inline constexpr int header_missing = -12;
inline constexpr int line_missing = -13;
inline constexpr int suspended = -15;
inline constexpr int expired = -16;
}  // namespace schedule_code

// The line of the schedule for the product ("%-2.2s%-20.20s" warehouse and
// product, as the schedule's product index holds it): read in key order
// from day 0, stopping at the first line dated after the day when a day is
// given; the first line of the product is taken and kept when no day is
// given or it is of that day, else a later one on or before the day
// replaces it. 1 with the line, 0 none.
int schedule_line_find(const char* schedule, long day, poschedd_rec* line, const char* product_key);
// 1 with the schedule's first line when it has lines, else 0.
int schedule_has_lines(const char* schedule, poschedd_rec* line);
// The schedule records of the planned record and the flags that say which
// apply (0 when it names no schedule). 0, or a schedule code. Failed tables
// end the run.
int schedule_lookup(const mr_planned_record& planned, posched_rec* header, poschedb_rec* brk, poschedd_rec* line,
                    int* flags);
