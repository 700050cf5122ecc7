// The distribution-unit quantities of a note's detail line.
#include "src/despatch/notes/note_distribution_units.h"

#include <cstdio>
#include <string>

#include "platform/core/numbers.h"
#include "platform/core/strings.h"
#include "platform/globals/globals.h"
#include "src/common/general_text.h"
#include "src/common/screens/form_field_checks.h"
#include "src/common/units/alt_units.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/despatch/notes/note_run.h"

namespace {

constexpr int unit_count = 5;

// The five units of the company they were read for.
struct CompanyUnits {
  std::string company;
  distribution_units units{};
};

const distribution_units& company_units() {
  static CompanyUnits held;
  const std::string company = std::string(Get_wdname()) + '\n' + Get_mdpath();
  if (held.company != company) {
    held.company = company;
    held.units = distribution_units{};
    for (int i = 0; i < unit_count; ++i) {
      char name[11];
      std::snprintf(name, sizeof name, "OPCOMUNIT%d", i + 1);
      std::snprintf(held.units.units[i], sizeof held.units.units[i], "%-6.6s", SysKeyValue(name, "10"));
    }
    check_distribution_units(&held.units, nullptr);
  }
  return held.units;
}

bool form_has_group(const char* form, const char* prefix) {
  for (int i = 1; i <= unit_count; ++i)
    if (print_field_exists(form, (prefix + std::to_string(i)).c_str())) return true;
  return false;
}

// The quantity (in the line's unit) in each unit on the fields of the prefix.
void add_quantities(note_run& run, note_fields& fields, const char* prefix, double quantity) {
  distribution_units units = company_units();
  char order[11];
  std::snprintf(order, sizeof order, "%.10s", run.line.order_no);
  qty_in_alt_units(field_text(run.line.unit, 6).c_str(), quantity, run.line_decimals,
                   field_text(run.line.product, 20).c_str(), &units, order, 0);
  for (int i = 0; i < unit_count; ++i) {
    std::string text;
    if (!blank_text(units.units[i], 6) && units.quantities[i] != 0) {
      char out[32];
      std::snprintf(out, sizeof out, "%-20.*f", units.decimals[i],
                    vemoround(units.quantities[i], units.decimals[i], 0));
      text = out;
    }
    fields.add((prefix + std::to_string(i + 1)).c_str(), text);
  }
}

double first_set(double preferred, double otherwise) { return preferred != 0 ? preferred : otherwise; }

}  // namespace

distribution_field_groups distribution_field_presence(const char* detail_form) {
  distribution_field_groups groups;
  groups.quantity = form_has_group(detail_form, "distribtn_unit_qty_");
  groups.ordered = form_has_group(detail_form, "distrbtn_unit_oqty_");
  return groups;
}

void distribution_unit_fields(note_run& run, note_fields& fields) {
  const char type = run.line.line_type[0];
  if (!UsingDA0743() || (type != 'P' && type != 'B' && type != 'b')) return;
  const distribution_field_groups groups = distribution_field_presence(run.forms.detail);
  if (!groups.quantity && !groups.ordered) return;
  const opdet_rec& line = run.line;
  if (groups.quantity)
    add_quantities(run, fields, "distribtn_unit_qty_", first_set(line.unit_qty_allocated, line.qty_allocated));
  if (groups.ordered)
    add_quantities(run, fields, "distrbtn_unit_oqty_", first_set(line.unit_qty_ordered, line.qty_ordered));
}
