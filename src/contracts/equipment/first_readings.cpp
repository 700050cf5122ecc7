// The first meter readings of an item that comes under cover.
#include "src/contracts/equipment/first_readings.h"

#include <cstdio>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/core/values/dates.h"
#include "src/common/general_text.h"
#include "src/contracts/installed/date_fields.h"
#include "src/contracts/keys/contract_counters.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/keys/contract_readers.h"
#include "src/contracts/records/contract_decimals.h"
#include "src/contracts/records/contract_lookups.h"
#include "src/contracts/records/field_checks.h"
#include "src/contracts/records/record_defaults.h"
#include "src/contracts/usage/usage_checks.h"
#include "src/datafile/access/row_locks.h"

namespace w = keywidth;

namespace {

// Collects the opening usage rows for components that come under cover and hands them to the
// caller without writing them. first_readings picks the components, component_readings selects the
// metered usage types of each model, and first_reading_entry asks for the value and date on the
// form. Each row gets its defaults and key before the form is shown, and its remaining dates and
// flags afterwards.
constexpr const char* reading_form = "first_reading";

// A component counts as covered through its own row or through a row for the whole system, which
// has a blank component in its key.
bool covered_in_section(const contract_maint_ctx* context, const char* system, const char* component) {
  rbcoveq_rec row{};
  return FileGetRow(rbcoveq_file, 1,
                    CoveredEquipmentKey(context->contract, context->customer, context->coverage_group, system, ""),
                    &row, nullptr, 0, 0) ||
         FileGetRow(rbcoveq_file, 1,
                    CoveredEquipmentKey(context->contract, context->customer, context->coverage_group, system,
                                        component),
                    &row, nullptr, 0, 0);
}

// The date a first reading is effective from.
int reading_effective_date(const contract_maint_ctx* context, const rbcoveq_rec* covered) {
  if (covered->coverage_start) return covered->coverage_start;
  // The dates are tried from the narrowest to the widest: the item's own start, the coverage date
  // for the contract and group, then the contract's effective date. Zero means not set and moves
  // on to the next.
  if (const long from = ContractCoverageFrom(context->contract, context->coverage_group)) return static_cast<int>(from);
  return static_cast<int>(ContractEffectiveFrom(context->contract));
}

void component_readings(const contract_maint_ctx* context, const rbcoveq_rec* covered, const rbincom_rec& component,
                        std::vector<rbuhist_rec>* rows) {
  // The component's key holds the system in its first 10 characters and the component number after
  // them.
  const std::string system = fit_text(component.key, w::system), number = fit_text(component.key + 10, w::component);
  if (blank_text(component.model_number, w::model) || covered_in_section(context, system.c_str(), number.c_str()))
    return;
  rbausm_rec meter{};
  int first = 1;
  while (ModelUsageNext(3, component.model_number, &meter, &first)) {
    const std::string type = fit_text(meter.key + w::model, w::usage_type);
    rbutype_rec usage{};
    // Only a type marked metered ("Y") is read; a blank flag is no meter.
    if (!usage_type_check(type.c_str(), 1, &usage) || upper_text(usage.metered) != "Y" ||
        usage.record_against[0] == 'S')
      continue;
    // Types recorded against "O" or "B" carry contract, customer and group in the usage key. For
    // the others these stay empty, so history is sought and written for the component alone,
    // whatever the contract.
    const bool by_contract = usage.record_against[0] == 'O' || usage.record_against[0] == 'B';
    const char* contract = by_contract ? context->contract : "";
    const char* customer = by_contract ? context->customer : "";
    const char* group = by_contract ? context->coverage_group : "";
    // Existing history under the same key means there is no first reading to ask, so this test
    // comes before the form opens.
    if (HowManyUsages("N", contract, customer, group, system.c_str(), number.c_str(), type.c_str()) > 0) continue;
    rbuhist_rec row{};
    // The defaults go in first, so that they cannot overwrite the key or the values set below.
    UsageDefaults(&row, nullptr);
    std::snprintf(row.key, sizeof row.key, "%s",
                  UsageKey(contract, customer, group, system.c_str(), number.c_str(), type.c_str(), 1));
    first_reading_entry(&component, &usage, &row);
    // A first reading only marks where the meter stands: a reading of 1200 is stored with 0 used.
    row.quantity_used = 0;
    row.free_quantity = 0;
    row.effective_date = reading_effective_date(context, covered);
    // The system date is refreshed before it is converted, so the entry date is that of this
    // reading.
    gettime(Getsyspdate(), Getsystime(), Getsysdate());
    row.entry_date = static_cast<int>(datchk(Getsysdate()));
    // A reading entered without a date is taken as read on the entry date.
    if (!row.reading_date) row.reading_date = row.entry_date;
    std::snprintf(row.value_status, sizeof row.value_status, "S");
    std::snprintf(row.value_type, sizeof row.value_type, "S");
    std::snprintf(row.listed, sizeof row.listed, "Y");
    rows->push_back(row);
  }
}

}  // namespace

