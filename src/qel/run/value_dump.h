// The debug form of a value: what `print' writes outside any output.
#pragma once

#include <cstdio>

#include "src/qel/eval/values.h"

namespace qel {

// null "`null'", strings in double quotes, dates, times and durations in
// brackets, numbers plainly, records as "{ a b }".
void prval(std::FILE* stream, const val& v);

}  // namespace qel
