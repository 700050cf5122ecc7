// The cost and ledger-code settings of lines added during a despatch.
#include "src/despatch/confirmation/despatch_cost_settings.h"

#include <cstring>
#include <string>

#include "platform/core/run/paths.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/create_op_files.h"
#include "src/datafile/settings/syskeys.h"

namespace {

// A code key read without complaint when missing, cut to its 30 characters.
void read_code(const char* key, char* code) {
  // strncpy writes no terminator when the value has 30 characters or more, so the next line sets
  // it by hand; code must therefore have room for 31.
  std::strncpy(code, SysKeyValue(key, "01"), 30);
  code[30] = '\0';
}

std::string in_directory(const char* directory_key, const char* name) {
  char path[512];
  // The result becomes a std::string before the local path buffer goes out of scope.
  return evalpath(path, SysKeyValue(directory_key, "01"), name);
}

int open_by_path(const std::string& path, int mode) {
  // Starts at -1 because the loader takes a negative handle as not open.
  int handle = -1;
  AOpen(path.c_str(), nullptr, mode, &handle, 0, 0);
  return handle;
}

bool value_is(const char* key, const char* value) { return std::strcmp(SysKeyValue(key, "01"), value) == 0; }

}  // namespace

void load_despatch_cost_settings(despatch_cost_settings* settings) {
  settings->cost_of_sales = 0;
  if (SysKeyYes("OPSERVCOS", "01") && SysKeyYes("OPCOS", "01")) {
    settings->cost_of_sales = -1;
    const std::string path = in_directory("OPFILESDD", "opcos.m");
    settings->sales_codes_handle = open_by_path(path, 1);
    // Creation is tried only after a failed open, and the table is then opened again; if creation
    // fails too, the handle stays negative while cost_of_sales remains -1.
    if (settings->sales_codes_handle < 0 && CreateOPFiles("opcos.m", path.c_str(), 0, 0, 0))
      settings->sales_codes_handle = open_by_path(path, 1);
    read_code("OPNLSTOCK", settings->stock_code);
    read_code("OPNLCOST", settings->cost_code);
  }
  settings->job_costing = 0;
  settings->job_master_handle = settings->job_expenses_handle = -1;
  // With both other switches on, an OPSLPOST of "NO" turns job costing on, while "YES" or "DIRECT"
  // leaves it at 0 and both job handles at -1.
  if (!value_is("OPSLPOST", "YES") && !value_is("OPSLPOST", "DIRECT") && SysKeyYes("JC_INSTAL", "01") &&
      SysKeyYes("SLJCPOST", "01")) {
    settings->job_costing = -1;
    settings->job_master_handle = open_by_path(in_directory("JCFILESDD", "jcmast.m"), 0);
    settings->job_expenses_handle = open_by_path(in_directory("JCFILESDD", "jcexps.m"), 0);
  }
  settings->ledger_access = SysKeyYes("OPNLACCESS", "01");
  read_code("OPNLGDS", settings->goods_code);
  read_code("OPNLSALES", settings->sales_code);
}
