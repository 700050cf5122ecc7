// Attaching installed systems to a contract section.
#include "src/contracts/equipment/attach_system.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/contracts/categories/allowed_categories.h"
#include "src/contracts/equipment/covered_entry.h"
#include "src/contracts/forms/last_key_stores.h"
#include "src/contracts/header/maint_locks.h"
#include "src/contracts/installed/component_entry.h"
#include "src/contracts/installed/installed_base_browses.h"
#include "src/contracts/forms/entry_keys.h"
#include "src/contracts/installed/system_entry.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/keys/contract_readers.h"
#include "src/contracts/records/contract_lookups.h"
#include "src/contracts/records/field_checks.h"
#include "src/contracts/tree/explosion_menu.h"
#include "src/contracts/tree/sections_display.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/settings/number_series.h"

namespace w = keywidth;

namespace {

// Attaches a system to a contract section in one pass: the form is read, attach_check validates
// it, a system that does not exist yet is entered, and covered_system_explode then lets its
// coverage and components be maintained under a lock. The contract context carries the keys
// between these steps, and its lost flag ends the loops. Form fields are known by number, 1 to 5,
// both as the cursor's start and as the result of a failed check. attach_new_system works on a
// context of its own and hands its number back through created_system.
constexpr const char* attach_form = "attach_system";
constexpr const char* number_form = "enter_system_number";
constexpr const char* explode_form = "explode_covd_system";

// The number of the system made from inside a look-up, for attach_system.
char* created_system() {
  // One buffer for the whole run, ten characters and the terminator. attach_system empties it
  // before each look-up, so a number left from an earlier one cannot be picked up.
  static char system[11];
  return system;
}

int attach_system_field(const char* name) { return getfieldno(name, 0); }

// The system maintained under application "rb" "system_entry", or in
// enquiry shown under "system_enquiry" over the system-number form, with
// got-key 8.
void maintain_system(contract_maint_ctx* context) {
  ScopedApp app("rb", context->enquiry ? "system_enquiry" : "system_entry");
  if (context->enquiry) openform(number_form);
  *Getgotkey() = fkey::f8;
  // A blank component means the system itself is maintained; otherwise the component named in the
  // context is.
  if (blank_text(context->component, w::component))
    installed_system_entry(context);
  else
    component_maintain("", context);
  if (context->enquiry) closform(number_form);
}

bool system_exists(const char* system, rbinsys_rec* row) {
  return FileGetRow(rbinsys_file, 1, fit_text(system, w::system).c_str(), row, nullptr, 0, 0) != 0;
}

// The section's covered-equipment rows of the system exist only under other
// contracts, users or groups.
bool attached_elsewhere(const contract_maint_ctx* context) {
  // One row under this section is enough for false, however many others there are; with no rows at
  // all the answer is false too.
  rbcoveq_rec row{};
  int first = 1;
  bool any = false, here = false;
  const std::string section = SectionKey(context->contract, context->customer, context->coverage_group);
  while (EquipmentBySystemNext(3, context->system, &row, &first)) {
    any = true;
    // The section is the first 33 bytes of the key: 15 of contract, 8 of customer and 10 of
    // coverage group.
    if (std::string(row.key, 33) == section) here = true;
  }
  return any && !here;
}

// The page again on the last covered row or component stored, whichever
// was stored later.
void explode_refresh(contract_maint_ctx* context, SelectionList* list) {
  char covered_key[121] = "", component_key[121] = "";
  int covered_sequence = -1, component_sequence = -1;
  RBCEKeyStore(covered_key, "F", 0, &covered_sequence);
  RBICKeyStore(component_key, "F", 0, &component_sequence);
  // A covered key has 33 bytes of section, 10 of system and 10 of component, 53 in all, so its
  // component starts at 43. A component key is system and component, 20 bytes, with the component
  // at 10.
  const bool covered_set = !blank_text(covered_key, 53), component_set = !blank_text(component_key, 20);
  if (!covered_set && !component_set) {
    ExplodeCoveredSystem(explode_form, context, list, "R");
    return;
  }
  // The higher sequence is the later one. With covered 7 and component 9 the component key is
  // used; a tie goes to the component key as well, and a key that stands alone wins without
  // comparison.
  const bool covered_newer = covered_set && (!component_set || covered_sequence > component_sequence);
  const std::string component =
      covered_newer ? fit_text(covered_key + 43, w::component) : fit_text(component_key + 10, w::component);
  // All start keys are cleared first, so that nothing from an earlier page remains behind the two
  // set here.
  std::memset(list->start_keys, 0, sizeof list->start_keys);
  std::snprintf(list->start_keys[0], sizeof list->start_keys[0], "%s", fit_text(context->system, w::system).c_str());
  std::snprintf(list->start_keys[1], sizeof list->start_keys[1], "%s", component.c_str());
  ExplodeCoveredSystem(explode_form, context, list, "S");
}

}  // namespace

