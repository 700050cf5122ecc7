// The batch and serial-number section under a product line of an invoice
// or credit note.
#include "src/invoicing/print/batch_serial.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/run/paths.h"
#include "platform/core/output/print.h"
#include "platform/core/storage/table_handle.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/common/screens/form_field_checks.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/list/linked_list.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/invoicing/driver/document_support.h"
#include "src/invoicing/loop/doc_output.h"
#include "src/invoicing/print/print_field_sets.h"
#include "src/invoicing/print/print_fields.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/pricing/units/factor_conversion.h"
#include "src/stock/rows/stmem_table.h"
#include "src/stock/rows/stock_key.h"

namespace {

// Prints the batches or serial numbers behind one document line. batch_walk delivers one memo and
// queue row at a time, from the order line's memos for an invoice and from the queue rows of the
// order for a credit note. print_batch_serial opens the tables and hands the walk to
// serial_section, which fills array lines, or to batch_section, which prints a line per row; with
// serial ranges both only gather numbers for print_serial_ranges. The current row, texts and array
// stay in run.print, so that a line can be bound again after a page overflow.
constexpr int serial_size = 22;

// The tables of one line's section, closed when it ends.
struct section_tables {
  TableHandle memo;
  TableHandle queue;
};

// Returns -1 when the table cannot be opened. Nothing stops here: the walk tests the handles and
// treats a missing table as having no rows.
int open_in(const char* directory_key, const char* table) {
  char path[512];
  evalpath(path, SysKeyValue(directory_key, "10"), table);
  int handle = -1;
  return AOpen(path, nullptr, 2, &handle, 0, 0) < 0 ? -1 : handle;
}

// Whether the line's serial numbers print: serial-numbered products, or
// serials issued through the cost queue for products marked "P".
bool serial_product(const invoice_run& run) {
  const char kind = run.stock.serial_flag[0];
  return kind == 'S' || (SerialFifoLifo() == -1 && kind == 'P');
}

bool serial_kind_of_line(const invoice_run& run) {
  const char kind = run.line.serial_ind[0];
  return kind == 'S' || kind == 'P';
}

bool ranges_apply(const invoice_run& run) { return UsingDA0431() && run.serial_ranges != 0; }

// Returns 0 when the form has no such field and at least 1 when it has, so a plain field counts as
// an array of one.
int array_elements(const char* form, const char* field) {
  int number = 0, line = 0, col = 0, width = 0, block = 0, elements = 0, right = 0, page = 0;
  char name[32];
  std::snprintf(name, sizeof name, "%s", field);
  if (PFieldenq(form, &number, name, &line, &col, &width, &block, &elements, &right, &page) != 1) return 0;
  return elements > 0 ? elements : 1;
}

// The line's memos or returned queue rows, one batch at a time.
class batch_walk {
 public:
  batch_walk(invoice_run& run, section_tables& tables, LinkedList* credit_list)
      : run_(run), tables_(tables), credit_list_(credit_list) {
    // Order number padded to 10 characters plus 4 of the line number: the 14 characters that
    // memo_of_line compares.
    std::snprintf(line_key_, sizeof line_key_, "%-10.10s%4.4s", run.line.order_no, run.line.lineno);
  }

  // The first batch: true when there is one (memo and queue row filled).
  bool first() {
    if (run_.is_credit) {
      // The cast drops a fraction, so a quantity of 2.5 looks for two returned items.
      remaining_ = static_cast<int>(run_.line.qty_ordered);
      char key[121];
      set_stock_key(key, run_.line.warehouse, run_.line.product);
      // A queue row that cannot be had prints as none (a failed table file
      // stops the run at the document's end).
      if (tables_.queue.handle() >= 0 &&
          ARead(tables_.queue.handle(), readmode::exact, key, 1, lockflag::none, &queue_, sizeof queue_) != dbstatus::ok)
        queue_ = stque_rec{};
      // The row read above is only what queue_ holds at the start; the first batch is the row that
      // next_queue_row_of_order leaves there.
      return next_returned();
    }
    std::snprintf(key_, sizeof key_, "%s", line_key_);
    if (tables_.memo.handle() < 0 ||
        ARead(tables_.memo.handle(), readmode::exact, key_, 2, lockflag::none, &memo_, sizeof memo_) < 0)
      return false;
    // The read above gives up only on a negative status, so the reference is compared as well
    // before the memo counts as one of this line's.
    return memo_of_line() && read_queue();
  }

