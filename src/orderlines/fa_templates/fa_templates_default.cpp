// Finding the default fixed-asset template of an order line.
#include "src/orderlines/fa_templates/fa_templates_default.h"

#include <cstdio>

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"

int default_fa_template(const char* code1, const char* code2, const char* code3, fadeftp_rec* row) {
  // Which codes each try keeps, from the most particular to the least.
  static constexpr bool kTries[7][3] = {{true, true, true},  {true, true, false},  {true, false, true},
                                        {true, false, false}, {false, true, true}, {false, true, false},
                                        {false, false, true}};
  const int handle = FileHandle(fadeftp_file, 1);
  for (const auto& keep : kTries) {
    char key[121];
    std::snprintf(key, sizeof key, "%10.10s%10.10s%10.10s", keep[0] ? code1 : "", keep[1] ? code2 : "",
                  keep[2] ? code3 : "");
    if (HandleFileRead(fadeftp_file, handle, "D", 1, key, lockflag::none, row, 0)) return -1;
    // A row that cannot be read is not passed over for a less particular one.
    if (!dbstatus::no_row(*Geterrcode())) break;
  }
  *row = fadeftp_rec{};
  return 0;
}
