// The installed component returned by a credited product line.
#include "src/orderlines/contracts/line_component_entry.h"

#include <cstdio>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/browses/browse_columns.h"
#include "src/common/general_text.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/keys/contract_readers.h"
#include "src/contracts/tables/contract_rows.h"
#include "src/contracts/tables/installed_rows.h"
#include "src/cyclor/oi/lines/oi_line_show.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/orderlines/contracts/asset_browse_choose.h"
#include "src/orderlines/contracts/contract_table_reads.h"
#include "src/orderlines/wait_sources.h"

namespace w = keywidth;

namespace {

// Takes a contract, system and component from the operator for a credited product line and puts
// them in the line's credit-note columns once the entry is accepted and checked.
// line_component_entry runs the input loop on local buffers, so a refused entry leaves the columns
// as they were. On accept it calls component_fields_check, and for the component to be replaced it
// then locks that row through read_component and lets new_component_choose offer the others of the
// system. The browse filter learns the system from the shared chooser_system, which must therefore
// be set before the browse starts.
constexpr int kLineComponentEntryInstance = 1;
// Locked reads go through an instance of their own, the one FileUnlock names after the choice;
// plain reads and the browse use the other two.
constexpr int kLockInstance = 2;
constexpr int kBrowseInstance = 3;
constexpr const char* kMainComponent = "00001";

// The lock argument both picks the instance and is passed on to the read. False covers a missing
// row as well as a failed read, so a caller that must tell them apart asks no_such_row on the same
// instance.
bool read_component(const char* system, const char* component, rbincom_rec* row, int lock) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", SystemComponentKey(system, component));
  return FileRead(rbincom_file, lock ? kLockInstance : kLineComponentEntryInstance, "D", 1, key, lock, row, 0) != 0;
}

// A covered row of the contract for the system and the component, or for the
// system as a whole (a row that names no component).
bool covered_by_contract(const char* contract, const char* system, const char* component) {
  rbcoveq_rec row{};
  int first = 1;
  while (EquipmentBySystemNext(kLineComponentEntryInstance, system, &row, &first)) {
    // The rows are walked by system, so rows of other contracts turn up as well and are passed
    // over.
    if (fit_text(row.key, w::contract) != fit_text(contract, w::contract)) continue;
    // The component follows contract (15), customer (8), coverage group (10) and system (10) in
    // the key, so it starts at 15 + 8 + 10 + 10 = 43.
    const std::string covered = fit_text(row.key + 43, w::component);
    if (covered == fit_text(component, w::component) || blank_text(covered.c_str(), w::component)) return true;
  }
  return false;
}

// Gives 0 so that a check can report, set the field and fail in a single return statement.
int refuse(const char* message, int field, int* error_field, const char* text = nullptr) {
  fpopmsg(message, text, 0);
  *error_field = field;
  return 0;
}

// The system whose other components new_component_choose offers.
std::string chooser_system;

// The browse hands over only the raw row, so the wanted system has to come from chooser_system.
int other_live_component(char* raw) {
  const rbincom_rec& row = *reinterpret_cast<const rbincom_rec*>(raw);
  return fit_text(row.key, w::system) == chooser_system && fit_text(row.key + w::system, w::component) != fit_text(kMainComponent, w::component) &&
         row.component_status[0] != 'T';
}

void set_column(char* column, std::size_t size, const char* text) {
  std::snprintf(column, size, "%s", text);
}

}  // namespace

int component_fields_check(const char* contract, const char* system, const char* component, int* error_field) {
  const bool blank[3] = {blank_text(contract, w::contract) != 0, blank_text(system, w::system) != 0,
                         blank_text(component, w::component) != 0};
  // Three blanks pass before any table is read, so a line may name no installed component at all.
  if (blank[0] && blank[1] && blank[2]) return 1;
  // The index counts from 0 and the form's fields from 1: a filled contract with a blank system
  // stops at index 1 and resumes at field 2.
  for (int field = 0; field < 3; ++field)
    if (blank[field]) return refuse("all_contract_fields", field + 1, error_field);

  char key[121];
  std::snprintf(key, sizeof key, "%-15.15s", contract);
  rbconth_rec header{};
  if (!FileRead(rbconth_file, kLineComponentEntryInstance, "D", 1, key, 0, &header, 0)) {
    // When the read failed for another reason than a missing row, the entry is still refused at
    // this field, but without calling the contract invalid.
    if (!no_such_row(rbconth_file, kLineComponentEntryInstance, "rbconth.m")) {
      *error_field = 1;
      return 0;
    }
    return refuse("invalid_contract", 1, error_field, contract);
  }
  if (header.contract_status[0] != 'A') return refuse("inactive_contract", 1, error_field, contract);
  // Contract, system and component are looked up together, so a component that no row of the
  // contract covers sends the operator to the system, field 2, not to field 3.
  if (!covered_by_contract(contract, system, component)) return refuse("invalid_contract_sys", 2, error_field);
  rbincom_rec installed{};
  if (!read_component(system, component, &installed, 0)) {
    if (!no_such_row(rbincom_file, kLineComponentEntryInstance, "rbincom.m")) {
      *error_field = 3;
      return 0;
    }
    return refuse("invalid_sys_comp", 3, error_field);
  }
  if (installed.component_status[0] == 'T') return refuse("terminated_component", 3, error_field);
  return 1;
}

