// The order lines of a despatch or ship note: stock, service and comment
// lines, and where a stock line's quantities come from.
#include "src/despatch/notes/note_lines.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "platform/globals/status.h"
#include "src/common/general_text.h"
#include "src/common/units/unit_conversion.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/despatch/notes/note_batch_lines.h"
#include "src/despatch/notes/note_charges.h"
#include "src/despatch/notes/note_edi.h"
#include "src/despatch/notes/note_run.h"
#include "src/despatch/notes/note_start_up.h"
#include "src/despatch/notes/note_transport.h"
#include "src/despatch/notes/note_transport_orders.h"
#include "src/despatch/notes/labels/product_labels.h"
#include "src/orderentry/serials/order_lines_walk.h"
#include "src/cyclor/rows/order_line_history.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderentry/shipping/no_ds_warehouse.h"
#include "src/pricing/units/unit_definitions.h"
#include "src/stock/rows/stock_key.h"

namespace {

// The status of a pick or memo read that found a row of another line.
constexpr int other_line = -10;

// Declared ahead because format_stock calls it before its definition.
double picked_of_line(note_run& run);

std::string note_lines_line_key(const opdet_rec& line) {
  char key[16];
  std::snprintf(key, sizeof key, "%-10.10s%4.4s", line.order_no, line.lineno);
  return key;
}

// Steps to the next row and checks that it still belongs to the line. A failed read keeps its own
// status and a row of another line gives other_line; both are negative, so callers simply loop
// while the status is not negative. In the second case the buffer already holds the foreign row
// and must not be used.
int next_of_line(int handle, char* key, const std::string& line, int key_no, void* row, int size,
                 const char* (*line_of)(const void*)) {
  const int status = note_read_checked(ARead(handle, readmode::next, key, key_no, lockflag::none, row, size));
  if (status < 0) return status;
  return std::strncmp(line_of(row), line.c_str(), line.size()) == 0 ? status : other_line;
}

// The exact read of the line's first row, an end status for none.
int first_of_line(int handle, char* key, const std::string& line, void* row, int size) {
  // The 121 is the size taken for the caller's key buffer, which must be at least that long.
  std::snprintf(key, 121, "%s", line.c_str());
  // A handle that is not open counts as no rows, so the callers need no test of their own.
  return handle < 0 ? -1 : note_read_checked(ARead(handle, readmode::exact, key, 2, lockflag::none, row, size));
}

// These two tell next_of_line where the line reference lies. Each casts blindly, so it must be
// passed with the handle and buffer of its own row type.
const char* pick_line(const void* row) { return static_cast<const oppick_rec*>(row)->line_ref; }
const char* memo_line(const void* row) { return static_cast<const stmem_rec*>(row)->reference; }

int memo_despatch_number(const stmem_rec& memo) {
  // The length is bounded by the field because the text may fill it without a terminator. A text
  // that does not start with a number gives 0.
  return std::atoi(std::string(memo.memo_text, strnlen(memo.memo_text, sizeof memo.memo_text)).c_str());
}

// With a negative memo_no no memo is filtered out; otherwise only those carrying that despatch
// number belong to the run.
bool memo_of_other_run(const note_run& run) { return run.memo_no >= 0 && memo_despatch_number(run.memo) != run.memo_no; }

// The row is emptied before the read and again after a failed one, so a product that is not found
// cannot leave the previous line's flags, units or weights behind. The blank flags then make it
// count as neither batch nor serial traced.
bool note_lines_read_stock(note_run& run) {
  char key[121];
  set_stock_key(key, run.line.warehouse, run.line.product);
  run.stock = stock_rec{};
  run.stock_found = run.stock_handle >= 0 &&
                    note_read_checked(ARead(run.stock_handle, readmode::exact, key, 1, lockflag::none, &run.stock,
                                            sizeof run.stock)) >= 0;
  if (!run.stock_found) run.stock = stock_rec{};
  return run.stock_found;
}

// In a multi-unit mode a line without decimals of its own takes its
// product's (in the run's copy of the line only).
void product_decimals(note_run& run) {
  if (run.multi_unit == 0 || !run.stock_found || blank_text(run.stock.unit, 6)) return;
  if (blank_text(run.line.qty_dec, 1) && !blank_text(run.stock.qty_decimals, 1))
    run.line.qty_dec[0] = run.stock.qty_decimals[0];
}

// The unit table gives the decimals of a line without its own only in the
// multiple-unit mode.
void line_decimals(note_run& run) {
  run.line_decimals =
      unit_decimals(run.multi_unit == 1 ? 1 : 0, run.line.unit, nullptr, run.line.qty_dec, run.qty_decimals);
  // Builds the format for the line's quantities, so 3 decimals give "%-20.3f".
  std::snprintf(run.line_format, sizeof run.line_format, "%%-20.%1df", run.line_decimals);
}

// Says whether the line prints in a unit other than its stock unit. A selling unit needs a factor
// that is not zero, since quantities are divided by it. In the multiple-unit mode a factor of 1
// changes nothing and 0 means no conversion. Needs the stock row to be read first.
void alternative_unit(note_run& run) {
  run.alt_unit = false;
  if (run.multi_unit == -1)
    run.alt_unit = run.stock_found && !blank_text(run.stock.selling_unit, 6) && run.stock.selling_factor != 0;
  else if (run.multi_unit == 1)
    run.alt_unit = run.line.conv_factor != 1 && run.line.conv_factor != 0;
}

// Whether the stock line prints as one consolidated detail line.
bool consolidated(const note_run& run) {
  // Without an open cost-queue file, or with "A", no line is consolidated. "T" and "S" split only
  // the lines whose product flags or serial indicator ask for it, and the rest still print as one.
  if (run.queue_handle == -1 || run.batch_info == 'A') return false;
  const char tracing = run.stock.batch_flag[0];
  const char serial = run.stock.serial_flag[0];
  if (run.batch_info == 'T' && (tracing == 'B' || tracing == 'F')) return false;
  if (run.batch_info == 'S' && serial == 'S') return false;
  if (run.batch_info == 'S' && run.line.serial_ind[0] == 'P' && SerialFifoLifo()) return false;
  return true;
}

// Gathers the quantity of the whole line and prints it once. The source follows the choice
// format_stock made, since pick_status already stands on the first memo or the first pick row.
void cons_line(note_run& run) {
  double quantity = 0;
  // Without cost queues the despatched quantity is the starting point and the memos are added to
  // it: 5 despatched with memos of 3 and 2 gives 10. With cost queues the count starts at 0,
  // giving 5.
  if (run.print_mode == note_mode::one_order && !run.cost_queues) {
    quantity = run.line.qty_despatched;
    add_line_totals(run, quantity);
  }
  clear_batch_texts(run.texts);
  const bool bundle = run.line.line_type[0] == 'B' || run.line.line_type[0] == 'b';
  if (run.print_mode == note_mode::one_order && !bundle) {
    // The memo's queue key begins with two characters of warehouse, followed by the product, hence
    // the offset of 2.
    for (int status = run.pick_status; status >= 0 && same_stock(run, run.memo.queue_key, run.memo.queue_key + 2);
         status = next_memo(run)) {
      quantity += run.memo.quantity;
      add_line_totals(run, run.memo.quantity);
    }
  } else if (run.print_mode != note_mode::one_order || run.cost_queues) {
    // A bundle on a one_order note comes here only with cost queues; without them its despatched
    // quantity stands alone.
    for (int status = run.pick_status; status >= 0 && same_stock(run, run.pick.stock_wh, run.pick.product);
         status = next_pick(run)) {
      quantity += run.pick.list_qty;
      add_line_totals(run, run.pick.list_qty);
    }
  }
  // format_line and all it calls read the quantity from qty_allocated. The line is the run's own
  // copy, so the stored row is not touched.
  run.line.qty_allocated = quantity;
  format_line(run);
}

// The line's label mode, the byte after its label count (the row's layout
// names it by its use on loaded lines): "B" asks labels per batch.
bool labels_per_batch(const opdet_rec& line) { return line.load_mark[0] == 'B'; }

// One set of the line's labels, for one batch or serial when a cost-queue
// row is given: kept with what it prints from until the order's rows are
// stored, since its count may have to be asked.
void label_set(note_run& run, const stque_rec* queue, const std::string& quantity, int count) {
  // Everything is copied into the set because the run's line, stock and queue rows are overwritten
  // by the next line, long before print_order_labels uses them.
  const std::string unit(row_text(run.line.unit));
  note_label_set set;
  set.stock = run.stock;
  set.has_queue = queue != nullptr;
  if (queue) set.queue = *queue;
  set.header = run.header;
  set.line = run.line;
  set.line_ext = run.line_ext;
  set.document = run.doc_record;
  set.line_stock = run.doc_stock;
  set.quantity = quantity;
  // In a multi-unit mode the label shows the unit's description, otherwise the unit code itself.
  set.unit = run.multi_unit != 0 ? unit_description_text(1, unit.c_str()) : unit;
  set.count = count;
  run.labels.push_back(std::move(set));
}

// Must run after the line is formatted, because it uses the quantity text and the line format left
// by that.
void stock_labels(note_run& run) {
  if (std::tolower(static_cast<unsigned char>(run.options->product_labels[0])) != 'y') return;
  const std::string count_text(run.line.label_qty, strnlen(run.line.label_qty, sizeof run.line.label_qty));
  const int count = std::atoi(count_text.c_str());
  // A count entered as 0 means no labels, but a blank one goes on with a count of 0.
  if (!blank_text(count_text.c_str(), static_cast<int>(count_text.size())) && count == 0) return;
  if (!note_label_spool(run, run.product_labels, run.options->product_label_spool)) return;
  // Labels per batch need the cost-queue file; without it the line gets a single set for its whole
  // quantity.
  if (!labels_per_batch(run.line) || run.queue_handle < 0) {
    label_set(run, nullptr, run.texts.quantity, count);
  } else if (run.print_mode == note_mode::pick_list || run.print_mode == note_mode::reprint) {
    // The walk starts again from the first row because printing the line has already run through
    // the picks.
    for (int status = first_pick(run); status >= 0 && same_stock(run, run.pick.stock_wh, run.pick.product);
         status = next_pick(run)) {
      char quantity[64];
      std::snprintf(quantity, sizeof quantity, run.line_format, run.pick.list_qty);
      // A pick whose queue row cannot be read still gets its labels, only without the batch's
      // details.
      label_set(run, read_queue(run, pick_queue_key(run)) ? &run.queue : nullptr, quantity, count);
    }
  } else {
    for (int status = first_memo(run); status >= 0 && same_stock(run, run.memo.queue_key, run.memo.queue_key + 2);
         status = next_memo(run)) {
      const bool found = read_queue(run, std::string(run.memo.queue_key, sizeof run.memo.queue_key));
      label_set(run, found ? &run.queue : nullptr, run.texts.quantity, count);
    }
  }
}

// Finds where the line's quantities come from and passes it to the matching printer. The order
// matters: the stock row supplies the decimals and units, product_decimals may fill the line's own
// decimals, and line_decimals then builds the format from them. Without stock installed the line
// is not printed at all.
void format_stock(note_run& run) {
  if (!run.stock_installed) return;
  note_lines_read_stock(run);
  product_decimals(run);
  alternative_unit(run);
  line_decimals(run);
  const bool bundle = run.line.line_type[0] == 'B' || run.line.line_type[0] == 'b';
  // One_order notes take their stock lines from the memos, but a bundle uses the pick rows in
  // every mode.
  const bool from_picks = run.print_mode != note_mode::one_order || bundle;
  if (from_picks) {
    run.pick_status = first_pick(run);
    // The first pick's own decimals are used when they are a digit; a missing pick or a blank
    // falls back to the run's quantity decimals.
    const int decimals = run.pick_status >= 0 && std::isdigit(static_cast<unsigned char>(run.pick.qty_dp[0]))
                             ? run.pick.qty_dp[0] - '0'
                             : run.qty_decimals;
    std::snprintf(run.pick_qty_format, sizeof run.pick_qty_format, "%%-20.%df", decimals);
  } else {
    run.pick_status = first_memo(run);
  }
  // Counted before printing because cons_line overwrites qty_allocated. Where memos are used it
  // stays -1, and the back-order calculation then takes qty_allocated instead.
  if (from_picks) run.line_picked = picked_of_line(run);
  if (consolidated(run))
    cons_line(run);
  else if (from_picks)
    batch_line_plist(run);
  else
    batch_line_memo(run);
  stock_labels(run);
}

// The stock row is emptied so that the figures cannot pick up the previous product's factor, flags
// or dimensions. Only the multiple-unit mode can convert a service line, as a selling unit would
// have to come from a stock row.
void format_service(note_run& run) {
  run.stock = stock_rec{};
  run.stock_found = false;
  run.alt_unit = run.multi_unit == 1 && run.line.conv_factor != 1 && run.line.conv_factor != 0;
  line_decimals(run);
  clear_batch_texts(run.texts);
  // A one_order note shows what was despatched, moved into the field from which the figures are
  // read.
  if (run.print_mode == note_mode::one_order) run.line.qty_allocated = run.line.qty_despatched;
  add_line_totals(run, run.line.qty_allocated);
  format_line(run);
}

// On a comment line the warehouse field holds a code. "dx" and "dd" are not printed on either
// document; other codes print on a ship note, and elsewhere only if no_ds_warehouse returns 0. It
// skips format_line, so no totals change.
void format_comment(note_run& run) {
  const std::string code = fit_text(std::string(row_text(run.line.warehouse)).c_str(), 2);
  if (code == "dx" || code == "dd") return;
  if (run.doc_kind == note_kind::ship_note || no_ds_warehouse(code.c_str()) == 0) print_line_detail(run);
}

// The picking-list rows of the line's stock, added up; the walk is then
// back at the line's first row.
double picked_of_line(note_run& run) {
  double total = 0;
  // Starts from the row first_pick left in the run, so that must have been called for this line.
  // Picks of 4 and 6 give 10.
  for (int status = run.pick_status; status >= 0 && same_stock(run, run.pick.stock_wh, run.pick.product);
       status = next_pick(run))
    total += run.pick.list_qty;
  // Without this rewind the printing that follows would find the walk at its end and no quantity.
  run.pick_status = first_pick(run);
  return total;
}

}  // namespace

