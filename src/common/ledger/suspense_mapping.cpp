// The vote-ledger mapping check of nominal postings.
#include "src/common/ledger/suspense_mapping.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/run/paths.h"
#include "platform/globals/globals.h"
#include "src/common/general_text.h"
#include "src/datafile/companies/company_access.h"
#include "src/datafile/directory/path_table.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/nominal/nominal_rows.h"
#include "src/nominal/vote_mapping.h"

namespace {

// Whether the account is in the nominal master of the company (blank: this
// company's).
bool master_exists(const std::string& company, const char* account) {
  // The key is the account padded or cut to 16 characters, the width under which both reads below
  // look it up.
  char key[121];
  std::snprintf(key, sizeof key, "%-16.16s", account);
  nlmast_rec row{};
  if (blank_text(company.c_str(), static_cast<int>(company.size())))
    return FileRead(nlmast_file, 1, "D", 1, key, 0, &row, 0) != 0;
  int handle = -1;
  CompanyAOpen(company.c_str(), nullptr, "nlmast.m", 0, &handle, 0, 0);
  // The handle starts at -1, so an open that yields none counts as an account not found, and the
  // caller then answers "no_code_susp".
  if (handle < 0) return false;
  const bool found = ARead(handle, 1, key, 1, 0, &row, sizeof row) >= 0;
  dbi_close(handle, 0);
  return found;
}

}  // namespace

// Answers 3 when posting may go on and 2 when the mapping fails, with the reason in message_key.
// The buffer must hold 20 characters. It is written only with answer 2, so a caller must not read
// it after 3.
int suspense_mapping_check(const char* account, char* message_key) {
  const std::string action = SysKeyValue("NLSUSPACT", "10");
  if (action != "STOP" && action != "WARN") return 3;
  const std::string plan = SysKeyValue("VLMAPPLAN", "10");
  const std::string code = SysKeyValue("VLMAPCODE", "10");
  const std::string company = SysKeyValue("VLMAPCOMP", "10");
  PathTable mappings(buildpath("GCFILESDD", "gclist.m"), 0);
  gclist_rec mapping{};
  // The handle is tested first, so the mapping is read only from an open table; a table that did
  // not open and an account without a mapping give the same message.
  if (mappings.handle() < 0 ||
      !vl_mapping_read(mappings.handle(), plan.c_str(), code.c_str(), company.c_str(), account, &mapping)) {
    std::snprintf(message_key, 20, "no_map_susp");
    return 2;
  }
  char mapped[17];
  std::snprintf(mapped, sizeof mapped, "%.16s", mapping.mapped);
  if (!master_exists(SysKeyValue("VLCOMPANY", "10"), mapped)) {
    std::snprintf(message_key, 20, "no_code_susp");
    return 2;
  }
  return 3;
}
