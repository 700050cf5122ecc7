// Installed equipment built from an order's despatched lines.
#include "src/despatch/equipment/installed_systems.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "src/common/general_text.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/tables/contract_rows.h"
#include "src/contracts/tables/coverage_rows.h"
#include "src/contracts/tables/installed_rows.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/settings/number_series.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/despatch/equipment/equipment_components.h"
#include "src/despatch/equipment/equipment_lines.h"
#include "src/despatch/equipment/equipment_report.h"
#include "src/despatch/equipment/equipment_work.h"

namespace {

// Builds installed systems from one order, group by group. build_installed_systems creates the
// lists, has the lines collected, and for each system key finds the main line and hands it to
// build_systems_for_group, which decides where the system numbers come from. Each system is then
// created or locked, given its main component and the units of the group's other lines, and
// unlocked. The component list carries the state between these steps: units left and system
// numbers live in its records, and its current record is what gets rewritten, so the steps read
// the main line again before relying on it.
constexpr int installed_systems_instance = 4;
constexpr int system_width = 10;
constexpr const char* installed_systems_progress_form = "equip_progress";

void installed_systems_open_on_demand(int file) {
  if (FileHandle(file, installed_systems_instance) < 0) FileOpen(file, installed_systems_instance, 0);
}

// The component key without its 36th byte, the flag, so that lines with different flags compare as
// one group.
std::string system_key_of(const equipment_work& work) {
  return fit_text(work.component_key, equipment_system_key_length);
}

// The work record read again from the component list (it becomes the
// list's current record); false when it is gone.
bool reread(equipment_build& build, equipment_work& work) {
  // The key is copied out first because the read overwrites the record that holds it.
  char key[equipment_component_key_length + 1];
  std::snprintf(key, sizeof key, "%s", work.component_key);
  return list_read(&build.components, "D", 0, key, &work) != 0;
}

void lists_create(equipment_build& build) {
  list_create_unique(&build.systems, equipment_component_key_length, equipment_system_key_length);
  // Only key lengths are given, so the keys are the leading bytes of the records: component_key
  // and the staged key must stay the first members of their structs.
  build.components = LinkedList{};
  build.components.data_size = sizeof(equipment_work);
  build.components.mode = 'D';
  build.components.key_count = 1;
  build.components.key_length[0] = equipment_component_key_length;
  list_create(&build.components);
  build.staging = LinkedList{};
  build.staging.data_size = sizeof(equipment_staged);
  build.staging.mode = 'D';
  build.staging.key_count = 1;
  build.staging.key_length[0] = equipment_staging_key_length;
  list_create(&build.staging);
}

void fill_system(const ophead_rec& header, const char* system, rbinsys_rec& row) {
  std::snprintf(row.system, sizeof row.system, "%s", fit_text(system, system_width).c_str());
  row.system_status[0] = 'S';
  std::snprintf(row.location, sizeof row.location, "%s", field_text(header.customer, 8).c_str());
  row.order_date = static_cast<int>(datchk(header.date_received));
  std::snprintf(row.order_number, sizeof row.order_number, "%.10s", header.order_no);
  // The birth date is the day of the build, not a date of the order.
  row.birth_date = static_cast<int>(datchk(Getsysdate()));
  row.date_required = static_cast<int>(datchk(header.date_required));
  row.date_despatched = static_cast<int>(datchk(header.date_despatched));
  std::snprintf(row.owner, sizeof row.owner, "%s", field_text(header.customer, 8).c_str());
  std::snprintf(row.territory, sizeof row.territory, "%s", field_text(header.territory, 6).c_str());
}

// The covered-equipment row of a system built under a contract; false when
// it could not be written.
bool write_covered_system(const equipment_build& build, const equipment_work& main, const char* system,
                          const char* coverage_contract) {
  rbcoveq_rec row{};
  std::snprintf(row.key, sizeof row.key, "%s",
                CoveredEquipmentKey(main.ext.contract_number, build.header->customer, main.ext.coverage_group, system,
                                    ""));
  // This is the contract lock_contract_coverage found in the coverage row, which can differ from
  // the line's own contract in the key.
  std::snprintf(row.reserved_73, sizeof row.reserved_73, "%s", coverage_contract);
  std::snprintf(row.territory, sizeof row.territory, "%s", field_text(build.header->territory, 6).c_str());
  installed_systems_open_on_demand(rbcoveq_file);
  return FileWrite(rbcoveq_file, installed_systems_instance, &row, 0) != 0;
}

// A new system's row and, under a contract, its covered-equipment row,
// committed together; then the system row is locked. False when the row
// could not be written or locked.
bool write_new_system(equipment_build& build, const equipment_work& main, const char* system,
                      const char* coverage_contract) {
  rbinsys_rec row{};
  fill_system(*build.header, system, row);
  {
    TransactionScope rows;
    if (!FileWrite(rbinsys_file, installed_systems_instance, &row, 0)) {
      // Nothing has been written at this point, so the scope ends with a commit and not as a
      // failure. The caller may still go on with an installed system of this number when the line
      // has no contract.
      rows.commit();
      return false;
    }
    if (main.ext.contracted[0] == 'E' && !write_covered_system(build, main, system, coverage_contract)) {
      // Failing the scope here keeps the system row from staying behind without its
      // covered-equipment row.
      rows.fail("the system's covered-equipment row was not written");
      return false;
    }
    if (!rows.commit()) return false;
  }
  // The lock is taken after the transaction has ended and stays until build_systems_from unlocks
  // the file. It gives up at once, on screen too, unlike lock_system.
  rbinsys_rec locked{};
  return FileLockRow(rbinsys_file, installed_systems_instance, fit_text(system, system_width).c_str(), &locked, nullptr,
                     lockwait::give_up, 0) != 0;
}

bool lock_system(equipment_build& build, const char* system) {
  rbinsys_rec row{};
  return FileLockRow(rbinsys_file, installed_systems_instance, fit_text(system, system_width).c_str(), &row, nullptr,
                     equipment_lock_wait(build), 0) != 0;
}

// The number after the system under the "RBFORMSYS" format; false when it
// cannot be advanced.
bool advance_system(char* system) {
  // The next number goes to a buffer of its own, so a failure leaves the caller's number
  // unchanged. The copy includes the terminator, so the caller's buffer needs 11 bytes.
  char next[system_width + 1] = {};
  if (!FormatSeqNext(system, "RBFORMSYS", next, system_width)) return false;
  std::memcpy(system, next, sizeof next);
  return true;
}

// The group's main line: its "Y" line, else, without a contract, a line
// without a flag.
bool find_main(equipment_build& build, const std::string& system_key, equipment_work& main) {
  char key[equipment_component_key_length + 1];
  std::snprintf(key, sizeof key, "%s%c", system_key.c_str(), 'Y');
  if (list_read(&build.components, "D", 0, key, &main)) return true;
  std::snprintf(key, sizeof key, "%s%c", system_key.c_str(), ' ');
  // A contract group without a "Y" line therefore has no main line and is reported by
  // build_installed_systems, while a system line without a flag can lead its group. The read also
  // makes the line found the list's current record, which later rewrites rely on.
  return list_read(&build.components, "D", 0, key, &main) && main.ext.contracted[0] == 'S';
}

enum class temporary_system { none, installed, unreadable };

// Whether the line's temporary system number is an installed system of a
// line without contract; unreadable when its row cannot be read, so that no
// new system is made in its place.
temporary_system temporary_system_installed(const equipment_work& main) {
  if (main.ext.contracted[0] != 'S' || equipment_blank(main.ext.temp_system_number, system_width))
    return temporary_system::none;
  installed_systems_open_on_demand(rbinsys_file);
  char key[121];
  std::snprintf(key, sizeof key, "%s", fit_text(main.ext.temp_system_number, system_width).c_str());
  if (FileFindKey(rbinsys_file, installed_systems_instance, "D", 1, key)) return temporary_system::installed;
  // A missing row only means that the number is not installed, so the group goes on to its other
  // sources of numbers. Another error leaves that open and stops the group.
  return dbstatus::no_row(*Geterrcode()) ? temporary_system::none : temporary_system::unreadable;
}

// The systems from the first number on (created, or the installed ones
// locked), one after the other, each with its main component and the
// group's other lines.
void build_systems_from(equipment_build& build, equipment_work& main, const char* coverage_contract, int count,
                        char* system, bool create) {
  int error = 0;
  for (int i = 0; i < count && !error; ++i) {
    // The first system takes the number passed in and later ones step on from it: a count of 3
    // advances twice.
    if (i > 0 && !advance_system(system)) break;
    // The units left were rewritten in the list during the previous round, so the main line is
    // fetched again before each system.
    if (!reread(build, main)) break;
    if (create_installed_system(build, coverage_contract, main, system, error, create)) {
      reread(build, main);
      // The number for the other lines is taken from the main line as it now stands in the list,
      // so the list record must carry the current system by this point. If the main component was
      // not built, the other lines get nothing from this system.
      build_group_components(build, main, field_text(main.ext.to_system_number, system_width).c_str());
    }
    FileUnlock(rbinsys_file, installed_systems_instance);
  }
}

// The range of installed systems the main line names.
void build_named_systems(equipment_build& build, equipment_work& main) {
  char system[system_width + 1];
  std::snprintf(system, sizeof system, "%s", field_text(main.ext.system_number, system_width).c_str());
  const std::string last = field_text(main.ext.to_system_number, system_width);
  // Only the group's other lines are built here; the main line already has its systems. A system
  // that cannot be locked is reported and the range goes on with the next number. Without an end
  // number the loop handles just the first system.
  for (;;) {
    if (lock_system(build, system)) {
      if (reread(build, main)) build_group_components(build, main, system);
      FileUnlock(rbinsys_file, installed_systems_instance);
    } else {
      equipment_report(build, "system_locked", system);
    }
    if (last.empty() || last == field_text(system, system_width) || !advance_system(system)) break;
  }
}

// Keeps the final counts on the form until a key is pressed, since the caller closes the form
// straight afterwards.
void wait_for_confirm(equipment_build& build) {
  char order[11];
  std::snprintf(order, sizeof order, "%.10s", build.header->order_no);
  putfield(installed_systems_progress_form, "status", fmsg("built_contract_sys", order, nullptr), 0);
  fkeys(fmsg("press_label", getlabel(fkey::confirm), nullptr), 0);
  allowkey(fkey::confirm, 0);
  getkey(1);
  fkeys("", 0);
}

}  // namespace

