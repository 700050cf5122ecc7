// The coverage-group tree of a contract, and the charges, price categories,
// activities and allowed price categories of one coverage group, on
// explosion pages.
#include "src/contracts/tree/coverage_display.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "platform/core/date_texts.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/contracts/keys/contract_readers.h"
#include "src/contracts/records/contract_decimals.h"
#include "src/contracts/records/contract_lookups.h"
#include "src/contracts/tree/explosion_menu.h"
#include "src/contracts/tree/selection_list.h"

namespace {

// Builds the rows of five related displays in memory and shows one page of them. TreeBuilder walks
// the files through nested readers, from coverage group to charge to price category to price band,
// and place puts each record on a row. A Branch hands the owner, group, charge and parent cells
// down a level. Each Explode function describes its columns and fields in a Display and gives
// show_display the function that collects its rows, so all rows are collected again on each call,
// paging included.
constexpr int coverage_display_read_instance = 1;

// The format must take exactly one double, as UsageFormat and ValueFormat are used here; a result
// longer than 40 characters is cut.
std::string number_text(const char* format, double value) {
  char text[41];
  std::snprintf(text, sizeof text, format, value);
  return trimmed_right(text);
}

// The day is the six characters after owner (15), group (10), charge (10) and category (10).
// Copying just those six keeps atol from reading on into whatever follows in the key; a blank day
// gives 0.
long category_day(const rbprcat_rec& category) { return std::atol(std::string(category.key + 45, 6).c_str()); }

// Where a record of a level stands: its group's owner contract (blank for a
// shared group), the group and charge above it, the row it hangs from and
// the column of its level.
struct Branch {
  std::string owner, group, charge;
  // A copy and not a reference: rows grow while the children are placed, and a push_back may move
  // the vector's contents.
  ExplosionRow parent;
  int column;
};

// Builds the rows of a tree in display order. The key of a record in the
// display's order is the key prefix followed by the row's cells.
struct TreeBuilder {
  std::string prefix;
  ExplosionRows rows;

  // Cells are joined without separators, so each must have its full width. In the contract's tree
  // a category key is 15 characters of contract, 10 of group, 10 of charge and 16 of category with
  // day, 51 in all.
  std::string display_key(const ExplosionRow& row, int column) const {
    std::string key = prefix;
    for (int at = 0; at <= column; ++at) key += row.cells[at];
    return key;
  }

  // The record on a new row below the branch's parent cells, or on the
  // parent's own row when it is the parent's first child; the row.
  ExplosionRow& place(const Branch& branch, const std::string& cell, bool first_child, bool selectable) {
    // A first child shares its parent's row, so a group, its first charge, that charge's first
    // category and its first band all stand on one line. A second band opens a new row with the
    // cells to its left copied. The test for an empty list keeps back() from being called without
    // a row. The reference returned is good only until the next row is added.
    if (!first_child || rows.empty()) {
      ExplosionRow row;
      for (int at = 0; at < branch.column; ++at) row.cells[at] = branch.parent.cells[at];
      row.owner = blank_text(branch.owner.c_str(), static_cast<int>(branch.owner.size())) ? "" : branch.owner;
      rows.push_back(std::move(row));
    }
    ExplosionRow& row = rows.back();
    row.cells[branch.column] = cell;
    row.present[branch.column] = selectable;
    // One row can hold several records, one for each selectable column placed on it. Bands are
    // placed as not selectable and so get no key.
    if (selectable) row.records.emplace_back(branch.column, display_key(row, branch.column));
    return row;
  }

  // Owner, group and charge pass down unchanged; only charges replaces the charge, once it knows
  // its number. Call this after the row's cell is placed, since the cells are copied as they are
  // now.
  Branch below(const Branch& branch, const ExplosionRow& row) const {
    Branch next = branch;
    next.parent = row;
    ++next.column;
    return next;
  }

  void bands(const Branch& branch, const rbprcat_rec& category, const std::string& usage_type, bool first_child) {
    rbprban_rec band{};
    int first = 1;
    // first starts at 1 for each parent, so the reader begins again with that parent's records.
    // Minimum quantity and price_per take the decimals of the charge's usage type, the price those
    // of ValueFormat.
    while (PriceBandNext(coverage_display_read_instance, branch.owner.c_str(), branch.group.c_str(), branch.charge.c_str(),
                         std::string(category.key + 35, 10).c_str(), category_day(category), &band, &first)) {
      ExplosionRow& row = place(branch, std::string(band.key + 51, 3), first_child, false);
      first_child = false;
      row.fields.emplace_back("pc_minimum_quantity", number_text(UsageFormat(usage_type.c_str()), band.minimum_quantity));
      row.fields.emplace_back("price", number_text(ValueFormat(), band.price));
      row.fields.emplace_back("price_per", number_text(UsageFormat(usage_type.c_str()), band.price_per));
    }
  }

