// What the files of the report-definition store share: the fixed-column
// copy and the values kept for a spool job.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// Copies a text into a fixed column, cut to fit and blank-padded.
template <std::size_t N>
void report_store_put(char (&column)[N], const std::string& text) {
  std::snprintf(column, N, "%-*.*s", static_cast<int>(N - 1), static_cast<int>(N - 1), text.c_str());
}

// The bytes a stored value's text takes.
constexpr int report_store_value_size = 128;

// Whether a value was kept for the spool job on the form.
bool report_store_has_values(const char* application, const char* program, const char* form, int spool_job);
