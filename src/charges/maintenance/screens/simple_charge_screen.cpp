// The simple charge screen: a rate qualifier, an amount or percentage, per
// unit or not, and the split-discount flag of order-level schemes.
#include <cstdio>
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
#include "src/charges/maintenance/charge_screen_rows.h"
#include "src/charges/maintenance/charge_screens.h"
#include "src/charges/maintenance/charge_translation.h"
#include "src/charges/maintenance/schemes/scheme_header.h"
#include "src/charges/maintenance/schemes/scheme_printing.h"
#include "src/charges/maintenance/schemes/scheme_rules.h"
#include "src/charges/maintenance/schemes/scheme_texts.h"
#include "src/pricing/units/unit_browse.h"
#include "src/pricing/units/unit_definitions.h"

namespace {

// Edits a charge that has one rate with one value, stored under detail 1. The load follows the
// charge, detail, rate and rate line into a block, the form edits that block, and
// simple_charge_check guards the way to simple_charge_write. The same loop serves a manual amount
// mode, in which a single field is open and the result goes back into the caller's charge row
// instead of the tables. For manual schemes it can also delete the rule, after a confirmation.
constexpr const char* simple_charge_screen_form = "simple";

// The stored charge of the code into the block: its split-discount flag
// from the stored charge row (the caller's row brings only the code, date
// and G/L code), the rest from detail 1, its rate and first rate line.
void simple_charge_screen_load(const char* charge_code, charge_block_rec* block) {
  // The block must arrive zeroed: a row that is not found leaves its fields empty, and the screen
  // takes an empty per_unit as the sign that no rate was loaded.
  char buffer[121];
  std::snprintf(buffer, sizeof buffer, "%-8.8s", charge_code);
  cgchcode_rec charge{};
  if (cg_table_read(cgchcode_file, "D", buffer, &charge) == 1)
    std::snprintf(block->split_discount, sizeof block->split_discount, "%.1s", charge.split_discount);
  const std::string key = detail_key(charge_code, 1);
  std::snprintf(buffer, sizeof buffer, "%s", key.c_str());
  cgchgdet_rec detail{};
  // The reads are nested because each key comes from the row before it. The rate code is padded to
  // 12 characters so that the "0001" of the rate line falls in its fixed place.
  if (cg_table_read(cgchgdet_file, "D", buffer, &detail) == 1) {
    cgratcod_rec rate{};
    std::snprintf(buffer, sizeof buffer, "%-12.12s", detail.rate_code);
    if (cg_table_read(cgratcod_file, "D", buffer, &rate) == 1) {
      std::snprintf(block->rate_qualifier, sizeof block->rate_qualifier, "%s", rate.rate_qualifier);
      std::snprintf(block->unit, sizeof block->unit, "%.6s", rate.unit_code);
      std::snprintf(block->per_unit, sizeof block->per_unit, "%.1s", rate.unit_flag);
      cgratdet_rec line{};
      std::snprintf(buffer, sizeof buffer, "%-12.12s0001", detail.rate_code);
      if (cg_table_read(cgratdet_file, "D", buffer, &line) == 1)
        std::snprintf(block->amount, sizeof block->amount, "%.10s", line.rate_value);
    }
  }
}

}  // namespace

// The first check the block fails: its message and field, or an empty
// message.
std::pair<const char*, const char*> simple_charge_check(charge_block_rec* block, const cgchgsch_rec& header) {
  // Checks run in a fixed order and stop at the first failure, so the operator gets one message at
  // a time.
  if (!rate_qualifier_check(block->rate_qualifier)) return {"invalid_rate_qual", "rate_qualifier"};
  const std::string split = field_text(block->split_discount);
  if (split.empty()) return {"invalid_split_disc", "split_discount"};
  // A split discount needs an order-level scheme; at line level 'Y' is refused.
  if (flag_is(block->split_discount, 'Y') && flag_is(header.level, 'L')) return {"split_only_order", "split_discount"};
  if (field_text(block->amount).empty()) return {"invalid_amount_perc", "amount_perc"};
  const bool per_unit = flag_is(block->per_unit, 'Y');
  // A percentage cannot also be per unit: "PERCENTAGE" with 'Y' is refused on the per_unit field,
  // even when a valid unit was entered.
  if (field_text(block->per_unit).empty() || (per_unit && field_text(block->rate_qualifier) == "PERCENTAGE"))
    return {"invalid_per_unit", "per_unit"};
  const std::string unit = field_text(block->unit);
  // The flag and the unit must agree: 'Y' with a blank unit fails, and so does 'N' with a unit
  // filled in.
  if ((per_unit && unit.empty()) || (flag_is(block->per_unit, 'N') && !unit.empty())) return {"invalid_unit", "unit"};
  // A blank unit skips the lookup, since a charge that is not per unit has none.
  if (!unit.empty() && (!cg_token_part_safe(unit) || !unit_exists(1, unit.c_str()))) return {"invalid_unit_type", "unit"};
  return {"", ""};
}