  void categories(const Branch& branch, const std::string& usage_type, bool first_child) {
    rbprcat_rec category{};
    int first = 1;
    while (PriceCategoryNext(coverage_display_read_instance, branch.owner.c_str(), branch.group.c_str(), branch.charge.c_str(), "",
                             &category, &first)) {
      // The cell holds the category and its effective day, 16 characters, although the field shows
      // the first 10. One category with two effective days thus gives two rows with different
      // keys.
      ExplosionRow& row = place(branch, std::string(category.key + 35, 16), first_child, true);
      first_child = false;
      row.fields.emplace_back("price_category", std::string(category.key + 35, 10));
      row.fields.emplace_back("category_description", category.description);
      row.fields.emplace_back("pc_effective_from", date_text(category_day(category)));
      bands(below(branch, row), category, usage_type, true);
    }
  }

  void charges(const Branch& branch, bool first_child) {
    rbcharg_rec charge{};
    int first = 1;
    while (ChargeNext(coverage_display_read_instance, branch.owner.c_str(), branch.group.c_str(), &charge, &first)) {
      const std::string number(charge.key + 25, 10);
      ExplosionRow& row = place(branch, number, first_child, true);
      first_child = false;
      row.fields.emplace_back("charge_number", number);
      row.fields.emplace_back("charge_description", charge.description);
      Branch next = below(branch, row);
      next.charge = number;
      categories(next, charge.usage_type, true);
    }
  }

  void groups(const std::string& contract) {
    rbcontc_rec link{};
    int first = 1;
    while (ContractCoverageNext(coverage_display_read_instance, contract.c_str(), &link, &first)) {
      std::string owner = link.coverage_contract;
      const std::string group(link.key + 15, 10);
      // A coverage contract shorter than 15 characters is padded, because the keys below count on
      // the full width. Empty or blank means a shared group and passes quietly; any other short
      // text is reported first, and the group is still shown.
      if (owner.size() < 15) {
        if (!blank_text(owner.c_str(), static_cast<int>(owner.size()))) {
          char text[120];
          std::snprintf(text, sizeof text, "Coverage group %s Coverage contract '%s' short!", group.c_str(),
                        owner.c_str());
          poplist(text, 0);
        }
        owner = fit_text(owner.c_str(), 15);
      }
      const Branch branch{owner, group, "", {}, 0};
      ExplosionRow& row = place(branch, group, false, true);
      row.fields.emplace_back("coverage_group", group);
      // place has already turned a blank owner into an empty one, so 15 blanks give "S" and a
      // filled owner gives "P".
      row.fields.emplace_back("coverage_group_PS", row.owner.empty() ? "S" : "P");
      row.fields.emplace_back("coverage_group_desc", CoverageGroupDescription(owner.c_str(), group.c_str(), 0));
      charges(below(branch, row), true);
    }
  }

  void activities(const Branch& branch) {
    rbact_rec activity{};
    int first = 1;
    while (ActivityNext(coverage_display_read_instance, branch.owner.c_str(), branch.group.c_str(), &activity, &first)) {
      const std::string number(activity.key + 25, 20);
      ExplosionRow& row = place(branch, number, false, true);
      row.fields.emplace_back("activity_number", number);
      row.fields.emplace_back("activity_description", activity.description);
      // An activity with a quantity of exactly 0 shows an empty field instead of a formatted zero.
      row.fields.emplace_back("quantity", activity.quantity == 0 ? std::string()
                                                                 : number_text(UsageFormat(activity.usage_type),
                                                                               activity.quantity));
    }
  }

  void allowed_categories(const Branch& branch) {
    rballpc_rec allowed{};
    int first = 1;
    while (AllowedCategoryNext(coverage_display_read_instance, branch.owner.c_str(), branch.group.c_str(), &allowed, &first)) {
      const std::string code(allowed.key + 25, 10);
      ExplosionRow& row = place(branch, code, false, true);
      row.fields.emplace_back("price_category", code);
      row.fields.emplace_back("category_description", allowed.description);
    }
  }
};

// One display's columns and fields, and the page: the rows are built by
// the caller.
struct Display {
  int list_file;
  // These lists only refer to arrays. The arrays written in the braces of a local Display live as
  // long as that Display, so do not keep a copy of one beyond its function.
  std::initializer_list<ExplosionColumn> columns;
  std::initializer_list<const char*> shown_fields;
  bool shows_dummy, empty_selectable;
};

int show_display(const Display& display, const char* form, const contract_maint_ctx& context, SelectionList* list,
                 const char* mode, const std::string& prefix, ExplosionRows (*rows_of)(const contract_maint_ctx&)) {
  // The last key is kept and put back at the end, so that drawing the page, messages included,
  // does not change what a caller finds in Getgotkey.
  const int got_key = *Getgotkey();
  ExplosionDisplaySetup(list, form, mode, display.list_file, prefix, context, display.columns, false);
  if (display.shows_dummy) putfield(list->form, "dummy", "", 0);
  for (const char* field : display.shown_fields) clearsub(list->form, field);
  const int count =
      ExplosionShowPage(list, mode && *mode != 'I' ? mode : "I", rows_of(context), display.empty_selectable);
  ExplosionPageLine(count, *list);
  *Getgotkey() = got_key;
  return count;
}

std::string group_prefix(const contract_maint_ctx& context) {
  return fit_text(context.coverage_contract, 15) + fit_text(context.coverage_group, 10);
}

Branch group_branch(const contract_maint_ctx& context) {
  return Branch{fit_text(context.coverage_contract, 15), fit_text(context.coverage_group, 10),
                fit_text(context.charge, 10), {}, 0};
}

}  // namespace

