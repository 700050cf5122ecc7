// Key builders of the contract tables: each formats its key parts into the
// fixed-width key of one table and returns its own run-wide buffer, valid
// until the same builder is called again.
#pragma once

// Widths of the key parts.
namespace keywidth {
constexpr int contract = 15, user = 8, group = 10, activity = 20, charge = 10, category = 10, date = 6;
constexpr int band = 3, system = 10, component = 10, model = 10, serial = 20, usage_type = 10;
constexpr int usage_sequence = 6, item_sequence = 5, history_sequence = 6, actual_number = 5;
constexpr int run_number = 10, meter_card = 10, warning_sequence = 6, posting_set = 10, increase_run = 10;
}  // namespace keywidth

const char* AuthUserKey(const char* contract, const char* user);
const char* CoverageGroupKey(const char* coverage_contract, const char* group);
const char* ContractCoverageKey(const char* contract, const char* group);
const char* SectionKey(const char* contract, const char* user, const char* group);
const char* ActivityKey(const char* coverage_contract, const char* group, const char* activity);
const char* ChargeKey(const char* coverage_contract, const char* group, const char* charge);
const char* PriceCategoryKey(const char* coverage_contract, const char* group, const char* charge,
                             const char* category, long date);
// A band other than the high end (HighChar(3)) is taken as a number and
// right-justified in 3; the high end stays as it is.
const char* PriceBandKey(const char* coverage_contract, const char* group, const char* charge,
                         const char* category, long date, const char* band);
const char* AllowedCategoryKey(const char* coverage_contract, const char* group, const char* category);
const char* CoveredEquipmentKey(const char* contract, const char* user, const char* group, const char* system,
                                const char* component);
const char* SystemComponentKey(const char* system, const char* component);
const char* EquipmentSystemKey(const char* system, const char* component);
const char* UsageKey(const char* contract, const char* user, const char* group, const char* system,
                     const char* component, const char* usage_type, double sequence);
const char* ActualChargeUsageKey(const char* contract, const char* user, const char* group, const char* system,
                                 const char* component, const char* usage_type, double sequence);
const char* ActualChargeKey(const char* contract, const char* user, const char* group, const char* charge,
                            const char* system, const char* equipment_component, const char* component,
                            double number);
const char* ModelUsageKey(const char* model, const char* usage_type);
const char* AllowedItemKey(const char* model, const char* usage_type, double sequence);
const char* MeterKey(const char* system, const char* component, long date, const char* usage_type);
const char* MeterCardKey(double run_number, double meter_card);
// A negative date gives 999999, positioning after the last row.
const char* ComponentHistoryKey(const char* system, const char* component, long date, double sequence);
const char* ModelSerialKey(const char* model, const char* serial);
const char* WarningKey(const char* run_number, double sequence);
// The run number text is taken as a number, right-justified in 10.
const char* IncreaseCategoryKey(const char* run_number, const char* contract, const char* group,
                                const char* charge, const char* category, long date);
const char* IncreaseBandKey(const char* run_number, const char* contract, const char* group, const char* charge,
                            const char* category, long date, const char* band);
// The text unchanged followed by the date in 6 digits.
const char* DatedSuffixKey(const char* text, long date);

// Copies the text, or HighChar(width) when it is empty, into the destination
// (width + 1 bytes).
char* HighIfBlank(char* destination, const char* text, int width);
// The same into a run-wide buffer of each width: contract, user, and the
// 10-character parts.
const char* HighIfBlankContract(const char* text);
const char* HighIfBlankUser(const char* text);
const char* HighIfBlankGroup(const char* text);
const char* HighIfBlankCharge(const char* text);
const char* HighIfBlankSystem(const char* text);
const char* HighIfBlankComponent(const char* text);
const char* HighIfBlankCategory(const char* text);
