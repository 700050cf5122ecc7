// One row of the line array: its keys, the acceptance of the row and the
// step loop.
#include "src/orderlines/line_steps/line_step_machine.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/core/dbi.h"
#include "platform/globals/globals.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/oi_delete_line.h"
#include "src/cyclor/oi/oi_line_array.h"
#include "src/cyclor/oi/oi_line_amounts.h"
#include "src/cyclor/oi/oi_line_project.h"
#include "src/cyclor/oi/oi_line_prompts.h"
#include "src/cyclor/oi/oi_product_browse.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_line_history.h"
#include "src/cyclor/rows/order_service.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderlines/fa_templates/fa_templates.h"
#include "src/orderlines/fa_templates/fa_templates_contract.h"
#include "src/orderlines/line_steps/line_entry_small.h"
#include "src/orderlines/line_steps/line_entry_state.h"
#include "src/orderlines/line_steps/line_kind.h"
#include "src/orderlines/line_steps/line_step_tables.h"
#include "src/orderlines/sections/order_sections_status.h"
#include "src/pricing/prices/discount_display.h"
#include "src/salesledger/customer_internal.h"
#include "src/stock/rows/stock_key.h"

namespace {

constexpr const char* kSourceFile = "src/V4op/enh/opdet";

// What a key of the array asks of the row.
enum class row_action { restart, next, end, back, accept };

bool credit_reclaim_stock_line(const order_ctx* order, const line_ctx* line) {
  return (order->mode & order_mode::returned_goods) && line->reading == -1 && opdet_stock(line->line) &&
         line->line.reclaim_code[0] != 'X';
}

bool restricted_amendment(const order_ctx* order) {
  return (order->mode & order_mode::credits_invoice) && (UsingProject("DA0611") || UsingDA0263());
}

std::string line_key_of(const line_ctx* line) { return std::string(line->line.order_no, opdet_key_length); }

bool line_has_history(const line_ctx* line) { return line->reading == -1 && opdeth_exists(line_key_of(line).c_str()); }

// The row shown again from the stored line.
void reload_row(order_ctx* order, line_ctx* line) {
  oi_reload_row(order->unit_mode, order->files->opdet, &line->line, &line->line_ext, order->currency,
                line->summary.stock_key, line->row, order->show_margin, order->header->status[0], order,
                line->toggle);
}

void show_legend(const order_ctx* order, const line_ctx* line, bool bundle) {
  const int history = UsingDA0514() ? line_has_history(line) : (line->insert_pending != 0);
  oi_line_keys_prompt(order->modules->stock, order->mode, 2, order->folio, bundle, line->new_pick_row,
                      line_has_contract(line->line_ext.contracted), history,
                      line->reading == -1 && opdet_stock(line->line));
}

// Waits for one of the array's exit keys on the warehouse and product of
// the row; the key is the function-key value.
int array_key(order_ctx* order, line_ctx* line) {
  const bool pick = order->mode & order_mode::pick_confirm;
  for (;;) {
    setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::f3, 1, fkey::f4, 1, fkey::f5, 1, fkey::f6, 1, fkey::f7, 1,
            fkey::accept, 1, fkey::f13, 1, fkey::f14, 1, 0);
    WRecordSourceLocation("GETARRAY", kSourceFile, __LINE__);
    getarray(oi_line_form(), 1, line->field ? line->field : 1, "warehouse", line->row, line->line.warehouse, "S2",
             "product", line->row, line->line.product, "S20", 0);
    const int key = *Getfnkey();
    line->field = 0;
    const bool new_row = line->reading != -1;
    if (new_row && (key == fkey::f5 || key == fkey::f6 || key == fkey::f7 || (UsingDA0720() && key == fkey::f13)))
      continue;
    if (pick && key != fkey::abandon && key != fkey::accept && key != fkey::f3 && key != fkey::f6 &&
        key != fkey::f7 && !(new_row && key == fkey::lookup))
      continue;
    if (key == fkey::f4 && (!order->modules->stock || line->line.line_type[0] == 'B' || line->line.line_type[0] == 'b' ||
                            opdet_bundle_component(line->line)))
      continue;
    return key;
  }
}

