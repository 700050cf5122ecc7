// The pass over an invoice document's order lines.
#include "src/invoicing/driver/document_lines.h"

#include <cstdio>
#include <cstring>

#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "src/datafile/access/row_access.h"
#include "src/cyclor/rows/order_line_history.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/list/linked_list.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/using_da.h"
#include "src/invoicing/driver/invoice_document.h"
#include "src/invoicing/driver/line_valuation.h"
#include "src/invoicing/edi/edi_invoice_files.h"
#include "src/invoicing/loop/doc_output.h"
#include "src/invoicing/posting/line_codes.h"
#include "src/invoicing/print/batch_serial.h"
#include "src/invoicing/print/line_section.h"
#include "src/datafile/access/document_failure.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

// Walks the lines of run.order_no once, reading each into run.line and run.line_x and taking it
// through code check, valuation, EDI record and print in that order. document_lines places the
// walk with lines_position, then next_order_line feeds it until the order number changes or the
// display history ends. The key buffer belongs to document_lines and is carried from read to read.
// The steps share the run and act on the line read last; print_line must set run.batch_info before
// batch_section_due reads it.
bool priced_line(const opdet_rec& line) {
  const char type = line.line_type[0];
  // Types compare by case: a lower-case 'b' line is not priced, and neither is a 'P' line whose
  // bundle link is 'B'.
  return (type == 'P' || type == 'S' || type == 'B') && line.bundle_link[0] != 'B';
}

bool warehouse_di(const opdet_rec& line) { return std::strncmp(line.warehouse, "di", 2) == 0; }

// With charge-engine lines (DA0514, DA0619) the order's lines are taken in
// their display order, kept in the line history.
bool display_order() { return UsingDA0514() || UsingDA0619(); }

void lines_position(invoice_run& run, char* key) {
  std::snprintf(key, 121, "%-10.10s", run.order_no);
  if (display_order()) {
    char start[16];
    std::snprintf(start, sizeof start, "%-10.10s    ", run.order_no);
    opdeth_display_position(start);
    return;
  }
  // Places the table before the order's first line (the order number is no
  // line's key).
  document_placed(ARead(run.h_opdet, 1, key, 1, 0, nullptr, 0), "the lines of order " + std::string(key));
}

bool read_line(invoice_run& run, const char* mode, char* key) {
  FXSelect(opdet_file, -1);
  return readx(opdet_file, run.h_opdet, mode, 1, key, 0, &run.line, &run.line_x, 0, sizeof run.line,
               sizeof run.line_x) == 1;
}

// The next line of the order with its extension and legal-paper records;
// false at the end of the order.
bool next_order_line(invoice_run& run, char* key) {
  if (display_order()) {
    char line_key[16];
    for (;;) {
      if (opdeth_display_step(run.order_no, "N", line_key) != 1) return false;
      std::snprintf(key, 121, "%.14s", line_key);
      if (read_line(run, "D", key)) break;  // a history row without its line is passed over
    }
  } else if (!read_line(run, "N", key)) {
    return false;
  }
  // In key order the table runs on into the next order, so the change of order number is what ends
  // the pass there.
  if (std::strncmp(run.line.order_no, run.order_no, 10) != 0) return false;
  // Cleared for each line so that one without a legal-paper record does not keep the figures of
  // the line before.
  std::memset(&run.lp_line, 0, sizeof run.lp_line);
  if (LegalPaperMode()) {
    char lp_key[16];
    // Fourteen characters run past the order number into what stands behind it, so the key fields
    // must stay together at this place in the row.
    std::snprintf(lp_key, sizeof lp_key, "%.14s", run.line.order_no);
    lp_read(1, 1, lp_key, 0, &run.lp_line, lp_record::order_line);
  }
  return true;
}

void print_line(invoice_run& run) {
  const opdet_rec& line = run.line;
  // On a comment-only document the ordinary lines are still valued but not printed; only those
  // marked as di comments are.
  if (!run.comment_only || run.di_comment) line_section_print(run);
  run.batch_info = run.is_credit ? run.cn_batch_info : run.in_batch_info;
  if (line.line_type[0] != 'P' || !batch_section_due(run)) return;
  if (run.overflow_pending) {
    // Cleared before the new page so the same overflow is not served twice; without a batch
    // section the flag stays set for a later step.
    run.overflow_pending = 0;
    page_overflow(run);
  }
  print_batch_serial(run, &run.credit_serial_list);
}

}  // namespace

bool batch_section_due(const invoice_run& run) {
  switch (run.batch_info) {
    case 'A':
      return true;
    case 'T':
      return run.stock.batch_flag[0] == 'B' || run.stock.batch_flag[0] == 'F';
    case 'S':
      return run.stock.serial_flag[0] == 'S' ||
             (SerialFifoLifo() && run.stock.serial_flag[0] == 'P' && !run.is_credit);
    default:
      return false;
  }
}

void document_lines(invoice_run& run, int* account_errors, int projects_on, double* lp_total) {
  (void)projects_on;  // the line postings read the project codes themselves
  const bool serial_list = run.is_credit && run.cn_batch_info != 'N';
  if (serial_list) list_create_unique(&run.credit_serial_list, 53, 22);
  char key[121] = {};
  lines_position(run, key);
  while (next_order_line(run, key)) {
    run.di_comment = 0;
    const opdet_rec& line = run.line;
    if (line.line_type[0] == 'C') {
      // Comment lines outside the di warehouse drop out here, before valuation and print.
      if (!warehouse_di(line)) continue;
      run.di_comment = -1;
    } else if (priced_line(line) && line_codes_check(run, run.line) == -1) {
      *account_errors = -1;
    }
    value_invoice_line(run, lp_total);
    // Wider than priced_line, since other line types pass too; yet a 'P' line in a di warehouse is
    // valued and gets no EDI record.
    const bool edi_line = line.line_type[0] != 'C' && !warehouse_di(line) && line.line_type[0] != 'b' &&
                          line.bundle_link[0] != 'B';
    if (run.edi_doc && edi_line) eo_det_write(run, run.ln_value);
    print_line(run);
  }
  if (serial_list) list_free(&run.credit_serial_list);
}
