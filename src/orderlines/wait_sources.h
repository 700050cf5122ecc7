// The source position each wait of the order-line routines records before
// it asks the operator: the file the routine belongs to.
#pragma once

namespace wait_source {
inline constexpr const char* lines = "src/V4op/enh/opdet";            // line entry and its steps
inline constexpr const char* order_functions = "src/V4op/enh/opfuncs"; // numbering, status texts, checks
inline constexpr const char* ledger_codes = "src/V4op/enh/nljccodes";  // ledger and job codes of a line
inline constexpr const char* sections = "src/V4op/opsect";             // order sections
}  // namespace wait_source
