// Unit definitions and the small run-wide values of the unit programs.
#include "src/pricing/units/unit_definitions.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/globals/globals.h"
#include "src/common/units/unit_conversion.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"

namespace {

// Gives units the six-character form that the lookups, comparisons and keys below rely on; null
// becomes six blanks.
std::string unit_definitions_fit(const char* text) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%-6.6s", text ? text : "");
  return buffer;
}

}  // namespace

void default_unit(char* unit) {
  static std::string kept;
  static bool read = false;
  if (!read) {
    // Set before the read, so a missing key is not asked for again and later changes to it go
    // unnoticed during the run.
    read = true;
    const int status = *Geterrcode();
    kept = unit_definitions_fit(GetSysKeyQuiet("STUNITDEF"));
    *Geterrcode() = status;
  }
  std::snprintf(unit, 7, "%s", kept.c_str());
}

int unit_exists(int use, const char* unit) {
  if (!use) return 1;
  unit_rec row{};
  const std::string code = unit_definitions_fit(unit);
  // A blank code is refused without a lookup.
  return code != "      " && unit_lookup(code.c_str(), &row, nullptr, nullptr, nullptr, nullptr);
}

int unit_conversion_exists(const char* from, const char* to, const char* kind) {
  const std::string a = unit_definitions_fit(from), b = unit_definitions_fit(to);
  if (a == b) return 1;
  char key[16];
  // The key is 13 characters, two padded units and one kind: "BOX" to "EACH" begins "BOX   EACH
  // ". A null kind becomes a blank.
  std::snprintf(key, sizeof key, "%s%s%-1.1s", a.c_str(), b.c_str(), kind ? kind : "");
  unit_conv_rec row{};
  // The caller's error code survives the read, so a missing row shows only in the answer.
  const int status = *Geterrcode();
  const int found = FileRead(stunitc_file, 1, "D", 1, key, 0, &row, 0) != 0;
  *Geterrcode() = status;
  return found;
}

const char* unit_description_text(int use, const char* unit) {
  static char text[11];
  // Blanked on each call, so a failed lookup cannot return the previous description.
  std::snprintf(text, sizeof text, "%-10s", "");
  unit_rec row{};
  if (use && unit_exists(1, unit) &&
      unit_lookup(unit_definitions_fit(unit).c_str(), &row, nullptr, nullptr, nullptr, nullptr))
    std::snprintf(text, sizeof text, "%-10.10s", row.description);
  return text;
}

int kept_mode(int set, int value) {
  static int kept = 0;
  if (set) kept = value;
  return kept;
}

const char* sequence_text(int restart) {
  static long counter = 0;
  static char text[24];
  // The limit is tested before adding, so the step past 2147483647 is never taken.
  counter = restart || counter >= INT_MAX ? 1 : counter + 1;
  std::snprintf(text, sizeof text, "%ld", counter);
  return text;
}
