// Totals of an original order over all its parts.
#include "src/orderlines/original_orders/original_order_totals.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/globals/status.h"
#include "src/common/lines/order_line_values.h"
#include "src/cyclor/oi/oi_currency.h"
#include "src/cyclor/oi/totals/oi_order_tax.h"
#include "src/cyclor/oi/totals/oi_order_totals.h"
#include "src/cyclor/oi/totals/oi_totals_show.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/orderlines/line_pages.h"
#include "src/orderlines/original_orders/original_order_lines.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/original_orders/original_order_numbers.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/tax/legal_paper/legal_paper_rows.h"

namespace {

// Adds up an original order line by line, taking each original line once however many parts it is
// split into. The order number is reduced to its base, the base gives the key of its first
// original line, and the walk goes from there by the next key each summed line hands back. The
// totals need two walks: the first yields the goods value of the whole order, which the second
// passes along with each line. The totals and counters belong to the caller and are only added to
// until the outermost routine clears them, resolves the number and shows the result.
constexpr int kOriginalTotalsOrderNumber = 10;
constexpr int kOriginalOrderTotalsLineKey = 14;

// The first original line of the order's base (blank when it has none).
void first_original_line(int oporigx_handle, const char* order_number, char* out) {
  // Worked on as a copy, because order_base_number changes the number in place.
  char base[kOriginalTotalsOrderNumber + 1];
  std::snprintf(base, sizeof base, "%.10s", order_number);
  order_base_number(base);
  char key[21];
  std::snprintf(key, sizeof key, "%-10.10s", base);
  // The padded number is kept apart from key, which is handed to the reads, so the comparison at
  // the end still has the order asked for.
  const std::string padded(key);
  oporigx_rec row{};
  // Blanked before any read, so each early way out leaves a key that the walk takes as nothing to
  // do.
  std::snprintf(out, kOriginalOrderTotalsLineKey + 1, "%-14s", "");
  // A row that could not be read is no order without lines: the document
  // fails and the operator is told.
  int status = file_status(HandleFileRead(oporigx_file, oporigx_handle, "D", 2, key, lockflag::none, &row, 0));
  // The bare ten-character number is shorter than a line key, so the direct read serves to set the
  // position and "N" then fetches the row after it. A failed read is not followed by another.
  if (status != dbstatus::ok && !read_failed(status))
    status = file_status(HandleFileRead(oporigx_file, oporigx_handle, "N", 2, key, lockflag::none, &row, 0));
  if (!row_read(status, "original lines of the order")) {
    tell_system_error_after_transaction(status);
    return;
  }
  // The next row may already belong to another order: for base "A100", landing on "A101      0001"
  // leaves out blank.
  if (status == dbstatus::ok && std::strncmp(row.original_line, padded.c_str(), kOriginalTotalsOrderNumber) == 0)
    std::snprintf(out, kOriginalOrderTotalsLineKey + 1, "%s", row.original_line);
}

// Calls visit with every original line of the order from the cursor on,
// each summed over its parts.
template <class Visit>
void for_each_original_line(const char* cursor, int opdet_handle, int oporigx_handle, Visit visit) {
  char current[kOriginalOrderTotalsLineKey + 1];
  std::snprintf(current, sizeof current, "%s", cursor);
  // The first ten characters of the cursor name the order, and the walk stays within it.
  const std::string order(current, kOriginalTotalsOrderNumber);
  while (current[0] != ' ' && current[0] != '\0') {
    opdet_rec line{};
    opdet_xstruct line_ext{};
    char line_key[kOriginalOrderTotalsLineKey + 1], next[kOriginalOrderTotalsLineKey + 1];
    char marker = ' ';
    // A line that cannot be summed ends the walk without a visit; what was gathered from earlier
    // lines stays.
    if (!orig_line_sum(current, oporigx_handle, opdet_handle, &line, line_key, next, &marker, &line_ext)) return;
    visit(line, line_ext, line_key);
    // With "A100      0001" current, a next key of "A100      0002" goes on, while "A101
    // 0001" or a blank key ends the walk.
    if (std::strncmp(next, order.c_str(), kOriginalTotalsOrderNumber) != 0) return;
    std::snprintf(current, sizeof current, "%s", next);
  }
}

}  // namespace

