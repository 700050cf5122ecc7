// One row of the line array: its keys and the step loop (the acceptance of
// the row is line_row_accept).
#include "src/orderlines/line_steps/line_step_machine.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/browses/project_browse.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/lines/oi_delete_line.h"
#include "src/cyclor/oi/lines/oi_line_array.h"
#include "src/cyclor/oi/lines/oi_line_fetch.h"
#include "src/cyclor/oi/lines/oi_line_amounts.h"
#include "src/cyclor/oi/lines/oi_line_project.h"
#include "src/cyclor/oi/lines/oi_line_prompts.h"
#include "src/cyclor/oi/stock/oi_line_questions.h"
#include "src/cyclor/oi/stock/oi_product_browse.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_line_history.h"
#include "src/cyclor/rows/order_service.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderlines/currency_view/line_currency_toggle.h"
#include "src/orderlines/inserts/line_insert.h"
#include "src/orderlines/line_keys.h"
#include "src/orderlines/line_pages.h"
#include "src/orderlines/original_orders/original_order_close.h"
#include "src/orderlines/original_orders/original_order_numbers.h"
#include "src/orderlines/original_orders/original_order_pages.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "platform/core/output/messages.h"
#include "src/orderlines/line_steps/line_entry_small.h"
#include "src/orderlines/line_steps/line_row_snapshot.h"
#include "src/orderlines/line_steps/line_entry_state.h"
#include "src/orderlines/line_steps/line_legal_paper.h"
#include "src/orderlines/line_steps/line_row_accept.h"
#include "src/orderlines/line_steps/line_transaction.h"
#include "src/orderlines/line_steps/line_lots_notes.h"
#include "src/orderlines/line_steps/line_step_tables.h"
#include "src/salesledger/customer_internal.h"
#include "src/stock/rows/stock_key.h"

