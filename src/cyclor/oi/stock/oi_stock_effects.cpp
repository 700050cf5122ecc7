// Stock effects of an order line: allocation on the stock row, batch
// allocations, queue memo rows, period-demand decision and re-reading.
#include "src/cyclor/oi/stock/oi_stock_effects.h"

#include <algorithm>
#include <any>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/run/paths.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/audit/header_audit.h"
#include "src/cyclor/oi/upper_calls.h"
#include "src/datafile/access/document_failure.h"
#include "src/cyclor/oi/stock/oi_line_questions.h"
#include "src/cyclor/oi/stock/oi_stock_locking.h"
#include "src/cyclor/oi/lines/oi_line_project.h"
#include "src/cyclor/oi/lines/oi_line_show.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/extensions/extension.h"
#include "src/stock/rows/stmem_table.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/units/factor_conversion.h"
#include "src/stock/updates/alloc_diagnostics.h"
#include "src/stock/updates/free_stock.h"
#include "src/stock/queues/batch_allocation_entry.h"
#include "src/stock/queues/queue_allocation.h"
#include "src/datafile/access/row_wait.h"
#include "src/stock/rows/stock_key.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

constexpr int kMemoFile = 46;  // opmem.m

// The same test as Work::queue_costing in the allocation, and the two must agree, or batches would
// be given back under one and not the other.
bool oi_stock_effects_queue_costing(const order_ctx* order) {
  return order->cost_method && (order->cost_method[0] == 'L' || order->cost_method[0] == 'F');
}

// Reads a stock row with lock and its extension: false after the message,
// told once the line's transaction has ended (no pop-up stands while the
// order's rows are held).
bool oi_effects_read_stock_locked(int handle, const std::string& key, stock_rec* row) {
  stock_xstruct ext{};
  char buffer[121];
  // The key is padded with blanks to its full 22 characters, because the read compares the whole
  // key.
  std::snprintf(buffer, sizeof buffer, "%-22.22s", key.c_str());
  FXSelect(stock_file, -1);
  if (readx(stock_file, handle, "D", 1, buffer, 1, row, &ext, 0, sizeof *row, sizeof ext)) return true;
  // Status -8 means that another user holds the row; other failures are told as a product not on
  // file. The caller just gets false and must stop its update.
  tell_after_transaction(*Geterrcode() == -8 ? "stock_locked" : "prod_not_on_file1",
                         field_text(key.c_str(), 22).c_str(), 0);
  return false;
}

void diag(const stock_context* stock, int code, double before, double after) {
  if (AllocDiagOn()) AllocDiagLog(&stock->row, "opoifns", Getc_appid(), code, 1, before, after);
}

// A quantity text in the stock quantity format, with the line's own decimals.
std::string quantity_text(const order_ctx* order, const opdet_rec& line, double quantity) {
  char format[8];
  // A copy is changed, since the format in the currency row is shared by the whole order.
  std::memcpy(format, order->currency->stock_qty_format, sizeof format);
  if (line.qty_dec[0] >= '0' && line.qty_dec[0] <= '9')
    if (char* digit = std::strchr(format, '.')) digit[1] = line.qty_dec[0];
  char text[64];
  std::snprintf(text, sizeof text, format, quantity);
  return trimmed_left(field_text(text, sizeof text));
}

}  // namespace

// Returns -2 so that callers can hand it straight on as their own result. With abort false no
// roll-back is made here, though a new transaction is begun either way.
int oi_restart_line(order_ctx* order, line_ctx* line, const char* message, const char* stock_key, bool abort) {
  if (abort) dbi_abortx();
  // Told between the two transactions, while nothing of the order is held.
  tell_after_transaction(message, field_text(stock_key, 22).c_str(), 0);
  // Without its transaction nothing more of the order could be written
  // safely: the run ends, the roll-back done.
  if (dbi_beginx() < 0) aborterr(fmsg("transaction_not_begun", dbi_error_text(), 0));
  // The rows in memory belong to the transaction that ended, so the header and the line are read
  // afresh before the line is worked again.
  oi_reread_order_line(order, line);
  return -2;
}

