// What the column value files share: reading values out of packed rows.
#pragma once

#include <cstdint>
#include <string>

namespace column_values_detail {
// The text at value up to its NUL, at most length bytes (0: no limit).
std::string text_of(const void* value, int length);
std::int32_t int32_of(const void* value);
std::int16_t int16_of(const void* value);
double double_of(const void* value);
// The number check's error text and "press_label" in a pop-up list.
void show_invalid_number(const char* error);
}  // namespace column_values_detail