// Saves the application state on entry and restores it on every way out, as the caller may be in
// the middle of its own form. The result is 1 even when entry was abandoned; whether a system was
// made shows only in created_system.
int attach_new_system() {
  char saved[APPSTATE_SIZE];
  saveapp(saved);
  setapp("rb", "system_entry", 0);
  contract_maint_ctx context;
  ContractContextClear(&context);
  static char number[11];
  number[0] = '\0';
  openform(number_form);
  useform(number_form);
  int key = fkey::abandon;
  for (;;) {
    key = NumberFieldInput(number_form, "system_number", number, "S10", "f_next_system");
    // A number drawn from the series counts as accepted input. If none can be drawn the key stays
    // F6 and the form is read again, as it is when accept is pressed on a blank number.
    if (key == fkey::f6 && NextFormatSeqKey("RBLASTSYS", "RBFORMSYS", number, 10)) key = fkey::accept;
    if (key == fkey::abandon || (key == fkey::accept && !blank_text(number, w::system))) break;
  }
  EntryKeysWithdraw(number_form);
  closform(number_form);
  if (key == fkey::accept) {
    std::snprintf(context.system, sizeof context.system, "%s", fit_text(number, w::system).c_str());
    RBContractMaintLock('I', &context, -1);
    *Getgotkey() = fkey::f8;
    installed_system_entry(&context);
    RBContractMaintLock('U', &context, -1);
    // Entry can be left without storing anything, so the number is handed on only if the row is
    // now found.
    rbinsys_rec row{};
    if (system_exists(context.system, &row)) std::snprintf(created_system(), 11, "%s", context.system);
  }
  restapp(saved);
  return 1;
}

// Returns -1 when everything passes, otherwise the number of the field to correct. The order
// matters: the coverage contract is taken from the group row before the currency and price
// category checks that use it, and a blank system number is refused before its equipment rows are
// searched.
int attach_check(contract_maint_ctx* context) {
  rbinsys_rec system{};
  // A system that is not found is no error here, because attach_system has it entered after the
  // checks.
  const bool exists = system_exists(context->system, &system);
  if (exists && system.system_status[0] == 'T') {
    fpopmsg("no_comp_usage", 0);
    return attach_system_field("serial_number");
  }
  rbcontu_rec user{};
  if (!FileGetRow(rbcontu_file, 1, AuthUserKey(context->contract, context->customer), &user, nullptr, 0, 0)) {
    fpopmsg("user_not_authorised", context->customer, 0);
    return attach_system_field("customer");
  }
  rbcontc_rec group{};
  if (!FileGetRow(rbcontc_file, 1, ContractCoverageKey(context->contract, context->coverage_group), &group, nullptr,
                  0, 0)) {
    fpopmsg("invalid_cov_group", context->coverage_group, 0);
    return attach_system_field("coverage_group");
  }
  std::snprintf(context->coverage_contract, sizeof context->coverage_contract, "%s", group.coverage_contract);
  const std::string customer_currency = CustomerCurrency(context->customer, 0);
  const std::string group_currency = CoverageGroupCurrency(context->coverage_contract, context->coverage_group, 0);
  // Both currencies are brought to three characters before comparing, so differences in trailing
  // padding do not count.
  if (fit_text(customer_currency.c_str(), 3) != fit_text(group_currency.c_str(), 3)) {
    fpopmsg("currencies_mismatch", customer_currency.c_str(), group_currency.c_str(), 0);
    return attach_system_field("customer");
  }
  if (blank_text(context->system, w::system)) {
    fpopmsg("sys_no_blank", 0);
    return attach_system_field("system_number");
  }
  // A system attached only elsewhere can still be attached: a zero answer to the warning goes on,
  // any other returns to the system number.
  if (attached_elsewhere(context) && WarningF1F9("sys_already_attached")) return attach_system_field("system_number");
  if (!blank_text(context->price_category, w::category) && allowed_category_check(context, 0) != 1)
    return attach_system_field("price_category");
  return -1;
}

