// The package's title and version record, and the library table it carries.
#pragma once

#include <cstddef>

#include "platform/globals/program_records.h"

constexpr std::size_t TITLE_SIZE = 80;

// "<package> Vemo <edition banner>" into the buffer (TITLE_SIZE bytes); returns it.
char* make_title(char* buffer, const char* package_code);

// The build number of build fields n and m: m for n 0, m + 10000 for n 1,
// else n thousands + m + 10000.
constexpr int version_build_number(int n, int m) {
  return n == 0 ? m : n == 1 ? m + 10000 : n * 1000 + m + 10000;
}

// Fills a version record with the code, description, library table and the
// build's version numbers and date.
void set_version_record(version_record* record, const char* code, const char* description,
                        const library_version_entry* libraries);
// The same, with " DEBUG" after the description.
void set_debug_version_record(version_record* record, const char* code,
                              const char* description, const library_version_entry* libraries);

// The package's version record, filled on the first call.
version_record* CYCLOR_Version();

// Libraries the package is linked with, ended by a zero pair.
extern const library_version_entry library_versions[];
