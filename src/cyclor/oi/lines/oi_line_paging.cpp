// Paging the line array backwards, filling a page from a line key and
// preparing a new line.
#include "src/cyclor/oi/lines/oi_line_paging.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cyclor/oi/upper_calls.h"
#include "src/datafile/access/document_failure.h"
#include "src/cyclor/oi/lines/oi_line_amounts.h"
#include "src/cyclor/oi/lines/oi_line_array.h"
#include "src/cyclor/oi/stock/oi_pick_rows.h"
#include "src/cyclor/rows/order_line_history.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/salesledger/customer_internal.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

// Number of bytes zeroed from the start of the legal-paper area for a new line; anything beyond
// them keeps its contents.
constexpr std::size_t legal_paper_cleared = 172;

// Mode 1 of oi_saved_fields reads a row's saved line key; mode 2, used when a row is shown, stores
// it.
std::string saved_key(int row) {
  char text[17] = {};
  oi_saved_fields(row, text, 1);
  return text;
}

}  // namespace

// Setting reading to 0 ends the walk over existing lines, since oi_fetch_line reads a row's line
// only while it is -1.
void oi_new_line_ctx(line_ctx* line_ctx, order_ctx* order) {
  line_ctx->reading = 0;
  line_ctx->line_dirty = 1;
  std::memset(&line_ctx->line, 0, sizeof line_ctx->line);
  std::memset(&line_ctx->line_ext, 0, sizeof line_ctx->line_ext);
  std::memset(&line_ctx->line_lp, 0, legal_paper_cleared);
  opdet_rec& line = line_ctx->line;
  // With one warehouse for the whole order the line takes it from the header and starts clean;
  // otherwise the warehouse is blank and the line stays dirty.
  if (order->same_wh) {
    std::snprintf(line.warehouse, sizeof line.warehouse, "%.2s", order->header->warehouse);
    line_ctx->line_dirty = 0;
  } else {
    set_row_text(line.warehouse, "  ");
  }
  set_row_text(line.product, std::string(20, ' '));
  set_row_text(line.qty_dec, " ");
  set_row_text(line.unit_qty_dec, " ");
  line_ctx->two_units = 0;
  line_ctx->ordered_qty_kept = 0;
  // Factors of 1 with "*" leave a quantity unchanged (5 * 1 = 5); the zeros left by the memset
  // would turn it into 0.
  line.conv_factor = 1.0;
  line.second_factor = 1.0;
  line.alt_conv_factor = 1.0;
  set_row_text(line.conv_operator, "*");
  set_row_text(line.alt_conv_operator, "*");
  std::memset(line_ctx->ext_copy, 0, sizeof line_ctx->ext_copy);
  std::memset(&line_ctx->summary, 0, sizeof line_ctx->summary);
  line_ctx->summary.line_type[0] = ' ';
  const ophead_xstruct* header_ext = order->header_ext;
  // The defaults below come from or depend on the header extension; without one the line extension
  // stays zeroed.
  if (!header_ext) return;
  if ((order->mode & order_mode::sales_order) && OPPartRelease())
    std::memcpy(line_ctx->line_ext.partial_release, header_ext->partial_release,
                sizeof line_ctx->line_ext.partial_release);
  if (UsingProject("DA0611") || UsingDA0263()) {
    if (order->mode & (order_mode::credits_invoice | order_mode::names_document)) set_row_text(line_ctx->line_ext.update_stk, "n");
    if (order->mode & order_mode::credit_note)
      std::snprintf(line_ctx->line_ext.return_reason, sizeof line_ctx->line_ext.return_reason, "%s",
                    header_ext->return_reason);
  }
}

