// The line array over an original order.
#include "src/orderlines/original_orders/original_order_pages.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "src/cyclor/oi/lines/oi_line_amounts.h"
#include "src/cyclor/oi/lines/oi_line_array.h"
#include "src/cyclor/oi/lines/oi_line_project.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/orderlines/line_pages.h"
#include "src/orderlines/original_orders/original_order_lines.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/original_orders/original_order_numbers.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/tax/legal_paper/legal_paper_rows.h"
#include "src/cyclor/oi/upper_calls.h"

namespace {

// Shows an original order as screen pages in which the parts of a split line appear as one row.
// The paging functions derive pages, row and page from the count of distinct original lines and
// store them in the line context. The page filler places the handle by key 2, skips the start
// line, and then lets orig_line_sum both add up a line and name the next one, which the cursor
// carries forward. Failed reads end the page, and a filled page finishes by returning the handle
// to its start.
constexpr int kOriginalPagesOrderNumber = 10;
constexpr int kOriginalOrderPagesLineKey = 14;

// False covers both no row and a failed read; the caller tells them apart by passing the status to
// pages_read. The key buffer is passed on from call to call.
bool original_order_pages_read_row(int handle, const char* mode, char* key, oporigx_rec* row) {
  return HandleFileRead(oporigx_file, handle, mode, 2, key, lockflag::none, row, 0) != 0;
}

// Whether a read of the page's rows found a row or none (a company without
// the cross-reference table has none); one that failed fails the document
// and is told.
bool pages_read(int status) {
  // The error status is accepted first, so row_read, which can fail the document, is not asked
  // about it.
  if (status == dbstatus::error || row_read(status, "original lines of the page")) return true;
  tell_system_error_after_transaction(status);
  return false;
}

std::string padded_base(const char* number) {
  char base[kOriginalPagesOrderNumber + 1];
  std::snprintf(base, sizeof base, "%.10s", number);
  order_base_number(base);
  // Cutting a part suffix leaves the base unpadded, so "AB12/1" becomes "AB12" and needs six
  // blanks again; otherwise the ten-character comparisons with stored keys would fail.
  char padded[kOriginalPagesOrderNumber + 1];
  std::snprintf(padded, sizeof padded, "%-10.10s", base);
  return padded;
}

void set_paging(line_ctx* line, int pages, int row, int page) {
  line->pages = pages;
  line->row = row;
  line->page = page;
  // Pages count from 0, so this is the number of lines before the page: 16 for page 2 with eight
  // rows.
  line->last_line = page * oi_rows_per_page;
  line->reading = -1;
  line->line_dirty = 0;
}

}  // namespace

int orig_page_count(const char* form, int oporigx_handle, const char* order_number) {
  int pages = 1;
  // A count that failed has failed the document; its page stays the first.
  const int count = orig_line_count(oporigx_handle, order_number);
  if (count >= 0) line_page_count(form, count, 1, &pages);
  return pages;
}

void orig_pages_init(line_ctx* line, int oporigx_handle, const char* order_number) {
  set_paging(line, orig_page_count("main", oporigx_handle, order_number), 0, 0);
}

void orig_pages_at_line(line_ctx* line, int oporigx_handle, const char* order_number, int n) {
  const int pages = orig_page_count("main", oporigx_handle, order_number);
  const int r = n % oi_rows_per_page;
  if (r == 0)
    set_paging(line, pages, oi_rows_per_page - 1, n / oi_rows_per_page - 1);
  else
    set_paging(line, pages, r - 1, n / oi_rows_per_page);
}

void orig_lines_page(int first, int last, int show_margin, int line_handle, char header_status,
                     const ophead_rec* header, currency_ctx* currency, char* cursor, int after_line, int unit_mode,
                     int toggle, int oporigx_handle, int current_cost) {
  const std::string base = padded_base(header->order_no);
  char start[kOriginalOrderPagesLineKey + 7];
  std::snprintf(start, sizeof start, "%-10s%4d", base.c_str(), after_line);
  char key[kOriginalOrderPagesLineKey + 7];
  std::snprintf(key, sizeof key, "%s", start);
  oporigx_rec row{};
  const bool placed = original_order_pages_read_row(oporigx_handle, "D", key, &row);
  oi_saved_fields(0, nullptr, 0);

  // The page starts at the first original line after the start line. A
  // row that could not be read shows no page, rather than a page that ends
  // early.
  std::snprintf(cursor, kOriginalOrderPagesLineKey + 1, "%-14s", "");
  // The cursor is already blank here, so the caller sees no line to show.
  if (!placed && !pages_read(*Geterrcode())) return;
  bool found = false;
  // A split start line has several rows with the same key 2, and all must be passed: with three
  // parts, the exact read lands on the first, and this loop skips two and stops at the following
  // line.
  while ((found = original_order_pages_read_row(oporigx_handle, "N", key, &row)) && std::strncmp(row.original_line, start, kOriginalOrderPagesLineKey) == 0) {
  }
  if (!found && !pages_read(*Geterrcode())) return;
  // The row found may already belong to the next order; the cursor then stays blank and no row is
  // filled.
  if (found && std::strncmp(row.original_line, base.c_str(), kOriginalPagesOrderNumber) == 0)
    std::snprintf(cursor, kOriginalOrderPagesLineKey + 1, "%s", row.original_line);

  for (int screen_row = first; screen_row <= last && cursor[0] != ' '; ++screen_row) {
    opdet_rec line{};
    opdet_xstruct line_ext{};
    char line_key[kOriginalOrderPagesLineKey + 1], next[kOriginalOrderPagesLineKey + 1];
    char marker = ' ';
    // Leaves the cursor on the line that could not be summed.
    if (!orig_line_sum(cursor, oporigx_handle, line_handle, &line, line_key, next, &marker, &line_ext)) break;
    line_lp_area line_lp{};
    // The legal paper row is looked up by the key orig_line_sum returned, which is that of the
    // first part.
    lp_read(1, 0, line_key, 0, &line_lp.row, lp_record::order_line);
    oi_show_row(unit_mode, &line, currency, screen_row, show_margin, header_status, &line_lp, toggle, &line_ext, 1,
                current_cost);
    // Comment lines get no mark, even when they have several rows.
    if (line.line_type[0] != opdet_line_type::comment && marker != ' ') {
      const char mark[2] = {marker, '\0'};
      putarray(oi_line_form(), "back_ind", screen_row, mark, 0);
    }
    // Saves the original line key, not the part's key, and must come before the cursor moves on.
    oi_saved_fields(screen_row, cursor, 2);
    // The next key is blank at the end of the table or names another order; either way the blank
    // cursor tells the caller that the order has ended.
    if (std::strncmp(next, base.c_str(), kOriginalPagesOrderNumber) != 0) {
      std::snprintf(cursor, kOriginalOrderPagesLineKey + 1, "%-14s", "");
      break;
    }
    std::snprintf(cursor, kOriginalOrderPagesLineKey + 1, "%s", next);
  }
  std::snprintf(key, sizeof key, "%s", start);
  original_order_pages_read_row(oporigx_handle, "D", key, &row);
}

namespace {
// Provided to the order-input library: a page of original lines.
[[maybe_unused]] const bool orig_lines_page_provided_to_oi = oi_upper_calls().orig_lines_page.provide(orig_lines_page);
}  // namespace
