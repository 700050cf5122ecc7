// Ship-note charge lines through the charge engine's printer.
#include "src/despatch/notes/note_charges.h"

#include "platform/core/print.h"
#include "platform/globals/globals.h"
#include "src/charges/lists/charge_lists.h"
#include "src/charges/printing/charge_print.h"
#include "src/datafile/settings/using_da.h"
#include "src/despatch/notes/note_pages.h"
#include "src/despatch/notes/note_run.h"

namespace {

constexpr const char* charge_program = "op_pick_list";
constexpr const char* order_entity = "OPORD";
// Pages one order's charge lines may take before the rest is given up.
constexpr int charge_page_tries = 50;

std::string order_key(const note_run& run) { return std::string(row_text(run.header.order_no)); }

}  // namespace

void note_charges_start(note_run& run) {
  if (run.doc_kind != note_kind::ship_note || !UsingDA0514() || !UsingDA0864()) return;
  run.charge_classes = CGCreateClassList();
  CGAddClass(run.charge_classes, "DISC");
  CGPrintChargeLines("FREE_CHARGE", "", "", nullptr, "", "", nullptr, nullptr);
}

void note_charges_end(note_run& run) {
  if (!run.charge_classes) return;
  CGPrintChargeLines("FREE_CHARGE", "", "", nullptr, "", "", nullptr, nullptr);
  CGFreeClassList(run.charge_classes);
  run.charge_classes = nullptr;
}

bool note_charges_on(const note_run& run) { return run.charge_classes != nullptr; }

int print_note_block(note_run& run, const char* form, const char* block, const std::string& entity) {
  if (!note_charges_on(run)) return run.fields.print(block);
  cg_print_continuation continuation{};
  int count = run.fields.count();
  CGPrintChargeLines(charge_program, form, block, run.charge_classes, entity.c_str(), order_entity, &continuation,
                     &count);
  return *Getprinterr();
}

void print_order_charge_lines(note_run& run) {
  if (!note_charges_on(run) || run.header.status[0] == '8') return;
  cg_print_continuation continuation{};
  for (int tries = 0; tries < charge_page_tries; ++tries) {
    int count = 0;
    CGPrintChargeLines(charge_program, run.forms.detail, "D", run.charge_classes, order_key(run).c_str(),
                       order_entity, &continuation, &count);
    if (*Getprinterr() != printstatus::page_full) return;
    run.last_page = false;
    print_tail(run);
    print_head(run);
  }
}