void attach_system(contract_maint_ctx* context, int users, int groups) {
  // Customer and coverage group are kept from the caller, as they decide where the cursor starts
  // and may be display-only.
  context->system[0] = context->component[0] = context->price_category[0] = '\0';
  static char serial[21];
  serial[0] = '\0';
  openform(attach_form);
  useform(attach_form);
  // Starts on the first thing still unknown. With the customer filled and the group blank this
  // gives 2; with both filled it gives 3, the system number.
  int start = blank_text(context->customer, w::user) ? 1 : blank_text(context->coverage_group, w::group) ? 2 : 3;
  int key = fkey::abandon;
  while (!context->lost) {
    EntryKeysOffer(attach_form, {{fkey::abandon, fmsg("f_abandon", 0)},
                            {fkey::lookup, fmsg("f_lookup", 0)},
                            {fkey::f6, fmsg("f_next_system", 0)},
                            {fkey::accept, fmsg("f_accept", 0)}});
    // With exactly one user the customer is shown but cannot be changed; the group field follows
    // the same rule with groups.
    AccessScreen(users == 1 ? bindkind::display : bindkind::input, nullptr, nullptr, 1, "customer", 0,
                 context->customer, "S8", 0, 0);
    AccessScreen(groups == 1 ? bindkind::display : bindkind::input, nullptr, nullptr, 2, "coverage_group", 0,
                 context->coverage_group, "S10", 0, 0);
    AccessScreen(bindkind::input, nullptr, nullptr, 3, "system_number", 0, context->system, "S10", 0, 0);
    AccessScreen(bindkind::input, nullptr, nullptr, 4, "serial_number", 0, serial, "S20", 0, 0);
    AccessScreen(bindkind::input, nullptr, nullptr, 5, "price_category", 0, context->price_category, "S10", 0, 0);
    key = newget(5, start, 1);
    // Remembers the field the cursor was on, which picks the look-up below and is where input
    // resumes; zero falls back to the first field.
    start = *Getfieldnum() > 0 ? *Getfieldnum() : 1;
    if (key == fkey::abandon) break;
    if (key == fkey::lookup) {
      // The look-up key is used up here. Only a system chosen or created turns it into accept and
      // goes on to the checks; otherwise the form is read again on the same field.
      key = -1;
      created_system()[0] = '\0';
      if (start == 3 && installed_system_browse(context->system, 0)) key = fkey::accept;
      if (start == 4 && installed_component_browse(context->system, serial, context->customer, 1)) key = fkey::accept;
      // The component browse can end without a choice and still have led to a new system, whose
      // number is then taken as if it had been chosen.
      if (start == 4 && key != fkey::accept && !blank_text(created_system(), w::system)) {
        std::snprintf(context->system, sizeof context->system, "%s", created_system());
        key = fkey::accept;
      }
      // Choosing a price category only fills the field; the user still has to accept the form.
      if (start == 5) allowed_category_browse(context->coverage_contract, context->coverage_group,
                                              context->price_category);
      if (start < 3) fpopmsg("no_browse", 0);
      useform(attach_form);
      if (key != fkey::accept) continue;
    }
    if (key == fkey::f6) {
      char next[11] = "";
      if (!NextFormatSeqKey("RBLASTSYS", "RBFORMSYS", next, 10)) continue;
      std::snprintf(context->system, sizeof context->system, "%s", next);
      // The lock is given up and taken again because the context now holds a different system
      // number.
      RBContractMaintLock('U', context, -1);
      RBContractMaintLock('L', context, -1);
      key = fkey::accept;
    }
    if (key != fkey::accept) continue;
    newput(5);
    const int failed = attach_check(context);
    if (failed >= 0) {
      // A field number of 0 cannot serve as a cursor start, so the first field is used instead.
      start = failed > 0 ? failed : 1;
      continue;
    }
    rbinsys_rec row{};
    if (!system_exists(context->system, &row)) maintain_system(context);
    useform(attach_form);
    // Existence is tested again, since the entry just before may have been abandoned; without a
    // stored system there is nothing to explode.
    if (!context->lost && system_exists(context->system, &row)) covered_system_explode(context);
    useform(attach_form);
    context->system[0] = '\0';
    // The caller finds F4 as the got-key after a pass that got through the checks, and abandon
    // when the user left the form or the context was lost before any input.
    key = fkey::f4;
    break;
  }
  EntryKeysWithdraw(attach_form);
  closform(attach_form);
  *Getgotkey() = key;
}

