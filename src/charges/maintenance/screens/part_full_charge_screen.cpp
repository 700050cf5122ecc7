// The part/full charge screen of line-level schemes: a value for each full
// unit and for the part units of a line, in a unit type.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/fields.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen_session.h"
#include "src/charges/charge_table_reads.h"
#include "src/charges/maintenance/charge_detail_rows.h"
#include "src/charges/maintenance/charge_screen_frame.h"
#include "src/charges/maintenance/charge_screens.h"
#include "src/charges/maintenance/charge_translation.h"
#include "src/charges/maintenance/schemes/scheme_printing.h"
#include "src/charges/maintenance/schemes/scheme_texts.h"
#include "src/pricing/units/unit_browse.h"
#include "src/pricing/units/unit_definitions.h"

namespace {

// Shows and edits a charge that stores two values for one unit type: detail 1 holds the value of a
// full unit and detail 2 that of the part units. The screen loads both details into one block and
// lets the operator edit them as text. On accept it turns the text back into numbers, checks the
// block and hands it to part_full_charge_write. A refused entry goes back to the form with the
// cursor on the failing field.
constexpr const char* part_full_charge_screen_form = "part_full";

// The rate and first rate line of detail n; the rate line's value as a number.
double load_detail(const char* charge_code, int n, cgratcod_rec* rate) {
  // Each read supplies the key of the next: detail, rate, rate line "0001". A miss at any step
  // gives 0, which looks the same as a stored zero, so the caller relies on the failed-read count
  // to tell them apart.
  char buffer[121];
  std::snprintf(buffer, sizeof buffer, "%s", detail_key(charge_code, n).c_str());
  cgchgdet_rec detail{};
  if (cg_table_read(cgchgdet_file, "D", buffer, &detail) != 1) return 0;
  std::snprintf(buffer, sizeof buffer, "%-12.12s", detail.rate_code);
  if (cg_table_read(cgratcod_file, "D", buffer, rate) != 1) return 0;
  cgratdet_rec line{};
  std::snprintf(buffer, sizeof buffer, "%-12.12s0001", detail.rate_code);
  return cg_table_read(cgratdet_file, "D", buffer, &line) == 1 ? std::atof(line.rate_value) : 0;
}

}  // namespace

// The order matters: unit_exists is reached with a filled code that passed cg_token_part_safe. The
// pair holds a message name and the form field to return to; an empty message means the block may
// be written.
std::pair<const char*, const char*> part_full_charge_check(charge_block_rec* block) {
  if (!rate_qualifier_check(block->rate_qualifier)) return {"invalid_rate_qual", "rate_qualifier"};
  const std::string unit = field_text(block->unit);
  if (unit.empty() || !cg_token_part_safe(unit) || !unit_exists(1, unit.c_str())) return {"invalid_unit_type", "unit_type"};
  return {"", ""};
}

// Returns 0 when the load is refused or the operator abandons, -1 after a display, and otherwise
// what charge_save_finish gives.
int charge_part_full_screen(const char* charge_code, cgchcode_rec* charge, const char*, cgchgsch_rec* header,
                            int mode) {
  charge_screen_frame frame(part_full_charge_screen_form);
  charge_block_rec block{};
  cgratcod_rec rate{}, part_rate{};
  // Must be taken before the two loads, so that charge_load_refused can compare against it.
  const int failed_before = cg_failed_read_count();
  block.full = load_detail(charge_code, 1, &rate);
  block.part = load_detail(charge_code, 2, &part_rate);
  if (charge_load_refused(charge_code, mode, failed_before)) return 0;
  std::snprintf(block.rate_qualifier, sizeof block.rate_qualifier, "%s", rate.rate_qualifier);
  // Part/full rates keep the whole unit code in unit_flag, whereas simple charges keep a
  // one-character flag there and the unit in unit_code.
  std::snprintf(block.unit, sizeof block.unit, "%.6s", rate.unit_flag);
  char part[16], full[16];
  std::snprintf(part, sizeof part, "%.2f", block.part);
  std::snprintf(full, sizeof full, "%.2f", block.full);
  putfield(part_full_charge_screen_form, "unit_type", block.unit, "rate_qualifier", block.rate_qualifier, "part", part, "full", full, 0);
  int result = 0;
  if (mode == charge_mode_display) {
    charge_display_wait();
    result = -1;
  }
  int start = 1;
  while (mode != charge_mode_display) {
    fkeys(fmsg("charge_keys", 0), 0);
    setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::accept, 1, fkey::f10, 1, 0);
    getfield(part_full_charge_screen_form, start, 1, "unit_type", block.unit, "S6", "rate_qualifier", block.rate_qualifier, "S10", "part",
             part, "N11.2", "full", full, "N11.2", 0);
    const int key = *Getfnkey();
    if (key == fkey::abandon) break;
    // Remembered so that the next round resumes in the field the operator left.
    start = *Getfieldnum();
    if (key == fkey::lookup) {
      // Leaving the unit browse without a choice falls through both branches without a message,
      // because the second one tests for a different field.
      if (start == getfieldno("unit_type", 0) && unit_browse(block.unit, 0)) putfield(part_full_charge_screen_form, "unit_type", block.unit, 0);
      else if (start != getfieldno("unit_type", 0)) fpopmsg("no_browse", 0);
      continue;
    }
    // The form edits the text buffers, so the numbers must be refreshed here, before either
    // printing or saving uses the block.
    block.part = std::atof(part);
    block.full = std::atof(full);
    if (key == fkey::f10) part_full_charge_print(block.unit, block.full, block.part);
    if (key != fkey::accept) continue;
    const auto [message, field] = part_full_charge_check(&block);
    putfield(part_full_charge_screen_form, "rate_qualifier", block.rate_qualifier, 0);
    if (message[0]) {
      fpopmsg(message, 0);
      start = getfieldno(field, 0);
      continue;
    }
    // Has to come before the next statement, where the rows are written while the arguments of
    // charge_save_finish are being evaluated.
    charge_write_begins();
    result = charge_save_finish(part_full_charge_write(block, charge_code, *header) == -1, *header, charge,
                                charge_code, "", "");
    break;
  }
  return result;
}
