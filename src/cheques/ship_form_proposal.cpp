// The ship form proposed for the next ship-note run of a department.
#include "src/cheques/ship_form_proposal.h"

#include <cstdlib>
#include <string>

#include "platform/core/run/sysrec.h"
#include "platform/core/values/unaligned.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/path_table.h"

namespace {

constexpr double highest_form = 9999999999.0;

}  // namespace

int ship_form_proposal(const char* department, double* number) {
  PathTable sysdir(sysdir_path(), 2);
  sysdir_rec row{};
  const std::string name = "LASTSHFM" + std::string(department ? department : "").substr(0, 2);
  char key[121] = {};
  name.copy(key, sizeof row.key_name - 1);
  // A counter that cannot be read is no missing series: the run stops
  // naming the table.
  const int status = sysdir.handle() < 0 ? dbstatus::error : ARead(sysdir.handle(), 1, key, 1, 0, &row, sizeof row);
  if (!row_or_stop(status, "sysdir.m")) {
    fpopmsg("shipform_missing", name.c_str(), 0);
    return 0;
  }
  if (blank_text(row.value, sizeof row.value)) {
    store_unaligned(number, -1);
    return -1;
  }
  const double last = std::strtod(row.value, nullptr);
  store_unaligned(number, last < 0 || last + 1 > highest_form ? 0 : last + 1);
  return -1;
}
