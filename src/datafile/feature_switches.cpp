// Feature switches asked of the core library.
#include "src/datafile/feature_switches.h"

#include <cstdlib>
#include <cstring>

#include "platform/core/features.h"
#include "platform/globals/globals.h"

int UsingProject(const char* item_code) {
  const int saved = *Geterrcode();
  char digits[5] = {};
  // Skips the two leading letters and copies four digits, so "DA0848" gives 848. A null or shorter
  // code leaves the digits empty, which strtol turns into item number 0.
  if (item_code && std::strlen(item_code) >= 6) std::memcpy(digits, item_code + 2, 4);
  const int number = static_cast<int>(std::strtol(digits, nullptr, 10));
  const int installed = IsProjectInstalled(number);
  *Geterrcode() = saved;
  return installed;
}

int CurrencyCodeTables() { return UsingProject("DA0848"); }
