// Blocks of an invoice that may carry the order's charge lines.
#include <cstring>

#include "platform/core/output/print.h"
#include "platform/globals/globals.h"
#include "src/charges/printing/charge_print.h"
#include "src/datafile/settings/using_da.h"
#include "src/invoicing/loop/doc_output.h"
#include "src/invoicing/print/line_section_internal.h"
#include "src/invoicing/run/invoice_run.h"

namespace {

// Prints blocks with the order's charge lines when one of two settings is on and the run has
// charge classes. print_charged_block falls back to a plain print and returns the print error,
// leaving an overflow to its caller, while print_charge_section prints nothing without charges and
// deals with overflows itself.
bool charges_print(const invoice_run& run) { return (UsingDA0514() || UsingDA0263()) && run.charge_classes; }

}  // namespace

int print_charged_block(invoice_run& run, const char* form, const char* block, const char* entity_key, int count) {
  if (charges_print(run)) {
    cg_print_continuation continuation{};
    int fields = count;
    CGPrintChargeLines(Getc_appid(), form, block, run.charge_classes, entity_key, "OPORD", &continuation, &fields);
    return *Getprinterr();
  }
  printout(block, count);
  return *Getprinterr();
}

void print_charge_section(invoice_run& run, const char* form, const char* section, const char* entity_key) {
  if (!charges_print(run)) return;
  cg_print_continuation continuation{};
  // The continuation is set up once, outside the loop, so that its state carries over to the call
  // after an overflow; the field count starts from 0 each time.
  for (;;) {
    int fields = 0;
    CGPrintChargeLines(Getc_appid(), form, section, run.charge_classes, entity_key, "OPORD", &continuation, &fields);
    if (*Getprinterr() != -1) return;
    page_overflow(run);
  }
}