int oi_relock_stock(order_ctx* order, stock_context* stock, const char* stock_key) {
  char key[121];
  std::snprintf(key, sizeof key, "%-22.22s", stock_key);
  // Reads with a lock straight into the context, replacing the row held there. Only a lock held by
  // another gives -2; other errors go to the stock error exit.
  const int status = ARead(order->files->stock, 1, key, 1, 1, &stock->row, sizeof stock->row);
  if (status == -8) {
    tell_after_transaction("stock_locked", field_text(key, 22).c_str(), 0);
    return -2;
  }
  if (status < 0) oi_upper_calls().stock_error_exit(status);
  return 1;
}

// False means that the question was put off and the caller must stop. True with an empty
// reservation means that the stock goes back without one, because none applies or the operator
// declined.
bool oi_return_reservation(const line_ctx* line, char (&reservation)[22]) {
  reservation[0] = '\0';
  if (!UsingDA0558() || field_text(line->project_text, sizeof line->project_text).empty()) return true;
  // The field may fill its whole width without a terminator, so its length is bounded.
  const std::string project(line->project_text, strnlen(line->project_text, sizeof line->project_text));
  // The name ties the answer to this line and project, so that when the line is run again it finds
  // its own answer and not another line's.
  const std::string name = "return_to_res " + std::string(line->line.order_no, 14) + project;
  // The project is captured by value, as the question may be asked after this function has
  // returned.
  const auto ask = [project] {
    allowkey(fkey::abandon, fkey::accept, 0);
    const int key = poplist(fmsg("return_to_res", project.c_str(), 0), nullptr);
    allowkey(0);
    return key;
  };
  int answer = 0;
  // An answer already given is used first. Otherwise the question is put off if that is in force,
  // or else asked on the spot.
  if (!line_question_answer(name, &answer)) {
    if (line_question_put_off_now()) {
      line_question_put_off(name, ask);
      return false;
    }
    answer = ask();
  }
  if (answer == fkey::accept) std::snprintf(reservation, sizeof reservation, "%.21s", project.c_str());
  return true;
}

allocation_reference oi_allocation_reference(const char* line_key) {
  allocation_reference reference{};
  // The letter S and the line key padded to 14 give a fixed width, so one line has the same
  // reference wherever it is built.
  std::snprintf(reference.text, sizeof reference.text, "S%-14.14s", line_key);
  return reference;
}

// Reads the stock row with a lock and adds the line's quantities to it in memory; allocate() does
// the rewrite. 0 means that a row could not be read and nothing should be written.
int oi_line_stock_update(order_ctx* order, line_ctx* line, stock_context* stock) {
  if (stock->no_update == -1) return 1;
  opdet_rec& row = line->line;
  const int decimals = order->currency->qty_decimals;
  const bool forward = order->header->status[0] == '1';
  double allocated = row.qty_allocated;
  // What was ordered and not allocated, unless the order is a forward one, which puts its whole
  // quantity in forward orders instead.
  double back_order_change = forward ? 0 : row.qty_ordered - row.qty_allocated;
  const int handle = order->files->stock;
  if (!oi_effects_read_stock_locked(handle, stock_key(row.warehouse, row.product), &stock->row)) return 0;
  if (forward) {
    stock->row.forward_order_qty = vemoround(stock->row.forward_order_qty + row.qty_ordered, decimals, 0);
    return 1;
  }
  if (oi_stock_effects_queue_costing(order) && row.qty_allocated == 0 && line->summary.qty_moved > 0) {
    // A separate row is used because the earlier allocation may be on another product, and the
    // context must keep the row just read for the current one.
    stock_rec earlier{};
    if (!oi_effects_read_stock_locked(handle, line->summary.stock_key, &earlier)) return 0;
    char key[15];
    // Copies past the end of order_no into the line number, giving the 14-character line key.
    std::memcpy(key, row.order_no, 14);
    key[14] = '\0';
    DeallocateBatches(oi_allocation_reference(key).text, "op", &earlier, "", line->summary.qty_moved, "", "",
                      -1, -1);
  }
  // The stock message is refreshed, and with it the free quantity, which
  // counts the stock reserved for the line's project.
  if (!order->lines_changed) oi_stock_message(order, line, stock);
  // With 8 ordered and allocated and 5 free, the allocation drops to 5, 3 goes to back order and
  // the line becomes back-ordered. Without this setting, or under other cost methods, the quantity
  // stays as entered.
  if (allocated > stock->free_qty && oi_stock_effects_queue_costing(order) && SysKeyYes("OPBACKORD", "10")) {
    // Free stock below zero counts as zero, so the whole quantity goes to back order and no
    // negative allocation is made.
    const double reduced = stock->free_qty < 0 ? 0 : stock->free_qty;
    const std::string text = quantity_text(order, row, reduced);
    tell_after_transaction("reducing_allocated", text.c_str(), 0);
    putfield("details", "all_quantity", text.c_str(), nullptr);
    row.order_line_status[0] = 'B';
    back_order_change += allocated - reduced;
    row.qty_allocated = reduced;
    allocated = reduced;
  }
  // Compared at the order's decimals, so a rounding remainder does not count as an allocation.
  if (d_compare(allocated, 0, decimals) != 0) {
    const double before = stock->row.allocated_qty;
    stock->row.allocated_qty = vemoround(before + allocated, decimals, 0);
    diag(stock, 6, before, stock->row.allocated_qty);
    oi_clear_negative_alloc(&stock->row);
  }
  if (back_order_change != 0) {
    const double before = stock->row.back_order_qty;
    stock->row.back_order_qty = vemoround(before + back_order_change, decimals, 0);
    diag(stock, 6, before, stock->row.back_order_qty);
  }
  return 1;
}