  bool next() {
    if (run_.is_credit) return next_returned();
    // Reads on through key_, while line_key_ stays unchanged for the comparison; the first memo of
    // another line ends the walk.
    if (ARead(tables_.memo.handle(), readmode::next, key_, 2, lockflag::none, &memo_, sizeof memo_) < 0) return false;
    return memo_of_line() && read_queue();
  }

  stmem_rec& memo() { return memo_; }
  stque_rec& queue() { return queue_; }

 private:
  bool memo_of_line() const { return std::strncmp(memo_.reference, line_key_, 14) == 0; }

  // The queue row the memo names; a missing row reads as empty.
  bool read_queue() {
    queue_ = stque_rec{};
    char key[121];
    // The first 28 characters of the memo's queue_key are the key of the queue row.
    std::snprintf(key, sizeof key, "%.28s", memo_.queue_key);
    if (tables_.queue.handle() >= 0 &&
        ARead(tables_.queue.handle(), readmode::exact, key, 1, lockflag::none, &queue_, sizeof queue_) != dbstatus::ok)
      queue_ = stque_rec{};
    // True even without a queue row: the memo still prints with its quantity, and the fields taken
    // from the queue row are blank.
    return true;
  }

  // A returned item: the next queue row of the product that carries the
  // credit note's order number, one per unit of the line's quantity.
  bool next_returned() {
    // The count limits the walk to the line's quantity: a line of 3 yields at most three rows,
    // fewer when the order has no more.
    if (remaining_ <= 0 || tables_.queue.handle() < 0) return false;
    if (!next_queue_row_of_order(run_, tables_.queue.handle(), reinterpret_cast<char*>(&queue_), run_.line, credit_list_))
      return false;
    --remaining_;
    // A returned item has no memo of its own, so one is made up with quantity 1 for quantity_texts
    // to print.
    memo_ = stmem_rec{};
    memo_.quantity = 1;
    return true;
  }

