// Fetching the current row's line for amendment.
#include "src/cyclor/oi/lines/oi_line_fetch.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cyclor/oi/lines/oi_line_amounts.h"
#include "src/cyclor/oi/lines/oi_line_array.h"
#include "src/cyclor/oi/lines/oi_line_paging.h"
#include "src/cyclor/oi/lines/oi_line_summary.h"
#include "src/cyclor/oi/lines/oi_line_texts.h"
#include "src/cyclor/oi/stock/oi_pick_rows.h"
#include "src/cyclor/oi/upper_calls.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/extensions/extension.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/orderlines/original_orders/original_order_link_rows.h"

namespace {

// Reads the line of the key with its extension and legal-paper records into
// the context; true when it is a line of the order.
bool read_order_line(const order_ctx& order, line_ctx& line, const char* line_key) {
  char key[121];
  std::snprintf(key, sizeof key, "%.14s", line_key);
  if (key[0] == '\0') return false;
  FXSelect(opdet_file, -1);
  if (!readx(opdet_file, order.files->opdet, "D", 1, key, 0, &line.line, &line.line_ext, 0, 0,
             sizeof line.line_ext)) {
    // A line that cannot be read is said as such, never passed over as the
    // end of the order's lines.
    oi_row_read(*Geterrcode(), "order line");
    return false;
  }
  lp_read(1, 0, key, 0, &line.line_lp.row, lp_record::order_line);
  // A part line is worked on under its own order's header.
  if (order.orig_orders) oi_upper_calls().orig_order_header_read(order.files->ophead, key, order.header, 0);
  char order_no[11];
  std::snprintf(order_no, sizeof order_no, "%-10.10s", order.header->order_no);
  return std::strncmp(key, order_no, 10) == 0;
}

// The summary and quantity texts of an accepted line.
void accept_line(const order_ctx& order, line_ctx& line) {
  oi_line_to_summary(&line.summary, &line.line, order.mode, &line.line_lp, &line.line_ext);
  oi_line_qty_texts(order.mode, &line);
}

// Lines that order entry may not amend: counted as despatched, despatched
// while no original-order links are kept, or bought in back to back.
bool closed_for_amendment(const order_ctx& order, const opdet_rec& row) {
  if (!(order.mode & order_mode::sales_order)) return false;
  const char status = row.order_line_status[0];
  return status == 'P' || (status == 'D' && !order.orig_orders) || oi_line_bought_in(&order, &row);
}

// With original orders a row's saved key names an original line: the key
// of its first part's line instead. False when the links could not be read
// (said): the original line is not offered in its part's place.
bool first_part_key(const order_ctx& order, char* key) {
  if (!order.orig_orders) return true;
  char original[21];
  std::snprintf(original, sizeof original, "%s", key);
  oporigx_rec row{};
  *Geterrcode() = dbstatus::ok;
  if (oi_upper_calls().origx_read(origx_type::exact_by, 2, order.files->oporigx, original, &row) == -1) {
    std::snprintf(key, 17, "%.14s", row.line_key);
    return true;
  }
  return oi_row_read(*Geterrcode(), "original-order link");
}

// The order the header names, as the original order it now belongs to.
void resolve_original_header(order_ctx& order) {
  char number[sizeof order.header->order_no + 1];
  std::snprintf(number, sizeof number, "%.10s", order.header->order_no);
  oi_upper_calls().orig_order_resolve(order.files->oporigx, number, 1);
  oi_upper_calls().orig_order_header_read(order.files->ophead, number, order.header, 0);
}

}  // namespace

void oi_fetch_line(order_ctx* order, line_ctx* line_ctx) {
  for (;;) {
    if (line_ctx->reading != -1) break;
    char key[17] = {};
    oi_saved_fields(line_ctx->row, key, 1);
    std::snprintf(line_ctx->item_text, item_unit_offset, "%s", key);
    if (!first_part_key(*order, key) || !read_order_line(*order, *line_ctx, key)) break;
    line_ctx->last_line = opdet_key_lineno(key);
    std::snprintf(line_ctx->section, sizeof line_ctx->section, "%.1s", line_ctx->line_ext.contracted);
    if (line_ctx->page_change || closed_for_amendment(*order, line_ctx->line)) {
      oi_next_row(order, line_ctx);
      continue;
    }
    accept_line(*order, *line_ctx);
    return;
  }
  if (order->orig_orders) resolve_original_header(*order);
  oi_new_line_ctx(line_ctx, order);
}

int oi_fetch_row_line(order_ctx* order, line_ctx* line_ctx) {
  for (;;) {
    char key[17] = {};
    oi_saved_fields(line_ctx->row, key, 1);
    if (!read_order_line(*order, *line_ctx, key)) break;
    line_ctx->last_line = opdet_key_lineno(key);
    std::snprintf(line_ctx->ext_copy, sizeof line_ctx->ext_copy, "%.1s", line_ctx->line_ext.contracted);
    if (!line_ctx->page_change && !oi_line_hidden(order, &line_ctx->line)) {
      accept_line(*order, *line_ctx);
      return 1;
    }
    if (!oi_prev_row(order, line_ctx)) break;
  }
  // Nothing to work on: the hidden line read last is not left in the context.
  oi_new_line_ctx(line_ctx, order);
  return 0;
}
