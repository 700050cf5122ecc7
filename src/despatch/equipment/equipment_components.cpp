// The installed components built from the units of a despatched line.
#include "src/despatch/ascii_file/ascii_components.h"
#include "src/despatch/equipment/equipment_components.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/dates.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/assets/asset_links.h"
#include "src/assets/asset_master_table.h"
#include "src/common/general_text.h"
#include "src/contracts/keys/alternate_readers.h"
#include "src/contracts/keys/contract_fields.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/installed/component_numbers.h"
#include "src/contracts/tables/installed_rows.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/extensions/extension.h"
#include "src/despatch/ascii_file/ascii_run_log.h"
#include "src/despatch/confirmation/ascii_import_context.h"
#include "src/despatch/equipment/equipment_report.h"
#include "src/assets/fixed_assets/fa_templates_tables.h"

namespace {

// Turns the units of a despatched line into installed component rows. build_components_all_units
// calls build_component for one unit at a time, which takes the next serial and template from the
// work record, locks the serial's register row, finds a component number and holds the template
// with its asset. Only then does it open a transaction for the component, its history, the
// template and the asset link. The register lock taken by check_model_serial lasts until
// build_component has finished with the unit. Progress and errors gather in the build, while
// remaining units and list positions are written back to its component list.
constexpr int equipment_components_instance = 4;

void equipment_components_open_on_demand(int file) {
  // A negative handle means that the file is not open under this instance, so repeated calls open
  // it once.
  if (FileHandle(file, equipment_components_instance) < 0) FileOpen(file, equipment_components_instance, 0);
}

// The next record of one of the work record's own lists into the buffer
// (left empty when there is none); the list keeps its position.
void next_of(LinkedList* list, std::int32_t exists, char* buffer, std::size_t size) {
  std::memset(buffer, 0, size);
  // The buffer is cleared again after a failed read, so that nothing half read passes for a serial
  // or template. Callers take the empty buffer as "none".
  if (exists && !list_read_seq(list, "N", buffer)) std::memset(buffer, 0, size);
}

std::string key_text(const char* text, int width) { return fit_text(text, width); }

// The template locked with its extension; false when it is missing or, in
// the ASCII file run, held by another user.
bool equipment_components_lock_template(equipment_build& build, const char* code, fatemp_rec* row, fatempa_xstruct* ext) {
  char key[121];
  // The code is cut to 8 characters and padded to a key of 10; template_identity builds the same
  // key for the rewrite.
  std::snprintf(key, sizeof key, "%-10.8s", code);
  for (;;) {
    FXSelect(fatemp_file, fatempa_file);
    if (FileReadx(fatemp_file, equipment_components_instance, -1, "D", 1, key, lockflag::lock, row, ext, 0, 0, sizeof *ext)) return true;
    // Only a lock held by another user is worth another try. At the screen the loop goes on until
    // the row is free; an error such as a missing row ends it at once.
    if (*Geterrcode() != dbstatus::locked) return false;
    equipment_report(build, "template_locked", field_text(code, fa_template_no_length).c_str());
    if (build.ctx) return false;
  }
}

// The template of a unit and, when it names one, its asset, held for the
// component before its rows are written, so that no wait for another user
// stands inside their transaction.
struct HeldTemplate {
  std::string code;
  // True while this code holds the template's lock; template_identity does nothing without it.
  bool held = false;
  fatemp_rec row{};
  fatempa_xstruct ext{};
  std::string asset_no;
  // True while the asset row is locked. It decides whether the asset's link is written, and stays
  // false for an asset that is missing or locked elsewhere.
  bool asset_held = false;
};

// The template locked and then its asset. While the asset is held by
// another user the operator is told and the template let go meanwhile; in
// the ASCII file run the template is kept and the asset left unlinked.
// False when the template cannot be had.
bool hold_template(equipment_build& build, const char* code, HeldTemplate& held) {
  equipment_components_open_on_demand(fatemp_file);
  held.code = code;
  for (;;) {
    if (!equipment_components_lock_template(build, code, &held.row, &held.ext)) return false;
    // Set as soon as the lock is had, so release_template gives it back whichever way the function
    // returns.
    held.held = true;
    held.asset_no = field_text(held.row.asset_no, 14);
    if (held.asset_no.empty()) return true;
    equipment_components_open_on_demand(famast_file);
    equipment_components_open_on_demand(famastc_file);
    char key[121];
    std::snprintf(key, sizeof key, "%s", AssetLinkKey(held.asset_no.c_str()));
    famast_rec asset{};
    if (FileRead(famast_file, equipment_components_instance, "D", 1, key, lockflag::lock, &asset, 0)) {
      held.asset_held = true;
      return true;
    }
    // An asset that cannot be read for a reason other than a lock does not stop the template from
    // being used; only the link is left out.
    if (*Geterrcode() != dbstatus::locked) return true;
    if (build.ctx) {
      equipment_report(build, "template_locked", held.asset_no.c_str());
      return true;
    }
    // Holding the template while waiting for the asset could block a user who has them the other
    // way round. The next pass reads the template afresh, so a changed asset number is picked up.
    FileUnlock(fatemp_file, equipment_components_instance);
    held.held = false;
    equipment_report(build, "template_locked", held.asset_no.c_str());
  }
}

void release_template(HeldTemplate& held) {
  // Each flag guards its own unlock and both are cleared, so calling this with nothing held, or
  // twice, does nothing.
  if (held.asset_held) FileUnlock(famast_file, equipment_components_instance);
  if (held.held) FileUnlock(fatemp_file, equipment_components_instance);
  held.asset_held = held.held = false;
}

// The asset's link to the component: its model and serial, system,
// component, contract and the order's customer.
void link_asset(equipment_build& build, const char* asset_no, const equipment_work& work, const char* system,
                const char* component, const char* serial) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", AssetLinkKey(asset_no));
  famastc_rec link{};
  // The result chooses between rewrite and insert below. For an asset without a link the record
  // stays zero-filled apart from the fields set here.
  const bool found = FileRead(famastc_file, equipment_components_instance, "D", 1, key, lockflag::lock, &link, 0);
  std::snprintf(link.asset_no, sizeof link.asset_no, "%s", AssetLinkKey(asset_no));
  // The model is padded to 10 characters and the serial to 20, so the serial starts at a fixed
  // place.
  std::snprintf(link.model_serial, sizeof link.model_serial, "%-10.10s%-20.20s", work.model, serial);
  std::snprintf(link.customer, sizeof link.customer, "%s", field_text(build.header->customer, 8).c_str());
  std::snprintf(link.system, sizeof link.system, "%s", system);
  std::snprintf(link.component, sizeof link.component, "%s", component);
  std::snprintf(link.contract, sizeof link.contract, "%s", field_text(work.ext.contract_number, 15).c_str());
  // The link belongs with the component: without it the component's rows
  // cannot commit.
  if (!(found ? FileRewrite(famastc_file, equipment_components_instance, &link) : FileWrite(famastc_file, equipment_components_instance, &link, 0)))
    dbi_failx("the asset's link to the component was not written");
  FileUnlock(famastc_file, equipment_components_instance);
}

