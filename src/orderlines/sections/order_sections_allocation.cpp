// Allocation of back-ordered lines a whole section at a time.
#include "src/orderlines/sections/order_sections_allocation.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/unaligned.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/orderlines/sections/order_sections.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/stock/stock_error.h"
#include "src/orderlines/upper_calls.h"
#include "src/stock/updates/alloc_diagnostics.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/rows/stock_table.h"

namespace {

// Allocates the back-ordered lines of one order a section at a time, so that a section gets all
// its lines or none. The waiting lines are first gathered in a keyed list; then the first section
// in it is tried, marked as allocated or taken back, and removed, until the list is empty. Run
// carries the table handles, the caller's flags and the one work row that list reads overwrite.
// Stock rows are rewritten line by line during the attempt, which is why a failed section has to
// be undone explicitly.
constexpr std::size_t list_key_length = 30;
// The list key is the promise date in 6 characters, the section code in 10 and the line key in 14,
// together 30.
constexpr std::size_t section_offset = 6;  // the section code's place in the list key

// What the steps share for one call. The list and the work row belong to the caller; Run only
// points at them.
struct Run {
  // The two caller values are flags: -1 names the stock figure the quantity waits in, and a
  // back_order_caller of 0 lets a line be allocated without enough free stock.
  int opdet, stock, qty_decimals, forward_caller, back_order_caller, diagnostics;
  bool inspection_held;  // free stock leaves the inspection quantity out
  LinkedList* list;
  section_alloc_row* work;
};

double round_qty(const Run& run, double value) { return vemoround(value, run.qty_decimals, 0); }

// The stock figure the line's quantity waits in: forward or back orders; null when neither.
unaligned_ptr<double> waiting_figure(const Run& run, stock_rec& stock) {
  // Forward orders win when both flags are -1.
  if (run.forward_caller == -1) return &stock.forward_order_qty;
  if (run.back_order_caller == -1) return &stock.back_order_qty;
  return nullptr;
}

bool in_section(const section_alloc_row& row, const std::string& section) {
  return std::strncmp(row.key + section_offset, section.c_str(), section_code_length) == 0;
}

// Reads the lines of the list that belong to the section, in list order,
// into the work row; visit answers false to stop.
template <class Visit>
void each_section_row(Run& run, const std::string& section, Visit visit) {
  char key[list_key_length + 1];
  // The visit gets the work row itself, and the next read overwrites it, so changes must be
  // written to the list within the visit.
  for (int found = list_read(run.list, "F", 0, key, run.work); found;
       found = list_read(run.list, "N", 0, key, run.work))
    if (in_section(*run.work, section) && !visit(*run.work)) return;
}

// Lists the back-ordered lines of the order that belong to a section.
void list_waiting_lines(Run& run, const char* order_no, int oporigx, int opsect) {
  char order[11];
  std::snprintf(order, sizeof order, "%-10.10s", order_no);
  char key[121];
  std::snprintf(key, sizeof key, "%s", order);
  oporigx_rec link{};
  bool found = origx_read(origx_type::exact, 1, oporigx, key, &link) != 0;
  // The key holds only the order number, so when the exact read finds no row the next one is
  // tried; the loop's comparison then rejects a row of another order.
  if (!found) found = origx_read(origx_type::next, 1, oporigx, key, &link) != 0;
  for (; found && std::strncmp(link.line_key, order, 10) == 0;
       found = origx_read(origx_type::next, 1, oporigx, key, &link) != 0) {
    char section_read_key[121];
    std::snprintf(section_read_key, sizeof section_read_key, "%.20s", link.original_section);
    opsect_rec section{};
    // Lines whose section does not exist are left out; with the sections feature off that is the
    // case for all of them, and nothing is allocated.
    if (!opsect_read(1, 1, opsect, section_read_key, &section)) continue;
    char line_key[121];
    std::snprintf(line_key, sizeof line_key, "%.14s", link.line_key);
    opdet_rec line{};
    // Read without a lock, as this only collects; mark_lines_allocated reads the line again with a
    // lock before changing it.
    const int status = ARead(run.opdet, readmode::exact, line_key, 1, lockflag::none, &line, sizeof line);
    if (status == dbstatus::missing) continue;
    if (status != dbstatus::ok) aborterr(fmsg("line_not_written", line_key, dbi_error_text(), 0));
    if (line.line_type[0] == opdet_line_type::comment || line.order_line_status[0] != opdet_line_status::back_order)
      continue;
    section_alloc_row row{};
    // The zero-filled number from datchk leads the key, so 45000 becomes "045000" and sections are
    // tried in the order of that number. The line key at the end keeps lines of one section apart.
    std::snprintf(row.key, sizeof row.key, "%06ld%-10.10s%-14.14s", datchk(section.promise_date),
                  link.original_section + 10, link.line_key);
    set_stock_key(row.stock_key, line.warehouse, line.product);
    std::memcpy(row.line_type, line.line_type, sizeof row.line_type);
    std::memcpy(row.description, line.description, sizeof row.description);
    std::memcpy(row.unit, line.unit, sizeof row.unit);
    std::memcpy(row.unit_operator, line.conv_operator, sizeof row.unit_operator);
    row.unit_factor = line.conv_factor;
    std::snprintf(row.line_key, sizeof row.line_key, "%.14s", link.line_key);
    // Only the open part is asked of the stock: 10 ordered with 4 allocated leaves 6.
    row.qty = line.qty_ordered - line.qty_allocated;
    row.unit_qty = line.unit_qty_ordered - line.unit_qty_allocated;
    list_write(run.list, &row);
  }
}

// Allocates one stock line from its stock row; false when the stock row
// cannot be had or, when free stock must cover it, does not.
bool allocate_from_stock(Run& run, section_alloc_row& row) {
  stock_rec stock{};
  // Returns before anything is changed; the list row's qty_allocated stays as it was, so take_back
  // passes this line over.
  if (!orderlines_upper_calls().lock_stock_record(run.stock, row.stock_key, &stock, "y")) return false;
  const unaligned_ptr<double> waiting = waiting_figure(run, stock);
  const double waiting_before = waiting ? *waiting : 0.0;
  // Taken out of the waiting figure before the cover is known; put back below if the line is not
  // allocated.
  if (waiting) *waiting = round_qty(run, *waiting - row.qty);
  double free = stock.qty_in_stock - stock.allocated_qty;
  if (run.inspection_held) free -= stock.inspection_qty;
  // The small tolerance lets an exact fit pass in floating point: 5 free for 5 wanted gives 0 and
  // is covered, 4 free gives -1 and is not.
  const bool covered = round_qty(run, free) - round_qty(run, row.qty) > -1e-8;
  bool allocated = false;
  if (run.back_order_caller == 0 || covered) {
    const double allocated_before = stock.allocated_qty;
    stock.allocated_qty = round_qty(run, stock.allocated_qty + row.qty);
    // The amount is stored in the list because take_back reads it there; without the rewrite a
    // failed section's stock would stay allocated.
    row.qty_allocated = round_qty(run, row.qty_allocated + row.qty);
    list_rewrite(run.list, &row);
    if (run.diagnostics) {
      AllocDiagLog(&stock, "oprel", "oprel", 1, 1, allocated_before, stock.allocated_qty);
      AllocDiagLog(&stock, "oprel", "oprel", 2, 1, waiting_before, waiting ? *waiting : 0.0);
    }
    allocated = true;
  } else if (waiting) {
    *waiting = waiting_before;  // the line keeps waiting where it was
  }
  // The row is written back in both cases; for a line not covered its figures are those that were
  // read.
  if (ARewrite(run.stock, &stock, sizeof stock, 0) < 0) stock_error_exit(*Geterrcode());
  return allocated;
}

// Takes back what a failed section's stock lines were given, and puts their
// quantities back where they waited.
void take_back(Run& run, const std::string& section) {
  each_section_row(run, section, [&](section_alloc_row& row) {
    // Services took no stock, and lines from the failing one onwards still have 0 here. Only what
    // was really given is returned.
    if (row.line_type[0] != opdet_line_type::stock || row.qty_allocated <= 0) return true;
    stock_rec stock{};
    if (!orderlines_upper_calls().lock_stock_record(run.stock, row.stock_key, &stock, "y")) stock_error_exit(-2);
    // With 12 allocated and 5 given to this line, 7 remain, and the waiting figure rises by 5
    // again.
    stock.allocated_qty = round_qty(run, stock.allocated_qty - row.qty_allocated);
    if (const unaligned_ptr<double> waiting = waiting_figure(run, stock))
      *waiting = round_qty(run, *waiting + row.qty_allocated);
    if (ARewrite(run.stock, &stock, sizeof stock, 0) < 0) stock_error_exit(*Geterrcode());
    return true;
  });
}

// Gives every service and stock line of an allocated section its ordered quantities as allocated.
void mark_lines_allocated(Run& run, const std::string& section) {
  each_section_row(run, section, [&](section_alloc_row& row) {
    char key[121];
    std::snprintf(key, sizeof key, "%.14s", row.line_key);
    opdet_rec line{};
    // The section's stock is taken already: a line that cannot be read or
    // rewritten ends the run, and its open transaction is rolled back.
    const int status = ARead(run.opdet, readmode::exact, key, 1, lockflag::lock, &line, sizeof line);
    if (status == dbstatus::missing) aborterr(fmsg("oo_gone", key, 0));
    if (status != dbstatus::ok) aborterr(fmsg("line_not_written", key, dbi_error_text(), 0));
    if (line.line_type[0] == opdet_line_type::service || line.line_type[0] == opdet_line_type::stock) {
      // The full ordered quantity is right because the section's open part was added to what the
      // line already had: 4 and 6 make 10.
      line.qty_allocated = round_qty(run, line.qty_ordered);
      line.unit_qty_allocated = round_qty(run, line.unit_qty_ordered);
      line.order_line_status[0] = opdet_line_status::allocated;
      if (ARewrite(run.opdet, &line, sizeof line, 0) < 0) aborterr(fmsg("line_not_written", key, dbi_error_text(), 0));
    } else {
      // A line of another type is not changed, so its lock is given back here.
      dbi_unlock(run.opdet, 0);
    }
    return true;
  });
}

void remove_section(Run& run, const std::string& section) {
  char key[list_key_length + 1];
  // After each erase the search starts again at the first row, so it does not depend on the list
  // position an erase leaves. A pass without a match, or an empty list, ends it.
  while (list_read(run.list, "F", 0, key, run.work)) {
    bool erased = false;
    // Starts with -1 because the first row is already in the work row.
    for (int found = -1; found; found = list_read(run.list, "N", 0, key, run.work))
      if (in_section(*run.work, section)) {
        list_erase(run.list);
        erased = true;
        break;
      }
    if (!erased) return;
  }
}

}  // namespace

