// Copy of a coverage group with everything below it under another coverage
// contract and group code.
#pragma once

// Copies the group row, its activities, its charges with their price
// categories and price bands, and its allowed price categories, re-keyed to
// the new coverage contract and group, in one transaction. A row that
// already exists under the new key stays as it was. -1 when copied; 0 when
// the source group is missing or a write failed otherwise (reported with the
// table and status; nothing of the copy stays).
int CoverageGroupCopy(const char* from_contract, const char* from_group, const char* to_contract,
                      const char* to_group);
