// The coverage-group tree of a contract on an explosion page.
#include "src/contracts/tree/coverage_display.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/dates.h"
#include "platform/globals/globals.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "platform/core/strings.h"
#include "src/common/general_text.h"
#include "src/contracts/keys/contract_readers.h"
#include "src/contracts/records/contract_decimals.h"
#include "src/contracts/records/contract_lookups.h"
#include "src/contracts/tree/explosion_menu.h"
#include "src/contracts/tree/selection_list.h"

namespace {

constexpr int read_instance = 1;

std::string number_text(const char* format, double value) {
  char text[41];
  std::snprintf(text, sizeof text, format, value);
  return trimmed_right(text);
}

std::string date_text(long day) {
  char text[9] = "";
  if (day > 0) datconv(text, day);
  return text;
}

// A row for a record at the column: the parent cells of the row before it,
// its own cell, and the cells right of it empty.
ExplosionRow row_below(const ExplosionRow& parent, int column, const std::string& cell) {
  ExplosionRow row;
  for (int at = 0; at < column; ++at) row.cells[at] = parent.cells[at];
  row.cells[column] = cell;
  row.owner = parent.owner;
  return row;
}

struct TreeBuilder {
  const contract_maint_ctx& context;
  std::string contract;
  ExplosionRows rows;

  // The key of a record in the display's order: the contract and the cells.
  std::string display_key(const ExplosionRow& row, int column) const {
    std::string key = contract;
    for (int at = 0; at <= column; ++at) key += row.cells[at];
    return key;
  }

  // Adds the record on a new row, or on the parent's row when it is the
  // parent's first child; returns the row's index.
  std::size_t place(ExplosionRow row, int column, bool first_child, bool selectable) {
    if (first_child && !rows.empty()) {
      ExplosionRow& shared = rows.back();
      shared.cells[column] = row.cells[column];
      shared.present[column] = selectable;
      if (selectable) shared.records.emplace_back(column, display_key(shared, column));
      return rows.size() - 1;
    }
    row.present[column] = selectable;
    if (selectable) row.records.emplace_back(column, display_key(row, column));
    rows.push_back(std::move(row));
    return rows.size() - 1;
  }

  void bands(const ExplosionRow& parent, const rbprcat_rec& category, const std::string& usage_type) {
    rbprban_rec band{};
    int first = 1;
    bool first_child = true;
    const std::string owner = fit_text(parent.owner.c_str(), 15);
    while (PriceBandNext(read_instance, owner.c_str(), parent.cells[0].c_str(), parent.cells[1].c_str(),
                         std::string(category.key + 35, 10).c_str(), ExtractDay(category), &band, &first)) {
      const std::size_t at = place(row_below(parent, 3, std::string(band.key + 51, 3)), 3, first_child, false);
      first_child = false;
      rows[at].fields.emplace_back("pc_minimum_quantity",
                                   number_text(UsageFormat(usage_type.c_str()), band.minimum_quantity));
      rows[at].fields.emplace_back("price", number_text(ValueFormat(), band.price));
      rows[at].fields.emplace_back("price_per", number_text(UsageFormat(usage_type.c_str()), band.price_per));
    }
  }

  static long ExtractDay(const rbprcat_rec& category) { return std::atol(std::string(category.key + 45, 6).c_str()); }

  void categories(const ExplosionRow& parent, const std::string& usage_type) {
    rbprcat_rec category{};
    int first = 1;
    bool first_child = true;
    const std::string owner = fit_text(parent.owner.c_str(), 15);
    while (PriceCategoryNext(read_instance, owner.c_str(), parent.cells[0].c_str(), parent.cells[1].c_str(), "",
                             &category, &first)) {
      const std::size_t at =
          place(row_below(parent, 2, std::string(category.key + 35, 16)), 2, first_child, true);
      first_child = false;
      rows[at].fields.emplace_back("price_category", std::string(category.key + 35, 10));
      rows[at].fields.emplace_back("category_description", category.description);
      rows[at].fields.emplace_back("pc_effective_from", date_text(ExtractDay(category)));
      const ExplosionRow self = rows[at];
      bands(self, category, usage_type);
    }
  }

