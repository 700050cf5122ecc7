// The load report's block of a loaded order.
#include "src/cyclor/load/order_load_print.h"

#include <cstdio>
#include <string>

#include "platform/core/output/print.h"
#include "platform/globals/status.h"
#include "src/datafile/access/document_failure.h"
#include "src/cyclor/load/order_load_rules.h"
#include "src/datafile/access/row_access.h"

namespace {

// The width and decimals are passed as arguments through "%*.*f", so one routine serves each
// column. The text is right-aligned: width 12 with 2 decimals turns 3.5 into eight blanks and
// "3.50". A number wider than the width is not cut; it lengthens the text and pushes its column
// out.
std::string format_number(int width, int decimals, double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%*.*f", width, decimals, value);
  return text;
}

// The row fields are first copied into named strings, because the print call takes plain character
// pointers and these must stay valid until it returns.
void print_line(const opdet_rec& line, const load_print_settings& settings) {
  const std::string warehouse(row_text(line.warehouse));
  const std::string desc2(row_text(line.description2));
  if (line.line_type[0] == opdet_line_type::comment) {
    printfld("line", "warehouse", warehouse.c_str(), "desc2", desc2.c_str(), 0);
    return;
  }
  const std::string product(row_text(line.product));
  const std::string ordered = format_number(12, settings.qty_dec, line.qty_ordered);
  // This picks the quantity by the same load mode test that chooses the column title in
  // print_order, so the two have to change together.
  const double moved = settings.load_mode == 'I' ? line.qty_despatched : line.qty_allocated;
  const std::string quantity = format_number(12, settings.qty_dec, moved);
  const std::string price = format_number(10, 2, line.net_price);
  const std::string value = format_number(12, settings.value_dec, line.value);
  const std::string bind(row_text(line.order_line_status));
  printfld("line", "warehouse", warehouse.c_str(), "product", product.c_str(), "desc2", desc2.c_str(),
           "ord_qty", ordered.c_str(), "qty", quantity.c_str(), "price", price.c_str(), "value",
           value.c_str(), "bind", bind.c_str(), 0);
}

}  // namespace

// The result is a copy of the rows, so the block can be printed later without reading the table
// again. An order without lines gives an empty list.
std::vector<opdet_rec> read_order_lines(int lines_handle, std::string_view order_no) {
  // The order's lines follow its number in key 1: position on the number,
  // then read on while the key still begins with it.
  std::vector<opdet_rec> lines;
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s", ophead_key(order_no).c_str());
  // A table that fails gives no lines: the order's transaction is failed
  // by it and the run stops.
  if (read_failed(ARead(lines_handle, readmode::exact, key, 1, lockflag::none, nullptr, 0))) return lines;
  opdet_rec line{};
  int status = ARead(lines_handle, readmode::next, key, 1, lockflag::none, &line, sizeof line);
  // Two things end the loop: a negative status, or the first line that belongs to another order.
  // The ownership test comes before the line is stored, so that foreign line is read but not kept.
  while (status >= 0 && opdet_of_order(line, order_no)) {
    lines.push_back(line);
    status = ARead(lines_handle, readmode::next, key, 1, lockflag::none, &line, sizeof line);
  }
  return lines;
}

void print_order(const std::vector<opdet_rec>& lines, const ophead_rec& header, bool credit_note,
                 const load_print_settings& settings) {
  const std::string order_no(row_text(header.order_no));
  const std::string customer(row_text(header.customer));
  const std::string name(row_text(header.address[0]));
  const std::string received(row_text(header.date_received));
  const std::string territory(row_text(header.territory));
  const std::string class_(row_text(header.class_));
  const std::string region(row_text(header.region));
  printfld("order", "order_no", order_no.c_str(), "cust_no", customer.c_str(), "cust_name", name.c_str(),
           "recd_date", received.c_str(), "territory", territory.c_str(), "class", class_.c_str(), "region",
           region.c_str(), "status", load_order_status_text(header.status[0], credit_note), 0);
  // Both titles are 12 characters long, the width print_line gives the quantity, so the heading
  // stays above its right-aligned figures.
  printfld("line_head", "desp_or_all", settings.load_mode == 'I' ? "    Desp Qty" : "   Alloc Qty", 0);
  for (const opdet_rec& line : lines) print_line(line, settings);
}