ExplosionRows ContractCoverageRows(const contract_maint_ctx& context) {
  TreeBuilder builder{fit_text(context.contract, 15), {}};
  builder.groups(builder.prefix);
  // The move is written out because rows is a member of a local object; a plain return would copy
  // the whole list.
  return std::move(builder.rows);
}

ExplosionRows CoverageGroupChargeRows(const contract_maint_ctx& context) {
  TreeBuilder builder{group_prefix(context), {}};
  // There is no row above these charges, so first_child is false and each charge opens a row of
  // its own at column 0.
  builder.charges(group_branch(context), false);
  return std::move(builder.rows);
}

ExplosionRows ChargePriceCategoryRows(const contract_maint_ctx& context) {
  // With the charge in the prefix, column 0 is the price category, and the keys come out as long
  // as those of the same records in the contract's tree: 35 plus 16. The usage type comes from
  // context, since no charge is read on this path.
  TreeBuilder builder{group_prefix(context) + fit_text(context.charge, 10), {}};
  builder.categories(group_branch(context), context.charge_usage_type, false);
  return std::move(builder.rows);
}

ExplosionRows ActivityRows(const contract_maint_ctx& context) {
  TreeBuilder builder{group_prefix(context), {}};
  builder.activities(group_branch(context));
  return std::move(builder.rows);
}

ExplosionRows AllowedPriceCategoryRows(const contract_maint_ctx& context) {
  TreeBuilder builder{group_prefix(context), {}};
  builder.allowed_categories(group_branch(context));
  return std::move(builder.rows);
}

namespace {
// Kept at namespace scope, the array behind this list lives for the whole run.
constexpr std::initializer_list<const char*> price_fields = {
    "price_category", "category_description", "pc_effective_from", "pc_minimum_quantity", "price", "price_per"};
}  // namespace

int ExplodeContractCoverageGroups(const char* form, contract_maint_ctx* context, SelectionList* list,
                                  const char* mode) {
  // Three columns can be selected although the rows go one level deeper: the bands sit in a fourth
  // cell, column 3, that only keeps their place. Row cells must therefore reach beyond the columns
  // listed here.
  const Display display{105,
                        {{"coverage_group", "S10", 107}, {"charge_number", "S10", 110}, {"price_category", "S10", 111}},
                        {"coverage_group", "coverage_group_PS", "coverage_group_desc", "charge_number",
                         "charge_description", "price_category", "category_description", "pc_effective_from",
                         "pc_minimum_quantity", "price", "price_per"},
                        false,
                        true};
  return show_display(display, form, *context, list, mode, fit_text(context->contract, 15), ContractCoverageRows);
}

int ExplodeCoverageGroupCharges(const char* form, contract_maint_ctx* context, SelectionList* list,
                                const char* mode) {
  const Display display{110,
                        {{"charge_number", "S10", 110}, {"price_category", "S10", 111}},
                        {"charge_number", "charge_description", "price_category", "category_description",
                         "pc_effective_from", "pc_minimum_quantity", "price", "price_per"},
                        false,
                        true};
  return show_display(display, form, *context, list, mode, group_prefix(*context), CoverageGroupChargeRows);
}

int ExplodeChargePriceCategories(const char* form, contract_maint_ctx* context, SelectionList* list,
                                 const char* mode) {
  const Display display{111, {{"price_category", "S10", 111}}, price_fields, true, false};
  // This prefix is put together like the one inside ChargePriceCategoryRows. The two must change
  // together, since the record keys in the rows begin with it; the same holds for the other
  // displays and their row functions.
  return show_display(display, form, *context, list, mode, group_prefix(*context) + fit_text(context->charge, 10),
                      ChargePriceCategoryRows);
}

int ExplodeActivities(const char* form, contract_maint_ctx* context, SelectionList* list, const char* mode) {
  const Display display{109,
                        {{"activity_number", "S20", 109}},
                        {"activity_number", "activity_description", "quantity"},
                        true,
                        true};
  return show_display(display, form, *context, list, mode, group_prefix(*context), ActivityRows);
}

int ExplodeAllowedPriceCategories(const char* form, contract_maint_ctx* context, SelectionList* list,
                                  const char* mode) {
  const Display display{119, {{"price_category", "S10", 119}}, {"price_category", "category_description"}, true,
                        false};
  return show_display(display, form, *context, list, mode, group_prefix(*context), AllowedPriceCategoryRows);
}
