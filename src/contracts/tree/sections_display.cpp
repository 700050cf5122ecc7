// The sections tree of a contract on an explosion page.
#include "src/contracts/tree/sections_display.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/screen/forms.h"
#include "src/common/general_text.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/header/header_checks.h"
#include "src/contracts/keys/contract_readers.h"
#include "src/contracts/records/contract_lookups.h"
#include "src/contracts/tree/explosion_menu.h"
#include "src/contracts/tree/selection_list.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/settings/using_da.h"

namespace {

// Turns the stored records of a contract into display rows and puts one page of them on a form.
// SectionsBuilder walks from users to groups to covered systems to components, appending to one
// row vector in display order. The Explode functions first set up the list, then clear the form
// fields, build the whole tree afresh, let ExplosionShowPage choose the page and write the page
// line. The set-up must come first because the list's form is used by the steps after it. Each
// display gives its rows the same key prefix it gives the list, so that remembered records can be
// matched.
constexpr int sections_display_read_instance = 1;

// The limits that arraylim writes are dropped; its nonzero result is what tells that the form has
// the field.
bool arraylim_has(const char* form, const char* field) {
  int low = 0, high = 0;
  return arraylim(form, field, &low, &high) != 0;
}

// The mark of a covered row or section: "y", or the text of
// "coverage_ended" when that feature is in use and its end has passed.
std::string cover_mark(long coverage_end) {
  // An end of 0 counts as no end. The last day itself is still covered: with an end of 100, day
  // 100 gives "y" and day 101 gives the ended text.
  if (UsingDA0669() && coverage_end > 0 && coverage_end < SystemDayNumber()) return fmsg("coverage_ended", 0);
  return "y";
}

// The name of a bill-to customer as the toggle shows it.
void toggle_bill_to(ToggleRow* toggle, const char* bill_to) {
  std::snprintf(toggle->bill_to, sizeof toggle->bill_to, "%s", bill_to);
  std::snprintf(toggle->bill_to_name, sizeof toggle->bill_to_name, "%s", CustomerName(bill_to, 0));
}

// Collects the rows of one display. The context is held by reference, so it must outlive the
// builder. Rows are only appended, and each append may move the vector's storage, which is why the
// methods copy a row before they use it as the parent of further rows.
struct SectionsBuilder {
  const contract_maint_ctx& context;
  std::string contract;
  int columns;
  std::string prefix;  // the display's key prefix, before the cells
  ExplosionRows rows;

  // Joins the prefix and the cells up to the column without separators, so each part must already
  // have its full width. In the sections tree a section key is 15 + 8 + 10 = 33 characters, and a
  // covered system adds 10 to make 43.
  std::string display_key(const ExplosionRow& row, int column) const {
    std::string key = prefix;
    for (int at = 0; at <= column; ++at) key += row.cells[at];
    return key;
  }

  // A shared row is the last one appended, and its cells to the left are kept as they are;
  // otherwise a new row takes those cells from the parent. The returned reference holds only until
  // the next row is appended. A cell that is not selectable gets no record key, so a search by key
  // cannot land on it.
  ExplosionRow& add_row(const ExplosionRow& parent, int column, const std::string& cell, bool shares_row,
                        bool selectable) {
    if (!shares_row || rows.empty()) {
      ExplosionRow row;
      for (int at = 0; at < column; ++at) row.cells[at] = parent.cells[at];
      rows.push_back(std::move(row));
    }
    ExplosionRow& row = rows.back();
    row.cells[column] = cell;
    row.present[column] = selectable;
    if (selectable) row.records.emplace_back(column, display_key(row, column));
    return row;
  }

  // The record is zeroed before the read, so nothing of an earlier component is carried into it.
  // Ten blanks as the component ask for the row that covers the system as a whole.
  bool covered(const std::string& user, const std::string& group, const std::string& system,
               const std::string& component, rbcoveq_rec* row) {
    *row = rbcoveq_rec{};
    return file_row_or_stop(FileGetRow(rbcoveq_file, 1,
                                       CoveredEquipmentKey(contract.c_str(), user.c_str(), group.c_str(),
                                                           system.c_str(), component.c_str()),
                                       row, nullptr, 0, 0),
                            FileName(rbcoveq_file));
  }

