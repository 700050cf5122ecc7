// The contract sections a contracted order line chooses from.
#include "src/orderlines/contracts/contract_sections.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/globals/status.h"
#include "platform/core/run/run.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/contracts/tables/contract_rows.h"
#include "src/contracts/tables/installed_rows.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/access/row_access.h"
#include "src/orderlines/contracts/usage_types.h"
#include "src/pricing/work_tables.h"
#include "src/orderlines/wait_sources.h"

namespace {

// Builds a temporary table of contract sections and lets one of its rows set the contract,
// coverage group, model and serial number of an order line. The two coverage_choice functions
// check the usage type, work out which kinds of section apply and call contract_sections_choose.
// That function opens a SectionTable, has fill walk from contracts through coverage groups and
// covered equipment to installed components, and then decides by the number of rows. The line's
// section fields are set only after a row was taken.
constexpr int kContractSectionsInstance = 1;
// The four parts take 15 + 10 + 10 + 20 = 55 characters, and the last byte is the terminator. The
// key covers all 55, so two rows are the same only when all four parts agree.
constexpr int kRowLength = 56;
constexpr int kKeyLength = 55;

// A row of the work table: contract (15), coverage group (10), model (10),
// serial number (20).
struct section_row {
  char text[kRowLength];
};
// The table is created with kRowLength but rows are written with the size of the struct, so the
// two must not drift apart.
static_assert(sizeof(section_row) == kRowLength);

// Rows whose key begins with the prefix, in key order.
template <class Row, class Visit>
void each_with_prefix(int file, int key_no, const std::string& prefix, Visit visit) {
  // The walk stops at the first row that does not match, so the prefix has to be the leading part
  // of the chosen key. It is compared with the start of Row::key, so key_no must name a key that
  // begins there. Walks can be nested as in fill, where each level reads a different file with its
  // own key and row.
  char key[121];
  std::snprintf(key, sizeof key, "%s", prefix.c_str());
  Row row{};
  for (int found = FileReadFrom(file, kContractSectionsInstance, key_no, key, &row);
       found && std::memcmp(row.key, prefix.data(), prefix.size()) == 0;
       found = FileRead(file, kContractSectionsInstance, "N", key_no, key, 0, &row, 0))
    visit(row);
}

// Owns the work table and counts the distinct rows in it. open has to succeed before add is
// called.
class SectionTable {
 public:
  bool open() {
    char name[32];
    std::snprintf(name, sizeof name, "sb%d.t", uniqueno());
    return table_.create(name, kRowLength, kKeyLength, true, true) >= 0;
  }
  // Pads each part to its fixed place, which the browse columns and the final copy rely on:
  // contract from byte 0, group from 15, model from 25, serial number from 35.
  void add(const std::string& contract, const std::string& group, const std::string& model,
           const std::string& serial) {
    section_row row{};
    std::snprintf(row.text, sizeof row.text, "%-15.15s%-10.10s%-10.10s%-20.20s", contract.c_str(), group.c_str(),
                  model.c_str(), serial.c_str());
    if (dbi_write_row(row)) ++count_;
  }
  int count() const { return count_; }
  int handle() const { return table_.handle(); }