// Both products are fitted to 20 characters, so one padded with blanks equals one that ends early.
// The length is bounded because a product inside a queue key need not have a terminator.
bool same_stock(const note_run& run, const char* warehouse, const char* product) {
  return std::strncmp(warehouse, run.line.warehouse, 2) == 0 &&
         fit_text(std::string(product, strnlen(product, 20)).c_str(), 20) ==
             fit_text(std::string(row_text(run.line.product)).c_str(), 20);
}

// The texts stay in the run between lines, so a detail without batch data must empty them or it
// would show the previous batch.
void clear_batch_texts(note_line_texts& t) {
  t.bin.clear();
  t.batch.clear();
  t.batch_expiry.clear();
  t.lot.clear();
  t.serial_number.clear();
  t.coc.clear();
}

// Leaves the line's first unfinished pick in run.pick, or returns a negative status. Picks and
// memos share line_key_buffer, so starting one walk destroys the place of the other and the two
// cannot be interleaved.
int first_pick(note_run& run) {
  const std::string line = note_lines_line_key(run.line);
  int status = first_of_line(run.pick_handle, run.line_key_buffer, line, &run.pick, sizeof run.pick);
  while (status >= 0 && run.pick.pick_status[0] == pick_status::finished)
    status = next_of_line(run.pick_handle, run.line_key_buffer, line, 2, &run.pick, sizeof run.pick, pick_line);
  return status;
}

