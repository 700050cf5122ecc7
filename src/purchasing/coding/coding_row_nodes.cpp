// The non-recoverable VAT of the coding rows of a purchase line.
#include "src/purchasing/coding/coding_row_nodes.h"

#include "platform/core/numbers.h"
#include "src/purchasing/coding/nonrec_vat.h"

po_nl_screen& po_nl_screen_of_run() {
  static po_nl_screen screen;
  return screen;
}

void po_nl_rows_nonrec(int calc_type, double line_value, char* vat_code, po_nl_row* first_node, int rows,
                       int decimals, char type) {
  const double line_total = nonrec_vat_amount(vat_code, line_value, nullptr);
  const bool shared = type == 'O' || type == 'R' || type == 'S' || type == 'T';
  po_nl_row* node = first_node;
  for (int n = 0; n < rows && node; ++n, node = node->next) {
    if (node->nominal_code[0] == '\0') continue;
    if (shared) {
      if (calc_type == po_nl_by_percent) node->nonrec_vat = node->value / 100 * line_total;
      else node->nonrec_vat = line_value != 0 ? node->value / line_value * line_total : 0;
    }
    node->nonrec_vat = vemoround(node->nonrec_vat, decimals, 0);
  }
}

double po_nl_rows_nonrec_sum(const po_nl_row* head) {
  double total = 0;
  for (const po_nl_row* node = head; node && node->nominal_code[0] != '\0'; node = node->next) total += node->nonrec_vat;
  return total;
}