namespace {

// The line's batch allocation inside a row the loop can run again: the
// question and the screen wait with the row's transaction rolled back, on
// the rows as the row's work left them; the row run again applies what the
// operator chose, or - when the line's quantity or allocations are not
// those it was chosen for, or stock chosen has gone meanwhile - asks
// again. False when it was put off (the work stops).
bool planned_batch_allocation(stock_context* stock, double quantity, const char* order_text, const char* line_text,
                              const char* line_key, const char* required_date, const char* project, bool ask_first) {
  const std::string reference = oi_allocation_reference(line_key).text;
  const std::string name = "list_balloc " + reference;
  int answer = 0;
  if (line_question_answer(name, &answer)) {
    // The operator turned the allocation down: the line goes on without it and is not asked again.
    if (answer != fkey::accept) return true;
    // The plan made on the screen is kept with the answer, for the row.
    const std::any* kept = line_question_kept(name);
    const auto* plan = kept ? std::any_cast<BatchAllocationPlan>(kept) : nullptr;
    // A plan that no longer fits the line or the stock falls through, and the question is put off
    // anew with fresh figures.
    if (plan && ApplyBatchAllocationPlan(*plan, &stock->row, reference.c_str(), quantity) != plan_applied::changed)
      return true;
  }
  // The present allocations are read now, while the row's work is in force, because the screen
  // itself comes up after the roll-back.
  BatchAllocationStart start;
  if (!ReadBatchAllocationStart(&stock->row, order_text, line_text, &start)) {
    document_failed("the batch allocations of the line could not be read");
    return true;
  }
  // The callback runs after this function has returned, so it owns copies of all texts and of the
  // stock row. It is mutable because the plan screen takes the address of its row copy.
  line_question_put_off(name, [name, start, shown = stock->row, quantity, order = std::string(order_text),
                               line = std::string(line_text), date = std::string(required_date ? required_date : ""),
                               project = std::string(project ? project : ""), ask_first]() mutable {
    // Components skip this confirmation and go straight to the screen.
    if (ask_first) {
      fkeys(fmsg("list_balloc", 0), 0);
      allowkey(fkey::abandon, fkey::accept, 0);
      WRecordSourceLocation("GETKEY", __FILE__, __LINE__);
      const int key = getkey(1);
      if (key != fkey::accept) {
        fkeys(0);
        return key;
      }
    }
    BatchAllocationPlan plan;
    if (!PlanBatchAllocationEntry(start, &shown, quantity, order.c_str(), line.c_str(), date.c_str(), project.c_str(),
                                  &plan))
      return static_cast<int>(fkey::abandon);
    // Kept under the question's own name, where the next run of the line looks for it together
    // with the accept key.
    line_question_keep(name, plan);
    return static_cast<int>(fkey::accept);
  });
  return false;
}

}  // namespace

