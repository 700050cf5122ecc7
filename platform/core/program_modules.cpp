// Module list of a company row.
#include "platform/core/program_modules.h"

#include <cctype>

// Unpacks the two-letter module codes of a raw company row into the caller's array, in lower case
// and ended by an empty code.
int GetModules(const char* company_row, char modules[][3], int size) {
  if (!modules || size < 1) return 0;
  int count = 0;
  if (company_row && company_row[company_row_offset::module_list_mark] == 'Y') {
    // One entry is kept for the end mark, so size 3 takes two codes at most. The last pair starts
    // at byte 287, which makes 74 codes.
    for (int at = company_row_offset::module_list;
         at + 1 < company_row_offset::module_list_end && count < size - 1; at += 2) {
      char a = company_row[at];
      char b = company_row[at + 1];
      if (a == '\0' || b == '\0' || a == ' ' || b == ' ') break;
      modules[count][0] = static_cast<char>(std::tolower(static_cast<unsigned char>(a)));
      modules[count][1] = static_cast<char>(std::tolower(static_cast<unsigned char>(b)));
      modules[count][2] = '\0';
      ++count;
    }
  }
  modules[count][0] = '\0';
  return count;
}
