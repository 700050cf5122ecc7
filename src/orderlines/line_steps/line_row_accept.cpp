// The acceptance of a row of the line array and the work that follows its
// steps.
#include "src/orderlines/line_steps/line_row_accept.h"

#include <cstdio>
#include <string>

#include "platform/globals/keys.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/lines/oi_line_amounts.h"
#include "src/cyclor/oi/lines/oi_line_array.h"
#include "src/cyclor/oi/lines/oi_line_project.h"
#include "src/cyclor/oi/lines/oi_line_summary.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/oi/stock/stock_context.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderlines/fa_templates/fa_templates.h"
#include "src/orderlines/fa_templates/fa_templates_contract.h"
#include "src/orderlines/fa_templates/fa_templates_enter.h"
#include "src/orderlines/line_store/line_store_key.h"
#include "src/orderlines/line_checks/line_geocode.h"
#include "src/orderlines/line_checks/line_project_check.h"
#include "src/orderlines/line_pages.h"
#include "src/orderlines/line_steps/line_entry_state.h"
#include "src/orderlines/line_steps/line_kind.h"
#include "src/orderlines/line_steps/line_legal_paper.h"
#include "src/orderlines/order_line_pages.h"
#include "src/orderlines/original_orders/original_order_close.h"
#include "src/orderlines/original_orders/original_order_lines.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/original_orders/original_order_pick.h"
#include "src/orderlines/inserts/line_insert.h"
#include "src/orderlines/sections/order_sections_status.h"
#include "src/pricing/prices/discount_display.h"
#include "src/salesledger/customer_internal.h"
#include "src/stock/rows/stock_key.h"

namespace {

// F9 on a stored line with the cross-reference: the part of its original
// line it is to belong to; false when none is chosen.
bool pick_original_part(order_ctx* order, line_ctx* line) {
  orig_part_row_rec part{};
  char key[16];
  // The key takes 14 characters starting at order_no, while the header read below needs only the
  // first ten of them, the order number itself.
  std::snprintf(key, sizeof key, "%.14s", line->line.order_no);
  if (!orig_line_pick(&part, order->files->opdet, order->files->oporigx, order->files->opsect, key, &line->line,
                      &line->line_ext, -1))
    return false;
  char number[11];
  std::snprintf(number, sizeof number, "%.10s", line->line.order_no);
  // The header in the order context is replaced by that of the order number the line now carries,
  // so the later checks of the row read that order's header.
  orig_order_header_read(order->files->ophead, number, order->header, 0);
  // Padded to ten characters, so a part without a section leaves ten blanks, which blank_text
  // recognises. The line then keeps the promise date it had.
  std::snprintf(line->section, sizeof line->section, "%-10.10s", part.section);
  if (!blank_text(line->section, 10)) std::snprintf(line->line.crsd, sizeof line->line.crsd, "%.9s", part.promise_date);
  // The summary has to follow the chosen line: line_row_accept compares the warehouse and product
  // with summary.stock_key, and split_part_line_return compares the allocation with
  // summary.qty_ordered.
  oi_line_to_summary(&line->summary, &line->line, order->mode, &line->line_lp, &line->line_ext);
  return true;
}

// A finished line on its row; with the cross-reference the row shows its
// original line summed over its parts, marked when there are several.
void show_finished_row(order_ctx* order, line_ctx* line) {
  // The sum over the parts is written into these copies, so that line->line stays the single part
  // line and its summed quantities are never taken for its own.
  opdet_rec shown = line->line;
  opdet_xstruct shown_ext = line->line_ext;
  char marker = ' ';
  if (order->orig_orders) {
    char key[21];
    std::snprintf(key, sizeof key, "%.14s", line->line.order_no);
    oporigx_rec link{};
    char part_key[opdet_key_length + 1], next_key[opdet_key_length + 1];
    // When no link is found the copies are still untouched. When the sum fails they may be partly
    // filled, so both are taken from the line again.
    if (origx_read(origx_type::exact, 1, order->files->oporigx, key, &link) == -1 &&
        !orig_line_sum(link.original_line, order->files->oporigx, order->files->opdet, &shown, part_key, next_key,
                       &marker, &shown_ext)) {
      shown = line->line;
      shown_ext = line->line_ext;
    }
  }
  oi_show_row(order->unit_mode, &shown, order->currency, line->row, order->show_margin, order->header->status[0],
              &line->line_lp, line->toggle, &shown_ext, order->orig_orders, customer_internal(order->customer_ext));
  if (marker != ' ') putarray(oi_line_form(), "back_ind", line->row, std::string(1, marker).c_str(), 0);
}

// After a line is finished where lines keep a display sequence: the page
// is counted and shown again; an insert is no longer pending.
void show_rows_after_insert(order_ctx* order, line_ctx* line) {
  int first = 0;
  if (UsingDA0619()) {
    // Row and reading are set before line_rows_first, which works from the line context. If the
    // finished line stood on the first row, the row is now first_row - 1, and the test after the
    // display takes the page back by one.
    --line->row;
    line->reading = -1;
    line->field = 0;
    line->last_line = 0;
    line->pages = order_line_pages("main", order->files->opdet, order->header);
    show_page_count("main", line->page, line->pages);
    first = line_rows_first(line, 2);
  }
  oi_clear_rows(order->first_row, order->last_row, line->toggle);
  // With this switch the start comes from the saved key instead: line number 12 gives 11, the line
  // before the first one shown. A line number of 0 would give -1, which is raised to 0 below.
  if (UsingDA0514()) {
    char key[17] = {};
    oi_saved_fields(1, key, 1);
    first = opdet_key_lineno(key) - 1;
  }
  if (first < 0) first = 0;
  oi_show_rows(order->first_row, order->last_row, order->show_margin, order->files->opdet, order->header->status[0],
               order->header, order->currency, line->item_text, first, order->unit_mode, line->toggle,
               order->orig_orders, customer_internal(order->customer_ext));
  if (UsingDA0619() && line->row == order->first_row - 1) --line->page;
  // While this is set, F8 is refused and F1 cancels the insert in move_key, so it must be cleared
  // once the line is finished.
  line->insert_pending = 0;
}

}  // namespace