// The held template takes the component's identity; the component takes
// the template's asset number.
void template_identity(equipment_build& build, HeldTemplate& held, const equipment_work& work, const char* system,
                       const char* component, const char* serial, rbincom_rec& row) {
  // Without a held template the component is still written, with its asset number left empty.
  if (!held.held) return;
  fatempa_xstruct& ext = held.ext;
  std::snprintf(ext.serial_no, sizeof ext.serial_no, "%s", serial);
  std::snprintf(ext.contract, sizeof ext.contract, "%s", field_text(work.ext.contract_number, 15).c_str());
  std::snprintf(ext.system, sizeof ext.system, "%s", system);
  std::snprintf(ext.component, sizeof ext.component, "%s", component);
  std::snprintf(ext.model_no, sizeof ext.model_no, "%s", work.model);
  char key[121];
  std::snprintf(key, sizeof key, "%-10.8s", held.code.c_str());
  FXSelect(fatemp_file, fatempa_file);
  if (!FileRewritex(fatemp_file, equipment_components_instance, -1, &held.row, &ext, key, 0, sizeof ext))
    dbi_failx("the template of the component was not written");
  if (held.asset_held) link_asset(build, held.asset_no.c_str(), work, system, component, serial);
  // The number is copied even when the asset itself was not held: the component then names the
  // asset, but no link leads back from it. The text is padded to exactly 14 characters for the
  // copy.
  std::memcpy(row.asset_no, fit_text(held.asset_no.c_str(), 14).c_str(), 14);
}

// The component's number: from the ASCII file in its run, else the one
// after the system's last, else asked. Blank when there is none.
void component_number(equipment_build& build, const equipment_work& work, const char* system, char* component) {
  // Clears 10 characters and the terminator. build_component takes a blank number as a refusal, so
  // the buffer must not keep old content.
  std::memset(component, 0, 11);
  if (build.ctx) {
    char line_no[5];
    // The line number is the four characters after the first ten of line_key.
    std::snprintf(line_no, sizeof line_no, "%.4s", work.line_key + 10);
    // The file run never asks the operator: a number that cannot be taken is reported and the unit
    // is left to the caller's blank test.
    if (!component_take(*build.ctx, line_no, system, component))
      equipment_report(build, "no_component_number", system);
    return;
  }
  equipment_components_open_on_demand(rbincom_file);
  // The operator is asked only when no next number could be formed.
  if (!next_component_number(system, component, -1)) ask_component_number(system, component);
}

