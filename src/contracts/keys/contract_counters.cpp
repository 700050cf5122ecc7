// Counters of contract rows over the row readers.
#include "src/contracts/keys/contract_counters.h"

#include "src/contracts/keys/contract_readers.h"
#include "src/contracts/keys/row_scan.h"

namespace {
// The counters share this instance, so a caller in the middle of its own pass over the same table
// should be reading on another one.
constexpr int count_instance = 3;
}

int HowManyAuthUsers(const char* mode, const char* contract) {
  // The row is scratch space for the reader and is dropped on return; callers get the number
  // alone. The lambda holds it by reference, so it may run only while this function does.
  rbcontu_rec row;
  // CountRows owns the first flag and hands it to the reader through the lambda, which lets one
  // routine serve readers with different key arguments. Under "M" a result of 3 means three or
  // more, not exactly three.
  return CountRows(mode, [&](int* first) { return AuthUserNext(count_instance, contract, &row, first); });
}

int HowManyContractCoverages(const char* mode, const char* contract) {
  rbcontc_rec row;
  return CountRows(mode, [&](int* first) { return ContractCoverageNext(count_instance, contract, &row, first); });
}

int HowManySections(const char* mode, const char* contract, const char* user) {
  // The user goes to SectionNext unchanged, so what an empty one selects is decided there.
  rbconts_rec row;
  return CountRows(mode, [&](int* first) { return SectionNext(count_instance, contract, user, &row, first); });
}

int HowManyActivities(const char* mode, const char* coverage_contract, const char* group) {
  rbact_rec row;
  return CountRows(mode,
                   [&](int* first) { return ActivityNext(count_instance, coverage_contract, group, &row, first); });
}

int HowManyCharges(const char* mode, const char* coverage_contract, const char* group) {
  // The count covers one group of one coverage contract; the charge is not an argument, so it
  // cannot be narrowed further.
  rbcharg_rec row;
  return CountRows(mode,
                   [&](int* first) { return ChargeNext(count_instance, coverage_contract, group, &row, first); });
}

int HowManyAllowedCategories(const char* mode, const char* coverage_contract, const char* group) {
  rballpc_rec row;
  return CountRows(mode, [&](int* first) {
    return AllowedCategoryNext(count_instance, coverage_contract, group, &row, first);
  });
}

int HowManyPriceCategories(const char* mode, const char* coverage_contract, const char* group, const char* charge,
                           const char* category) {
  rbprcat_rec row;
  // No date is passed, although PriceCategoryKey ends in one, so nothing here limits the count to
  // a single date.
  return CountRows(mode, [&](int* first) {
    return PriceCategoryNext(count_instance, coverage_contract, group, charge, category, &row, first);
  });
}

int HowManyPriceBands(const char* mode, const char* coverage_contract, const char* group, const char* charge,
                      const char* category, long date) {
  rbprban_rec row;
  // Unlike the price category count, this one passes the date on, which ties the bands to one
  // dated price.
  return CountRows(mode, [&](int* first) {
    return PriceBandNext(count_instance, coverage_contract, group, charge, category, date, &row, first);
  });
}

int HowManyComponents(const char* mode, const char* system) {
  rbincom_rec row;
  return CountRows(mode, [&](int* first) { return ComponentNext(count_instance, system, &row, first); });
}

int HowManyEquipment(const char* mode, const char* contract, const char* user, const char* group,
                     const char* system) {
  rbcoveq_rec row;
  return CountRows(mode, [&](int* first) {
    return EquipmentFilterNext(count_instance, contract, user, group, system, &row, first);
  });
}

int HowManyUsages(const char* mode, const char* contract, const char* user, const char* group, const char* system,
                  const char* component, const char* usage_type) {
  rbuhist_rec row;
  // The arguments are the parts of UsageKey in the same order, less the sequence, which is what
  // tells readings of one usage type apart.
  return CountRows(mode, [&](int* first) {
    return UsageNext(count_instance, contract, user, group, system, component, usage_type, &row, first);
  });
}