// Returns 0 for a refused load, an abandoned form or the delete path, -1 after a display or an
// accepted manual amount, and otherwise the result of charge_save_finish.
int charge_simple_screen(const char* charge_code, cgchcode_rec* charge, cgchgsch_rec* header, int mode) {
  charge_screen_frame frame(simple_charge_screen_form);
  charge_block_rec block{};
  // Counted before the load, because the load itself returns nothing and an empty block could mean
  // either a new charge or a failed read.
  const int failed_before = cg_failed_read_count();
  simple_charge_screen_load(charge_code, &block);
  if (charge_load_refused(charge_code, mode, failed_before)) return 0;
  // In this mode the amount comes from the caller's row, at a fixed offset inside it, and replaces
  // the one just loaded from the rate line.
  if (mode == charge_mode_manual_amount)
    std::snprintf(block.amount, sizeof block.amount, "%.10s", reinterpret_cast<const char*>(charge) + manual_amount_at);
  const bool manual = manual_priority(field_text(header->priority));
  // An empty per_unit here means that no rate was loaded, so a scheme of priority "M" is marked as
  // new. This must stay above the defaults below, which fill per_unit with "N" and would hide that
  // sign.
  if (field_text(block.per_unit).empty() && field_text(header->priority) == "M")
    std::snprintf(header->new_scheme, sizeof header->new_scheme, "NEWREC");
  if (field_text(block.split_discount).empty()) std::snprintf(block.split_discount, sizeof block.split_discount, "N");
  if (field_text(block.per_unit).empty()) std::snprintf(block.per_unit, sizeof block.per_unit, "N");
  putfield(simple_charge_screen_form, "rate_qualifier", block.rate_qualifier, "split_discount", block.split_discount, "amount_perc",
           block.amount, "per_unit", block.per_unit, "unit", block.unit, 0);
  int result = 0;
  if (mode == charge_mode_display) {
    charge_display_wait();
    result = -1;
  }
  int start = 1;
  while (mode != charge_mode_display) {
    if (mode == charge_mode_manual_amount) {
      fkeys(fmsg("manual_amount_keys", 0), 0);
      setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
      // Just the amount is open, with abandon and accept as the enabled keys, so the rest of the
      // block stays as loaded.
      getfield(simple_charge_screen_form, 1, 1, "amount_perc", block.amount, "S10", 0);
    } else {
      fkeys(fmsg(manual ? "manual_charge_keys" : "charge_keys", 0), 0);
      // F5, which deletes the rule, is enabled for manual schemes and switched off for others.
      setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::accept, 1, fkey::f10, 1, fkey::f5, manual ? 1 : 0, 0);
      getfield(simple_charge_screen_form, start, 1, "rate_qualifier", block.rate_qualifier, "S10", "split_discount", block.split_discount,
               "S1", "amount_perc", block.amount, "S10", "per_unit", block.per_unit, "S1", "unit", block.unit, "S6", 0);
    }
    const int key = *Getfnkey();
    if (key == fkey::abandon) break;
    start = *Getfieldnum();
    if (key == fkey::lookup) {
      if (start == getfieldno("unit", 0) && unit_browse(block.unit, 0)) putfield(simple_charge_screen_form, "unit", block.unit, 0);
      else if (start != getfieldno("unit", 0)) fpopmsg("no_browse", 0);
      continue;
    }
    if (key == fkey::f5 && manual) {
      allowkey(fkey::abandon, fkey::accept, 0);
      // Any key but accept returns to the form with the entries kept.
      if (poplist(fmsg("confirm_delete", "0001", 0), fmsg("f1_f9confirm", 0), nullptr) != fkey::accept) continue;
      rule_line_rec rule{};
      // The rule to delete is fixed at number "0001"; the other fields of the rule row stay zero.
      std::memcpy(rule.rule_number, "0001", 4);
      int count = 0;
      // Success is -1, as with the write functions. Whether or not the delete worked, the screen
      // closes with result 0.
      if (scheme_rule_delete(*header, nullptr, rule, &count, "") != -1) fpopmsg("rule_not_deleted", "0001", 0);
      break;
    }
    if (key == fkey::f10) simple_charge_print(block.rate_qualifier, block.split_discount, block.amount);
    if (key != fkey::accept) continue;
    const auto [message, field] = simple_charge_check(&block, *header);
    // Drawn after the check, so the form shows the qualifier as the check left it.
    putfield(simple_charge_screen_form, "rate_qualifier", block.rate_qualifier, 0);
    if (message[0]) {
      fpopmsg(message, 0);
      start = getfieldno(field, 0);
      // With one field open the operator could not correct an error in another, and the loop would
      // repeat the same message. The screen therefore closes with 0 unless the amount itself is at
      // fault.
      if (mode == charge_mode_manual_amount && std::strcmp(field, "amount_perc") != 0) break;
      continue;
    }
    if (mode == charge_mode_manual_amount) {
      char* amount = reinterpret_cast<char*>(charge) + manual_amount_at;
      // The whole width is cleared first because the copy brings no terminator: "9" copied over
      // "125.00" would otherwise read "925.00".
      std::memset(amount, 0, manual_amount_width);
      std::memcpy(amount, block.amount, std::strlen(block.amount));
      result = -1;
      break;
    }
    charge_write_begins();
    // The write runs first, as an argument, and its outcome is passed on as a flag. The last
    // argument is blank here, where the threshold screen passes its kind.
    result = charge_save_finish(simple_charge_write(block, charge_code, *header) == -1, *header, charge, charge_code,
                                field_text(block.split_discount), "");
    break;
  }
  return result;
}
