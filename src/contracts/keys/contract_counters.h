// Counters of contract rows: the rows a reader gives, read on instance 3,
// under a mode: "M" stops once the count is above 2 (0 to 3), "N" at the
// first row (0 or 1), any other mode counts every row.
#pragma once

int HowManyAuthUsers(const char* mode, const char* contract);
int HowManyContractCoverages(const char* mode, const char* contract);
// User optional.
int HowManySections(const char* mode, const char* contract, const char* user);
int HowManyActivities(const char* mode, const char* coverage_contract, const char* group);
int HowManyCharges(const char* mode, const char* coverage_contract, const char* group);
int HowManyAllowedCategories(const char* mode, const char* coverage_contract, const char* group);
// Category optional.
int HowManyPriceCategories(const char* mode, const char* coverage_contract, const char* group, const char* charge,
                           const char* category);
int HowManyPriceBands(const char* mode, const char* coverage_contract, const char* group, const char* charge,
                      const char* category, long date);
int HowManyComponents(const char* mode, const char* system);
// Through EquipmentFilterNext: user, group and system optional.
int HowManyEquipment(const char* mode, const char* contract, const char* user, const char* group,
                     const char* system);
int HowManyUsages(const char* mode, const char* contract, const char* user, const char* group, const char* system,
                  const char* component, const char* usage_type);
