// The comment lines the back-order pass writes into the source order.
#include "src/release/backorders/back_order_comments.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "src/cyclor/rows/order_line_history.h"
#include "src/datafile/access/row_access.h"
#include "src/release/backorders/back_order_line_rows.h"
#include "src/release/backorders/back_order_lines.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/datafile/access/document_failure.h"

namespace {

// A comment line of the source order: type "C", warehouse "di", nothing else
// but the key and the texts the caller sets.
opdet_rec back_order_comments_comment_line(const std::string& order_no, int line_no) {
  opdet_rec line{};
  char key[opdet_key_length + 1];
  std::snprintf(key, sizeof key, "%-10.10s%4d", order_no.c_str(), line_no);
  std::memcpy(line.order_no, key, opdet_key_length);
  set_row_text(line.line_type, "C");
  set_row_text(line.warehouse, "di");
  set_row_text(line.order_line_status, " ");
  return line;
}

}  // namespace

// The comment takes over the line number of the line that is gone, so that line must already be
// erased from the source. Otherwise the key is a duplicate and the comment is reported as
// unwritten.
void full_backorder_comment(const back_order_pass& pass, const opdet_rec& gone) {
  line_row row;
  row.line = back_order_comments_comment_line(pass.source_no, std::atoi(std::string(gone.lineno, 4).c_str()));
  // qty_dec gives the decimals as a digit character; anything else counts as 0. With '2' a
  // quantity of 12.5 is shown as 12.50, right-aligned in 20 characters.
  const int digits = gone.qty_dec[0] >= '0' && gone.qty_dec[0] <= '9' ? gone.qty_dec[0] - '0' : 0;
  char quantity[32];
  std::snprintf(quantity, sizeof quantity, "%20.*f", digits, gone.unit_qty_ordered);
  const std::string warehouse(gone.warehouse, strnlen(gone.warehouse, sizeof gone.warehouse));
  const std::string product(gone.product, strnlen(gone.product, sizeof gone.product));
  const std::string reference(gone.line_ref, strnlen(gone.line_ref, 20));
  std::snprintf(row.line.description2, sizeof row.line.description2, "%-40.40s",
                fmsg("prod_full_backord", warehouse.c_str(), product.c_str(), reference.c_str(), quantity, 0));
  set_row_text(row.line.analysis_code_1, "Fully back");
  set_row_text(row.line.analysis_code_2, warehouse);
  set_row_text(row.line.product, product);
  // The comment's line_ref carries the formatted quantity; the reference of the gone line goes
  // into the message text instead.
  set_row_text(row.line.line_ref, quantity);
  // False without a failed document means the key was already in use, which is reported here.
  // After a real failure write_line has marked the document failed with its own reason, so nothing
  // is added.
  if (!write_line(pass, row) && !dbi_failedx()) report_unwritten(pass, line_key_of(row.line).c_str());
}

void back_order_to_follow(const back_order_pass& pass, int line_no, bool history_row) {
  line_row row;
  row.line = back_order_comments_comment_line(pass.source_no, line_no);
  const std::string number = trimmed_right(pass.new_no);
  std::snprintf(row.line.description2, sizeof row.line.description2, "%-40.40s",
                fmsg("back_order_to_follow", number.c_str(), 0));
  std::snprintf(row.line.description, sizeof row.line.description, "%-10.10s%-10.10s", "Back order",
                pass.new_no.c_str());
  // No history row is written for a comment line that does not exist, so both kinds of failure
  // leave here.
  if (!write_line(pass, row)) {
    if (!dbi_failedx()) report_unwritten(pass, line_key_of(row.line).c_str());
    return;
  }
  if (history_row && !opdeth_add_line(line_key_of(row.line).c_str()))
    document_failed("the history row of order line " + line_key_of(row.line) + " could not be written");
}

