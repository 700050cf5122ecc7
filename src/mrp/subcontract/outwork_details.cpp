// The outwork details of a works-order operation from its route's.
#include "src/mrp/subcontract/outwork_details.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/settings/syskeys.h"
#include "src/mrp/bom_routes/route_subcontract_rows.h"
#include "src/mrp/subcontract/subcontract_tables.h"
#include "src/release/works_order_header.h"

namespace {

// Carries the subcontract data of a route over to a works order. wo_outwork_write copies fixed
// byte ranges of the route line's row into a zeroed row, adds dates worked out from the works
// order's header and writes it; wo_sub_record_flags_copy does the same for the few flags of a
// sub-record. Neither opens a transaction of its own, so their writes belong to whatever the
// caller has open.
constexpr int outwork_instance = 2;

// Where each part of the route's row goes: (to, from, bytes).
struct outwork_part {
  // Byte offsets from the start of each row, key included.
  std::size_t to, from, width;
};
// The distance between source and target varies from part to part, so no single shift would do.
// Where text fields adjoin, the width stops short of the next one and leaves a zero byte: 9 bytes
// at 16 end at 24, byte 25 stays zero and the next part starts at 26.
constexpr outwork_part outwork_parts[] = {
    {16, 30, 9}, {26, 40, 1}, {30, 42, 11}, {42, 54, 5}, {54, 60, 21}, {76, 82, 11}, {108, 94, 1},
    {314, 300, 10}, {325, 311, 10}, {968, 954, 1}, {970, 1080, 1}, {972, 956, 24}, {1004, 996, 84}};
constexpr std::size_t outwork_dispatch_days = 980;  // in the route's row
constexpr std::size_t outwork_return_days = 988;
// The works order's dates: its start (blank: its order date) and due date.
constexpr std::size_t outwork_start_date = 390;
constexpr std::size_t outwork_order_date = 230;
constexpr std::size_t outwork_due_date = 240;

double outwork_double(const char* row, std::size_t at) {
  // Copied out byte by byte because the offset need not be aligned for a double: 980 is not a
  // multiple of 8.
  double value = 0;
  std::memcpy(&value, row + at, sizeof value);
  return value;
}

long outwork_day(const bmwoh_rec& header, std::size_t at) {
  const char* text = reinterpret_cast<const char*>(&header) + at;
  // A blank date gives 0, which the callers take as no date.
  return blank(text, 8) ? 0 : datchk(field_text(text, 8).c_str());
}

void outwork_date(char* field, long day) {
  char text[12] = "";
  if (day > 0) datconv(text, day);
  // Without a date the field becomes eight spaces and a terminator, not an empty string.
  std::snprintf(field, 10, "%-8.8s", text);
}

// The dispatch and return dates by "SCOPDATE": 0 counts on from the start,
// 1 back from the due date; other values leave them empty.
void outwork_dates(const bmwoh_rec& header, const char* route_row, wsscwop_rec* row) {
  const int mode = SysKeyInt("SCOPDATE", "10");
  // The cast drops any fraction, so 2.9 days count as 2.
  const long dispatch_days = static_cast<long>(outwork_double(route_row, outwork_dispatch_days));
  const long return_days = static_cast<long>(outwork_double(route_row, outwork_return_days));
  long dispatch = 0, returned = 0;
  if (mode == 0) {
    long start = outwork_day(header, outwork_start_date);
    // Only a start date that comes out as 0 falls back to the order date.
    if (start == 0) start = outwork_day(header, outwork_order_date);
    if (start > 0) {
      // With start day 1000, 5 dispatch days and 10 return days, dispatch is 1005 and return 1015.
      dispatch = start + dispatch_days;
      returned = dispatch + return_days;
    }
  } else if (mode == 1) {
    returned = outwork_day(header, outwork_due_date);
    // Counting back uses only the return days: due day 1000 and 10 days give dispatch on 990.
    if (returned > 0) dispatch = returned - return_days;
  }
  outwork_date(row->operation_date, dispatch);
  outwork_date(row->return_date, returned);
}

}  // namespace

bool wo_outwork_write(const char* route_line_key, const char* operation_key, const bmwoh_rec& header) {
  char key[121];
  std::snprintf(key, sizeof key, "%.26s", route_line_key);
  wsscrd_rec route_row{};
  const bool found = file_row_or_stop(FileRead(wsscrd_file, outwork_instance, "D", 1, key, 0, &route_row, 0), "wsscrd.m");
  wsscwop_rec row{};
  // Copies the full width of the key field whatever the string's length, so operation_key must
  // have that many readable bytes.
  std::memcpy(row.key, operation_key, sizeof row.key);
  if (!found) {
    // Met inside the works order's transaction: told once it is over.
    if (*Get_bkgflag() == 0) {
      const ScopedApp app("sc", "wo_outwork_write");
      tell_after_transaction("invalid_outwork", field_text(route_line_key, 26).c_str(), 0);
    }
  } else {
    const char* from = reinterpret_cast<const char*>(&route_row);
    char* to = reinterpret_cast<char*>(&row);
    for (const outwork_part& part : outwork_parts) std::memcpy(to + part.to, from + part.from, part.width);
    // Address lines lie 34 bytes apart and 33 are copied, so the last byte of each stays zero as
    // terminator.
    for (int line = 0; line < 6; ++line) std::memcpy(row.delivery_address[line], from + 96 + 34 * line, 33);
    // Ten texts of 61 bytes, 62 apart, fill 336 to 955, just up to the single characters that
    // start at 956.
    for (int k = 0; k < 10; ++k) std::memcpy(to + 336 + 62 * k, from + 322 + 62 * k, 61);
    for (int k = 0; k < 6; ++k) to[956 + 2 * k] = from[942 + 2 * k];
    // Set after the copies so that the new operation starts as not ordered, whatever the route's
    // row held; sc_po_line_raise later puts "Y" here.
    row.ordered[0] = '\0';
    outwork_dates(header, from, &row);
  }
  return row_changed(file_status(FileWrite(wsscwop_file, outwork_instance, &row, 0)), "wsscwop.m");
}

bool wo_sub_record_flags_copy(const char* route_sub_key, const char* order_sub_key) {
  char key[121];
  std::snprintf(key, sizeof key, "%.30s", route_sub_key);
  wsscrx_rec flags{};
  if (!file_row_or_stop(FileRead(wsscrx_file, outwork_instance, "D", 1, key, 0, &flags, 0), "wsscrx.m"))
    return true;  // no flags of its own
  wsscwx_rec row{};
  std::snprintf(row.key, sizeof row.key, "%.18s", order_sub_key);
  row.kind = flags.kind;
  // The works-order key is 12 characters shorter than the route's (18 against 30), and the numbers
  // in the flag names differ by the same 12.
  row.flag_22 = flags.flag_34;
  row.flag_24 = flags.flag_36;
  return row_changed(file_status(FileWrite(wsscwx_file, outwork_instance, &row, 0)), "wsscwx.m");
}