int new_component_choose(rbincom_rec* row, char* new_component) {
  const std::string system = fit_text(row->key, w::system);
  const std::string original = fit_text(row->key + w::system, w::component);
  // Must come before the browse, since other_live_component compares each row with it.
  chooser_system = system;
  rbincom_rec shown{};
  int at = browse_column(1, "System Number", w::system, shown.key);
  at = browse_column(at, "Product Number", 20, shown.product);
  BrSelrec(other_live_component, 0);
  char start[121];
  // The start key names the system without a component, so the browse begins at the front of that
  // system's rows.
  std::snprintf(start, sizeof start, "%s", SystemComponentKey(system.c_str(), ""));
  browse(at - 1, FileHandle(rbincom_file, kBrowseInstance), start, 20, 1, reinterpret_cast<char*>(&shown),
         sizeof shown);
  if (*Getgotkey() == fkey::accept) {
    std::snprintf(new_component, w::component + 1, "%s", fit_text(shown.key + w::system, w::component).c_str());
    return 1;
  }
  // The browse filled its own row, not the caller's. This read locks on the instance that
  // line_component_entry releases after either outcome.
  read_component(system.c_str(), original.c_str(), row, 1);
  return 0;
}

int line_component_entry(line_ctx* line, const char* component_to_replace) {
  const char* form = oi_details_form(line);
  opdet_xstruct& ext = line->line_ext;
  putfield(form, "contract_number_:", fmsg("oe_contract_number_:", 0), "system_number_:",
           fmsg("oe_system_number_:", 0), "component_number_:", fmsg("oe_comp_number_:", 0),
           "new_component_numb_:", fmsg("oe_new_comp_nbr_:", 0), 0);
  char contract[w::contract + 1], system[w::system + 1], component[w::component + 1];
  char new_component[w::component + 1];
  // The precision limits how much is read as well as written: at most 15 characters are taken from
  // the column, and the buffer has one more byte for the terminator.
  std::snprintf(contract, sizeof contract, "%.15s", ext.cn_contract_number);
  std::snprintf(system, sizeof system, "%.10s", ext.cn_system_number);
  std::snprintf(component, sizeof component, "%.10s", ext.cn_component_number);
  std::snprintf(new_component, sizeof new_component, "%.10s", ext.cn_new_main_comp);
  putfield(form, "new_component_numb", new_component, 0);

  // The loop runs while result is -1; abandon sets 0 and a completed accept sets 1. A refusal only
  // moves start to the field to resume at.
  int start = 1, first = 1, result = -1;
  while (result < 0) {
    allowkey(fkey::abandon, fkey::lookup, fkey::accept, 0);
    fkeys(fmsg("list_129", 0), 0);
    WRecordSourceLocation("GETFIELD", wait_source::lines, __LINE__);
    getfield(form, start, first, "contract_number", contract, "S15", "system_number", system, "S10",
             "component_number", component, "S10", 0);
    first = 0;
    start = *Getfieldnum() > 0 ? *Getfieldnum() : 1;
    const int key = *Getfnkey();
    if (key == fkey::abandon) {
      ext.cn_contract_number[0] = ext.cn_system_number[0] = ext.cn_component_number[0] = ext.cn_new_main_comp[0] =
          '\0';
      result = 0;
    } else if (key == fkey::lookup) {
      // The look-up changes only the local buffers; its values are checked like typed ones when
      // the operator accepts.
      asset_browse_choose(contract, system, component);
      putfield(form, "contract_number", contract, "system_number", system, "component_number", component, 0);
    } else if (key == fkey::accept) {
      int field = 0;
      if (!component_fields_check(contract, system, component, &field)) {
        start = field;
        continue;
      }
      // Cleared on each accept, so a replacement loaded from the line or chosen in an earlier pass
      // does not stay with a component that needs none.
      new_component[0] = '\0';
      // Both numbers are fitted to the same width first, so that padding does not make equal
      // components differ.
      if (fit_text(component, w::component) == fit_text(component_to_replace, w::component)) {
        rbincom_rec installed{};
        if (!read_component(system, component, &installed, 1)) {
          fpopmsg("record_locked", component, 0);
          start = 3;
          continue;
        }
        const bool chosen = new_component_choose(&installed, new_component) != 0;
        // The returned component is held only while its replacement is
        // chosen; nothing of it is written here.
        FileUnlock(rbincom_file, kLockInstance);
        // The lock is already released here, so it is not held while the message waits or the
        // operator enters the fields again.
        if (!chosen) {
          fpopmsg("new_comp_required", 0);
          start = 3;
          continue;
        }
        putfield(form, "new_component_numb", new_component, 0);
      }
      // The four columns are written together, after the last step that can still refuse the
      // entry.
      set_column(ext.cn_contract_number, sizeof ext.cn_contract_number, fit_text(contract, w::contract).c_str());
      set_column(ext.cn_system_number, sizeof ext.cn_system_number, fit_text(system, w::system).c_str());
      set_column(ext.cn_component_number, sizeof ext.cn_component_number, fit_text(component, w::component).c_str());
      set_column(ext.cn_new_main_comp, sizeof ext.cn_new_main_comp,
                 new_component[0] ? fit_text(new_component, w::component).c_str() : "");
      result = 1;
    }
  }
  // Both outcomes leave through here, so the keys allowed for this input do not stay in force for
  // the caller.
  allowkey(0);
  fkeys(0);
  return result;
}