  void charges(const ExplosionRow& parent) {
    rbcharg_rec charge{};
    int first = 1;
    bool first_child = true;
    const std::string owner = fit_text(parent.owner.c_str(), 15);
    while (ChargeNext(read_instance, owner.c_str(), parent.cells[0].c_str(), &charge, &first)) {
      const std::size_t at = place(row_below(parent, 1, std::string(charge.key + 25, 10)), 1, first_child, true);
      first_child = false;
      rows[at].fields.emplace_back("charge_number", std::string(charge.key + 25, 10));
      rows[at].fields.emplace_back("charge_description", charge.description);
      const ExplosionRow self = rows[at];
      categories(self, charge.usage_type);
    }
  }

  void groups() {
    rbcontc_rec link{};
    int first = 1;
    while (ContractCoverageNext(read_instance, contract.c_str(), &link, &first)) {
      std::string owner = link.coverage_contract;
      const std::string group(link.key + 15, 10);
      if (owner.size() < 15) {
        if (!blank_text(owner.c_str(), static_cast<int>(owner.size())))
          poplist(short_owner_text("Coverage group %s Coverage contract '%s' short!", group, owner).c_str(), 0);
        owner = fit_text(owner.c_str(), 15);
      }
      ExplosionRow row;
      row.cells[0] = group;
      row.owner = blank_text(owner.c_str(), 15) ? "" : owner;
      const std::size_t at = place(row, 0, false, true);
      rows[at].fields.emplace_back("coverage_group", group);
      rows[at].fields.emplace_back("coverage_group_PS", row.owner.empty() ? "S" : "P");
      rows[at].fields.emplace_back("coverage_group_desc", CoverageGroupDescription(owner.c_str(), group.c_str(), 0));
      const ExplosionRow self = rows[at];
      charges(self);
    }
  }

  static std::string short_owner_text(const char* format, const std::string& a, const std::string& b) {
    char text[120];
    std::snprintf(text, sizeof text, format, a.c_str(), b.c_str());
    return text;
  }
};

}  // namespace

ExplosionRows ContractCoverageRows(const contract_maint_ctx& context) {
  TreeBuilder builder{context, fit_text(context.contract, 15), {}};
  builder.groups();
  return std::move(builder.rows);
}

int ExplodeContractCoverageGroups(const char* form, contract_maint_ctx* context, SelectionList* list,
                                  const char* mode) {
  const int got_key = *Getgotkey();
  const char letter = mode ? *mode : 'I';
  if (letter == 'I' || got_key == 3) {
    SelectionListSetup(letter == 'I' ? form : list->form, list, 3, 105, fit_text(context->contract, 15).c_str(),
                       context->enquiry, context->actuals_allowed);
    AddSelRec(list, 0, "coverage_group", "S10", 107);
    AddSelRec(list, 1, "charge_number", "S10", 110);
    AddSelRec(list, 2, "price_category", "S10", 111);
    ExplosionShown& shown = ExplosionShownState();
    shown = ExplosionShown{};
    std::snprintf(shown.contract, sizeof shown.contract, "%s", context->contract);
  }
  if (letter == 'R') ExplosionSaveTop(list);
  useform(list->form);
  clearsub(list->form, list->column_field[0]);
  for (const char* field : {"coverage_group_PS", "coverage_group_desc", "charge_number", "charge_description",
                            "price_category", "category_description", "pc_effective_from",
                            "pc_minimum_quantity", "price", "price_per"})
    clearsub(list->form, field);
  const int count = ExplosionShowPage(list, letter == 'I' ? "I" : mode, ContractCoverageRows(*context), true);
  ExplosionPageLine(count, *list);
  *Getgotkey() = got_key;
  return count;
}