  invoice_run& run_;
  section_tables& tables_;
  LinkedList* credit_list_;
  char line_key_[16] = "";
  char key_[121] = "";
  int remaining_ = 0;
  stmem_rec memo_{};
  stque_rec queue_{};
};

void quantity_texts(invoice_run& run, const stmem_rec& memo) {
  invoice_print_state& p = run.print;
  batch_qty_texts(run.stock, memo, p.qty_text, sizeof p.qty_text, p.qty_unit_text, sizeof p.qty_unit_text,
                  run.qty_fmt, run.multi_unit, run.qty_dec);
}

// The counterpart of the expiry test in batch_line_fields: this one applies with da0467_on, that
// one without it, so at most one of them adds the field.
bool expiry_wanted(const invoice_run& run) {
  return run.da0467_on && run.stock.shelf_life > 0 && print_field_exists("print_form3", "batch_expiry") == -1;
}

// The batch fields of the current batch, with the expiry and the quantity
// in the transaction unit where they apply.
void bind_batch(invoice_run& run) {
  // Reads only run and run.print, not the walk, so print_batch_line can call it again for the same
  // row. Each append renews p.batch_line, because the count grows with every field added.
  invoice_print_state& p = run.print;
  p.batch_line = batch_line_fields(run, p.queue, p.qty_text, p.qty_unit_text);
  if (expiry_wanted(run)) p.batch_line = batch_line_field_add("batch_expiry", column(p.queue.expiry_date));
  if (!run.da0467_on) return;
  if (print_field_exists("print_form3", "batch_trans_qty") == -1)
    p.batch_line = batch_line_field_add("batch_trans_qty", p.batch_trans_qty);
  if (print_field_exists("print_form3", "batch_trans_unit") == -1)
    p.batch_line = batch_line_field_add("batch_trans_unit", column(run.line.unit));
}

// Binds the array as it stands, so serial_count must be the number of entries filled. Like
// bind_batch it can be repeated until the array is cleared.
void bind_serials(invoice_run& run) {
  invoice_print_state& p = run.print;
  p.batch_line = batch_line_fields_serials(run, p.queue, p.qty_text, p.qty_unit_text, p.serial_array, p.serial_count);
}

void clear_serial_array(invoice_print_state& p) {
  p.serial_count = 0;
  std::memset(p.serial_array, 0, sizeof p.serial_array);
}

void gather(LinkedList* list, const std::string& serial) {
  // Rows without a serial number must not enter the list, where a blank would count as a number to
  // print.
  if (trim_right(serial).empty()) return;
  char item[serial_size] = {};
  // Padding to 20 characters gives every item the same width, matching the length given to
  // list_create_unique.
  std::snprintf(item, sizeof item, "%-20.20s", serial.c_str());
  list_try_write(list, item);
}

void serial_section(invoice_run& run, batch_walk& walk, LinkedList* ranges) {
  invoice_print_state& p = run.print;
  p.serial_slots = array_elements("print_form3", "batch_serial_c");
  // A form with more elements than invoice_serial_slots gets several lines of invoice_serial_slots
  // numbers instead of one longer line.
  if (p.serial_slots > invoice_serial_slots) p.serial_slots = invoice_serial_slots;
  clear_serial_array(p);
  // For products marked "P" the serial number stands on the memo; for the others it comes from the
  // queue row.
  const bool memo_serial = run.stock.serial_flag[0] == 'P' && SerialFifoLifo() == -1;
  for (bool more = walk.first(); more; more = walk.next()) {
    p.queue = walk.queue();
    ++p.serial_count;
    quantity_texts(run, walk.memo());
    const std::string serial = memo_serial ? column(walk.memo().serial_no, 20) : column(walk.queue().serial_no, 20);
    std::snprintf(p.serial_array[p.serial_count - 1], serial_size, "%s", serial.c_str());
    if (ranges) {
      gather(ranges, serial);
    } else if (p.serial_count == p.serial_slots) {
      // Bind, print, then clear: print_serial_line may have to bind the same numbers again after
      // an overflow, so the array must stay filled until it returns.
      bind_serials(run);
      print_serial_line(run);
      clear_serial_array(p);
    }
  }
  // Prints the remainder. With 5 slots and 12 serials the loop prints two lines of 5 and this
  // prints the last 2; with 10 serials the count is back at 0 and no empty line follows.
  if (!ranges && p.serial_count > 0 && p.serial_count < p.serial_slots) {
    bind_serials(run);
    print_serial_line(run);
  }
}

void batch_section(invoice_run& run, batch_walk& walk, LinkedList* ranges) {
  invoice_print_state& p = run.print;
  const bool memo_serial = run.stock.serial_flag[0] == 'P' && SerialFifoLifo() == -1;
  for (bool more = walk.first(); more; more = walk.next()) {
    p.queue = walk.queue();
    // Puts the memo's serial into the copy in run.print, where both gather and bind_batch look for
    // it; the walk's own row is not changed.
    if (memo_serial) std::memcpy(p.queue.serial_no, walk.memo().serial_no, sizeof p.queue.serial_no);
    quantity_texts(run, walk.memo());
    if (run.da0467_on) {
      // The number of decimals is stored as a digit character: '2' gives 2, and an empty field
      // gives 0.
      const int decimals = run.line.unit_qty_dec[0] ? run.line.unit_qty_dec[0] - '0' : 0;
      const double in_unit =
          factor_unconvert(walk.memo().quantity, decimals, run.line.conv_factor, column(run.line.conv_operator).c_str());
      std::snprintf(p.batch_trans_qty, sizeof p.batch_trans_qty, "%d", static_cast<int>(in_unit));
    }
    if (ranges) {
      gather(ranges, column(p.queue.serial_no, 20));
    } else {
      bind_batch(run);
      print_batch_line(run);
    }
  }
}

// The heading or tail block: serial blocks for serial ranges of a
// serial-numbered line, batch blocks otherwise.
const char* section_block(const invoice_run& run, const char* serial_block, const char* batch_block) {
  // Both conditions count: with ranges in use, a line that is not serial-numbered still gets the
  // batch block.
  return ranges_apply(run) && serial_kind_of_line(run) ? serial_block : batch_block;
}

}  // namespace

