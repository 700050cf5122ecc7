// The non-recoverable VAT of the coding rows of a purchase line.
#include "src/purchasing/coding/coding_row_nodes.h"

#include <new>

#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "src/purchasing/coding/nonrec_vat.h"

namespace {

// The braces clear every field, so a new row has an empty code and no links. The non-throwing new
// returns null on failure, and aborterr then ends the run, so callers need no test.
po_nl_row* new_row(const char* failure) {
  auto* node = new (std::nothrow) po_nl_row{};
  if (!node) aborterr(failure);
  return node;
}

}  // namespace

// Last must be the end of its list, since its next link is overwritten.
po_nl_row* po_nl_row_append(po_nl_row* last, const char* failure) {
  po_nl_row* node = new_row(failure);
  node->previous = last;
  if (last) last->next = node;
  return node;
}

// When at is the head, the new node becomes the head, and the caller must keep the returned
// pointer.
po_nl_row* po_nl_row_insert_before(po_nl_row* at, const char* failure) {
  po_nl_row* node = new_row(failure);
  node->previous = at->previous;
  node->next = at;
  if (at->previous) at->previous->next = node;
  at->previous = node;
  return node;
}

// A caller removing its head must take node->next first, as the node is gone on return.
void po_nl_row_remove(po_nl_row* node) {
  if (node->previous) node->previous->next = node->next;
  if (node->next) node->next->previous = node->previous;
  delete node;
}

void po_nl_rows_free(po_nl_row* head) {
  while (head) {
    // The link is read before the node that holds it is freed.
    po_nl_row* next = head->next;
    delete head;
    head = next;
  }
}

po_nl_screen& po_nl_screen_of_run() {
  static po_nl_screen screen;
  return screen;
}

void po_nl_rows_nonrec(int calc_type, double line_value, char* vat_code, po_nl_row* first_node, int rows,
                       int decimals, char type) {
  const double line_total = nonrec_vat_amount(vat_code, line_value, nullptr);
  // For other types the amount already in the row is kept and only rounded.
  const bool shared = type == 'O' || type == 'R' || type == 'S' || type == 'T';
  po_nl_row* node = first_node;
  for (int n = 0; n < rows && node; ++n, node = node->next) {
    // A row without a code is passed over but still uses up one of the page's rows.
    if (node->nominal_code[0] == '\0') continue;
    if (shared) {
      // With 8 of non-recoverable VAT on the line, 25 percent gives 2, as does a value of 30 in a
      // line of 120.
      if (calc_type == po_nl_by_percent) node->nonrec_vat = node->value / 100 * line_total;
      else node->nonrec_vat = line_value != 0 ? node->value / line_value * line_total : 0;
    }
    // Each row is rounded on its own and no row takes a remainder, so the sum can differ slightly
    // from line_total.
    node->nonrec_vat = vemoround(node->nonrec_vat, decimals, 0);
  }
}

double po_nl_rows_nonrec_sum(const po_nl_row* head) {
  double total = 0;
  // Stops at the first blank row, while po_nl_rows_nonrec skips blanks and goes on.
  for (const po_nl_row* node = head; node && node->nominal_code[0] != '\0'; node = node->next) total += node->nonrec_vat;
  return total;
}
