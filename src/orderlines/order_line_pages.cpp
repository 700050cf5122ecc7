// The page count of an order's line array, from the order's line count.
#include "src/orderlines/order_line_pages.h"

#include <cstdio>
#include <cstring>

#include "platform/core/storage/dbi.h"
#include "src/cyclor/rows/order_line.h"
#include "src/orderlines/line_pages.h"
#include "src/orderlines/row_status.h"
#include "src/cyclor/oi/upper_calls.h"
#include "platform/globals/status.h"

int order_line_pages(const char* form, int line_handle, const ophead_rec* header) {
  char order[11];
  std::snprintf(order, sizeof order, "%-10.10s", header->order_no);
  char key[121];
  std::snprintf(key, sizeof key, "%s", order);
  int count = 0;
  opdet_rec line{};
  // Placed before the order's first line (there is no line of the bare
  // order number); a table that fails counts no line, and the line array
  // that is filled next says why.
  const int placed = dbi_read(line_handle, 1, key, 1, 0, nullptr, 0);
  if (placed >= 0 || dbstatus::no_row(placed)) {
    while (dbi_read(line_handle, 2, key, 1, 0, &line, sizeof line) >= 0 &&
           std::strncmp(line.order_no, order, 10) == 0)
      ++count;
  }
  int pages = 1;
  line_page_count(form, count, 1, &pages);
  return pages;
}

namespace {
// Provided to the order-input library: the page count of an order's lines.
[[maybe_unused]] const bool order_line_pages_provided_to_oi =
    oi_upper_calls().order_line_pages.provide(order_line_pages);
}  // namespace