bool restricted_amendment(const order_ctx* order) {
  return (order->mode & order_mode::credits_invoice) && (UsingProject("DA0611") || UsingDA0263());
}

int line_row_accept(order_ctx* order, line_ctx* line, stock_context* work, int key) {
  // A new row has no key yet and skips the choice. The choice comes before line_kind_of because it
  // can change the line that the kind is worked out from.
  if (key == fkey::accept && order->orig_orders && !blank_text(line->line.order_no, opdet_key_length) &&
      !pick_original_part(order, line))
    return -1;
  const int kind = line_kind_of(order, line, work, line->new_pick_row);
  if (!line_project_check(line)) return -1;
  if (kind == line_kind_bits::refused) return -1;
  // A new service line takes its geocode from the order header's extension, if there is one, and
  // cannot be refused here. Comment lines need none; the remaining kinds depend on their
  // warehouse's geocode.
  if (UsingDA0263()) {
    if (kind == line_kind_bits::service) {
      if (line->reading != -1 && order->header_ext) line_geocode_default(&line->line_ext, order->header_ext);
    } else if (kind != line_kind_bits::comment && !line_warehouse_geocode(order, line)) {
      return -1;
    }
  }
  if (!lp_line_kind_allowed(order, kind)) return -1;
  if (restricted_amendment(order)) {
    if (line->reading != -1 && kind != line_kind_bits::comment) {
      fpopmsg("comment_lines_only", 0);
      return -1;
    }
    // The summary still holds the stock key from before the input, so a difference means that the
    // operator typed another warehouse or product over a stored line.
    if (line->reading == -1 && stock_key(line->line.warehouse, line->line.product) != line->summary.stock_key) {
      fpopmsg("cannot_change_whprod", 0);
      return -1;
    }
  }
  // Not negative for an accepted row: step_row reads a value below zero as a refusal and hands
  // this one to run_line_steps.
  return kind;
}

void line_row_after_steps(order_ctx* order, line_ctx* line, int i) {
  closform(line->details_form ? line->details_form : "details");
  closform("mult_unit_screen");
  discount_display_close();
  if (order->sections) show_line_sections(order->files->oporigx);
  // The forms are closed whatever the outcome; from here on only the fixed-asset templates are
  // concerned.
  if (!line_entry_state().fa_links) return;
  if (i == -1 && line->reading != -1) {
    // Under the key they were entered with, not the one the price check
    // may since have given the line.
    line_fa_templates_drop(line_store_key_of(*order, *line).c_str());
  } else if (line->line_ext.fa_integration[0] == 'Y') {
    line_fa_templates_contract(line);
  }
}

void line_row_finished(order_ctx* order, line_ctx* line) {
  show_finished_row(order, line);
  // The whole page is drawn after the single row, because an inserted line moves the rows below
  // it. With DA0619 alone, a line that was not inserted needs only its own row.
  if (UsingDA0514() || (UsingDA0619() && line->insert_pending)) show_rows_after_insert(order, line);
}