 private:
  bool dbi_write_row(const section_row& row);
  NamedWorkTable table_;
  int count_ = 0;
};

// The contracts the sections come from.
std::vector<std::string> contracts_of(const char* customer, const line_ctx* line, bool all_contracts) {
  const std::string own = fit_text(line->line_ext.contract_number, 15);
  if (!all_contracts && !blank_text(own.c_str(), 15)) return {own};
  std::vector<std::string> contracts;
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", customer);
  // Kept apart from the key buffer, which is handed to every read. This walk cannot use
  // each_with_prefix: it goes by key 2, and the user stands at byte 15 of the row's key, behind
  // the contract.
  const std::string user(key);
  rbcontu_rec row{};
  for (int found = FileReadFrom(rbcontu_file, kContractSectionsInstance, 2, key, &row);
       found && std::string(row.key + 15, 8) == user; found = FileRead(rbcontu_file, kContractSectionsInstance, "N", 2, key, 0, &row, 0))
    contracts.emplace_back(row.key, 15);
  return contracts;
}

// The installed components of the covered equipment: the one it names, or
// every component of its system.
void add_equipment(SectionTable& table, const std::string& contract, const std::string& group,
                   const rbcoveq_rec& covered) {
  // The key holds contract (15), customer (8) and group (10), which makes 33, so the system starts
  // at byte 33 and the component at 43.
  const std::string system(covered.key + 33, 10), component(covered.key + 43, 10);
  auto add = [&](const rbincom_rec& installed) {
    table.add(contract, group, fit_text(installed.model_number, 10), fit_text(installed.serial_number, 20));
  };
  if (blank_text(component.c_str(), 10)) {
    each_with_prefix<rbincom_rec>(rbincom_file, 1, system, add);
    return;
  }
  char key[121];
  std::snprintf(key, sizeof key, "%s%s", system.c_str(), component.c_str());
  rbincom_rec installed{};
  // A component that is not on file adds no row.
  if (FileRead(rbincom_file, kContractSectionsInstance, "D", 1, key, 0, &installed, 0)) add(installed);
}

void fill(SectionTable& table, const char* customer, const line_ctx* line, bool coverage, bool model_serial,
          bool all_contracts) {
  for (const std::string& contract : contracts_of(customer, line, all_contracts)) {
    each_with_prefix<rbcontc_rec>(rbcontc_file, 1, contract, [&](const rbcontc_rec& taken) {
      const std::string group(taken.key + 15, 10);
      // The row for the group itself has blank model and serial number. With both kinds wanted, a
      // group gives this row and its equipment rows.
      if (coverage) table.add(contract, group, "", "");
      // Leaves the visit of this group only; the walk goes on with the next one.
      if (!model_serial) return;
      char prefix[64];
      // 15 + 8 + 10 = 33 characters, the part of the equipment key in front of the system number.
      std::snprintf(prefix, sizeof prefix, "%-15.15s%-8.8s%-10.10s", contract.c_str(), customer, group.c_str());
      each_with_prefix<rbcoveq_rec>(rbcoveq_file, 1, prefix,
                                    [&](const rbcoveq_rec& covered) { add_equipment(table, contract, group, covered); });
    });
  }
}

const char* no_sections_message(bool model_serial, bool all_contracts) {
  if (model_serial) return all_contracts ? "no_contracts_sect_mc" : "no_contract_sect_mc";
  return all_contracts ? "no_contracts_sect" : "no_contract_sect";
}

// The operator's choice among the rows; false when none was chosen.
bool browse_sections(SectionTable& table, const line_ctx* line, bool model_serial, bool all_contracts,
                     section_row* chosen) {
  // The columns point into this row and the browse is given the same buffer, so it has to live
  // until the browse returns.
  section_row row{};
  int column = 0;
  BrTitle(fmsg(model_serial ? "contract_sect_mc" : "contract_sections", 0));
  if (all_contracts) BrFormat(++column, fmsg("contract_number", 0), 'S', 15, 0, row.text, 0);
  // Counting up before each column keeps the numbers without a gap: the group is column 2 behind a
  // contract column and column 1 without it.
  BrFormat(++column, fmsg("coverage_group", 0), 'S', 10, 0, row.text + 15, 0);
  if (model_serial) {
    BrFormat(++column, fmsg("model_number", 0), 'S', 10, 0, row.text + 25, 0);
    BrFormat(++column, fmsg("serial_number", 0), 'S', 20, 0, row.text + 35, 0);
  }
  char start[121];
  // The work table's key begins with the contract, so the window opens at the line's own.
  std::snprintf(start, sizeof start, "%-15.15s", line->line_ext.contract_number);
  WRecordSourceLocation("BROWSE", wait_source::lines, __LINE__);
  browse(column, table.handle(), start, kKeyLength, 1, row.text, kRowLength);
  if (*Getgotkey() != fkey::accept) return false;
  *chosen = row;
  return true;
}

bool first_section(SectionTable& table, section_row* chosen) {
  char key[121] = {};
  return dbi_read(table.handle(), readmode::first, key, 1, 0, chosen->text, kRowLength) >= 0;
}

}  // namespace