// Returns the number of sections that could not be allocated. sections_allocated is added to and
// not reset, so the caller must set it beforehand.
int allocate_back_order_sections(const char* order_no, int opdet, int oporigx, int opsect, int stock,
                                 section_alloc_row* work, LinkedList* list, int qty_decimals, int forward_caller,
                                 const char* free_rule, int back_order_caller, int diagnostics,
                                 int* sections_allocated) {
  *list = LinkedList{};
  // The list is keyed on the first 30 bytes of section_alloc_row, so the key must stay at the
  // start of that struct.
  list->data_size = sizeof(section_alloc_row);
  list->mode = 'U';
  list->key_count = 1;
  list->key_offset[0] = 0;
  list->key_length[0] = list_key_length;
  list_create(list);
  Run run{opdet, stock, qty_decimals, forward_caller, back_order_caller, diagnostics,
          free_rule && free_rule[0] == 'F', list, work};
  list_waiting_lines(run, order_no, oporigx, opsect);

  int unallocated = 0;
  char key[list_key_length + 1];
  while (list_read(list, "F", 0, key, work)) {
    // Copied out of the work row, since the reads that follow overwrite it.
    const std::string section(work->key + section_offset, section_code_length);
    bool failed = false;
    each_section_row(run, section, [&](section_alloc_row& row) {
      if (row.line_type[0] == opdet_line_type::service) {
        // A service needs no stock and counts as allocated at once.
        row.qty_allocated = row.qty;
        list_rewrite(list, &row);
        return true;
      }
      // The first stock line that fails stops the walk, leaving the later lines of the section
      // untouched.
      failed = !allocate_from_stock(run, row);
      return !failed;
    });
    if (failed) {
      take_back(run, section);
      ++unallocated;
    } else {
      // Order lines are changed only after every line of the section has passed, so a failed
      // section needs no undoing there.
      mark_lines_allocated(run, section);
      ++*sections_allocated;
    }
    // Needed after success and failure alike: otherwise the next first read would find the same
    // section and the loop would not end.
    remove_section(run, section);
  }
  list_free(list);
  return unallocated;
}
