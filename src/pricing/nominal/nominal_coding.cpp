// Opening and closing the nominal coding context, for the current company or
// another one.
#include "src/pricing/nominal/nominal_coding.h"

#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/run/paths.h"
#include "platform/core/values/strings.h"
#include "platform/core/run/sysrec.h"
#include "src/datafile/companies/company_access.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/code_structure.h"

namespace {

// Fills a nominal coding context from four system keys, opens its code tables and closes them
// again. Both public openers run open_codes, which takes the table paths from the context's own
// directory, or lets the company open find them when a company is given. The directory key is
// therefore read before the first table is opened. The handles and the cost-centre length left in
// the context are what nl_close_codes goes by later.
void parse(const char* structure, std::int32_t out[5]) {
  int lengths[kCodeSegments] = {};
  code_structure_parse(structure, lengths);
  for (int i = 0; i < kCodeSegments; ++i) out[i] = lengths[i];
}

// Opens one code table of the directory, or of the company when one is
// given; with tested opens a failure is noted (open_codes answers -2). The
// handle keeps the open's status: a table that is there but failed is never
// read as one the company lacks.
int open_table(const nl_coding& context, const char* company, const char* name, int mode, bool& failed) {
  int handle = -1;
  if (company) {
    CompanyAOpen(company, nullptr, name, 1, &handle, 0, 0);
  } else {
    char path[512];
    evalpath(path, context.directory, name);
    AOpen(path, nullptr, 1, &handle, mode == 1 ? 1 : 0, 0);
  }
  // Mode 1 leaves the flag alone, so open_codes then answers 0 even with a negative handle, and
  // the caller has to look at the handles itself.
  if (mode != 1 && handle < 0) failed = true;
  return handle;
}

int open_codes(const char* company, int sysdir_handle, nl_coding* context, int mode) {
  // This also clears the check switches and the message, so a caller sets its switches after
  // opening, not before.
  std::memset(context, 0, sizeof *context);
  char code_structure[32] = "", cost_centres[32] = "", accounts[32] = "";
  t_rdsys(sysdir_handle, "NLFILESDD", context->directory, 0, syskey_quiet);
  t_rdsys(sysdir_handle, "NLCODESTR", code_structure, 0, syskey_quiet);
  t_rdsys(sysdir_handle, "NLCCSTR", cost_centres, 0, syskey_quiet);
  t_rdsys(sysdir_handle, "NLACSTR", accounts, 0, syskey_quiet);
  const bool by_cost_centre = !blank(cost_centres);
  bool failed = false;
  context->master_handle = open_table(*context, company, "nlmast.m", mode, failed);
  context->posting_code_handle = open_table(*context, company, "nlcode.m", mode, failed);
  // The cleared context holds 0 here, which nl_close_codes would take for an open handle; -1 marks
  // both tables as not opened.
  context->cost_centre_handle = context->account_handle = -1;
  if (by_cost_centre) {
    context->cost_centre_handle = open_table(*context, company, "nlcost.m", mode, failed);
    context->account_handle = open_table(*context, company, "nlacc.m", mode, failed);
  }
  parse(code_structure, context->code_structure);
  if (by_cost_centre) {
    parse(cost_centres, context->cost_centre_structure);
    parse(accounts, context->account_structure);
    // Only the first four of the five segments count towards these two lengths.
    context->cost_centre_length = code_segments_length(context->cost_centre_structure, 4);
    context->account_length = code_segments_length(context->account_structure, 4);
  }
  return failed ? -2 : 0;
}

}  // namespace

// Lengths 3, 2, 4 add up to 4 + 3 + 5 = 12, less the one surplus separator: 11. A zero between two
// lengths is passed over and does not end the list.
int code_segments_length(const std::int32_t* lengths, int entries) {
  int total = 0;
  for (int i = 0; i < entries; ++i)
    if (lengths[i] != 0) total += lengths[i] + 1;
  return total > 0 ? total - 1 : 0;
}

int nl_open_codes(int sysdir_handle, nl_coding* context, int mode) {
  return open_codes(nullptr, sysdir_handle, context, mode);
}

int nl_open_codes_company(const char* company, int sysdir_handle, nl_coding* context, int mode) {
  return open_codes(company, sysdir_handle, context, mode);
}

void nl_close_codes(nl_coding* context) {
  if (context->master_handle >= 0) dbi_close(context->master_handle, 0);
  if (context->posting_code_handle >= 0) dbi_close(context->posting_code_handle, 0);
  if (context->cost_centre_length != 0) {
    if (context->account_handle >= 0) dbi_close(context->account_handle, 0);
    if (context->cost_centre_handle >= 0) dbi_close(context->cost_centre_handle, 0);
  }
  // With the handles at -1 a second close does nothing.
  context->master_handle = context->posting_code_handle = -1;
  context->account_handle = context->cost_centre_handle = -1;
}
