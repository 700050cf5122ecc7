// The limits of purchase schedules against a requisition line's call-off.
#include "src/mrp/purchasing/schedule_limits.h"

#include <cstdio>
#include <cstring>

#include "platform/core/dictionary/dictionary.h"
#include "platform/globals/globals.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"

namespace {

// The requisition line's quantity in purchase units and its value in the
// requisition's currency.
constexpr std::size_t schedule_purchase_qty_offset = 237;
// Byte offsets into poreqd_rec that the compiler does not check: a change to that record's layout
// must be carried into both by hand.
constexpr std::size_t schedule_currency_value_offset = 213;

// The order of the key, schedule and then day, is what lets schedule_break_find step back from a
// day to the break before it.
const dictionary::Registration poschedb_definition({
    poschedb_file, "poschedb", "poschedb.m", "POFILESDD", "Breaks of purchase schedules", 'S', int(poschedb_size),
    {DICTIONARY_FIELD("schedule", 1, poschedb_rec, schedule), DICTIONARY_FIELD("day", 1, poschedb_rec, day),
     DICTIONARY_FIELD("value_limit", 5, poschedb_rec, value_limit, 2),
     DICTIONARY_FIELD("calloff_value_limit", 5, poschedb_rec, calloff_value_limit, 2),
     DICTIONARY_FIELD("value_called_off", 5, poschedb_rec, value_called_off, 2)},
    {{"poschedb_key", {"schedule", "day"}, true}},
    {}});

// Copies the bytes out because the offsets in use, 213 and 237, are not multiples of eight, and
// reading a double through a misaligned pointer is undefined.
double schedule_line_double(const poreqd_rec& line, std::size_t offset) {
  double value = 0.0;
  std::memcpy(&value, reinterpret_cast<const char*>(&line) + offset, sizeof value);
  return value;
}

// A limit of zero or less is no limit, and reaching a limit exactly still passes. With a limit of
// 1000 and 900 called off, a value of 100 passes and 101 gives value_max.
int schedule_value_check(double value, double per_calloff, double limit, double called_off) {
  if (per_calloff > 0.0 && value > per_calloff) return schedule_code::value_per_calloff;
  if (limit > 0.0 && value + called_off > limit) return schedule_code::value_max;
  return 0;
}

constexpr int schedule_read_instance = 1;

}  // namespace

// On 0 the record may still have been filled with another schedule's row, so callers must not use
// it then.
int schedule_break_find(const char* schedule, long day, poschedb_rec* brk) {
  char key[121];
  // Zero-padding the day makes text order agree with day order: schedule "ABC" and day 1234 give
  // "ABC", seven blanks and "001234".
  std::snprintf(key, sizeof key, "%-10.10s%6.6ld", schedule, day);
  char wanted[sizeof brk->schedule];
  std::memcpy(wanted, key, sizeof wanted);
  if (file_row_or_stop(FileRead(poschedb_file, schedule_read_instance, "D", 1, key, 0, brk, 0), "poschedb.m")) return 1;
  // The failed read placed the table at the day: the row before it.
  if (!file_row_or_stop(FileRead(poschedb_file, schedule_read_instance, "P", 1, key, 0, brk, 0), "poschedb.m"))
    return 0;
  // When every break of the schedule is later than the day, the row before belongs to another
  // schedule and does not count.
  return std::memcmp(brk->schedule, wanted, sizeof wanted) == 0 ? 1 : 0;
}

int schedule_limits_check(const poreqd_rec& requisition_line, const posched_rec& header, const poschedb_rec& brk,
                          const poschedd_rec& line, int flags) {
  const double quantity = schedule_line_double(requisition_line, schedule_purchase_qty_offset);
  const double value = schedule_line_double(requisition_line, schedule_currency_value_offset);
  int result = 0;
  if (flags & schedule_flag::line) {
    // The limit per call-off is tested before the contract total. With 500 contracted and 480
    // called off, a quantity of 30 makes 510 and gives qty_max.
    if (line.calloff_qty_limit > 0.0 && quantity > line.calloff_qty_limit)
      result = schedule_code::qty_per_calloff;
    else if (line.contract_qty > 0.0 && quantity + line.qty_called_off > line.contract_qty)
      result = schedule_code::qty_max;
  }
  // Kept apart from the quantity result so that a value failure can override it. A flagged break
  // replaces the header's limits altogether, even if both flags are set.
  int value_result = 0;
  if (flags & schedule_flag::brk)
    value_result = schedule_value_check(value, brk.calloff_value_limit, brk.value_limit, brk.value_called_off);
  else if (flags & schedule_flag::header)
    value_result =
        schedule_value_check(value, header.calloff_value_limit, header.contract_value, header.value_called_off);
  return value_result != 0 ? value_result : result;
}

// Chooses break before header just as schedule_limits_check does; the two must stay in step, or a
// value would be tested against one record's total and added to another's. Records not flagged are
// not touched, and schedule_rewrite stores the result.
void schedule_totals_add(const poreqd_rec& requisition_line, posched_rec* header, poschedb_rec* brk,
                         poschedd_rec* line, int flags) {
  if (flags & schedule_flag::line)
    line->qty_called_off += schedule_line_double(requisition_line, schedule_purchase_qty_offset);
  const double value = schedule_line_double(requisition_line, schedule_currency_value_offset);
  if (flags & schedule_flag::brk)
    brk->value_called_off += value;
  else if (flags & schedule_flag::header)
    header->value_called_off += value;
}
