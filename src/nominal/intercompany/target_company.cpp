// The nominal ledger's target company.
#include "src/nominal/intercompany/target_company.h"

#include <cstdio>
#include <string>

#include "platform/core/run/sysrec.h"
#include "src/datafile/companies/company_access.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "src/pricing/upper_calls.h"

namespace {
// One company code for the whole program run, with a flag beside it. nl_target_company sets,
// clears or hands out the code, and nl_target_sysdir_open asks it with action 0 before choosing
// how to open the table. A handle already open does not follow a later change of target.
char target[9];
bool held = false;
}  // namespace

int nl_target_company(char* company, int action) {
  if (action == 1) {
    std::snprintf(target, sizeof target, "%.8s", company);
    held = true;
    return -1;
  }
  if (action == 2) {
    target[0] = '\0';
    held = false;
    return -1;
  }
  // The flag decides, not the text: a target set from an empty company is still held and handed
  // out as "".
  if (!held) return 0;
  std::snprintf(company, sizeof target, "%s", target);
  return -1;
}

int nl_target_sysdir_open(int mode) {
  int handle = -1;
  char company[9] = "";
  if (nl_target_company(company, 0)) {
    CompanyAOpen(company, nullptr, FileName(SYSDIR_FILE_NUMBER), mode, &handle, 0, 0);
  } else {
    const std::string path = std::string(FilePrefix(SYSDIR_FILE_NUMBER)) + FileName(SYSDIR_FILE_NUMBER);
    if (AOpen(path.c_str(), nullptr, mode, &handle, 0, 0) < 0) handle = -1;
  }
  return handle;
}

namespace {
// Provided to pricing: the target company of the nominal ledger.
[[maybe_unused]] const bool nl_target_company_provided_to_pricing =
    pricing_upper_calls().nl_target_company.provide(nl_target_company);
}  // namespace
