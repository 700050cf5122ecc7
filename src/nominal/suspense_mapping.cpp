// The vote-ledger mapping check of nominal postings.
#include "src/nominal/suspense_mapping.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/run/paths.h"
#include "platform/globals/globals.h"
#include "src/common/general_text.h"
#include "src/datafile/companies/company_access.h"
#include "src/datafile/directory/path_table.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/nominal/nominal_rows.h"
#include "src/nominal/vote_mapping.h"

namespace {

// A read's answer: found, not there, or not read (a table that failed).
enum class Found { yes, no, unread };

Found answer_of(bool found) {
  if (found) return Found::yes;
  return read_failed(*Geterrcode()) ? Found::unread : Found::no;
}

// Whether the account is in the nominal master of the company (blank: this
// company's).
Found master_exists(const std::string& company, const char* account) {
  char key[121];
  std::snprintf(key, sizeof key, "%-16.16s", account);
  nlmast_rec row{};
  if (blank_text(company.c_str(), static_cast<int>(company.size())))
    return answer_of(FileRead(nlmast_file, 1, "D", 1, key, 0, &row, 0) != 0);
  int handle = -1;
  CompanyAOpen(company.c_str(), nullptr, "nlmast.m", 0, &handle, 0, 0);
  if (handle < 0) return answer_of(false);
  const Found found = answer_of(ARead(handle, 1, key, 1, 0, &row, sizeof row) >= 0);
  const int status = *Geterrcode();
  dbi_close(handle, 0);
  *Geterrcode() = status;
  return found;
}

// A table that could not be read answers no mapping: the document in hand
// fails (or the run's log says so) rather than pass as one without a
// mapping.
int unread(const char* what, char* message_key) {
  row_read(*Geterrcode(), what);
  std::snprintf(message_key, 20, "map_not_read");
  return 2;
}

}  // namespace

int suspense_mapping_check(const char* account, char* message_key) {
  const std::string action = SysKeyValue("NLSUSPACT", "10");
  if (action != "STOP" && action != "WARN") return 3;
  const std::string plan = SysKeyValue("VLMAPPLAN", "10");
  const std::string code = SysKeyValue("VLMAPCODE", "10");
  const std::string company = SysKeyValue("VLMAPCOMP", "10");
  PathTable mappings(buildpath("GCFILESDD", "gclist.m"), 0);
  gclist_rec mapping{};
  const Found mapped =
      mappings.handle() < 0
          ? answer_of(false)
          : answer_of(vl_mapping_read(mappings.handle(), plan.c_str(), code.c_str(), company.c_str(), account, &mapping));
  if (mapped == Found::unread) return unread("the vote-ledger mapping", message_key);
  if (mapped == Found::no) {
    std::snprintf(message_key, 20, "no_map_susp");
    return 2;
  }
  char mapped_account[17];
  std::snprintf(mapped_account, sizeof mapped_account, "%.16s", mapping.mapped);
  const Found exists = master_exists(SysKeyValue("VLCOMPANY", "10"), mapped_account);
  if (exists == Found::unread) return unread("the nominal account of the vote-ledger mapping", message_key);
  if (exists == Found::no) {
    std::snprintf(message_key, 20, "no_code_susp");
    return 2;
  }
  return 3;
}
