// Look-ups of the installed base.
#include "src/contracts/installed/installed_base_browses.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "src/common/browses/browse_columns.h"
#include "src/common/general_text.h"
#include "src/contracts/browses/browse_exit.h"
#include "src/contracts/equipment/attach_system.h"
#include "src/contracts/forms/contract_prompts.h"
#include "src/contracts/forms/last_key_stores.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/records/contract_lookups.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_locks.h"

namespace w = keywidth;

namespace {

// The browse hands its callbacks the row as plain bytes. Row must be the record type of the file
// being browsed, as nothing checks it.
template <class Row>
const Row& as(const char* row) {
  return *reinterpret_cast<const Row*>(row);
}

// The column callbacks write through here, which cuts a longer value to the browse's text size.
void installed_base_browses_put(char* text, const std::string& value) { std::snprintf(text, BROWSE_TEXT_SIZE, "%s", value.c_str()); }

// The location holds a customer number, and the column shows that customer's name.
void system_location(char* text, char* row) { installed_base_browses_put(text, CustomerName(as<rbinsys_rec>(row).location, 0)); }

void installed_base_browses_component_system(char* text, char* row) { installed_base_browses_put(text, fit_text(as<rbincom_rec>(row).key, w::system)); }
void installed_base_browses_component_location(char* text, char* row) {
  // A component row has no location of its own, so its system is read for each row drawn. A system
  // that cannot be read leaves the column empty.
  rbinsys_rec system{};
  const bool found =
      FileGetRow(rbinsys_file, 1, fit_text(as<rbincom_rec>(row).key, w::system).c_str(), &system, nullptr, 0, 0);
  installed_base_browses_put(text, found ? CustomerName(system.location, 0) : "");
}

// The covered row's key holds the contract at 0, the customer at 15 and the system at 33; the
// columns below cut their values from these places.
void covered_system(char* text, char* row) { installed_base_browses_put(text, fit_text(as<rbcoveq_rec>(row).key + 33, w::system)); }
void covered_contract(char* text, char* row) { installed_base_browses_put(text, fit_text(as<rbcoveq_rec>(row).key, w::contract)); }
void covered_contract_status(char* text, char* row) {
  installed_base_browses_put(text, ContractStatus(fit_text(as<rbcoveq_rec>(row).key, w::contract).c_str(), 0));
}
void covered_customer_name(char* text, char* row) {
  installed_base_browses_put(text, CustomerName(fit_text(as<rbcoveq_rec>(row).key + 15, w::user).c_str(), 0));
}

// The contracts shown so far for the system of the rows being shown.
struct SystemTree {
  // The system of the last row let through; a row of another system empties the list of contracts.
  std::string system;
  std::vector<std::string> contracts;  // newest first
  // The lowest contract to show, blank for no limit.
  std::string contract_filter;
};
// One tree is shared by the whole program because the filter receives only the row.
// equipment_system_browse has to reset it before each look-up.
SystemTree& system_tree() {
  static SystemTree tree;
  return tree;
}

// Lets one row through for each contract of a system. Covered rows with contracts A, A, B under
// one system show A and B, and A is shown again under the next system. This relies on the rows of
// a system arriving together, since only the current system's contracts are remembered.
int each_contract_once(char* raw) {
  const rbcoveq_rec& row = as<rbcoveq_rec>(raw);
  SystemTree& tree = system_tree();
  const std::string contract = fit_text(row.key, w::contract), system = fit_text(row.key + 33, w::system);
  // The filter is a lower bound in text order, not a match: with "C200" given, "C100" is hidden
  // and "C300" is shown.
  if (!blank_text(tree.contract_filter.c_str(), w::contract) && contract < tree.contract_filter) return 0;
  if (system != tree.system) {
    tree.system = system;
    tree.contracts.clear();
  } else {
    for (const std::string& shown : tree.contracts)
      if (shown == contract) return 0;
  }
  // Put in front because rows of the same contract tend to be met close together, so the search
  // above ends early.
  tree.contracts.insert(tree.contracts.begin(), contract);
  return 1;
}

// F4 in the component look-up: a new system made from inside the window.
int new_system_key(char*) {
  attach_new_system();
  return 0;
}

}  // namespace

