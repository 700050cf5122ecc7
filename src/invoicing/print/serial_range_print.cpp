// The serial numbers of an invoice line printed as ranges of consecutive
// numbers, up to five to a block "serial_range".
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/print.h"
#include "platform/globals/globals.h"
#include "src/datafile/list/linked_list.h"
#include "src/invoicing/documents/serial_ranges.h"
#include "src/invoicing/loop/doc_output.h"
#include "src/invoicing/print/batch_serial.h"
#include "src/invoicing/print/print_fields.h"
#include "src/invoicing/run/invoice_run.h"

namespace {

// Prints a line's serial numbers as ranges, several to a block. print_serial_ranges feeds the list
// items to a serial_range_walk, whose callback stores each range in a range_block. A full block is
// printed and emptied from within the callback, and what is left over is printed at the end.
struct range_block {
  char starts[serial_range_slots][serial_text_size] = {};
  char ends[serial_range_slots][serial_text_size] = {};
  int filled = 0;
  bool with_prompt = true;
};

void print_serial_range_block(invoice_run& run, range_block& block) {
  int count = serial_range_fields(block.starts, block.ends, 1, block.filled, block.with_prompt, 0);
  printout("serial_range", count);
  // Print error -1 leads to a new page and another try. The fields are declared again because the
  // page header binds fields of its own.
  while (*Getprinterr() == -1) {
    page_overflow(run);
    count = serial_range_fields(block.starts, block.ends, 1, block.filled, block.with_prompt, 0);
    printout("serial_range", count);
  }
  // Cleared after the first block, so the prompt appears once per line.
  block.with_prompt = false;
  block.filled = 0;
}

}  // namespace

void print_serial_ranges(invoice_run& run, LinkedList* list, int /*mode*/) {
  if (!list || list->record_count == 0) return;
  const int rows = serial_range_rows("print_form3");
  range_block block;
  serial_range_walk ranges([&](const std::string& first, const std::string& last) {
    std::snprintf(block.starts[block.filled], serial_text_size, "%s", first.c_str());
    std::snprintf(block.ends[block.filled], serial_text_size, "%s", last.c_str());
    // The equality test relies on rows lying between 1 and serial_range_slots.
    if (++block.filled == rows) print_serial_range_block(run, block);
  });
  char item[serial_text_size] = {};
  for (int more = list_read(list, "F", 0, nullptr, item); more; more = list_read(list, "N", 0, nullptr, item))
    ranges.add(column(item, sizeof item));
  // Closes the last open range, which may still add to the block, so it must come before the
  // leftover test.
  ranges.finish();
  if (block.filled > 0) print_serial_range_block(run, block);
}
