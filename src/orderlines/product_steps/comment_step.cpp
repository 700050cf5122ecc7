// The first step of a comment line.
#include "src/orderlines/product_steps/comment_step.h"

#include <cstring>

#include "src/cyclor/oi/order_context.h"

namespace {

// Turns an order line into a comment line by clearing its row in place: amounts become zero, while
// most texts become runs of spaces at their full width rather than empty strings. The step
// function only forwards the row and answers 1, so it cannot refuse a line.
template <std::size_t N>
void blank_field(char (&field)[N], std::size_t width) {
  // The width must be less than N, because the terminator lands at field[width]: a width of 20
  // needs an array of at least 21 characters.
  std::memset(field, ' ', width);
  field[width] = '\0';
}

}  // namespace

void comment_line_blank(opdet_rec* line) {
  opdet_rec& l = *line;
  l.qty_ordered = l.qty_allocated = l.qty_despatched = 0;
  l.list_price = l.net_price = l.discount = l.value = l.margin = l.cost = 0;
  l.vat_amount = l.tax_amount = l.unit_tax_amount = l.svat_amount = 0;
  l.unit_qty_ordered = l.unit_qty_allocated = l.unit_qty_despatched = 0;
  l.unit_list_price = l.unit_net_price = l.unit_discount = l.unit_cost = 0;
  l.search_list_price = l.search_net_price = l.search_discount = 0;
  blank_field(l.description, 20);
  blank_field(l.unit, 6);
  blank_field(l.bin, 10);
  blank_field(l.order_line_status, 1);
  blank_field(l.serial_ind, 1);
  blank_field(l.vat_code, 3);
  l.supp_vat_code[0] = '\0';
  blank_field(l.vat_ind, 1);
  blank_field(l.disc_code, 4);
  blank_field(l.nl_cat, 3);
  blank_field(l.analysis_a, 10);
  blank_field(l.analysis_b, 10);
  blank_field(l.analysis_c, 10);
  blank_field(l.dt_vehicle_ref, 10);
  l.line_type[0] = opdet_line_type::comment;
  l.line_type[1] = '\0';
  l.dt_make_wo[0] = '\0';
  // Only the first 10 characters are compared, so longer texts with this beginning also keep their
  // codes. The first code decides for all three.
  if (std::strncmp(l.analysis_code_1, "Fully back", 10) != 0) {
    blank_field(l.analysis_code_1, 10);
    blank_field(l.analysis_code_2, 10);
    blank_field(l.analysis_code_3, 10);
  }
}

int linestep_comment(order_ctx*, line_ctx* line, stock_context*) {
  comment_line_blank(&line->line);
  return 1;
}
