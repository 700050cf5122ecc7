// Loading the coding settings of order lines.
#include "src/orderlines/coding/line_coding_settings.h"

#include <cstring>

#include "platform/core/run/paths.h"
#include "platform/core/run/sysrec.h"
#include "src/datafile/access/file_open.h"

namespace {

bool key_is_yes(int sysdir, const char* name) {
  char value[32] = "";
  return t_rdsys(sysdir, name, value, 0, syskey_quiet) >= 0 && std::strcmp(value, "YES") == 0;
}

void read_text(int sysdir, const char* name, char (&out)[32]) {
  out[0] = '\0';
  t_rdsys(sysdir, name, out, 0, syskey_quiet);
}

int open_for_reading(const std::string& directory, const char* table) {
  char path[512];
  evalpath(path, directory.c_str(), table);
  int handle = -1;
  AOpen(path, nullptr, 0, &handle, 0, 0);
  return handle < 0 ? -1 : handle;
}

}  // namespace

void nljc_settings_load(currency_ctx* currency, int sysdir, order_files* files, const char* op_directory) {
  currency->nl_installed = key_is_yes(sysdir, "NL_INSTAL") ? -1 : 0;
  currency->job_costing = 0;
  files->jcmast = -1;
  files->jcexps = -1;
  files->opcos = -1;
  if (key_is_yes(sysdir, "SLJCPOST") && key_is_yes(sysdir, "JC_INSTAL")) {
    currency->job_costing = -1;
    const std::string directory = system_directory("JCFILESDD");
    files->jcmast = open_for_reading(directory, "jcmast.m");
    files->jcexps = open_for_reading(directory, "jcexps.m");
  }
  currency->line_coded = 0;
  currency->service_cos = 0;
  currency->cos_post = 0;
  currency->nl_access = 0;
  for (char* text : {currency->nl_disc, currency->nl_goods, currency->nl_sales, currency->nl_stock,
                     currency->nl_cost})
    text[0] = '\0';
  if (key_is_yes(sysdir, "OPCOS")) {
    currency->cos_post = -1;
    read_text(sysdir, "OPNLSALES", currency->nl_sales);
    read_text(sysdir, "OPNLSTOCK", currency->nl_stock);
    read_text(sysdir, "OPNLCOST", currency->nl_cost);
    if (key_is_yes(sysdir, "OPSERVCOS")) currency->service_cos = -1;
    files->opcos = open_for_reading(op_directory ? op_directory : "", "opcos.m");
  }
  read_text(sysdir, "OPNLGDS", currency->nl_goods);
  read_text(sysdir, "OPNLDISC", currency->nl_disc);
  if (key_is_yes(sysdir, "OPNLACCESS")) currency->nl_access = -1;
}
