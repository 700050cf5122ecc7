// The look-up of a nominal (G/L) posting code for programs outside the
// nominal ledger.
#pragma once

// Shows "invalid_nl_browse" when the nominal ledger is not installed
// (system key "NL_INSTAL"); otherwise the posting-code window from the code
// (17 bytes), which takes the chosen code after F9. The function-key value
// is cleared afterwards.
void nominal_code_pick(char* code);