// Continues from the key left by first_pick for the same line, passing over finished rows.
int next_pick(note_run& run) {
  const std::string line = note_lines_line_key(run.line);
  int status;
  do {
    status = next_of_line(run.pick_handle, run.line_key_buffer, line, 2, &run.pick, sizeof run.pick, pick_line);
  } while (status >= 0 && run.pick.pick_status[0] == pick_status::finished);
  return status;
}

// Works as first_pick does, but passes over the memos of other despatch numbers instead of
// finished rows.
int first_memo(note_run& run) {
  const std::string line = note_lines_line_key(run.line);
  int status = first_of_line(run.memo_handle, run.line_key_buffer, line, &run.memo, sizeof run.memo);
  while (status >= 0 && memo_of_other_run(run))
    status = next_of_line(run.memo_handle, run.line_key_buffer, line, 2, &run.memo, sizeof run.memo, memo_line);
  return status;
}

int next_memo(note_run& run) {
  const std::string line = note_lines_line_key(run.line);
  int status;
  do {
    status = next_of_line(run.memo_handle, run.line_key_buffer, line, 2, &run.memo, sizeof run.memo, memo_line);
  } while (status >= 0 && memo_of_other_run(run));
  return status;
}

namespace {

// Visits the order's lines: with DA0514 or DA0619 in the display order of
// their history rows (a line that is not there is passed over), otherwise
// in key order. A line that cannot be read ends the run: a note short of it
// is not printed.
template <class Visit>
void each_note_line(note_run& run, Visit visit) {
  if (!UsingDA0514() && !UsingDA0619()) {
    if (!each_order_line_on(run.line_handle, run.order_no.c_str(), visit)) note_storage_failed(*Geterrcode());
    return;
  }
  char order[16];
  std::snprintf(order, sizeof order, "%-10.10s", run.order_no.c_str());
  // This local hides the function of the same name. It starts as the order number and blanks for
  // the line number, and then holds the place in the display order.
  char note_lines_line_key[opdet_key_length + 1];
  std::snprintf(note_lines_line_key, sizeof note_lines_line_key, "%-14.14s", order);
  opdeth_display_position(note_lines_line_key);
  while (opdeth_display_step(order, "N", note_lines_line_key)) {
    // The read gets its own copy of the key, so the step through the history rows keeps its place
    // whatever the read does to the buffer.
    char key[121];
    std::snprintf(key, sizeof key, "%s", note_lines_line_key);
    opdet_rec line{};
    const int status = ARead(run.line_handle, readmode::exact, key, 1, lockflag::none, &line, sizeof line);
    // Only a missing row is passed over; any other failure is handed to note_storage_failed.
    if (status == dbstatus::missing) continue;
    if (status < 0) note_storage_failed(status);
    if (!visit(line)) return;
  }
}

}  // namespace