  // The covered mark, price category and toggle of a system or component
  // row: its own covered row when there is one, else " " under a system
  // covered as a whole and "n" otherwise.
  void cover_fields(ExplosionRow* row, const std::string& user, bool own, const rbcoveq_rec& equipment, bool whole,
                    const char* description) {
    std::snprintf(row->toggle.description, sizeof row->toggle.description, "%s", description);
    if (!own) {
      row->fields.emplace_back("covered", whole ? " " : "n");
      row->fields.emplace_back("price_category", "");
      return;
    }
    row->fields.emplace_back("covered", cover_mark(equipment.coverage_end));
    row->fields.emplace_back("price_category", equipment.price_category);
    std::snprintf(row->toggle.price_category, sizeof row->toggle.price_category, "%s", equipment.price_category);
    // The user and section records only feed the choice of the bill-to customer. Both start
    // zeroed, and whether they were found is not tested here.
    rbcontu_rec link{};
    rbconts_rec section{};
    file_row_or_stop(FileGetRow(rbcontu_file, 1, AuthUserKey(contract.c_str(), user.c_str()), &link, nullptr, 0, 0),
                     FileName(rbcontu_file));
    // The group is cut from the equipment key, where it follows 15 characters of contract and 8 of
    // user, hence offset 23.
    file_row_or_stop(FileGetRow(rbconts_file, 1,
                                SectionKey(contract.c_str(), user.c_str(), std::string(equipment.key + 23, 10).c_str()),
                                &section, nullptr, 0, 0),
                     FileName(rbconts_file));
    char bill_to[9];
    bill_to_precedence(&context, &link, &section, &equipment, bill_to);
    toggle_bill_to(&row->toggle, bill_to);
  }

  // The system (when installed) at the column with its components in the
  // next column, and whether each is covered in the section; false when the
  // system is not installed.
  bool covered_system(const ExplosionRow& parent, int column, const std::string& user, const std::string& group,
                      const std::string& system, bool shares_row) {
    rbinsys_rec installed{};
    // A blank system is turned away before the read, so that it never becomes a row.
    if (blank_text(system.c_str(), keywidth::system)) return false;
    // A company without installed systems (no rbinsys.m) has none installed.
    if (!optional_file_row_or_stop(FileGetRow(rbinsys_file, 1, system.c_str(), &installed, nullptr, 0, 0),
                                   rbinsys_file, 1, FileName(rbinsys_file)))
      return false;
    rbcoveq_rec equipment{};
    const bool whole = covered(user, group, system, std::string(10, ' '), &equipment);
    ExplosionRow& system_row = add_row(parent, column, system, shares_row, true);
    system_row.fields.emplace_back("system_number", system);
    system_row.fields.emplace_back("description", installed.description);
    // The system's own row passes false for whole, so a system without a covered row of its own
    // shows "n" and not a blank.
    cover_fields(&system_row, user, whole, equipment, false, installed.description);
    // Copied because system_row refers into the vector and the component rows added below may move
    // it.
    const ExplosionRow system_parent = system_row;
    // In the sections tree the system is at column 2: with 5 columns the components can be
    // selected, with 3 they still get rows but no selectable cell or record key.
    const bool component_column = columns > column + 1;
    rbincom_rec component{};
    int component_first = 1;
    while (ComponentNext(sections_display_read_instance, system.c_str(), &component, &component_first)) {
      const std::string number(component.key + 10, 10);
      // This read reuses the equipment record, so the system's own cover survives only in whole,
      // which was taken before the loop.
      const bool own = covered(user, group, system, number, &equipment);
      ExplosionRow& row = add_row(system_parent, column + 1, number, false, component_column);
      const std::string serial =
          blank_text(component.serial_number, 20) ? fit_text(fmsg("no_serial_number", 0), 20) : component.serial_number;
      // Five columns in the sections tree leave room for the serial number at column 4. The
      // covered-system display has 2 columns with the system at 0, so it shows the serial number
      // as a field only.
      if (columns > column + 2) {
        row.cells[column + 2] = serial;
        row.present[column + 2] = !component_column;
        if (!component_column) row.records.emplace_back(column + 2, display_key(row, column + 2));
      }
      // When a page begins with a component, its system's row lies on an earlier page, so the
      // number is repeated there.
      row.page_top_fields.emplace_back("system_number", system);
      row.fields.emplace_back("component_number", number);
      row.fields.emplace_back("serial_number", serial);
      row.fields.emplace_back("description", component.description);
      cover_fields(&row, user, own, equipment, whole, component.description);
    }
    return true;
  }

  // The covered systems of the section, each with its components.
  void systems(const ExplosionRow& section, bool first_shares_row) {
    // Steps through the equipment rows, of which a system can have several: one for the whole and
    // one for each component. Only neighbours are compared, so the rows of one system must arrive
    // together for it to be shown once.
    const std::string user = section.cells[0], group = section.cells[1];
    rbcoveq_rec equipment{};
    int first = 1;
    std::string last_system;
    bool shares = first_shares_row;
    while (EquipmentNext(sections_display_read_instance, contract.c_str(), user.c_str(), group.c_str(), &equipment, &first)) {
      const std::string system(equipment.key + 33, 10);
      if (system == last_system) continue;
      last_system = system;
      // A system that is not installed adds no row, so the flag is cleared only once a row has
      // really been added.
      if (covered_system(section, 2, user, group, system, shares)) shares = false;
    }
  }

