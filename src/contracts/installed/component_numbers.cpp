// Numbers of the components of an installed system.
#include "src/contracts/installed/component_numbers.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "platform/core/values/fixed_field.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/keys/contract_readers.h"
#include "src/datafile/access/row_locks.h"

namespace {

// The value of a component number of exactly five digits, else -1.
long five_digit_value(const char* key_component) {
  // fit_text takes the ten-byte component part out of the longer key. A part that is all blank
  // ends up empty after the two trims, because npos + 1 is 0, and the size test then refuses it.
  std::string number = fit_text(key_component, 10);
  number.erase(number.find_last_not_of(' ') + 1);
  number.erase(0, number.find_first_not_of(' '));
  if (number.size() != 5) return -1;
  for (const char c : number)
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
  return std::stol(number);
}

}  // namespace

// Reads the last component of the system and adds one to its number: "00041" gives "00042". With
// no component at all value stays 0 and the result is "00001". The report switch silences only the
// invalid-number message; the too-big message is shown either way.
int next_component_number(const char* system, char* number, int report) {
  rbincom_rec last{};
  int first = 1;
  long value = 0;
  if (ComponentBack(3, system, &last, &first)) {
    first = 1;
    value = five_digit_value(last.key + 10);
    if (value < 0) {
      if (report) fpopmsg("last_comp_invalid", 0);
      return 0;
    }
  }
  if (value + 1 > 99999) {
    fpopmsg("last_comp_too_big", 0);
    return 0;
  }
  std::snprintf(number, 11, "%05ld", value + 1);
  return 1;
}

int free_component_number(const char* system, char* number) {
  for (long value = 99999; value > 0; --value) {
    char text[11];
    // The number is left-justified in ten characters, the width of the component part of the key.
    fill_fixed_field(text, sizeof text, "%-10ld", value);
    rbincom_rec row{};
    if (FileGetRow(rbincom_file, 1, SystemComponentKey(system, text), &row, nullptr, 0, 0)) continue;
    if (*Geterrcode() != dbstatus::missing) return 0;  // a storage error is no free number
    std::snprintf(number, 11, "%s", text);
    return 1;
  }
  return 0;
}

// Walks the whole system, so the cost grows with its components, terminated ones included.
int live_component_count(const char* system) {
  rbincom_rec row{};
  int first = 1, count = 0;
  while (ComponentNext(3, system, &row, &first))
    if (row.component_status[0] != 'T') ++count;
  return count;
}
