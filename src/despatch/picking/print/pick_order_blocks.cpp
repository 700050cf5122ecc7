// The order blocks of a picking list printed order by order.
#include "src/despatch/picking/print/pick_order_blocks.h"

#include <cstdio>
#include <cstring>

#include "platform/core/output/print.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/despatch/picking/pick_row.h"
#include "src/despatch/picking/pick_reads.h"

// Prints the two blocks that belong to a whole order: its address, taken from the order header,
// and its despatch comments, found by walking the order's detail rows. Both functions take the
// first ten characters of the row's line reference as the order number and read through handles
// the caller has opened. Neither reports a failed read to its caller: the address block falls back
// to the bare number and the comment walk ends.
void print_order_address(const char* block, const oppick_rec& row, int ophead_handle) {
  char key[13] = {};
  std::snprintf(key, sizeof key, "%-10.10s", row.line_ref);
  // A header that cannot be read prints its order number alone.
  ophead_rec header{};
  if (ARead(ophead_handle, readmode::exact, key, 1, lockflag::none, &header, sizeof header) < 0) {
    header = ophead_rec{};
    std::memcpy(header.order_no, key, sizeof header.order_no);
  }
  char order[11], customer[9];
  std::snprintf(order, sizeof order, "%.10s", header.order_no);
  std::snprintf(customer, sizeof customer, "%.8s", header.customer);
  printfld(block, "order_number", order, "customer_number", customer, "date_required", header.date_required,
           "date_promised", header.date_promised, "del_addr_1", header.address[0], "del_addr_2", header.address[1],
           "del_addr_3", header.address[2], "del_addr_4", header.address[3], "del_addr_5", header.address[4], 0);
}

void print_order_comments(const char* block, const oppick_rec& row, int opdet_handle) {
  char key[16] = {};
  std::snprintf(key, sizeof key, "%-10.10s", row.line_ref);
  // The key holds the order number alone, so the walk is placed ahead of the order's detail rows.
  if (!pick_position(opdet_handle, key, 1)) return;
  opdet_rec line{};
  // A changed order number ends the walk as well as a failed read, so the rows must follow each
  // other by order.
  while (ARead(opdet_handle, readmode::next, key, 1, lockflag::none, &line, sizeof line) >= 0 &&
         std::strncmp(line.order_no, row.line_ref, 10) == 0) {
    if (line.line_type[0] == 'C' && std::strncmp(line.warehouse, "dx", 2) == 0) {
      char text[sizeof line.description2 + 1];
      // The precision bounds the copy, so a description that fills its field needs no terminator.
      std::snprintf(text, sizeof text, "%.*s", static_cast<int>(sizeof line.description2), line.description2);
      printfld(block, "dx_comment", text, 0);
    }
  }
}