bool oi_batch_allocate(opdet_rec* line, stock_context* stock, const char* order_no, int stock_handle,
                       int line_changed, int line_no, double quantity, double previous, const char* old_key,
                       const char* new_key, const char* reference) {
  char key[15];
  const bool bundle_component = field_text(line->bundle_link, sizeof line->bundle_link).size() > 0;
  const int key_line = line_changed && (!MasterOrDA0651() || bundle_component) ? line_no : line_no + 1;
  set_opdet_key(key, order_no, key_line);
  const allocation_reference alloc_ref = oi_allocation_reference(key);
  // Another product: the whole earlier quantity is given back, since none of it can serve the new
  // one.
  if (line_changed && previous > 0 && std::strncmp(old_key, new_key, 22) != 0) {
    DeallocateBatches(alloc_ref.text, "op", &stock->row, "", previous, "", "", -1, -1);
  } else if (previous > line->qty_allocated) {
    // A part sum would give back too little: the document fails instead.
    double held = 0;
    if (!ReadOrderLineAllocatedQty(alloc_ref.text, &held)) {
      document_failed("the batch allocations of the line could not be read");
      return true;
    }
    // What is really held decides, not the earlier line quantity: with 10 before, 6 allocated now
    // and 9 held, 3 is given back.
    if (held > line->qty_allocated)
      DeallocateBatches(alloc_ref.text, "op", &stock->row, "", held - line->qty_allocated, "", "", -1, -1);
  }
  (void)stock_handle;
  // For this batch flag the queues are allocated without the screen, and the operator chooses
  // nothing.
  if (stock->row.batch_flag[0] == 'N') {
    if (line_changed && previous != 0) return true;
    if (quantity > 0) QueueAllocate("S", "op", &stock->row, "", quantity, reference, key, "", oi_line_project(key));
    // Its reservation questions may have been put off.
    return !line_question_waiting();
  }
  // The operator chooses on the line's batch allocation screen, for the
  // line's key blank-padded as key 1 holds it.
  char order_text[11], line_text[12];
  // An existing line gives its own stored number. A new one takes the next number right-aligned in
  // four places, so a counter of 7 becomes three blanks and an 8.
  if (line_changed) {
    std::snprintf(order_text, sizeof order_text, "%-10.10s", line->order_no);
    std::snprintf(line_text, sizeof line_text, "%4.4s", line->lineno);
  } else {
    std::snprintf(order_text, sizeof order_text, "%-10.10s", order_no);
    std::snprintf(line_text, sizeof line_text, "%4d", line_no + 1);
  }
  char manual_key[15];
  std::snprintf(manual_key, sizeof manual_key, "%-10.10s%4.4s", order_text, line_text);
  // While questions are being put off, the choice goes through the plan, which can be applied when
  // the line is run again. Otherwise the screen is shown here directly.
  if (line_question_put_off_now())
    return planned_batch_allocation(stock, quantity, order_text, line_text, manual_key, reference,
                                    oi_line_project(manual_key), !bundle_component);
  // Stands until the function returns, so questions raised by the entry screen are asked straight
  // away too.
  const line_questions_asked_at_once at_once;
  if (!bundle_component) {
    fkeys(fmsg("list_balloc", 0), 0);
    allowkey(fkey::abandon, fkey::accept, 0);
    WRecordSourceLocation("GETKEY", __FILE__, __LINE__);
    // Declining returns true, because the line's work goes on without a batch allocation; false is
    // kept for a question put off.
    if (getkey(1) != fkey::accept) return true;
  }
  BatchAllocationEntry(&stock->row, quantity, order_text, line_text, reference, oi_line_project(manual_key));
  return true;
}

