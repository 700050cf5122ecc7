// Project rows of order lines: the copy to a back order and the revenue code
// of a line's project.
#include "src/orderlines/coding/line_project_rows.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/run/paths.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/common/exprev_codes.h"
#include "src/common/general_text.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line_project.h"
#include "src/cyclor/rows/order_service.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/path_table.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/using_da.h"
#include "src/datafile/access/row_wait.h"

namespace {

// Copies the project row of one order line under the key of another, and holds a service's revenue
// code for later callers. The copy does its reads and its write on one table handle and unlocks it
// after them. service_revenue_default fills this buffer and service_revenue_code hands it out, so
// the first has to run before the second has a code to give. The look-up at the end shares no
// state with either.
char default_revenue[22];

}  // namespace

int line_project_row_copy(const ophead_rec* header, const char* new_order_no, const char* new_line_key) {
  if (!header || !new_order_no || blank_text(new_order_no, std::strlen(new_order_no)) || !new_line_key) return 0;
  PathTable table(std::string(FilePrefix(opdetpr_file)) + opdetpr_table, 2);
  if (table.handle() < 0) return *Geterrcode() == dbstatus::missing ? 0 : -1;  // no table: no rows
  const bool from_source = !blank_text(header->orig_order_no, std::strlen(header->orig_order_no));
  const int line_no = std::strlen(new_line_key) > 10 ? std::atoi(new_line_key + 10) : 0;
  char source_key[121];
  std::snprintf(source_key, sizeof source_key, "%-10s%4d", from_source ? header->orig_order_no : header->order_no,
                line_no);
  opdetpr_rec row{};
  const int status = read_while_held({"nl_ext_rec_locked", header->order_no, std::string("project row ") + source_key, true},
                                     [&] {
                                       // Each attempt gets a fresh copy of the key, so whatever a
                                       // read leaves in the buffer cannot change what the next
                                       // attempt asks for.
                                       char key[121];
                                       std::snprintf(key, sizeof key, "%s", source_key);
                                       return ARead(table.handle(), readmode::exact, key, 1, lockflag::lock, &row,
                                                    sizeof row);
                                     });
  if (status < 0) {
    dbi_unlock(table.handle(), 0);
    return status == dbstatus::missing ? 0 : -1;
  }
  // The key alone changes; the other fields go over as they were read.
  std::snprintf(row.line_key, sizeof row.line_key, "%-14.14s", new_line_key);
  char key[121];
  std::snprintf(key, sizeof key, "%s", row.line_key);
  opdetpr_rec existing{};
  // Read into a second record, so that the row waiting to be written stays intact.
  const int found = ARead(table.handle(), readmode::exact, key, 1, lockflag::lock, &existing, sizeof existing);
  int copied = 0;
  if (found >= 0)
    copied = 0;  // the new line has one already
  else if (found != dbstatus::missing)
    copied = -1;
  else
    copied = AWrite(table.handle(), &row, sizeof row, 0) >= 0 ? 1 : -1;
  dbi_unlock(table.handle(), 0);
  return copied;
}

void service_revenue_default(const char* service_code) {
  // Emptied first, so that a table that does not open or a service that is not found cannot leave
  // the code of an earlier call behind.
  default_revenue[0] = '\0';
  char path[512];
  evalpath(path, system_directory("OPFILESDD").c_str(), "opserv.m");
  PathTable table(path, 0);
  if (table.handle() < 0) return;
  char wanted[21];
  std::snprintf(wanted, sizeof wanted, "%-20.20s", service_code ? service_code : "");
  char key[121] = "";
  opserv_rec service{};
  opserv_xstruct extension{};
  const char* mode = "F";
  FXSelect(opserv_file, -1);
  while (readx(opserv_file, table.handle(), mode, 1, key, 0, &service, &extension, 1, sizeof service,
               sizeof extension)) {
    char code[21];
    // The code is taken from the first bytes of the row, so it has to stay the first field of
    // opserv_rec. Both sides are padded to 20 characters, so "AB" matches whether it is stored
    // with trailing blanks or a terminator.
    std::snprintf(code, sizeof code, "%-20.20s", reinterpret_cast<const char*>(&service));
    if (std::strcmp(code, wanted) == 0) {
      std::snprintf(default_revenue, sizeof default_revenue, "%.21s", extension.sv_exp_rev_code);
      break;
    }
    mode = "N";
    FXSelect(opserv_file, -1);
  }
  dbi_unlock(table.handle(), 0);
}

// Points at the shared buffer: the next service_revenue_default changes what the caller holds.
const char* service_revenue_code() { return default_revenue; }

int revenue_code_lookup(char* code) {
  std::string format = syskey("PREXPSTR", syskey_quiet, nullptr, nullptr);
  exprev_code_format(1, format.data(), nullptr, nullptr);
  exprev_type_filter(1, UsingDA0588() ? 'R' : 'B');
  exprev_level_filter(1, 2);
  return exprev_browse(code) ? -1 : 0;
}