int lock_contract_coverage(equipment_build& build, const char* contract, const char* group,
                           char* coverage_contract) {
  installed_systems_open_on_demand(rbconth_file);
  installed_systems_open_on_demand(rbcontc_file);
  installed_systems_open_on_demand(rbcovgp_file);
  const int wait = equipment_lock_wait(build);
  const int missing = build.ctx ? 0 : -1;
  rbconth_rec header{};
  rbcontc_rec coverage{};
  rbcovgp_rec group_row{};
  char key[121];
  std::snprintf(key, sizeof key, "%s", ContractCoverageKey(contract, group));
  // The order matters: the coverage row, read without a lock, supplies the contract under which
  // the coverage group is then locked. The first step that fails skips the rest.
  bool locked = FileLockRow(rbconth_file, installed_systems_instance, fit_text(contract, keywidth::contract).c_str(), &header, nullptr,
                            wait, missing) &&
                FileRead(rbcontc_file, installed_systems_instance, "D", 1, key, lockflag::none, &coverage, 0);
  if (locked) {
    // The caller's buffer must hold 16 bytes.
    std::snprintf(coverage_contract, 16, "%s", field_text(coverage.coverage_contract, 15).c_str());
    locked = FileLockRow(rbcovgp_file, installed_systems_instance, CoverageGroupKey(coverage_contract, group), &group_row, nullptr, wait,
                         missing);
  }
  // On success both locks stay with the caller, and build_systems_for_group releases them when the
  // group is finished. On failure both files are unlocked here, whichever step failed.
  if (locked) return 1;
  FileUnlock(rbconth_file, installed_systems_instance);
  FileUnlock(rbcovgp_file, installed_systems_instance);
  if (build.ctx) equipment_report(build, "contract_locked", contract, group);
  return 0;
}