row_action lookup(order_ctx* order, line_ctx* line, stock_context* work) {
  if (credit_reclaim_stock_line(order, line)) {
    fpopmsg("cr_no_stock_browse", 0);
  } else if (restricted_amendment(order)) {
    fpopmsg(line->reading == -1 ? "cannot_change_whprod" : "comment_lines_only", 0);
  } else {
    auto service = std::make_unique<opserv_rec>();
    opcomm_rec comment{};
    char key_text[64];
    std::snprintf(key_text, sizeof key_text, "%s", stock_key(line->line.warehouse, line->line.product).c_str());
    oi_product_browse(order, line, &work->row, service.get(), &comment, key_text);
  }
  return row_action::restart;
}

// The keys that leave the row without entering the line.
row_action move_key(order_ctx* order, line_ctx* line, stock_context* work, int key) {
  switch (key) {
    case fkey::abandon: return row_action::end;
    case fkey::lookup: return lookup(order, line, work);
    case fkey::f3: oi_line_ctx_init(line, order->files->opdet, order->header); return row_action::next;
    case fkey::f6: reload_row(order, line); line->move_to_end = 1; return row_action::next;
    case fkey::f7: reload_row(order, line); return row_action::next;
    case fkey::f13: line->move_to_end = 1; reload_row(order, line); return row_action::back;
    case fkey::f14: line->move_to_end = 0; reload_row(order, line); return row_action::back;
    case fkey::f5:
      if (credit_reclaim_stock_line(order, line)) {
        fpopmsg("cr_no_delete_detail", 0);
        return row_action::restart;
      }
      return oi_delete_line(order, line, work) ? row_action::next : row_action::restart;
    default:
      if (credit_reclaim_stock_line(order, line)) {
        fpopmsg("cr_no_process_detail", 0);
        return row_action::restart;
      }
      return row_action::accept;
  }
}

// The checks that accept the row; the kind of the line, or -1 to restart.
int accept_row(order_ctx* order, line_ctx* line, stock_context* work) {
  const int kind = line_kind_of(order, line, work, line->new_pick_row);
  if (kind == line_kind_bits::refused) return -1;
  if (restricted_amendment(order)) {
    if (line->reading != -1 && kind != line_kind_bits::comment) {
      fpopmsg("comment_lines_only", 0);
      return -1;
    }
    if (line->reading == -1 && stock_key(line->line.warehouse, line->line.product) != line->summary.stock_key) {
      fpopmsg("cannot_change_whprod", 0);
      return -1;
    }
  }
  return kind;
}

// After the step loop: forms closed, the fixed-asset templates of the line
// kept in step with it.
void after_steps(order_ctx* order, line_ctx* line, int i) {
  closform(line->details_form ? line->details_form : "details");
  closform("mult_unit_screen");
  discount_display_close();
  if (order->sections) show_line_sections(order->files->oporigx);
  if (!line_entry_state().fa_links) return;
  if (i == -1 && line->reading != -1) {
    line_fa_templates_drop(line_key_of(line).c_str());
  } else if (line->line_ext.fa_integration[0] == 'Y') {
    line_fa_templates_contract(line);
  }
}

}  // namespace

int line_step_machine(order_ctx* order, line_ctx* line) {
  auto work = std::make_unique<stock_context>();
  for (;;) {
    if (order->modules->stock) dbi_unlock(order->files->stock, 0);
    const bool bundle = (line->line.line_type[0] | 0x20) == 'b' || opdet_bundle_component(line->line);
    line->details_form = "details";
    if (order->mode & order_mode::pick_confirm) {
      line->new_pick_row = line->reading != -1;
      if (line->new_pick_row) line->details_form = "details_2";
    }
    show_legend(order, line, bundle);
    const int key = array_key(order, line);
    const row_action action = move_key(order, line, work.get(), key);
    if (action == row_action::restart) continue;
    if (action == row_action::next) return 1;
    if (action == row_action::end) return 0;
    if (action == row_action::back) return -1;
    const int kind = accept_row(order, line, work.get());
    if (kind < 0) continue;
    const int i = run_line_steps(order, line, work.get(), kind);
    after_steps(order, line, i);
    if (i == -1 || i == -2) {
      reload_row(order, line);
      continue;
    }
    oi_show_row(order->unit_mode, &line->line, order->currency, line->row, order->show_margin,
                order->header->status[0], &line->line_lp, line->toggle, &line->line_ext, order->orig_orders,
                customer_internal(order->customer_ext));
    if (order->modules->stock) dbi_unlock(order->files->stock, 0);
    return 1;
  }
}