// Allocates by a rule letter and returns 0 when all was allocated, 1 when some or all went to back
// order. It changes the stock row and the line in memory, and writing them is left to the caller.
int oi_allocate_by_rule(const char* rule, stock_rec* stock, opdet_rec* line, double free, int default_decimals) {
  // With this project switched on the rule is overridden by N, which has no case below and so puts
  // the whole quantity on back order.
  const char letter = UsingProject("DA0546") ? 'N' : rule[0];
  // The product's own decimals are used when it has a digit there, otherwise the caller's default.
  const int decimals = stock->qty_decimals[0] >= '0' && stock->qty_decimals[0] <= '9'
                           ? stock->qty_decimals[0] - '0'
                           : default_decimals;
  auto log = [&](int code, double before, double after) {
    if (AllocDiagOn()) AllocDiagLog(stock, "opoifns", Getc_appid(), code, 1, before, after);
  };
  auto allocate_all = [&](int code) {
    const double before = stock->allocated_qty;
    stock->allocated_qty = vemoround(before + line->qty_ordered, decimals, 0);
    log(code, before, stock->allocated_qty);
    line->qty_allocated = line->qty_ordered;
    line->unit_qty_allocated = line->unit_qty_ordered;
    return 0;
  };
  auto back_order_all = [&] {
    stock->back_order_qty = vemoround(stock->back_order_qty + line->qty_ordered, decimals, 0);
    line->qty_allocated = line->unit_qty_allocated = 0;
    line->order_line_status[0] = 'B';
    return 1;
  };
  const bool enough = free >= line->qty_ordered;
  switch (letter) {
    case 'A':
      // All or nothing: with 10 ordered and 9 free, the full 10 goes to back order.
      return enough ? allocate_all(9) : back_order_all();
    case 'B':
      if (enough) return allocate_all(7);
      // With nothing free there is no part to allocate; going on would add a negative quantity to
      // the allocation.
      if (free <= 0) return back_order_all();
      {
        const double before = stock->allocated_qty;
        // With 10 ordered and 4 free, 4 is allocated, 6 goes to back order and the line becomes
        // back-ordered.
        stock->allocated_qty = vemoround(before + free, decimals, 0);
        log(8, before, free);
        line->qty_allocated = free;
        const int unit_decimals =
            line->unit_qty_dec[0] >= '0' && line->unit_qty_dec[0] <= '9' ? line->unit_qty_dec[0] - '0' : default_decimals;
        // The free quantity is in stock units, so it is converted back to the line's selling unit,
        // with that unit's decimals.
        line->unit_qty_allocated = factor_unconvert(free, unit_decimals, line->conv_factor, line->conv_operator);
        stock->back_order_qty = vemoround(stock->back_order_qty + line->qty_ordered - free, decimals, 0);
        line->order_line_status[0] = 'B';
        return 1;
      }
    case 'E':
      // Allocates in full whatever is free, so the allocated quantity may exceed the stock.
      return allocate_all(13);
    default:
      return back_order_all();
  }
}

void oi_queue_memo_delete(const char* line_key) {
  for (;;) {
    char key[121];
    std::snprintf(key, sizeof key, "%-14.14s", line_key);
    stmem_rec row{};
    // The same key is read again after each deletion, so the next row of the line comes up until
    // none is left. The status then goes to row_read, which deals with a read that really failed.
    if (!FileRead(kMemoFile, 2, "D", 2, key, 1, &row, 0)) {
      row_read(*Geterrcode(), "memo row of the line");
      return;
    }
    // The extension rows are keyed by the row's own key.
    char row_key[121] = {};
    std::memcpy(row_key, &row, offsetof(stmem_rec, key_end));
    // A failed deletion must end the loop, or the same row would be found again without end.
    if (!row_changed(file_status(FileDeletex(kMemoFile, 2, -1, row_key, 1)), "memo row of the line")) return;
  }
}

// Uses up the line's memo rows in key order. With rows of 5 and 4 and a quantity of 7, the first
// is deleted and the second rewritten with 2. It stops early when the rows run out.
void oi_queue_memo_consume(const char* line_key, double quantity) {
  while (quantity > 0) {
    char key[121];
    std::snprintf(key, sizeof key, "%-14.14s", line_key);
    {
      unsigned char row[204];
      if (!FileRead(kMemoFile, 2, "D", 2, key, 1, row, 0)) {
        row_read(*Geterrcode(), "memo row of the line");
        return;
      }
      double held;
      // The held quantity is a double at byte 134 of the raw row, copied out because that place
      // need not be aligned for one.
      std::memcpy(&held, row + 134, sizeof held);
      // A row used up exactly is deleted too, so no memo row is left with a zero quantity.
      if (held <= quantity) {
        quantity -= held;
        if (!row_changed(file_status(FileDelete(kMemoFile, 2)), "memo row of the line")) return;
      } else {
        held -= quantity;
        std::memcpy(row + 134, &held, sizeof held);
        row_changed(file_status(FileRewrite(kMemoFile, 2, row)), "memo row of the line");
        return;
      }
    }
  }
}

