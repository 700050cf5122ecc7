// The package's title, version record and library table.
#include "src/cyclor/version.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

namespace {
// Builds the package's title and fills its version records from the constants below, so title,
// record and build number change here. CYCLOR_Version fills one static record on its first call
// and returns that same record from then on. The debug variant fills a record through the same
// routine, then replaces its description.
constexpr const char* VENDOR_WORD = "Vemo";
constexpr const char* EDITION_BANNER = "Arcton Version 3.0 Service Pack 8";

// The build: major version and the two build fields.
constexpr int MAJOR_VERSION = 30;
constexpr int BUILD_FIELD_N = 10;
constexpr int BUILD_FIELD_M = 32;
constexpr const char* BUILD_DATE = "13/11/20";

constexpr int BUILD_NUMBER = version_build_number(BUILD_FIELD_N, BUILD_FIELD_M);
// 10 * 1000 + 32 + 10000 is 20032, within the limit of 32767. Larger build fields stop the build
// here instead of being changed by the cast in set_version_record.
static_assert(BUILD_NUMBER <= INT16_MAX, "the build number is kept in 16 bits");
}  // namespace

const library_version_entry library_versions[] = {
    {TAX_Version, 0},
    {PIVSCR_Version, 3},
    {PIVEX_Version, 3},
    {DEFS_Version, 3},
    {nullptr, 0},
};

char* make_title(char* buffer, const char* package_code) {
  // Longer titles are cut to 79 characters and the closing zero.
  std::snprintf(buffer, TITLE_SIZE, "%s %s %s", package_code, VENDOR_WORD, EDITION_BANNER);
  return buffer;
}

void set_version_record(version_record* record, const char* code, const char* description,
                        const library_version_entry* libraries) {
  record->code = code;
  record->description = description;
  record->major = static_cast<std::int16_t>(MAJOR_VERSION);
  record->build = static_cast<std::int16_t>(BUILD_NUMBER);
  std::snprintf(record->date, sizeof record->date, "%s", BUILD_DATE);
  record->libraries = libraries;
  record->reserved = 0;
}

void set_debug_version_record(version_record* record, const char* code,
                              const char* description, const library_version_entry* libraries) {
  // Descriptions live as long as the records that point at them: the whole run.
  static std::deque<std::string> debug_descriptions;
  set_version_record(record, code, description, libraries);
  // A deque leaves its elements in place when it grows at the end, so descriptions handed out
  // earlier stay valid; a vector could move them.
  debug_descriptions.push_back(std::string(description ? description : "") + " DEBUG");
  record->description = debug_descriptions.back().c_str();
}

version_record* CYCLOR_Version() {
  static version_record record;
  static std::int32_t filled = -1;
  if (filled == -1) {
    set_version_record(&record, "CYCLOR", "Recurring Invoicing", library_versions);
    filled = 1;
  }
  return &record;
}
