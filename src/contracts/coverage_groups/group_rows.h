// Whether a coverage group is in use, and the deletion of a group with
// everything below it.
#pragma once

// A private group (coverage contract set): whether its contract has actual
// charges for the group (reversed ones counted with the flag). A shared
// group: whether a contract links it as shared; that contract is written to
// contract (16 bytes) when one is given.
bool group_in_use(const char* coverage_contract, const char* group, char* contract, int include_reversed);
// The same rule for one charge, and for one price category of a charge.
bool charge_in_use(const char* coverage_contract, const char* group, const char* charge, char* contract,
                   int include_reversed);
bool price_category_in_use(const char* coverage_contract, const char* group, const char* charge,
                           const char* category, char* contract, int include_reversed);

// Deletes the group's charges with their price categories and bands, its
// activities, its allowed price categories and the group row, in one
// transaction (or inside the caller's). Called with file 105 or 107 (from a
// contract deletion or a group's removal) only a group row that exists is
// deleted; with another file a missing row is no failure either. True when
// nothing failed.
bool coverage_group_delete_rows(int file, const char* coverage_contract, const char* group);
// The price categories of the charge with their bands, then the charge row.
bool charge_delete_rows(const char* coverage_contract, const char* group, const char* charge);
// The bands of one price category, then the category row.
bool price_category_delete_rows(const char* coverage_contract, const char* group, const char* charge,
                                const char* category, long date);

// Reads the stored row of the key with lock on the writing instance and
// rewrites it with the row given; false when it is gone or cannot be written.
bool rewrite_contract_row(int file, const char* key, const void* row);
