// Keys of new order lines and lines written under them.
#include "src/orderlines/line_keys.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/row_access.h"
#include "src/orderlines/row_status.h"
#include "src/cyclor/oi/upper_calls.h"
#include "platform/globals/status.h"

namespace {

constexpr int line_instance = 2;

// Positions the line table after the order's last possible key ("~" sorts
// after digits and blanks) and reads the line before it. A table that fails
// is not "no line": the open transaction is marked failed, so that no line
// is numbered from it.
bool read_last_line(const char* order_no, int instance, opdet_rec* row) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s~~~~", order_no);
  const bool placed = FileRead(opdet_file, instance, "D", 1, key, 0, row, 0) || no_row_of(opdet_file, instance);
  if (placed && FileRead(opdet_file, instance, "P", 1, key, 0, row, 0)) return opdet_of_order(*row, order_no);
  if (!placed || !no_row_of(opdet_file, instance)) {
    const std::string why = std::string("the lines of order ") + order_no + " could not be read";
    dbi_failx(why.c_str());
  }
  return false;
}

}  // namespace

int last_line_number(const char* order_no) {
  opdet_rec last{};
  return read_last_line(order_no, 1, &last) ? opdet_lineno(last) : 0;
}

const char* next_line_key(const char* order_no) {
  static char key[32];
  set_opdet_key(key, order_no, last_line_number(order_no) + 1);
  return key;
}

int line_insert_write(order_ctx* order, line_ctx* line) {
  const char* order_no = order->header->order_no;
  std::memcpy(line->line.order_no, next_line_key(order_no), opdet_key_length);
  line->line.key_end[0] = '\0';
  FXSelect(opdet_file, -1);
  if (line->insert_pending != -1)
    return FileWritex(opdet_file, line_instance, order->files->opdet, &line->line, &line->line_ext, 0, 0,
                      sizeof line->line_ext)
               ? 1
               : 0;
  opdet_rec pending{};
  opdet_xstruct pending_ext{};
  char key[121];
  std::snprintf(key, sizeof key, "%.14s", line->line.order_no);
  // Placed on the pending line, then the line before it is taken.
  if (!FileReadx(opdet_file, line_instance, order->files->opdet, "D", 1, key, 0, &pending, &pending_ext, 0, 0,
                 sizeof pending_ext) &&
      !dbstatus::no_row(*Geterrcode()))
    return 0;
  if (!FileReadx(opdet_file, line_instance, order->files->opdet, "P", 1, key, 1, &pending, &pending_ext, 0, 0,
                 sizeof pending_ext))
    return 0;
  if (!opdet_of_order(pending, order_no)) {
    FileUnlock(opdet_file, line_instance);
    return 0;
  }
  std::memcpy(line->line.order_no, pending.order_no, opdet_key_length);
  FXSelect(opdet_file, -1);
  return FileRewritex(opdet_file, line_instance, order->files->opdet, &line->line, &line->line_ext, nullptr, 0,
                      sizeof line->line_ext)
             ? 1
             : 0;
}

namespace {
// Provided to the order-input library: the number of an order's last line; the
// write of a new line under its key.
[[maybe_unused]] const bool last_line_number_provided_to_oi =
    oi_upper_calls().last_line_number.provide(last_line_number) &&
    oi_upper_calls().line_insert_write.provide(line_insert_write);
}  // namespace