namespace {

constexpr const char* kLineStepMachineSourceFile = "src/V4op/enh/opdet";

// What a key of the array asks of the row.
enum class row_action { restart, next, end, back, accept };

bool credit_reclaim_stock_line(const order_ctx* order, const line_ctx* line) {
  return (order->mode & order_mode::returned_goods) && line->reading == -1 && opdet_stock(line->line) &&
         line->line.reclaim_code[0] != 'X';
}

std::string step_machine_line_key_of(const line_ctx* line) { return std::string(line->line.order_no, opdet_key_length); }

bool line_has_history(const line_ctx* line) { return line->reading == -1 && opdeth_exists(step_machine_line_key_of(line).c_str()); }

// The row shown again from the stored line.
void reload_row(order_ctx* order, line_ctx* line) {
  oi_reload_row(order->unit_mode, order->files->opdet, &line->line, &line->line_ext, order->currency,
                line->summary.stock_key, line->row, order->show_margin, order->header->status[0], order,
                line->toggle);
}

void line_step_machine_show_legend(const order_ctx* order, const line_ctx* line, bool bundle) {
  const bool toggles = UsingDA0431(), text_toggle = UsingDA0730();
  if (toggles || text_toggle) {
    const char* second = toggles && text_toggle && line->toggle != 1 ? "f12_toggle"
                         : text_toggle && !toggles                    ? "ord_fnkey_line4"
                         : toggles && !text_toggle                    ? "toggle_keys"
                                                                      : nullptr;
    if (second) {
      const std::string moves = fmsg("f3_f6move", 0), other = fmsg(second, 0);
      fkeys(moves.c_str(), other.c_str(), nullptr);
      return;
    }
  }
  const int history = UsingDA0514() ? line_has_history(line) : (line->insert_pending != 0);
  oi_line_keys_prompt(order->modules->stock, order->mode, 2, order->folio, bundle, line->new_pick_row,
                      line_has_contract(line->line_ext.contracted), history,
                      line->reading == -1 && opdet_stock(line->line));
}

// Set by the toggle screens' left key: F12 steps back through them.
bool& toggle_backwards() {
  static bool backwards = false;
  return backwards;
}

// The rows of the page shown again from the line before its first row.
void show_rows_from_first_slot(order_ctx* order, line_ctx* line) {
  oi_clear_rows(order->first_row, order->last_row, line->toggle);
  oi_show_rows(order->first_row, order->last_row, order->show_margin, order->files->opdet, order->header->status[0],
               order->header, order->currency, line->item_text, line_rows_first(line, 2), order->unit_mode,
               line->toggle, order->orig_orders, customer_internal(order->customer_ext));
}

// The input of toggle screens 2 to 4: their rows shown, then one key.
void toggle_input(order_ctx* order, line_ctx* line) {
  show_rows_from_first_slot(order, line);
  allowkey(fkey::f3, fkey::f6, fkey::f12, fkey::left, fkey::right, 0);
  WRecordSourceLocation("GETKEY", kLineStepMachineSourceFile, __LINE__);
  const int got = getkey(0);
  toggle_backwards() = got == fkey::left;
  *Getfnkey() = got == fkey::f3 || got == fkey::f6 ? got : fkey::f12;
}

// The moves the F6 pop-up offers, as the keys of the array they stand for;
// F1 (back to the input) gives 0.
int move_from_popup() {
  allowkey(fkey::abandon, fkey::f3, fkey::f4, fkey::f7, fkey::accept, fkey::f14, 0);
  const std::string abandon = fmsg("f1_abandon", 0), first = fmsg("f3", 0), end = fmsg("f4_end_line", 0),
                    top = fmsg("f7", 0), next = fmsg("f9_next_line", 0), previous = fmsg("f14_previous_line", 0);
  WRecordSourceLocation("POPLIST", kLineStepMachineSourceFile, __LINE__);
  switch (poplist(abandon.c_str(), first.c_str(), end.c_str(), top.c_str(), next.c_str(), previous.c_str(), nullptr)) {
    case fkey::f3: return fkey::f3;
    case fkey::f4: return fkey::f6;
    case fkey::f7: return fkey::f13;
    case fkey::accept: return fkey::f7;
    case fkey::f14: return fkey::f14;
    default: return 0;
  }
}

// A contract line of the invoice program, or a line the array only shows.
bool invoice_contract_line(const order_ctx* order, const line_ctx* line) {
  return RBInstalled() && (order->mode & order_mode::direct_invoice) && line_has_contract(line->line_ext.contracted);
}

bool display_only(const order_ctx* order, const line_ctx* line) {
  return invoice_contract_line(order, line) ||
         ((order->mode & order_mode::pick_confirm) && line->reading == -1) || (UsingDA0514() && line_has_history(line));
}

// The project code is typed on the row (project reservations) while the
// order is open for it and the line has no quantities yet.
bool project_on_row(const order_ctx* order, const line_ctx* line) {
  if (!UsingDA0558()) return false;
  const char status = order->header->status[0];
  return (status == '5' || status == '7' || status == 'S' || status == '2') && line->line.unit_qty_ordered == 0 &&
         line->line.unit_qty_despatched == 0;
}

constexpr int kProjectField = 3;  // warehouse, product, project

void input_row(order_ctx* order, line_ctx* line) {
  if (line->toggle > 1 && (UsingDA0431() || UsingDA0730())) return toggle_input(order, line);
  // F12 on the array itself always steps forward: a left key met on a
  // toggle screen counts for that screen's F12 alone.
  toggle_backwards() = false;
  const char* form = oi_line_form();
  WRecordSourceLocation("GETARRAY", kLineStepMachineSourceFile, __LINE__);
  if (display_only(order, line)) {
    getarray(form, -1, 1, "description", line->row, line->line.description, "-S20", 0);
    PutArrayWithAttribute(form, "warehouse", line->row, 9, line->line.warehouse);
    PutArrayWithAttribute(form, "product", line->row, 9, line->line.product);
    WRecordSourceLocation("GETKEY", kLineStepMachineSourceFile, __LINE__);
    getkey(0);
    fnkey_from_gotkey();
    return;
  }
  const int start = line->field ? line->field : 1;
  if (project_on_row(order, line)) {
    getarray(form, 1, start, "warehouse", line->row, line->line.warehouse, "S2", "product", line->row,
             line->line.product, "S20", "proj_code", line->row, line->project_text, "S20", 0);
    return;
  }
  getarray(form, 1, start, "warehouse", line->row, line->line.warehouse, "S2", "product", line->row,
           line->line.product, "S20", 0);
}

// Whether the key is refused on this row (the input starts again).
bool key_ignored(const order_ctx* order, const line_ctx* line, int key) {
  const bool new_row = line->reading != -1;
  if (UsingDA0514() && key == fkey::f5 && line_has_history(line)) return true;
  if (new_row && (key == fkey::f5 || key == fkey::f6 || key == fkey::f7 || (UsingDA0720() && key == fkey::f13)))
    return true;
  if (invoice_contract_line(order, line) && line->line.net_price == 0) {
    if (key == fkey::accept) fpopmsg("contract_line", 0);
    if (key != fkey::abandon && key != fkey::f3 && key != fkey::f6 && key != fkey::f7) return true;
  }
  if ((order->mode & order_mode::pick_confirm) && key != fkey::abandon && key != fkey::accept && key != fkey::f3 &&
      key != fkey::f6 && key != fkey::f10 && key != fkey::f7 && !(new_row && key == fkey::lookup))
    return true;
  return key == fkey::f4 && (!order->modules->stock || (line->line.line_type[0] | 0x20) == 'b' ||
                             opdet_bundle_component(line->line));
}

// Waits for one of the array's exit keys on the warehouse and product of
// the row; the key is the function-key value. *moved: the key was chosen
// from the F6 pop-up of moves.
int array_key(order_ctx* order, line_ctx* line, bool* moved) {
  for (;;) {
    *moved = false;
    setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::f3, 1, fkey::f4, 1, fkey::f5, 1, fkey::f6, 1, fkey::f7, 1,
            fkey::accept, 1, fkey::f13, 1, fkey::f14, 1, fkey::f8, UsingDA0619() ? 1 : 0, fkey::f10,
            UsingDA0282() ? 1 : 0, fkey::f11, UsingDA0723() ? 1 : 0, fkey::f12,
            (UsingDA0431() || UsingDA0730()) ? 1 : 0, 0);
    input_row(order, line);
    int key = *Getfnkey();
    line->field = 0;
    if (key == fkey::f6) {
      key = move_from_popup();
      if (key == 0) continue;
      *moved = true;
    }
    if (key_ignored(order, line, key)) continue;
    *Getfnkey() = key;
    return key;
  }
}

