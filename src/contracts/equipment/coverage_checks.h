// Whether a section's new dates still hold its covered equipment, and
// whether a price category may be deleted.
#pragma once

// 1 when every covered item of the contract's section (customer and
// coverage group) lies within the new dates (0: open); else 0 after the
// message, shown as the header (table 105) or the section (116) shows it,
// with the field to go to written to field.
int covered_dates_fit_check(int table, const char* contract, const char* customer, const char* group, long start,
                            long end, char* field);
// 1 when the price category may be deleted: no actual charge of a private
// group's category, or no contract taking a shared group; else 0 with the
// contract that holds it (16 bytes) for a shared group.
int price_category_deletable(const char* coverage_contract, const char* group, const char* charge,
                             const char* category, char* contract, int include_reversed);