void first_reading_entry(const rbincom_rec* component, const rbutype_rec* usage_type, rbuhist_rec* row) {
  openform(reading_form);
  useform(reading_form);
  // The form is given the addresses of these buffers, so they are static; the next call reuses
  // them.
  static char shown[5][21];
  // The parts of the key follow each other without a terminator, so the precision of 10 is what
  // ends the system number.
  std::snprintf(shown[0], sizeof shown[0], "%.10s", component->key);
  std::snprintf(shown[1], sizeof shown[1], "%.10s", component->key + 10);
  std::snprintf(shown[2], sizeof shown[2], "%s", component->model_number);
  std::snprintf(shown[3], sizeof shown[3], "%s", component->serial_number);
  std::snprintf(shown[4], sizeof shown[4], "%s", usage_type->usage_type);
  static const char* const names[] = {"system_number", "component_number", "model_number", "serial_number",
                                      "usage_type"};
  for (int i = 0; i < 5; ++i)
    AccessScreen(bindkind::display, nullptr, nullptr, i + 1, names[i], 0, shown[i], "S20", 0, 0);
  newput(5);
  static char reading[21], date[9];
  // Static buffers keep their content between calls, so the last item's reading and date are
  // cleared here.
  reading[0] = date[0] = '\0';
  const std::string format = UsageInputFormat(usage_type->usage_type);
  // Each round sets the keys and binds both fields again. Any key but accept, or a reading that
  // fails its check, leads to another round, so the form cannot be left without a valid reading.
  for (;;) {
    usekey(reading_form, 0);
    usekey(reading_form, fkey::accept, fmsg("f9_accept", 0), 0);
    setkeys(fkey::accept, 1, 0);
    AccessScreen(bindkind::input, nullptr, nullptr, 1, "reading", 0, reading, format.c_str(), 0, 0);
    AccessScreen(bindkind::input, nullptr, nullptr, 2, "reading_date", 0, date, "D8", 0, 0);
    if (newget(2, 1, 1) != fkey::accept) continue;
    if (AmountCheck(reading, &row->reading_value, UsageTypeDecimals(usage_type->usage_type), 8, "reading")) break;
  }
  // The date is converted only once the reading is accepted.
  row->reading_date = TextToDay(date);
  usekey(reading_form, 0);
  setkeys(0);
  closform(reading_form);
}

std::vector<rbuhist_rec> first_readings(const contract_maint_ctx* context, const rbcoveq_rec* covered) {
  std::vector<rbuhist_rec> rows;
  const std::string system = fit_text(covered->key + 33, w::system);
  const std::string component = fit_text(covered->key + 43, w::component);
  rbincom_rec row{};
  // A blank component means the whole system is covered, so each of its components is gone
  // through.
  if (blank_text(component.c_str(), w::component)) {
    int first = 1;
    while (ComponentNext(3, system.c_str(), &row, &first)) component_readings(context, covered, row, &rows);
  } else if (FileGetRow(rbincom_file, 1, SystemComponentKey(system.c_str(), component.c_str()), &row, nullptr, 0, 0)) {
    component_readings(context, covered, row, &rows);
  }
  return rows;
}