void print_batch_serial(invoice_run& run, LinkedList* credit_serial_list) {
  section_tables tables;
  // A consolidated order's memos were copied under its own line keys to the
  // run's memo work table; the run keeps that table open.
  const bool consolidated = run.head.status[0] == 'C' && run.h_consol_work >= 0;
  tables.memo = consolidated ? TableHandle(run.h_consol_work, false) : TableHandle(open_in("OPFILESDD", "opmem.m"));
  tables.queue = TableHandle(open_in("STFILESDD", "stque.m"));
  LinkedList ranges{};
  const bool use_ranges = ranges_apply(run);
  if (use_ranges) list_create_unique(&ranges, serial_size, 20);
  batch_walk walk(run, tables, credit_serial_list);
  // Array lines need the field batch_serial_c on the form as well as a serial product. Without the
  // field, each serial number gets its own batch line through batch_section.
  const bool serial_mode = print_field_exists("print_form3", "batch_serial_c") == -1 && serial_product(run);
  if (serial_mode)
    serial_section(run, walk, use_ranges ? &ranges : nullptr);
  else
    batch_section(run, walk, use_ranges ? &ranges : nullptr);
  if (use_ranges) {
    if (serial_kind_of_line(run)) print_serial_ranges(run, &ranges, 2);
    list_free(&ranges);
  } else {
    // Only the path without ranges prints the tail from here.
    print_batch_tail(run);
  }
}

void print_batch_line(invoice_run& run) {
  printout("batch_line", run.print.batch_line);
  // An overflow shows as -1 after the print. The fields are bound again before the retry, which
  // takes the renewed count from run.print.batch_line; any other result ends the loop.
  while (*Getprinterr() == -1) {
    page_overflow(run);
    bind_batch(run);
    printout("batch_line", run.print.batch_line);
  }
}

void print_serial_line(invoice_run& run) {
  printout("batch_line", run.print.batch_line);
  while (*Getprinterr() == -1) {
    page_overflow(run);
    bind_serials(run);
    printout("batch_line", run.print.batch_line);
  }
}

// The heading binds no fields of its own, so after an overflow the block is simply printed again.
void print_batch_head(invoice_run& run) {
  const char* block = section_block(run, "serial_head", "batch_head");
  printfld(block, 0);
  while (*Getprinterr() == -1) {
    page_overflow(run);
    printfld(block, 0);
  }
}

void print_batch_tail(invoice_run& run) {
  const char* block = section_block(run, "serial_tail", "batch_tail");
  printfld(block, 0);
  while (*Getprinterr() == -1) {
    page_overflow(run);
    // A partly filled last array line leaves serial_count above 0, and its fields are bound again
    // before the tail is retried. After a full last line the count is 0 and there is nothing to
    // bind.
    if (!ranges_apply(run) && run.print.serial_count > 0) bind_serials(run);
    printfld(block, 0);
  }
}