// Shows the first line found at or after pair->lineno and moves pair->lineno past it, so repeated
// calls walk down the order. A return of 0 ends the page.
int oi_show_line_row(int row, int show_margin, int line_handle, char header_status, const ophead_rec* header,
                     currency_ctx* currency, char*, oi_line_row_pair* pair, int unit_mode, int toggle,
                     int orig_orders, int current_cost) {
  char order[11];
  std::snprintf(order, sizeof order, "%-10.10s", header->order_no);
  char key[121];
  std::snprintf(key, sizeof key, "%-10s%4d", order, pair->lineno);
  if (UsingDA0514()) {
    char line_key[opdet_key_length + 1];
    if (opdeth_display_line(key, line_key)) std::snprintf(key, sizeof key, "%s", line_key);
  }
  opdet_rec line{};
  opdet_xstruct line_ext{};
  // A line that cannot be read is said and ends the page: the next line is
  // not shown in its place, nor the order's lines taken as ended.
  const auto unreadable = [] { return !oi_row_read(*Geterrcode(), "order line"); };
  FXSelect(opdet_file, -1);
  if (!readx(opdet_file, line_handle, "D", 1, key, 0, &line, &line_ext, 0, 0, sizeof line_ext)) {
    if (unreadable()) return 0;
    FXSelect(opdet_file, -1);
    // Line numbers may have gaps, so a missing line gives way to the next one in the file: if 3 is
    // missing and 5 follows, 5 is shown and the pair moves on to 6.
    if (!readx(opdet_file, line_handle, "N", 1, key, 0, &line, &line_ext, 0, 0, sizeof line_ext)) {
      unreadable();
      return 0;
    }
  }
  // The next line in the file may already belong to another order, which ends this one.
  if (std::strncmp(line.order_no, order, 10) != 0) return 0;
  line_lp_area line_lp{};
  char line_key[16];
  std::snprintf(line_key, sizeof line_key, "%s", opdet_key_of(line).c_str());
  lp_read(1, 0, line_key, 0, &line_lp.row, lp_record::order_line);
  pair->lineno = opdet_lineno(line) + 1;
  oi_show_row(unit_mode, &line, currency, row, show_margin, header_status, &line_lp, toggle, &line_ext,
              orig_orders, current_cost);
  // The key is saved once the row is shown, so that fetching and paging back can find the row's
  // line again.
  oi_saved_fields(row, line_key, 2);
  return 1;
}

void oi_show_page(order_ctx* order, line_ctx* line_ctx, const char* line_key) {
  const int start = opdet_key_lineno(line_key);
  oi_line_row_pair pair{start, line_ctx->row};
  for (int row = line_ctx->row; row <= order->last_row; ++row) {
    pair.row = row;
    if (!oi_show_line_row(row, order->show_margin, order->files->opdet, order->header->status[0], order->header,
                          order->currency, line_ctx->item_text, &pair, order->unit_mode, line_ctx->toggle,
                          order->orig_orders, customer_internal(order->customer_ext)))
      break;
  }
  line_ctx->last_line = pair.lineno - 1;
}

// The header and line type are tested before the cross-reference and link look-ups, so those run
// just for sales orders marked 'y' or 'c', in either case, and line types P, B or b.
int oi_line_bought_in(const order_ctx* order, const opdet_rec* line) {
  if (!(order->mode & order_mode::sales_order)) return 0;
  const char mode = static_cast<char>(std::tolower(static_cast<unsigned char>(order->header->back_to_back[0])));
  if (mode != 'y' && mode != 'c') return 0;
  const char type = line->line_type[0];
  if (type != 'P' && type != 'B' && type != 'b') return 0;
  const std::string key = opdet_key_of(*line);
  return oi_upper_calls().has_order_xref(order->data_dir, 1, key.c_str()) ||
                 oi_upper_calls().has_b2b_link(key.c_str(), 1)
             ? 1
             : 0;
}

int oi_line_hidden(const order_ctx* order, const opdet_rec* line) {
  if (!(order->mode & order_mode::sales_order)) return 0;
  return opdet_despatched(*line) || oi_line_bought_in(order, line);
}