void fill_component(const equipment_work& work, const char* system,
                    const char* component, const char* serial, rbincom_rec& row) {
  std::snprintf(row.key, sizeof row.key, "%s", SystemComponentKey(system, component));
  std::snprintf(row.description, sizeof row.description, "%s", work.description);
  // The key columns as key 2 compares them: blank-padded, a blank between
  // model and serial.
  std::memcpy(row.model_number, fit_text(work.model, 10).c_str(), 10);
  row.model_number[10] = ' ';
  std::memcpy(row.serial_number, fit_text(serial, 20).c_str(), 20);
  std::snprintf(row.warehouse, sizeof row.warehouse, "%s", work.warehouse);
  std::snprintf(row.product, sizeof row.product, "%s", work.product);
  row.component_status[0] = 'A';
  row.date_installed = 0;
  row.send_meter_card[0] = 'N';
}

bool write_history(const rbincom_rec& component_row, const char* system, const char* component,
                   const equipment_build& build) {
  rbcomph_rec history{};
  const long despatched = datchk(build.header->date_despatched);
  // The key ends in the despatch date and a fixed 1, so a second history row for the same
  // component and date would have the same key.
  std::snprintf(history.key, sizeof history.key, "%s", ComponentHistoryKey(system, component, despatched, 1));
  std::snprintf(history.model_serial, sizeof history.model_serial, "%s",
                ModelSerialKey(field_text(component_row.model_number, 10).c_str(),
                               field_text(component_row.serial_number, 20).c_str()));
  // Status and installation date are copied from the component row, so fill_component must have
  // run first.
  history.component_status[0] = component_row.component_status[0];
  history.date_installed = component_row.date_installed;
  equipment_components_open_on_demand(rbcomph_file);
  return FileWrite(rbcomph_file, equipment_components_instance, &history, 0) != 0;
}

}  // namespace

// The buffer behind component must have room for 11 characters: the number is cut to 10 and
// terminated. The loop has no way out without a number.
void ask_component_number(const char* system, char* component) {
  openform("get_component");
  equipment_components_open_on_demand(rbincom_file);
  for (;;) {
    // Cleared on each pass, so a refused entry is not offered again.
    char number[11] = {};
    fkeys(fmsg("f9_accept", nullptr), 0);
    setkeys(fkey::accept, 1, 0);
    getfield("get_component", 1, 1, "component_number", number, "S10", 0);
    // Leaving the field with another key discards the entry and asks again.
    if (*Getfnkey() != fkey::accept) continue;
    const std::string text = trimmed_right(number);
    if (text.empty() || text.find_first_not_of(' ') == std::string::npos) {
      fpopmsg("component_blank", 0);
      continue;
    }
    char key[121];
    std::snprintf(key, sizeof key, "%s", SystemComponentKey(system, text.c_str()));
    if (FileFindKey(rbincom_file, equipment_components_instance, "D", 1, key)) {
      fpopmsg("component_exists", text.c_str(), system, 0);
      continue;
    }
    std::snprintf(component, 11, "%s", text.c_str());
    break;
  }
  setkeys(0);
  closform("get_component");
}

// The register row stands for the model and serial pair, so its lock keeps two runs from both
// finding the serial free and installing it. The search for an installed component is therefore
// made only once the lock is held.
int check_model_serial(equipment_build& build, const char* model, const char* serial) {
  equipment_components_open_on_demand(rbmodsr_file);
  equipment_components_open_on_demand(rbincom_file);
  rbmodsr_rec reg{};
  const std::string key = ModelSerialKey(model, serial);
  int locked = FileLockRow(rbmodsr_file, equipment_components_instance, key.c_str(), &reg, nullptr, equipment_lock_wait(build), 0);
  // A pair not seen before has no row to lock, so one is written and then locked. If the write or
  // the second lock fails, locked stays 0 and the serial is refused.
  if (!locked && *Geterrcode() == dbstatus::missing) {
    std::snprintf(reg.key, sizeof reg.key, "%s", key.c_str());
    if (FileWrite(rbmodsr_file, equipment_components_instance, &reg, 0))
      locked = FileLockRow(rbmodsr_file, equipment_components_instance, key.c_str(), &reg, nullptr, equipment_lock_wait(build), 0);
  }
  if (!locked) {
    if (build.ctx) equipment_report(build, "model_serial_locked", model, serial);
    return 0;
  }
  rbincom_rec installed{};
  int first = 1;
  if (ComponentBySerial(equipment_components_instance, model, key.c_str(), &installed, &first)) {
    ++build.progress.errors;
    const std::string system = ExtractSystem(reinterpret_cast<const char*>(&installed), rbincom_file);
    const std::string component = ExtractComponent(reinterpret_cast<const char*>(&installed), rbincom_file);
    equipment_report(build, "serial_installed", model, serial, system.c_str(), component.c_str());
    // A refused serial gives its lock back here, since the caller unlocks only after a -1.
    FileUnlock(rbmodsr_file, equipment_components_instance);
    return 0;
  }
  // The lock goes on to the caller, which must release it on every path from here.
  return -1;
}