  // The first group goes on the user's own row and later ones on new rows. The flag may be true
  // only while the user's row is still the last one, before any system rows follow it.
  void group_row(const ExplosionRow& user_row, const rbcontu_rec& user, const std::string& group, bool first_group) {
    ExplosionRow& row = add_row(user_row, 1, group, first_group, true);
    // The cell is selectable but has no record key, since no system is stored for it.
    row.present[2] = true;  // a system can be chosen for the section
    row.fields.emplace_back("coverage_group", group);
    rbconts_rec section{};
    const bool exists = file_row_or_stop(
        FileGetRow(rbconts_file, 1, SectionKey(contract.c_str(), user_row.cells[0].c_str(), group.c_str()), &section,
                   nullptr, 0, 0),
        FileName(rbconts_file));
    row.fields.emplace_back("live_section", exists ? cover_mark(section.coverage_end) : "n");
    if (exists) {
      std::snprintf(row.toggle.price_category, sizeof row.toggle.price_category, "%s", section.price_category);
      char bill_to[9];
      bill_to_precedence(&context, &user, &section, nullptr, bill_to);
      toggle_bill_to(&row.toggle, bill_to);
      // The copy keeps the section's cells valid while systems appends rows. Passing false puts
      // the first system below the section, leaving the section's own system cell empty for a
      // choice.
      const ExplosionRow self = row;
      systems(self, false);
    }
  }

  void users() {
    rbcontu_rec user{};
    int first = 1;
    while (AuthUserNext(sections_display_read_instance, contract.c_str(), &user, &first)) {
      const std::string code(user.key + 15, 8);
      ExplosionRow& row = add_row(ExplosionRow{}, 0, code, false, true);
      row.fields.emplace_back("user", code);
      row.fields.emplace_back("user_name", CustomerName(code.c_str(), 0));
      const ExplosionRow self = row;
      bool first_group = true;
      // Enquiry lists the sections that exist. Maintenance lists every coverage group linked to
      // the contract, so that a section can also be chosen where the user has none yet.
      if (context.enquiry) {
        rbconts_rec section{};
        int section_first = 1;
        while (SectionNext(sections_display_read_instance, contract.c_str(), code.c_str(), &section, &section_first)) {
          group_row(self, user, std::string(section.key + 23, 10), first_group);
          first_group = false;
        }
      } else {
        rbcontc_rec link{};
        int link_first = 1;
        while (ContractCoverageNext(sections_display_read_instance, contract.c_str(), &link, &link_first)) {
          group_row(self, user, std::string(link.key + 15, 10), first_group);
          first_group = false;
        }
      }
    }
  }
};

}  // namespace

ExplosionRows SectionRows(const contract_maint_ctx& context, int columns) {
  SectionsBuilder builder{context, fit_text(context.contract, 15), columns, fit_text(context.contract, 15), {}};
  builder.users();
  // The move is needed because rows is a member: returning it plainly would copy the whole tree.
  return std::move(builder.rows);
}

int ExplodeSections(const char* form, contract_maint_ctx* context, SelectionList* list, const char* mode) {
  const int got_key = *Getgotkey();
  const char letter = mode ? *mode : 'I';
  // In the first display the list has not been tied to a form yet, so the caller's form is asked;
  // later the list's own form is used.
  const bool components = arraylim_has(letter == 'I' ? form : list->form, "component_number");
  const std::initializer_list<ExplosionColumn> with_components = {
      {"user", "S8", 106}, {"coverage_group", "S10", 116}, {"system_number", "S10", 113},
      {"component_number", "S10", 114}, {"serial_number", "S20", 114}};
  const std::initializer_list<ExplosionColumn> without = {
      {"user", "S8", 106}, {"coverage_group", "S10", 116}, {"system_number", "S10", 113}};
  ExplosionDisplaySetup(list, form, mode, 116, fit_text(context->contract, 15), *context,
                        components ? with_components : without, false);
  for (const char* field : {"user", "user_name", "coverage_group", "live_section", "system_number",
                            "component_number", "serial_number", "description", "covered", "price_category",
                            "bill_to"})
    clearsub(list->form, field);
  // The toggle rows are storage shared by the displays. All slots are emptied first, or a shorter
  // page would keep data of the page before it.
  for (int row = 0; row < selection_rows; ++row) {
    ToggleRow empty{};
    ToggleRowStore("S", row, &empty);
  }
  // Built after the set-up, because the number of columns in the list decides which cells can be
  // selected.
  const ExplosionRows rows = SectionRows(*context, list->columns);
  int first = 0;
  const int count = ExplosionShowPage(list, letter == 'I' ? "I" : mode, rows, true, &first);
  // The second test matters for an empty tree: the page then counts 1 for its empty cell while
  // there is no row to take a toggle from.
  for (int row = 0; row < count && first + row < static_cast<int>(rows.size()); ++row) {
    ToggleRow toggle = rows[static_cast<std::size_t>(first + row)].toggle;
    ToggleRowStore("S", row, &toggle);
  }
  ToggleHeading(letter == 'I' ? "P" : "A", *list);
  ExplosionPageLine(count, *list);
  *Getgotkey() = got_key;
  return count;
}