void covered_system_explode(contract_maint_ctx* context) {
  // These settings must be in the context before the lock call that reads it. If the lock fails,
  // lock_system is reset and no form has been opened yet.
  context->lock_system = 1;
  context->system_wait = 1;
  context->system_missing = -1;
  if (!RBContractMaintLock('L', context, rbinsys_file)) {
    context->lock_system = 0;
    return;
  }
  openform(explode_form);
  useform(explode_form);
  SelectionList list{};
  ExplodeCoveredSystem(explode_form, context, &list, "I");
  while (!context->lost) {
    usekey(explode_form, 0);
    usekey(explode_form, fkey::f8, fmsg("f_coverage", 0), 0);
    ExplosionMenu(&list);
    const int key = *Getgotkey();
    if (key == fkey::abandon) break;
    // The paging keys only move the list; they leave the component in the context as it was.
    if (key == fkey::f3 || key == fkey::f6 || key == fkey::f7) {
      ExplodeCoveredSystem(explode_form, context, &list, "P");
      continue;
    }
    if (key != fkey::f8 && key != fkey::accept) continue;
    // In column 0 the cursor is on the system, so the component is blanked and maintain_system
    // goes to the system itself. From column 1 on, the component comes from cell 1 of the current
    // row.
    const int column = list.current_column;
    std::snprintf(context->component, sizeof context->component, "%s",
                  column >= 1 ? fit_text(list.cells[list.current_row][1], w::component).c_str() : "");
    if (key == fkey::f8)
      covered_equipment_entry(context);
    else
      maintain_system(context);
    useform(explode_form);
    // The page is rebuilt only while the context is held, starting at the component stored last,
    // so the user sees the change just made.
    if (!context->lost) explode_refresh(context, &list);
  }
  EntryKeysWithdraw(explode_form);
  closform(explode_form);
  RBContractMaintLock('U', context, rbinsys_file);
  context->lock_system = 0;
  // Failure -3 ends this screen only: lost is cleared so that callers can carry on. Any other
  // failure leaves lost set for the callers that test it.
  if (context->lost && context->lock_failure == -3) context->lost = 0;
}