// A row already listed is not counted again.
bool SectionTable::dbi_write_row(const section_row& row) {
  return dbi_write(table_.handle(), &row, sizeof row, 1) == dbstatus::ok;
}

// The minimum decides whether a single row is worth a window: with 1 a lone row is taken at once,
// with 0 it is still shown to the operator.
int contract_sections_choose(const char* customer, line_ctx* line, bool coverage, bool model_serial, int minimum,
                             bool all_contracts) {
  const bool every_contract = all_contracts || blank_text(line->line_ext.contract_number, 15);
  SectionTable table;
  if (!table.open()) {
    fpopmsg("no_workfile", 0);
    return 0;
  }
  popup(fmsg("building_coverage", 0), nullptr);
  fill(table, customer, line, coverage, model_serial, every_contract);
  popdown();
  section_row chosen{};
  bool taken = false;
  if (table.count() > minimum)
    taken = browse_sections(table, line, model_serial, all_contracts, &chosen);
  else if (table.count() > 0)
    taken = first_section(table, &chosen);
  else
    fpopmsg(no_sections_message(model_serial, every_contract), 0);
  if (!taken) return 0;
  opdet_xstruct& ext = line->line_ext;
  // Each part is cut out by its place in the row. A row for a coverage group alone carries blanks
  // from byte 25 on, so it blanks the line's model and serial number as well.
  std::snprintf(ext.contract_number, sizeof ext.contract_number, "%.15s", chosen.text);
  std::snprintf(ext.coverage_group, sizeof ext.coverage_group, "%.10s", chosen.text + 15);
  std::snprintf(ext.model_number, sizeof ext.model_number, "%.10s", chosen.text + 25);
  std::snprintf(ext.serial_number, sizeof ext.serial_number, "%.20s", chosen.text + 35);
  return 1;
}

namespace {

bool class_holds(const line_ctx* line, const char* letters) {
  return std::string(line->usage_class).find_first_of(letters) != std::string::npos;
}

// The kinds of section a line chooses among: coverage groups unless a
// consumable counted otherwise, models and serials for a consumable
// counted per machine.
bool coverage_wanted(const line_ctx* line) { return line->line_ext.contracted[0] != 'C' || class_holds(line, "SEO"); }
// For a consumable ("C"), class "B" wants machines only, "S" or "E" coverage groups only, and "O"
// both. A class with none of these letters wants neither, so the table stays empty and the message
// appears.
bool model_serial_wanted(const line_ctx* line) {
  return line->line_ext.contracted[0] == 'C' && class_holds(line, "BCO");
}

}  // namespace

int coverage_choice(const char* form, line_ctx* line, const char* customer) {
  if (!usage_type_check(line, 0)) return 0;
  opdet_xstruct& ext = line->line_ext;
  // Class "O" is not among these letters: such a line may choose a machine but is not made to.
  const bool machine_missing = ext.contracted[0] == 'C' && class_holds(line, "BC") &&
                               (blank_text(ext.model_number, 10) || blank_text(ext.serial_number, 20));
  // Contract "C100" with a blank group goes on to the choice. Without a contract, or with a group
  // already set, the line passes unless its machine is missing.
  if ((blank_text(ext.contract_number, 15) || !blank_text(ext.coverage_group, 10)) && !machine_missing) return 1;
  const int taken =
      contract_sections_choose(customer, line, coverage_wanted(line), model_serial_wanted(line), 1, false);
  putfield(form, "contract_number", ext.contract_number, "coverage_group", ext.coverage_group, 0);
  return taken;
}

// Unlike coverage_choice it puts nothing on a form, so showing the new values is left to the
// caller.
int coverage_choice_always(line_ctx* line, const char* customer) {
  if (!usage_type_check(line, 1)) return 0;
  return contract_sections_choose(customer, line, coverage_wanted(line), model_serial_wanted(line), 0, true);
}
