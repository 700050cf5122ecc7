// Rules that systems and components share: their valid statuses, the
// narrative type of a status description, and the warranty check.
#pragma once

#include "src/contracts/records/display_texts.h"

// "AS", or "AST" with DA0476 (T terminated).
const char* InstalledStatuses();
// The narrative type of the status description: the terminated type for T
// (DA0476 only), the active type for A, else the other type.
const char* InstalledStatusType(char status, const char* terminated, const char* active, const char* other);
// The warranty term and unit (period options as PeriodCheck's), the range
// of its dates and the end against start plus term; the texts rebuilt.
// -1, or the field to go back to.
int WarrantyCheck(int start, int* end, contract_period* term, period_texts* texts, int options);
