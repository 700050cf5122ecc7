// Editing values by a picture for `using': numbers (with digit positions,
// fills, signs, separators and a decimal point), dates, times of day and
// durations. Each writes at most as many characters as the picture has.
#pragma once

#include <cstdint>

namespace qel {

// decimals: how many decimals to show, -1 as many as the picture has.
// Always 1; a value that does not fit shows stars over the picture.
int using_number(char* out, const char* picture, double value, int decimals);
// 1, or 0 when the day, time or duration cannot be split.
int using_date(char* out, const char* picture, std::int32_t day);
int using_time(char* out, const char* picture, std::int32_t time);
int using_duration(char* out, const char* picture, std::int32_t duration);

}  // namespace qel
