// Order, customer and stock tests of the picking-list order selection.
#include "src/despatch/picking/create/pick_order_tests.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/common/general_text.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/despatch/picking/create/pick_order_choice.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/rows/stock_table.h"

namespace {

// The customer's location extension: 1 read, 0 no such customer, -1 when
// it could not be read.
int customer_location(const char* customer, slcust_xstruct& ext) {
  // The customer code is padded with blanks to the full 8 characters of the key.
  char key[9];
  std::snprintf(key, sizeof key, "%-8.8s", customer);
  slcust_rec row{};
  // The location extension is selected first, because the read below fills ext from the extension
  // chosen for the customer file.
  FXSelect(slcust_file_no, slcustloc_file);
  if (FileReadx(slcust_file_no, 1, -1, "D", 1, key, lockflag::none, &row, &ext, 0, sizeof row, sizeof ext) == 1)
    return 1;
  // The error code is taken straight after the failed read, before another file call can replace
  // it; it alone tells a customer that does not exist from a read that failed.
  return dbstatus::no_row(*Geterrcode()) ? 0 : -1;
}

}  // namespace

int pick_order_eligible(const ophead_rec& header) {
  if (!blank_text(header.picking_status, 6)) return 0;
  return pick_order_status_ok(header);
}

int customer_flag_yes(const char* customer) {
  slcust_xstruct ext{};
  const int read = customer_location(customer, ext);
  if (read <= 0) return read;
  return std::toupper(static_cast<unsigned char>(ext.internal[0])) == 'Y' ? 1 : 0;
}

int customer_location_test(const char* customer, const std::string& from, const std::string& to, bool* flagged,
                           bool* in_range) {
  slcust_xstruct ext{};
  const int read = customer_location(customer, ext);
  // On 0 or -1 flagged and in_range are left as the caller set them, so the result must be tested
  // before either is used.
  if (read <= 0) return read;
  *flagged = std::toupper(static_cast<unsigned char>(ext.internal[0])) == 'Y';
  *in_range = text_in_range(field_text(ext.location, sizeof ext.location).c_str(), from, to);
  return 1;
}

// The two bounds are tested apart and may be met by different groups. With the range B to D and
// the groups A, E and E, E meets the start and A meets the end, so the result is 1 although no
// single group lies between them.
int group_in_range(const std::string& from, const std::string& to, const stock_rec& stock) {
  const std::string groups[] = {field_text(stock.analysis_a, sizeof stock.analysis_a),
                                field_text(stock.analysis_b, sizeof stock.analysis_b),
                                field_text(stock.analysis_c, sizeof stock.analysis_c)};
  // An empty bound counts as met from the outset, so two empty bounds let every stock record
  // through.
  bool from_ok = from.empty(), to_ok = to.empty();
  for (const std::string& group : groups) {
    if (!from.empty() && _scomp(group.c_str(), from.c_str()) >= 0) from_ok = true;
    if (!to.empty() && _scomp(group.c_str(), to.c_str()) <= 0) to_ok = true;
  }
  return from_ok && to_ok ? 1 : 0;
}

int stock_group_in_range(const opdet_rec& line, const std::string& from, const std::string& to, int stock_handle) {
  char key[kStockKeyLength + 1];
  set_stock_key(key, line.warehouse, line.product);
  stock_rec stock{};
  // Without a stock record the line is out of range even when both bounds are empty, since
  // group_in_range is then not asked.
  if (ARead(stock_handle, readmode::exact, key, 1, lockflag::none, &stock, sizeof stock) < 0) return 0;
  return group_in_range(from, to, stock);
}

int text_in_range(const char* value, const std::string& start, const std::string& end) {
  if (_scomp(value, start.c_str()) < 0) return 0;
  // Only the end needs a test for empty, as nearly every value would sort above a blank one. The
  // end is compared as a whole text and not as a prefix: with the end "F", the value "F" passes
  // but "F1" is above it.
  if (!end.empty() && _scomp(value, end.c_str()) > 0) return 0;
  return 1;
}