int installed_system_browse(char* system, int quick) {
  rbinsys_rec row{};
  char start[121];
  std::snprintf(start, sizeof start, "%s", fit_text(system, w::system).c_str());
  int at = browse_column(1, "system", 10, row.system);
  at = browse_column(at, "description", 30, row.description);
  at = browse_column_fmt(at, "location", 30, system_location);
  QuickExitOffer(quick);
  // Each column call returns the next free column number, so after three columns at is 4 and at -
  // 1 gives the browse its count.
  browse(at - 1, FileHandle(rbinsys_file, 3), start, w::system, 1, reinterpret_cast<char*>(&row), sizeof row);
  if (!BrowseChosen(quick)) return 0;
  // Written only after a choice, so the caller's text is untouched when the result is 0. The
  // buffer needs the system width and one byte more.
  std::snprintf(system, w::system + 1, "%s", fit_text(row.system, w::system).c_str());
  return 1;
}

// The serial is both the starting text and a result. It may be null, in which case only the system
// is returned, and a null customer is taken as blank.
int installed_component_browse(char* system, char* serial, const char* customer, int with_new) {
  rbincom_rec row{};
  char start[121];
  std::snprintf(start, sizeof start, "%s", serial ? serial : "");
  int at = browse_column(1, "serial_number", 20, row.serial_number);
  at = browse_column(at, "model_number", 10, row.model_number);
  at = browse_column_fmt(at, "system", 10, installed_base_browses_component_system);
  at = browse_column(at, "product", 20, row.product);
  at = browse_column(at, "description", 30, row.description);
  at = browse_column_fmt(at, "location", 30, installed_base_browses_component_location);
  brmsg(1, fmsg("f2_f3_f6_f7", 0));
  brmsg(3, fmsg("arrows", 0));
  if (with_new) {
    char stored[9];
    std::snprintf(stored, sizeof stored, "%s", customer ? customer : "");
    // The customer is stored before the window opens, because F4 runs new_system_key from inside
    // it and that callback receives no customer.
    CustomerStore(stored, "S");
    brfunc(fkey::f4, new_system_key);
    brmsg(2, fmsg("f1_f4_f9_f10", 0));
  } else {
    brmsg(2, fmsg("f1_f9_f10", 0));
  }
  browse(at - 1, FileHandle(rbincom_file, 3), start, w::model + 1 + w::serial, 2, reinterpret_cast<char*>(&row),
         sizeof row);
  KeyCopy("F");
  // Any key other than accept leaves system and serial as they were.
  if (*Getgotkey() != fkey::accept) return 0;
  std::snprintf(system, w::system + 1, "%s", fit_text(row.key, w::system).c_str());
  if (serial) std::snprintf(serial, w::serial + 1, "%s", fit_text(row.serial_number, w::serial).c_str());
  return 1;
}

// The contract is the filter on the way in and the chosen contract on the way out, so the buffer
// must hold the full contract width and a terminator even when it comes in blank.
int equipment_system_browse(char* contract, const char* low_system, const char* high_system, int quick) {
  SystemTree& tree = system_tree();
  // Clears what the last look-up left; otherwise contracts shown then would be dropped now when
  // the same system comes first.
  tree = SystemTree{};
  tree.contract_filter = fit_text(contract, w::contract);
  rbcoveq_rec row{};
  const std::string low = fit_text(low_system, w::system), high = fit_text(high_system, w::system);
  char start[121];
  // Starts at the low system with an empty component, ahead of that system's first covered row.
  std::snprintf(start, sizeof start, "%s", EquipmentSystemKey(low.c_str(), ""));
  int at = browse_column_fmt(1, "system_number", 10, covered_system);
  at = browse_column_fmt(at, "contract", 15, covered_contract);
  at = browse_column_fmt(at, "con_stat_br_mess", 3, covered_contract_status);
  at = browse_column_fmt(at, "name", 32, covered_customer_name);
  BrSelrec(each_contract_once, 0);
  // The range limits the systems, while the filter set above thins out the contracts within each.
  brrange(low.c_str(), high.c_str());
  QuickExitOffer(quick);
  browse(at - 1, FileHandle(rbcoveq_file, 3), start, w::system + w::component, 2, reinterpret_cast<char*>(&row),
         sizeof row);
  if (!BrowseChosen(quick)) return 0;
  std::snprintf(contract, w::contract + 1, "%s", fit_text(row.key, w::contract).c_str());
  return 1;
}
