// The lines of one order with their transport-planning columns.
#include "src/release/transport/order_line_walk.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/globals/globals.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/datafile/access/row_wait.h"
#include "src/orderlines/row_status.h"
#include "platform/globals/status.h"

namespace {

// Collects the keys of an order's lines and then visits the lines one at a time through a
// callback. The walk reads each line afresh by key, so the callback gets the current row, and a
// locked walk writes it back before taking the next. Both functions pad the order number to ten
// characters, the form in which it is compared with the rows.
constexpr int order_line_walk_opdttp_file = 1033;

}  // namespace

std::vector<std::string> order_line_keys(const char* order_number, bool* read_whole) {
  char order[11];
  std::snprintf(order, sizeof order, "%-10.10s", order_number);
  std::vector<std::string> keys;
  char key[121];
  std::snprintf(key, sizeof key, "%s", order);
  opdet_rec line{};
  int found = FileReadFrom(opdet_file, 1, 1, key, &line);
  for (; found; found = FileRead(opdet_file, 1, "N", 1, key, 0, &line, 0)) {
    // The read starts at the order number and runs on into the next order, so this comparison ends
    // the list.
    if (std::strncmp(line.order_no, order, sizeof line.order_no) != 0) break;
    keys.emplace_back(line.order_no, opdet_key_length);
  }
  // A row still in hand means the loop stopped at another order; otherwise only "no row" counts as
  // a proper end.
  if (read_whole) *read_whole = found || dbstatus::no_row(*Geterrcode());
  return keys;
}

bool walk_order_lines(const char* order_number, bool lock,
                      const std::function<bool(opdet_rec& line, opdet_xstruct& line_ext)>& visit) {
  const int instance = lock ? 2 : 1;
  char order[11];
  std::snprintf(order, sizeof order, "%-10.10s", order_number);
  bool whole = true;
  // The keys are complete before the first visit, so rewriting lines cannot disturb the sequential
  // read.
  for (const std::string& line_key : order_line_keys(order, &whole)) {
    char key[121];
    opdet_rec line{};
    opdet_xstruct line_ext{};
    const int status = read_while_held({"record_locked", line_key, "order line " + line_key, true}, [&] {
      std::snprintf(key, sizeof key, "%s", line_key.c_str());
      FXSelect(opdet_file, order_line_walk_opdttp_file);
      (void)FileReadx(opdet_file, instance, -1, "D", 1, key, lock ? 1 : 0, &line, &line_ext, 0, 0,
                      sizeof line_ext);  // the status code tells
      return *Geterrcode();
    });
    if (status < 0) {
      if (dbstatus::no_row(status)) continue;  // gone meanwhile
      return false;
    }
    const bool answer = visit(line, line_ext);
    if (!lock) {
      if (!answer) return true;
      continue;
    }
    // Under lock an answer of false only skips the rewrite; the walk still goes on to the next
    // line.
    bool rewritten = true;
    if (answer) {
      FXSelect(opdet_file, order_line_walk_opdttp_file);
      rewritten = FileRewritex(opdet_file, instance, -1, &line, &line_ext, nullptr, 0, sizeof line_ext) != 0;
    }
    // Unlocking comes before the result is looked at, so a failed rewrite does not leave the line
    // locked.
    FileUnlock(opdet_file, instance);
    if (!rewritten) return false;
  }
  return whole;
}