// Walks back one page of lines from the current row, and sets last_line so that oi_next_page can
// fill that page. The row is set and 1 returned just when the page is full and has a line that is
// not hidden.
int oi_page_back(order_ctx* order, line_ctx* line_ctx, int* row) {
  const int handle = order->files->opdet;
  char order_no[11];
  std::snprintf(order_no, sizeof order_no, "%-10.10s", order->header->order_no);
  char key[121];
  std::snprintf(key, sizeof key, "%s", saved_key(line_ctx->row).c_str());
  opdet_rec line{};
  // A line that cannot be read is said and no previous page is offered: it
  // is never taken for the start of the order nor passed over.
  bool unreadable = false;
  const auto readable = [&](int status) {
    if (oi_row_read(status, "order line")) return true;
    unreadable = true;
    return false;
  };
  const int at_current = key[0] != '\0' ? dbi_read(handle, 1, key, 1, 0, &line, sizeof line) : dbstatus::missing;
  if (!readable(at_current)) return 0;
  const bool current = at_current >= 0;
  // Without a current line the walk starts behind the order's last one: "~" sorts after digits and
  // blanks, so this key follows any line number.
  if (!current) std::snprintf(key, sizeof key, "%-10.10s~~~~", order_no);
  const bool display_order = UsingDA0619() != 0;
  if (display_order) opdeth_display_position(key);
  else if (!current && !readable(dbi_read(handle, 1, key, 1, 0, nullptr, 0))) return 0;
  // The line before the handle's position, in display order or key order.
  const auto previous_line = [&]() {
    if (!display_order) {
      const int status = dbi_read(handle, 3, key, 1, 0, &line, sizeof line);
      return readable(status) && status >= 0 && std::strncmp(line.order_no, order_no, 10) == 0;
    }
    char line_key[opdet_key_length + 1];
    // A display entry whose line is missing is stepped over, while a failed read stops the walk.
    while (opdeth_display_step(order_no, "P", line_key)) {
      std::snprintf(key, sizeof key, "%s", line_key);
      const int status = dbi_read(handle, 1, key, 1, 0, &line, sizeof line);
      if (!readable(status)) return false;
      if (status >= 0) return true;
    }
    return false;
  };
  int walked = 0, hidden = 0, lowest_line = 0, proposed = 0;
  while (walked < order->last_row && previous_line()) {
    const int position = order->last_row - walked;
    // Hidden lines are counted too, because they still take up a row on the page.
    ++walked;
    lowest_line = opdet_lineno(line);
    if (oi_line_hidden(order, &line)) {
      ++hidden;
      continue;
    }
    // The walk runs from the bottom up, so the first line found is the lowest workable row. With a
    // page change pending, later finds replace it and the topmost one wins.
    if (!proposed || line_ctx->page_change) proposed = position;
  }
  if (unreadable) return 0;
  if (display_order) {
    char before[opdet_key_length + 1];
    line_ctx->last_line =
        line_ctx->page < 3 || !opdeth_display_step(order_no, "P", before) ? 0 : opdet_key_lineno(before);
  } else if (walked > 0) {
    // Filling starts after last_line, so it must lie just before the lowest line walked: 9 gives
    // 8.
    line_ctx->last_line = lowest_line - 1;
  }
  if (walked < order->last_row || hidden == walked) return 0;
  *row = proposed;
  return 1;
}

int oi_prev_row(order_ctx* order, line_ctx* line_ctx) {
  if (line_ctx->row - 1 >= order->first_row) {
    --line_ctx->row;
    return 1;
  }
  int row = 0;
  // When there is no page to go back to, the pending page change is dropped and the row stays
  // where it is.
  if (!oi_page_back(order, line_ctx, &row)) {
    line_ctx->page_change = 0;
    return 0;
  }
  line_ctx->row = row;
  // oi_next_page counts the page up by one, so taking off two goes back one: page 3 becomes 1,
  // then 2.
  line_ctx->page -= 2;
  oi_next_page(order, line_ctx);
  return 1;
}