// Finds the one stock queue behind a line: -1 with the row filled when its memo rows all name the
// same queue, 0 when they name none or several.
int oi_line_queue_record(const char* order_no, const char* line_key, stque_rec* queue_row) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s%-4.4s", order_no, line_key + 10);
  // Kept apart from the key buffer, which is handed to each read and may not hold the wanted key
  // afterwards.
  const std::string wanted(key, 14);
  std::string queue_key;
  unsigned char row[204];
  // If there is no exact match, the walk starts at the next row in key order. It ends at the first
  // row whose order and line, at byte 48, are not the wanted ones.
  for (int found = FileRead(kMemoFile, 1, "D", 2, key, 0, row, 0) || FileRead(kMemoFile, 1, "N", 2, key, 0, row, 0);
       found && std::memcmp(row + 48, wanted.data(), 14) == 0; found = FileRead(kMemoFile, 1, "N", 2, key, 0, row, 0)) {
    const std::string row_queue(reinterpret_cast<const char*>(row), 28);
    if (field_text(row_queue.c_str(), 28).empty()) continue;
    if (queue_key.empty())
      queue_key = row_queue;
    else if (queue_key != row_queue)
      return 0;
  }
  if (queue_key.empty()) return 0;
  std::memset(queue_row, 0, sizeof *queue_row);
  const int handle = dbi_open(buildpath("STFILESDD", "stque.m"), 0, 0, 0);
  if (handle < 0) return 0;
  char read_key[121];
  std::snprintf(read_key, sizeof read_key, "%s", queue_key.c_str());
  const bool found = dbi_read(handle, 1, read_key, 1, 0, queue_row, sizeof *queue_row) >= 0;
  dbi_close(handle, 0);
  // A failed read may have left part of a row behind, so the caller gets an empty one.
  if (!found) std::memset(queue_row, 0, sizeof *queue_row);
  return found ? -1 : 0;
}

// Returns 4 to update the demand, 8 to leave it, or 0 for no decision. The order of the tests
// matters: a zero quantity needs no decision, and a line whose demand does not apply is refused
// before the letter or the operator is consulted.
int oi_demand_decision(double quantity, int applies, const char* demand_mode, int may_ask, int decided,
                       const stock_context* product) {
  if (quantity == 0) return 0;
  if (!applies) return 8;
  const char letter = demand_mode ? demand_mode[0] : ' ';
  // The order's letter answers unless the caller passes decided; then it is passed over and the
  // operator is asked, if may_ask allows it.
  if (!decided && letter == 'U') return 4;
  if (!decided && letter == 'N') return 8;
  if (!may_ask) return 0;
  allowkey(fkey::f4, fkey::f8, 0);
  // The 22 characters start at the warehouse and run on into the product, so the list shows both.
  const int key = poplist(fmsg("list_48", field_text(product->row.warehouse, 22).c_str(), 0), nullptr);
  allowkey(0);
  return key == fkey::f4 ? 4 : key == fkey::f8 ? 8 : 0;
}

void oi_reread_order_line(order_ctx* order, line_ctx* line, bool stored) {
  const std::string order_no = field_text(order->header->order_no, 10);
  // Inside the transaction nobody is asked: the order's rows would stay held
  // as long as the pop-up stood. The wait is bounded; past it the order is
  // failed (rolled back whole) and the operator told once it is over.
  const int status = read_while_held({"order_locked", order_no, "order header " + order_no, true}, [&] {
    // The key is built anew for each attempt, since the wait may call this more than once and a
    // read can change the buffer.
    char key[121];
    std::snprintf(key, sizeof key, "%s", ophead_key(order->header->order_no).c_str());
    return ARead(order->files->ophead, 1, key, 1, 1, order->header, sizeof *order->header);
  });
  if (status == dbstatus::locked) {
    tell_after_transaction("order_locked", order_no.c_str(), 0);
    return;
  }
  if (!row_read(status, "order header")) return;
  // Takes the header just read as the starting state for the audit, so it must come after the read
  // and before the header is changed again.
  AuditHeaderBefore(0, audit_kind_header, order->header);
  // A new line that has not been stored has no rows to read, so what was entered stays in memory.
  // The caller passes stored when the line has been written since.
  if (!line->reading && !stored) return;
  char key[121];
  std::snprintf(key, sizeof key, "%.14s", line->line.order_no);
  FXSelect(opdet_file, -1);
  if (!readx(opdet_file, order->files->opdet, "D", 1, key, 0, &line->line, &line->line_ext, 0, sizeof line->line,
             sizeof line->line_ext))
    row_read(*Geterrcode(), "order line");
  // The legal-paper row has the same key and is read as well, so that the line and its companion
  // rows come from the same moment.
  if (!lp_read(1, 0, key, 0, &line->line_lp, lp_record::order_line)) row_read(*Geterrcode(), "legal-paper line");
}