int create_installed_system(equipment_build& build, const char* coverage_contract, equipment_work& main,
                            const char* system, int& error, bool create) {
  installed_systems_open_on_demand(rbinsys_file);
  const bool without_contract = main.ext.contracted[0] == 'S';
  if (create) {
    if (!write_new_system(build, main, system, coverage_contract)) {
      // When the row could not be written, a line without contract may still use the system if one
      // of that number can be locked. Under a contract this is an error, and setting error ends
      // the caller's loop over the numbers.
      if (!without_contract || !lock_system(build, system)) {
        ++build.progress.errors;
        equipment_report(build, "system_exists", system, field_text(main.ext.contract_number, 15).c_str());
        error = 1;
        return 0;
      }
    }
  } else if (!lock_system(build, system)) {
    // The error code belongs to the lock just tried, so it has to be read before another data
    // call. A missing system counts as an error of the build; one that is held is reported without
    // being counted.
    if (*Geterrcode() == dbstatus::missing) {
      ++build.progress.errors;
      equipment_report(build, "no_system", system);
    } else {
      equipment_report(build, "system_locked", system);
    }
    error = 1;
    return 0;
  }
  note_system_built(build, main, system);
  ++build.progress.systems;
  const std::string system_key = system_key_of(main);
  show_build_progress(build, system_key);
  if (build.whole_units) {
    // The result is judged by the component counter: if it has not risen, nothing was built and
    // the group's other lines are left out of this system.
    const int built_before = build.progress.components;
    build_components_all_units(build, main, system);
    return build.progress.components > built_before;
  }
  if (!build_component(build, main, system)) return 0;
  // One unit of the main line is used up per system: with 3 units the list record goes to 2, 1 and
  // 0 over three systems. The rewrite is skipped when the component failed.
  main.units -= 1;
  list_rewrite(&build.components, &main);
  return 1;
}