namespace {

// Gives 15 + 8 + 10 = 33 characters, the part of a covered-equipment key before the system, so the
// cells complete it to 43 or 53.
std::string covered_prefix(const contract_maint_ctx& context) {
  return fit_text(context.contract, 15) + fit_text(context.customer, 8) + fit_text(context.coverage_group, 10);
}

}  // namespace

// Uses only the system step of the builder, with the system at column 0 and its components at
// column 1. The result is empty when the system is blank or not installed.
ExplosionRows CoveredSystemRows(const contract_maint_ctx& context) {
  SectionsBuilder builder{context, fit_text(context.contract, 15), 2, covered_prefix(context), {}};
  builder.covered_system(ExplosionRow{}, 0, fit_text(context.customer, 8), fit_text(context.coverage_group, 10),
                         fit_text(context.system, 10), false);
  return std::move(builder.rows);
}

// Does not go through the builder, as no cover is looked up. The record key is the system and
// component, 10 + 10 characters, the same as the list's prefix followed by the cell.
ExplosionRows SystemComponentRows(const contract_maint_ctx& context) {
  ExplosionRows rows;
  rbincom_rec component{};
  int first = 1;
  const std::string system = fit_text(context.system, 10);
  while (ComponentNext(sections_display_read_instance, system.c_str(), &component, &first)) {
    ExplosionRow row;
    row.cells[0] = std::string(component.key + 10, 10);
    row.present[0] = true;
    row.records.emplace_back(0, system + row.cells[0]);
    row.fields = {{"component_number", row.cells[0]},
                  {"comp_description", component.description},
                  {"serial_number", component.serial_number}};
    rows.push_back(std::move(row));
  }
  return rows;
}

namespace {

// The set-up, columns and page of the covered-system and components
// displays.
int show_system_display(const char* form, const contract_maint_ctx& context, SelectionList* list, const char* mode,
                        bool covered) {
  const int got_key = *Getgotkey();
  const char letter = mode ? *mode : 'I';
  // The prefixes must agree with the record keys made by the matching row function: contract, user
  // and group for covered systems, the system alone for components.
  if (covered)
    ExplosionDisplaySetup(list, form, mode, 115, covered_prefix(context), context,
                          {{"system_number", "S10", 113}, {"component_number", "S10", 114}}, true);
  else
    ExplosionDisplaySetup(list, form, mode, 114, fit_text(context.system, 10), context,
                          {{"component_number", "S10", 114}}, true);
  // One list of fields serves both displays, so those the form lacks are skipped.
  for (const char* field : {"system_number", "component_number", "comp_description", "serial_number",
                            "description", "covered"})
    if (arraylim_has(list->form, field)) clearsub(list->form, field);
  // With no remembered system there is nothing to search for, so key 3 makes the display start at
  // page 1. The caller's key is put back at the end.
  if (letter == 'S' && covered && list->start_keys[0][0] == '\0') *Getgotkey() = 3;
  // An empty component list still offers one selectable cell, while an empty covered system offers
  // none.
  const int count = ExplosionShowPage(list, letter == 'I' ? "I" : mode,
                                      covered ? CoveredSystemRows(context) : SystemComponentRows(context), !covered);
  ExplosionPageLine(count, *list);
  *Getgotkey() = got_key;
  return count;
}

}  // namespace

int ExplodeCoveredSystem(const char* form, contract_maint_ctx* context, SelectionList* list, const char* mode) {
  return show_system_display(form, *context, list, mode, true);
}

int ExplodeSystemComponents(const char* form, contract_maint_ctx* context, SelectionList* list, const char* mode) {
  return show_system_display(form, *context, list, mode, false);
}