row_action line_step_machine_lookup(order_ctx* order, line_ctx* line, stock_context* work) {
  if (credit_reclaim_stock_line(order, line)) {
    fpopmsg("cr_no_stock_browse", 0);
  } else if (project_on_row(order, line) && *Getfieldnum() == kProjectField) {
    char code[64] = {};
    std::snprintf(code, 21, "%.20s", line->project_text);
    if (project_browse(code, "") == 1) std::snprintf(line->project_text, sizeof line->project_text, "%.20s", code);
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

// F8: an empty line inserted before this one.
row_action insert_key(order_ctx* order, line_ctx* line) {
  if (line->reading != -1) return row_action::restart;
  if (line->page <= 1 && line->row == order->first_row) {
    fpopmsg("no_insert_on_p1_l1", 0);
    return row_action::restart;
  }
  if (!line_transaction_begin()) return row_action::restart;
  if (line_insert(order, line))
    line->insert_pending = -1;
  else
    line_transaction_abort();
  return row_action::next;
}

// F10: the line context placed on a line number the operator gives.
row_action goto_key(order_ctx* order, line_ctx* line) {
  if (!order->orig_orders) return row_action::next;
  openform("goto_line");
  char number[5] = {};
  fkeys(fmsg("list_19", 0), nullptr);
  allowkey(fkey::abandon, fkey::accept, 0);
  for (;;) {
    WRecordSourceLocation("GETFIELD", kLineStepMachineSourceFile, __LINE__);
    getfield("goto_line", 1, 1, "line_no", number, "S4", 0);
    const int key = *Getfnkey();
    if (key == fkey::abandon) break;
    if (key != fkey::accept) continue;
    const int wanted = std::atoi(number);
    if (wanted < 1) continue;
    const int last = last_line_number(order->header->order_no);
    orig_pages_at_line(line, order->files->oporigx, order->header->order_no, wanted > last ? last : wanted);
    break;
  }
  closform("goto_line");
  return row_action::next;
}

// F12: the next toggle screen of the line array.
row_action toggle_key(order_ctx* order, line_ctx* line, bool backwards) {
  char form[24];
  if (line->toggle > 1) {
    std::snprintf(form, sizeof form, "toggle_%1d", line->toggle - 1);
    closform(form);
  }
  if (UsingDA0730() && !UsingDA0431())
    line->toggle = line->toggle == 1 ? 2 : 1;
  else
    line->toggle += backwards ? -1 : 1;
  if (line->toggle < 1 || line->toggle > 4) line->toggle = 1;
  if (line->toggle == 1) {
    show_rows_from_first_slot(order, line);
    oi_fetch_row_line(order, line);
  } else {
    std::snprintf(form, sizeof form, "toggle_%1d", line->toggle - 1);
    openform(form);
  }
  return row_action::restart;
}

// F5: the line of the row erased (with its bundle), asked first - the part
// of an original line to erase, then the confirmation - with no transaction
// open, the row's transaction begun once the operator has said yes. False
// when nothing was erased (declined, or the erasure failed). An erasure
// that fails part way (a returned line erased and cleared from its row, the
// line it takes with it not) is rolled back whole: the row's line is taken
// up again and its page shown again as stored. A question of the line's
// stock (a receipt's) is asked with the erasure rolled back, and the line
// is erased again with the answer (oi_line_questions.h).
bool erase_confirmed(order_ctx* order, line_ctx* line, stock_context* work) {
  if (!oi_delete_line_confirmed(order, line)) return false;
  const before_storing kept = row_as_it_stands(order, line, work);
  const line_question_scope questions;
  int erased = 0;
  for (;;) {
    if (!line_transaction_begin()) return false;
    line_question_rerun_possible(line_transaction_armed());
    erased = oi_delete_confirmed_line(order, line, work);
    line_question_rerun_possible(false);
    if (!line_question_waiting()) break;
    line_transaction_abort();
    line_question_ask_waiting();
    // A line whose stock cannot be had again is not erased.
    if (!put_row_back(kept, order, line, work)) {
      erased = 0;
      break;
    }
  }
  if (erased != 0) return true;
  line_transaction_abort();
  *line = kept.line;
  show_rows_from_first_slot(order, line);
  reload_row(order, line);
  return false;
}

// The keys that leave the row without entering the line.
row_action move_key(order_ctx* order, line_ctx* line, stock_context* work, int key, bool moved) {
  switch (key) {
    case fkey::abandon:
      if (!order_lots_complete(order)) return row_action::restart;
      if (UsingDA0619() && line->insert_pending) {
        if (line_transaction_begin() && !line_insert_cancel(order, line)) line_transaction_abort();
        line->insert_pending = 0;
        return row_action::next;
      }
      return row_action::end;
    case fkey::lookup: return line_step_machine_lookup(order, line, work);
    case fkey::f3:
      if (order->orig_orders) {
        orig_order_resolve(order->files->oporigx, order->header->order_no, 1);
        orig_order_header_read(order->files->ophead, order->header->order_no, order->header, 0);
      }
      oi_line_ctx_init(line, order->files->opdet, order->header);
      return row_action::next;
    case fkey::f8: return line->insert_pending ? row_action::restart : insert_key(order, line);
    case fkey::f10: return goto_key(order, line);
    case fkey::f11: order->ended_by_f11 = -1; return row_action::end;
    case fkey::f12: return toggle_key(order, line, toggle_backwards());
    case fkey::f6: reload_row(order, line); line->move_to_end = 1; return row_action::next;
    case fkey::f7: reload_row(order, line); return row_action::next;
    case fkey::f13:
      if (lots_and_notes_on()) {
        line_lots_and_notes(order, line);
        return row_action::restart;
      }
      line->move_to_end = 1;
      reload_row(order, line);
      return row_action::back;
    case fkey::f14:
      if (UsingDA0659() && !moved) {
        line_currency_toggle(order, line);
        return row_action::restart;
      }
      line->move_to_end = 0;
      reload_row(order, line);
      return row_action::back;
    case fkey::f5:
      if (credit_reclaim_stock_line(order, line)) {
        fpopmsg("cr_no_delete_detail", 0);
        return row_action::restart;
      }
      // The erasure is the row's change: its stock, the totals and the
      // header go with it, or nothing does. Its transaction begins once the
      // operator has confirmed it.
      if (!erase_confirmed(order, line, work)) return row_action::restart;
      if (UsingDA0619()) show_rows_from_first_slot(order, line);
      return row_action::next;
    default:
      if (credit_reclaim_stock_line(order, line)) {
        fpopmsg("cr_no_process_detail", 0);
        return row_action::restart;
      }
      return row_action::accept;
  }
}

// One row: the keys of the array until the row is left or its line is
// entered and finished.
int step_row(order_ctx* order, line_ctx* line) {
  auto work = std::make_unique<stock_context>();
  for (;;) {
    work->details_prepared = 0;
    lp_preset_show(line);
    if (order->modules->stock) dbi_unlock(order->files->stock, 0);
    const bool bundle = (line->line.line_type[0] | 0x20) == 'b' || opdet_bundle_component(line->line);
    line->details_form = "details";
    if (order->mode & order_mode::pick_confirm) {
      line->new_pick_row = line->reading != -1;
      if (line->new_pick_row) line->details_form = "details_2";
    }
    line_step_machine_show_legend(order, line, bundle);
    bool moved = false;
    const int key = array_key(order, line, &moved);
    lp_sales_type_resolve(line);
    const row_action action = move_key(order, line, work.get(), key, moved);
    if (action == row_action::restart) continue;
    if (action == row_action::next) return 1;
    if (action == row_action::end) return 0;
    if (action == row_action::back) return -1;
    const int kind = line_row_accept(order, line, work.get(), key);
    if (kind < 0) continue;
    const int i = run_line_steps(order, line, work.get(), kind);
    line_row_after_steps(order, line, i);
    if (i == -1 || i == -2) {
      reload_row(order, line);
      continue;
    }
    line_row_finished(order, line);
    return 1;
  }
}

}  // namespace

int line_step_machine(order_ctx* order, line_ctx* line) {
  const int result = step_row(order, line);
  if (order->modules->stock) dbi_unlock(order->files->stock, 0);
  return result;
}
