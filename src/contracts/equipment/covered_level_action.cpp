// The actions of the sections tree on its covered-equipment levels.
#include "src/contracts/equipment/covered_level_action.h"

#include <cstdio>

#include "platform/core/run/appstate.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "src/common/general_text.h"
#include "src/contracts/equipment/attach_system.h"
#include "src/contracts/equipment/covered_entry.h"
#include "src/contracts/installed/component_entry.h"
#include "src/contracts/installed/system_entry.h"
#include "src/contracts/keys/contract_counters.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/datafile/access/row_locks.h"

namespace w = keywidth;

namespace {

// Taking the array by reference lets the compiler supply its size N, so a cell cannot overrun the
// context's field. The text is first brought to the key's width.
template <std::size_t N>
void take(char (&field)[N], const char* cell, int width) {
  std::snprintf(field, N, "%s", fit_text(cell, width).c_str());
}

// The row's customer, group, system and component; the coverage contract is
// the contract unless the group is not one of its own.
void take_row(contract_maint_ctx* context, const SelectionList& tree) {
  const auto& cells = tree.cells[tree.current_row];
  take(context->customer, cells[0], w::user);
  take(context->coverage_group, cells[1], w::group);
  take(context->system, cells[2], w::system);
  take(context->component, cells[3], w::component);
  // Cleared so that a category left from an earlier row does not become the default of a new cover
  // in covered_equipment_load.
  context->price_category[0] = '\0';
  rbcovgp_rec group{};
  const bool own_group = FileGetRow(rbcovgp_file, 1, CoverageGroupKey(context->contract, context->coverage_group),
                                    &group, nullptr, 0, 0) != 0;
  std::snprintf(context->coverage_contract, sizeof context->coverage_contract, "%s",
                own_group ? context->contract : "");
}

// Systems attached one after another until F1 or a lost lock.
void attach_systems(contract_maint_ctx* context) {
  // Counted once and passed to each attach_system call of this run.
  const int users = HowManyAuthUsers("M", context->contract);
  const int groups = HowManyContractCoverages("M", context->contract);
  do attach_system(context, users, groups);
  while (*Getgotkey() == fkey::f4 && !context->lost);
}

void maintain(contract_maint_ctx* context, bool component) {
  ScopedApp app("rb", context->enquiry ? "system_enquiry" : "system_entry");
  *Getgotkey() = fkey::f8;
  if (component)
    component_maintain("", context);
  else
    installed_system_entry(context);
}

}  // namespace

// Returns false for a level or key it does not handle, and does so before take_row, so the context
// is unchanged in that case. True means the key was acted on, not that anything was saved.
bool covered_level_action(contract_maint_ctx* context, const SelectionList& tree, int key) {
  const int level = tree.current_column;
  const bool blank_system = blank_text(tree.cells[tree.current_row][2], w::system);
  if (level < 2) return false;
  if (level == 2) {
    // A line without a system has nothing to enter or maintain, so F8 and accept are refused.
    if (blank_system && (key == fkey::f8 || key == fkey::accept)) return false;
    // Any other key on such a line counts as F4 and starts attaching systems, except in an
    // enquiry, where it is refused below.
    if (blank_system) key = fkey::f4;
    if (key != fkey::f4 && key != fkey::f8 && key != fkey::accept) return false;
    if (key == fkey::f4 && context->enquiry) return false;
    take_row(context, tree);
    if (key == fkey::f4)
      attach_systems(context);
    else if (key == fkey::f8)
      covered_equipment_entry(context);
    else
      maintain(context, false);
  } else {
    if (key != fkey::f8 && key != fkey::accept) return false;
    take_row(context, tree);
    // F8 opens the cover, accept the installed item itself: the component, or the system when the
    // component is blank.
    if (key == fkey::f8)
      covered_equipment_entry(context);
    else
      maintain(context, !blank_text(context->component, w::component));
  }
  // A loss with lock failure -3 is cleared so that the caller can carry on; with any other value
  // lost stays as it is.
  if (context->lost && context->lock_failure == -3) context->lost = 0;
  return true;
}