void build_group_components(equipment_build& build, const equipment_work& main, const char* system) {
  equipment_work work = main;
  // The read places the list on the main line, from which the loop below walks to its neighbours.
  // It works on a copy, so the caller's main line is not changed.
  if (!reread(build, work)) return;
  const std::string system_key = system_key_of(main);
  // Within a group a blank flag sorts before "Y". From a "Y" main line the lines without a flag
  // therefore lie backwards, and from a main line without a flag the others lie forwards.
  const char* direction = equipment_main_blank(main.ext) ? "N" : "P";
  while (list_read(&build.components, direction, 0, nullptr, &work) && system_key_of(work) == system_key) {
    if (build.whole_units) {
      build_components_all_units(build, work, system);
      continue;
    }
    if (work.units < 1) continue;
    // Each system takes one unit from each line. With a main line of 3 units and another of 2, the
    // first two systems get a unit of the other line and the third gets none. A failed component
    // sets the units to 0, so that line is not tried again for later systems.
    work.units = build_component(build, work, system) ? work.units - 1 : 0;
    list_rewrite(&build.components, &work);
  }
}

void build_systems_for_group(equipment_build& build, equipment_work& main) {
  // One system per whole unit of the main line, so 3 units give 3 systems; with whole_units the
  // entire quantity goes into a single one.
  const int count = build.whole_units ? 1 : static_cast<int>(main.units);
  char coverage_contract[16] = {};
  if (main.ext.contracted[0] != 'S' &&
      !lock_contract_coverage(build, main.ext.contract_number, main.ext.coverage_group, coverage_contract))
    return;
  // The sources are tried in a fixed order: an installed temporary system, then the systems the
  // main line names, then new numbers. An unreadable temporary system ends the choice, so no new
  // number is used up for it.
  char system[system_width + 1] = {};
  const temporary_system temporary = temporary_system_installed(main);
  if (temporary == temporary_system::unreadable) {
    ++build.progress.errors;
    equipment_report(build, "system_unreadable", field_text(main.ext.temp_system_number, system_width).c_str());
  } else if (temporary == temporary_system::installed) {
    std::snprintf(system, sizeof system, "%s", field_text(main.ext.temp_system_number, system_width).c_str());
    std::snprintf(main.ext.system_number, sizeof main.ext.system_number, "%s", system);
    // build_systems_from reads the main line from the list again, so a number set only in this
    // copy would be lost.
    list_rewrite(&build.components, &main);
    build_systems_from(build, main, coverage_contract, count, system, false);
  } else if (!equipment_blank(main.ext.system_number, system_width)) {
    build_named_systems(build, main);
  } else if (NextFormatSeqKeyBlock("RBLASTSYS", "RBFORMSYS", system, system_width, count)) {
    build_systems_from(build, main, coverage_contract, count, system, true);
  } else {
    ++build.progress.errors;
    equipment_report(build, "system_number_failed", system_key_of(main).c_str());
  }
  // Both files are unlocked on each path that gets here, also for a line without contract, which
  // took no locks on them.
  FileUnlock(rbconth_file, installed_systems_instance);
  FileUnlock(rbcovgp_file, installed_systems_instance);
}

void build_installed_systems(const ophead_rec& header, int final_message, ascii_import_ctx* ctx) {
  equipment_build build;
  build.header = &header;
  build.ctx = ctx;
  build.whole_units = SysKeyYes("RBSYSBUILD", "01") ? 1 : 0;
  build.templates = UsingDA0476() ? 1 : 0;
  if (!ctx) openform(installed_systems_progress_form);
  lists_create(build);
  equipment_collect_lines(build);
  // Room for the 36-byte list record and a terminator; the key itself is the first 35 bytes.
  char system_row[equipment_component_key_length + 1];
  for (int found = list_read(&build.systems, "F", 0, nullptr, system_row); found;
       found = list_read(&build.systems, "N", 0, nullptr, system_row)) {
    const std::string system_key = fit_text(system_row, equipment_system_key_length);
    show_build_progress(build, system_key);
    equipment_work main{};
    if (find_main(build, system_key, main)) {
      build_systems_for_group(build, main);
      continue;
    }
    // A group without a main line is counted and reported, and the loop goes on with the next key.
    // Its lines stay in the component list and are still written back below.
    ++build.progress.errors;
    equipment_report(build, "no_main_comp_desp", system_key.c_str());
  }
  // This has to come before the lists are freed: it walks the component list and releases the
  // serial and template lists held in its records.
  equipment_store_lines(build);
  list_free(&build.systems);
  list_free(&build.components);
  list_free(&build.staging);
  // An order that gave no system keys has drawn no progress, so the form closes without asking for
  // a key.
  if (!ctx && final_message && build.progress.shown) wait_for_confirm(build);
  if (!ctx) closform(installed_systems_progress_form);
}