void note_system_built(equipment_build& build, equipment_work& work, const char* system) {
  // The first system is kept and the latest one recorded beside it: units built into "A" and then
  // "B" leave system_number "A" and to_system_number "B".
  if (equipment_blank(work.ext.system_number, sizeof work.ext.system_number - 1))
    std::snprintf(work.ext.system_number, sizeof work.ext.system_number, "%s", system);
  std::snprintf(work.ext.to_system_number, sizeof work.ext.to_system_number, "%s", system);
  // This rewrites the list's current record, so the list must not have been moved off this work
  // record.
  list_rewrite(&build.components, &work);
}

int build_component(equipment_build& build, equipment_work& work, const char* system) {
  char serial[equipment_serial_length];
  char code[equipment_template_length];
  next_of(&work.serials, work.has_serials, serial, sizeof serial);
  // With templates switched off for the build, the list is not read and keeps its position.
  next_of(&work.templates, work.has_templates && build.templates, code, sizeof code);
  // The moved list positions are saved before the unit can be refused. With serials A and B and A
  // refused, the next unit takes B instead of trying A again.
  list_rewrite(&build.components, &work);
  // A unit without a serial needs no register lock and gets no history row.
  const bool with_serial = !equipment_blank(serial, 20);
  if (with_serial && !check_model_serial(build, work.model, serial)) return 0;
  char component[11];
  component_number(build, work, system, component);
  if (equipment_blank(component, 10)) {
    if (with_serial) FileUnlock(rbmodsr_file, equipment_components_instance);
    return 0;
  }
  rbincom_rec row{};
  fill_component(work, system, component, serial, row);
  HeldTemplate held;
  // The result is not needed: a template that cannot be had leaves held.held false, and the unit
  // is built without it.
  if (!equipment_blank(code, fa_template_no_length)) hold_template(build, code, held);
  // Opened only after the component number has been asked for and the locks waited for, so the
  // transaction stays short.
  TransactionScope rows;
  // Must come before the component is written, because it puts the asset number into the row.
  template_identity(build, held, work, system, component, serial, row);
  equipment_components_open_on_demand(rbincom_file);
  // The history is tried only after the component row has gone in, and a failure of either
  // prevents the commit.
  const bool written = FileWrite(rbincom_file, equipment_components_instance, &row, 0) && (!with_serial || write_history(row, system, component, build));
  const bool committed = written && rows.commit();
  // The template and asset locks are kept until the commit has been tried, and are released
  // whether or not it succeeded.
  release_template(held);
  if (!committed) {
    rows.fail("the component and its history were not written");
    ++build.progress.errors;
    if (with_serial) FileUnlock(rbmodsr_file, equipment_components_instance);
    equipment_report(build, "component_not_written", system, component);
    return 0;
  }
  // Released only after the commit, so the next check of this serial finds the installed
  // component.
  if (with_serial) FileUnlock(rbmodsr_file, equipment_components_instance);
  ++build.progress.components;
  show_build_progress(build, key_text(work.component_key, equipment_system_key_length));
  note_system_built(build, work, system);
  return -1;
}

bool build_components_all_units(equipment_build& build, equipment_work& work, const char* system) {
  // A refused unit (its serial installed elsewhere, no component number) is
  // passed over: the line's other units are still built.
  bool all_built = true;
  while (work.units >= 1) {
    if (!build_component(build, work, system)) all_built = false;
    // A refused unit is counted down too, or the loop would not end. With 3 units and the second
    // refused, two are built, units reaches 0 and the result is false. Saving the record on each
    // pass keeps the remaining units up to date in the list.
    work.units -= 1;
    list_rewrite(&build.components, &work);
  }
  return all_built;
}
