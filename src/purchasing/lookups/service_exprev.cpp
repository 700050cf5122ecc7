// The default project expense/revenue code of a purchasing service.
#include "src/purchasing/lookups/service_exprev.h"

#include <cstdio>
#include <string>

#include "platform/core/storage/dbi.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/extensions/extension.h"
#include "src/purchasing/purchase_service_table.h"

// Looks up one column of a service's extension, opening the service table for this read and
// closing it afterwards. The result is emptied first, so a failed open and a missing service both
// return "". It lives in a static buffer that the next call overwrites, so a caller that needs two
// codes must copy the first.
const char* po_service_exprev_code(const char* service_code) {
  static char code[sizeof(poserv_xstruct::sv_exp_rev_code) + 1];
  code[0] = '\0';
  const std::string path = std::string(FilePrefix(poserv_file)) + FileName(poserv_file);
  int handle = -1;
  AOpen(path.c_str(), nullptr, 0, &handle, 0, 0);
  if (handle < 0) return code;
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s", service_code ? service_code : "");
  poserv_rec row{};
  poserv_xstruct extension{};
  FXSelect(poserv_file, -1);
  if (readx(poserv_file, handle, "D", 1, key, 0, &row, &extension, 0, unsigned(poserv_size),
            unsigned(sizeof extension)))
    std::snprintf(code, sizeof code, "%.22s", extension.sv_exp_rev_code);
  dbi_close(handle, 0);
  return code;
}
