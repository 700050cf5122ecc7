// Whether a section's new dates still hold its covered equipment, and
// whether a price category may be deleted.
#include "src/contracts/equipment/coverage_checks.h"

#include <cstdio>
#include <string>

#include "platform/core/date_texts.h"
#include "platform/core/values/dates.h"
#include "platform/core/output/messages.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/contracts/charges/actual_readers.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/keys/contract_readers.h"
#include "src/contracts/records/contract_lookups.h"

namespace w = keywidth;

namespace {

constexpr int header_table = 105;

}  // namespace

// Walks all the section's covered rows once, remembering the first that starts before the new
// start and the first that ends after the new end. A start conflict is reported ahead of an end
// conflict, whichever row came first in the walk.
int covered_dates_fit_check(int table, const char* contract, const char* customer, const char* group, long start,
                            long end, char* field) {
  rbcoveq_rec row{};
  int first = 1;
  rbcoveq_rec earlier_row{}, later_row{};
  bool earlier = false, later = false;
  while (EquipmentNext(3, contract, customer, group, &row, &first)) {
    // A start of 0 is not compared. With a new start of 20240201, a row starting on 20240115 is
    // kept as the conflict.
    if (!earlier && row.coverage_start > 0 && row.coverage_start < start) {
      earlier_row = row;
      earlier = true;
    }
    // An end of 0 is open, so a new end of 0 rules out no row, and a row with no end of its own is
    // not compared.
    if (!later && row.coverage_end > 0 && end > 0 && row.coverage_end > end) {
      later_row = row;
      later = true;
    }
  }
  if (!earlier && !later) return 1;
  const rbcoveq_rec& found = earlier ? earlier_row : later_row;
  const std::string system(found.key + 33, w::system), component(found.key + 43, w::component);
  const bool has_component = !blank_text(component.c_str(), w::component);
  const char* message = earlier ? (has_component ? "component_earlier" : "system_earlier")
                                : (has_component ? "component_later" : "system_later");
  const std::string date = date_text(earlier ? found.coverage_start : found.coverage_end);
  // The caller's buffer must hold 21 bytes.
  std::snprintf(field, 21, "%s", earlier ? "coverage_start" : "coverage_end");
  if (table == header_table) {
    const std::string line1 = fmsg(message, date.c_str(), system.c_str(), component.c_str(), 0);
    const std::string line2 = fmsg("customer_cov_group", customer, group, 0);
    poplist(line1.c_str(), line2.c_str(), fmsg("press_return", 0), nullptr);
  } else {
    fpopmsg(message, date.c_str(), system.c_str(), component.c_str(), 0);
  }
  return 0;
}

// A non-blank coverage contract marks a private group: only its actual charges decide and contract
// is left untouched. For a shared group include_reversed plays no part.
int price_category_deletable(const char* coverage_contract, const char* group, const char* charge,
                             const char* category, char* contract, int include_reversed) {
  if (!blank_text(coverage_contract, w::contract))
    return !ActualChargesExist(coverage_contract, "", group, charge, category, "", "", include_reversed, 0);
  return SharedGroupUser(group, contract) ? 0 : 1;
}