double orig_order_goods_value(const char* first_original_line, int opdet_handle, int oporigx_handle) {
  double total = 0;
  for_each_original_line(first_original_line, opdet_handle, oporigx_handle,
                         [&total](opdet_rec& line, opdet_xstruct&, const char*) {
                           if (line.line_type[0] != opdet_line_type::comment)
                             total += line_value_for_total(&line, line.value);
                         });
  return total;
}

void orig_order_totals_add(ophead_rec* header, unsigned mode, order_totals* totals, const char* order_number,
                           int opdet_handle, int* lines_read, int* open_lines, int* back_lines,
                           currency_ctx* currency, opheadl_rec* tax_details, ophead_xstruct* header_ext,
                           int oporigx_handle) {
  char first[kOriginalOrderTotalsLineKey + 1];
  first_original_line(oporigx_handle, order_number, first);
  // Must be complete before the second walk, since every line added below is given the value of
  // the whole order.
  const double goods_total = orig_order_goods_value(first, opdet_handle, oporigx_handle);
  oi_line_tax_sums sums{};
  for_each_original_line(first, opdet_handle, oporigx_handle,
                         [&](opdet_rec& line, opdet_xstruct& line_ext, const char* line_key) {
                           // Zeroed afresh for each line, so nothing carries over from the line
                           // before.
                           opdetl_rec lp_line{};
                           char key[kOriginalOrderTotalsLineKey + 1];
                           std::snprintf(key, sizeof key, "%s", line_key);
                           lp_read(1, 1, key, 0, &lp_line, lp_record::order_line);
                           // Comment lines count here but add nothing to the totals: two goods
                           // lines and one comment give 3 lines read.
                           ++*lines_read;
                           if (line.line_type[0] != opdet_line_type::comment)
                             oi_add_line_totals(header, mode, totals, &line, &line_ext, &lp_line, goods_total,
                                                currency, tax_details, &sums, open_lines, back_lines);
                         });
  // The discount is added with its sign, so a net value of 100 and a discount of -5 give 95. Its
  // VAT comes last because it works on the gross value and the VAT sums the lines have built up.
  totals->net_value += header->order_discount;
  totals->gross_value += header->order_discount;
  oi_discount_vat(header, &totals->gross_value, &sums.vat, currency->value_decimals, header_ext);
}

void orig_order_totals(unsigned mode, ophead_rec* header, order_totals* totals, currency_ctx* currency,
                       const char* order_number, int opdet_handle, int* lines_read, int* open_lines,
                       int* back_lines, int* page, int* pages, int margin_flag, int discount_flag,
                       double* value_out, opheadl_rec* tax_details, ophead_xstruct* header_ext,
                       int oporigx_handle, int current_cost) {
  // The adding routine only accumulates, so figures left from an earlier call would otherwise be
  // counted again.
  totals->cost = totals->weight = totals->margin_percent = 0;
  totals->net_value = totals->gross_value = totals->allocated_qty = totals->legal_paper = 0;
  *lines_read = *open_lines = *back_lines = 0;
  *page = *pages = 1;
  char number[kOriginalTotalsOrderNumber + 1];
  std::snprintf(number, sizeof number, "%.10s", order_number);
  orig_order_resolve(oporigx_handle, number, 1);
  orig_order_totals_add(header, mode, totals, number, opdet_handle, lines_read, open_lines, back_lines, currency,
                        tax_details, header_ext, oporigx_handle);
  oi_margin_percent(totals);
  // The page count depends on lines_read, so it has to follow the walk over the lines.
  line_page_count("main", *lines_read, *page, pages);
  *value_out = totals->net_value;
  oi_show_totals(totals, header, margin_flag, discount_flag, currency->value_format, currency->value_decimals,
                 current_cost);
}
