// Contract period units: the captions of the unit codes.
#pragma once

// The text of message "period_unit_000" to "period_unit_004" for the codes
// "000" to "004" (the code's first three characters), an empty text for any
// other code. A run-wide buffer, valid until the next call.
const char* PeriodUnitText(const char* code);
