// The schedule records of a planned purchase.
#include "src/mrp/purchasing/schedule_lookup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/mrp/mrp_planning_tables.h"

namespace {

// Works out which header, line and break a planned purchase is called off against, and reports
// them through flags that the limit checks, locks and totals then follow. schedule_lookup tests
// the header first, then walks the schedule's lines in key order for the product, and on a type
// 'B' schedule goes on to the break. The walk depends on the table position that
// schedule_first_line leaves under this instance, so no other read of poschedd may come between
// its steps.
constexpr int schedule_lookup_instance = 1;

long schedule_line_day(const poschedd_rec& line) { return std::atol(std::string(line.day, 6).c_str()); }

// Whether the schedule's product index names the line for the product.
bool schedule_line_is_product(const poschedd_rec& line, const char* product_key) {
  // A null line type is written as a blank, since a null character would end the key early and
  // lose the line number.
  char key[121];
  std::snprintf(key, sizeof key, "%-22.22s%-10.10s%c%-4.4s", product_key, std::string(line.contract, 10).c_str(),
                line.line_type == '\0' ? ' ' : line.line_type, std::string(line.line_no, 4).c_str());
  // Only the existence of the index row matters; its contents are dropped.
  poschddm_rec index{};
  return file_row_or_stop(FileRead(poschddm_file, schedule_lookup_instance, "D", 1, key, 0, &index, 0), "poschddm.m");
}

// The first line of the schedule from day 0 (the read leaves the table
// there for the next); false when it has none.
bool schedule_first_line(const char* schedule, poschedd_rec* line, char* key) {
  std::snprintf(key, 121, "%-10.10s000000", schedule);
  if (!file_row_or_stop(FileReadFrom(poschedd_file, schedule_lookup_instance, 1, key, line), "poschedd.m")) return false;
  // The read can land on the next schedule's first line when this one has none.
  return std::memcmp(line->contract, key, 10) == 0;
}

// The product check between two steps reads poschddm, another table, so the position in poschedd
// holds.
bool schedule_next_line(const char* schedule, poschedd_rec* line, char* key) {
  if (!file_row_or_stop(FileRead(poschedd_file, schedule_lookup_instance, "N", 1, key, 0, line, 0), "poschedd.m"))
    return false;
  char wanted[11];
  std::snprintf(wanted, sizeof wanted, "%-10.10s", schedule);
  return std::memcmp(line->contract, wanted, 10) == 0;
}

}  // namespace

int schedule_has_lines(const char* schedule, poschedd_rec* line) {
  char key[121];
  return schedule_first_line(schedule, line, key) ? 1 : 0;
}

// For lines of the product on days 100, 200 and 300 and a day of 250, it takes 100, replaces it
// with 200 and stops at 300. The caller's line is left unchanged when nothing matches.
int schedule_line_find(const char* schedule, long day, poschedd_rec* line, const char* product_key) {
  char key[121];
  poschedd_rec row{};
  bool taken = false;
  for (bool more = schedule_first_line(schedule, &row, key); more; more = schedule_next_line(schedule, &row, key)) {
    const long line_day = schedule_line_day(row);
    if (day > 0 && line_day > day) break;
    if (!schedule_line_is_product(row, product_key)) continue;
    *line = row;
    taken = true;
    if (day <= 0 || line_day == day) break;
  }
  return taken ? 1 : 0;
}

int schedule_lookup(const mr_planned_record& planned, posched_rec* header, poschedb_rec* brk, poschedd_rec* line,
                    int* flags) {
  *flags = 0;
  // Naming no schedule is a success with no flags, not an error.
  if (blank(planned.schedule_number, 10)) return 0;
  const std::string schedule = field_text(planned.schedule_number, 10);
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", schedule.c_str());
  if (!file_row_or_stop(FileRead(posched_file, schedule_lookup_instance, "D", 1, key, 0, header, 0), "posched.m"))
    return schedule_code::header_missing;
  if (header->suspended == 'Y') return schedule_code::suspended;
  // The expiry day itself is still valid, and zero or less means no expiry: with expiry day 500, a
  // purchase on 500 passes and one on 501 is refused.
  if (header->expiry_day > 0 && header->expiry_day < planned.day) return schedule_code::expired;
  const std::string warehouse = blank(planned.warehouse, 2) ? std::string(planned.alternative_warehouse, 2)
                                                            : std::string(planned.warehouse, 2);
  char product_key[23];
  std::snprintf(product_key, sizeof product_key, "%-2.2s%-20.20s", warehouse.c_str(),
                std::string(planned.product, 20).c_str());
  poschedd_rec first{};
  const bool has_lines = schedule_has_lines(schedule.c_str(), &first) != 0;
  if (header->type == 'B') {
    long day = planned.day;
    if (has_lines) {
      if (!schedule_line_find(schedule.c_str(), planned.day, line, product_key)) return schedule_code::line_missing;
      // The break is sought for the day of the line found, not the planned day. For a purchase on
      // 250 whose line is dated 200, a break dated 240 is passed over.
      day = schedule_line_day(*line);
      *flags |= schedule_flag::line;
    }
    if (!schedule_break_find(schedule.c_str(), day, brk)) {
      *flags = 0;
      // The line flag set above is cleared, so a failed lookup leaves no record flagged.
      return schedule_code::break_missing;
    }
    *flags |= schedule_flag::brk;
    return 0;
  }
  if (has_lines) {
    // Day 0 takes the product's first line whatever its date.
    if (!schedule_line_find(schedule.c_str(), 0, line, product_key)) return schedule_code::line_missing;
    *flags |= schedule_flag::line;
  }
  *flags |= schedule_flag::header;
  return 0;
}