// Each line is copied into the run, so the quantities, unit and decimals changed while printing
// stay out of the row that was read. Returning true for a line that is not on this note moves on
// to the next instead of ending the walk.
void print_order_lines(note_run& run) {
  each_note_line(run, [&](const opdet_rec& line) {
    if (!transport_line_on_note(run, line)) return true;
    run.line = line;
    edi_line(run);
    // Both are reset for every line: the first detail shows the ordered quantities, and -1 marks
    // the picked quantity as not counted yet.
    run.first_detail = true;
    run.line_picked = -1;
    note_line_charges(run);
    switch (run.line.line_type[0]) {
      case 'P':
      case 'B':
      case 'b':
        format_stock(run);
        break;
      case 'S':
        format_service(run);
        break;
      case 'C':
        format_comment(run);
        break;
      default:
        break;
    }
    // Runs for every line on the note, also for a comment that was not printed or a type the
    // switch does not know.
    print_line_transport(run);
    return true;
  });
}

// Prints from the copies kept by label_set, so the run may already be past those lines. The list
// is emptied afterwards, so a later call does not print the same labels again.
void print_order_labels(note_run& run) {
  for (note_label_set& set : run.labels)
    product_labels(&set.stock, set.has_queue ? &set.queue : nullptr, &set.header, &set.line, &set.line_ext,
                   &set.document, &set.line_stock, run.doc_kind, run.customer_language, "", set.quantity.c_str(),
                   set.unit.c_str(), run.product_labels.number, 0, set.count);
  run.labels.clear();
}
