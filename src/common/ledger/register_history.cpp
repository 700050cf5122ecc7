// The latest version of a register history row.
#include "src/common/ledger/register_history.h"

#include <cstdio>
#include <cstring>

#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/extensions/extension.h"

namespace {

// The row of the key: true when found, false when there is none; a table
// that cannot be read ends the run, never taken for the end of the versions.
bool read_version(char* key, plreghst_rec* row, plreghst_xstruct* extension, int instance) {
  FXSelect(plreghst_file, plreghsg_file);
  FXSelect(plreghst_file, plreghse_file);
  // A table not open in the instance answers without a status of its own:
  // it reads as none, not as what an earlier call left.
  *Geterrcode() = dbstatus::error;
  return file_row_or_stop(
      FileReadx(plreghst_file, instance, -1, "D", 1, key, 0, row, extension, 0, 0, sizeof *extension),
      "plreghst.m");
}

}  // namespace

int register_history_latest(const char* key, plreghst_rec* row, plreghst_xstruct* extension, int instance) {
  char wanted[121];
  std::snprintf(wanted, sizeof wanted, "%-30.30s", key ? key : "");
  char version[121];
  std::memcpy(version, wanted, sizeof version);
  version[plreghst_version_at] = '0';
  if (!read_version(version, row, extension, instance)) return read_version(wanted, row, extension, instance) ? 1 : 0;
  unsigned char last = '0';
  for (unsigned next = '1'; next <= 0xFF; ++next) {
    version[plreghst_version_at] = static_cast<char>(next);
    if (!read_version(version, row, extension, instance)) break;
    last = static_cast<unsigned char>(next);
  }
  version[plreghst_version_at] = static_cast<char>(last);
  // A version deleted since it was read leaves another latest: look again.
  if (!read_version(version, row, extension, instance)) return register_history_latest(key, row, extension, instance);
  return last == static_cast<unsigned char>(GetHighCharVal()) ? 2 : 1;
}
