// Whether MRP raises purchase requisitions, and purchase-type descriptions.
#include "src/mrp/purchasing/requisition_settings.h"

#include <cstdio>
#include <string>

#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/nominal/narratives.h"

namespace {

constexpr const char* pq_purchase_type_narrative = "061";

bool requisition_settings_read() {
  return SysKeyYes("PO_INSTAL", "01") && SysKeyYes("POREQS", "01") && !blank(SysKeyValue("MRREQSTAT", "01"));
}

}  // namespace

bool mr_requisitions_on() {
  static std::string company;
  static bool on = false;
  if (company.empty() || company != Get_mdpath()) {
    company = Get_mdpath();
    on = requisition_settings_read();
  }
  return on;
}

int pq_type_description(const char* type, char* out) {
  cenacode_rec row{};
  if (!narrative_code_read(pq_purchase_type_narrative, type, &row)) {
    // A type that cannot be read is told (once an open transaction has
    // ended), not passed over as no such type.
    if (const int failure = narrative_code_read_failure())
      tell_after_transaction("narr_code_not_read", trimmed_right(type ? type : "").c_str(), pq_purchase_type_narrative,
                             std::to_string(failure).c_str(), 0);
    return 0;
  }
  std::snprintf(out, pq_type_description_width + 1, "%-40.40s", field_text(row.description, sizeof row.description).c_str());
  return 1;
}
