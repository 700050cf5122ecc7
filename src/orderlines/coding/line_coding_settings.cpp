// Loading the coding settings of order lines.
#include "src/orderlines/coding/line_coding_settings.h"

#include <cstdio>
#include <cstring>

#include "platform/core/run/paths.h"
#include "platform/core/run/run.h"
#include "platform/core/run/sysrec.h"
#include "platform/screen/popups.h"
#include "src/common/units/unit_table_handles.h"
#include "src/datafile/access/file_open.h"
#include "src/pricing/nominal/nominal_coding.h"

namespace {

// Loads the nominal and job-costing settings at the start of a run: switches become -1 for on and
// 0 for off, default accounts become text, and tables become handles. A switch is on when its key
// can be read and holds exactly "YES". With the nominal ledger on, each default account is
// validated right after loading through one nl_coding, opened before the first check and closed
// after the last. A refused account ends the run, so the order of the checks decides which message
// the operator sees.
bool key_is_yes(int sysdir, const char* name) {
  char value[32] = "";
  return t_rdsys(sysdir, name, value, 0, syskey_quiet) >= 0 && std::strcmp(value, "YES") == 0;
}

void read_text(int sysdir, const char* name, char (&out)[32]) {
  // Cleared first, so that a key that gives no text leaves an empty code and not what the buffer
  // held before.
  out[0] = '\0';
  t_rdsys(sysdir, name, out, 0, syskey_quiet);
}

int open_for_reading(const std::string& directory, const char* table) {
  char path[512];
  evalpath(path, directory.c_str(), table);
  int handle = -1;
  AOpen(path, nullptr, 0, &handle, 0, 0);
  // Every negative handle is folded into -1, the one value that means "not open"; no message is
  // shown here.
  return handle < 0 ? -1 : handle;
}

// A default account the nominal ledger refuses ends the run: no line is
// coded to it. The default keeps its text as the key gives it.
void default_account_checked(nl_coding* coding, const char* code, const char* message) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%s", code);
  char master[1192] = {};
  if (nl_validate_code(buffer, master, coding, nullptr) == 0) return;
  fpopmsg(message, code, 0);
  // The run ends inside this function, so the coding tables are closed here; the closing call at
  // the end of nljc_settings_load is not reached on this path.
  nl_close_codes(coding);
  ustuff_exit_hook1();
  ustuff_exit_hook2();
  finish(exit_status::failed);
}

}  // namespace

void nljc_settings_load(currency_ctx* currency, int sysdir, order_files* files, const char* op_directory) {
  currency->nl_installed = key_is_yes(sysdir, "NL_INSTAL") ? -1 : 0;
  currency->job_costing = 0;
  files->jcmast = -1;
  files->jcexps = -1;
  files->opcos = -1;
  // Job costing needs both keys: with "SLJCPOST" at "YES" but "JC_INSTAL" not, the switch stays 0
  // and both handles stay -1. The switch does not depend on the tables having opened, so the
  // handles tell that separately.
  if (key_is_yes(sysdir, "SLJCPOST") && key_is_yes(sysdir, "JC_INSTAL")) {
    currency->job_costing = -1;
    const std::string directory = system_directory("JCFILESDD");
    files->jcmast = open_for_reading(directory, "jcmast.m");
    files->jcexps = open_for_reading(directory, "jcexps.m");
  }
  // Defaults are checked as the lines' codes are: through the posting-code
  // map, direct posting only, no code created.
  nl_coding coding{};
  const bool nl_on = currency->nl_installed != 0;
  if (nl_on) {
    nl_open_codes(sysdir, &coding, 1);
    coding.posting_lookup = coding.direct_posting_check = coding.no_creation = coding.popup = -1;
  }
  currency->line_coded = 0;
  currency->service_cos = 0;
  currency->cos_post = 0;
  currency->nl_access = 0;
  for (char* text : {currency->nl_disc, currency->nl_goods, currency->nl_sales, currency->nl_stock,
                     currency->nl_cost})
    text[0] = '\0';
  // Without "OPCOS" the sales, stock and cost accounts stay empty, and "OPSERVCOS" is not even
  // read, so service_cos cannot be on while cos_post is off.
  if (key_is_yes(sysdir, "OPCOS")) {
    currency->cos_post = -1;
    read_text(sysdir, "OPNLSALES", currency->nl_sales);
    read_text(sysdir, "OPNLSTOCK", currency->nl_stock);
    read_text(sysdir, "OPNLCOST", currency->nl_cost);
    if (key_is_yes(sysdir, "OPSERVCOS")) currency->service_cos = -1;
    if (nl_on) {
      default_account_checked(&coding, currency->nl_cost, "invalid_cos_acc");
      default_account_checked(&coding, currency->nl_stock, "invalid_st_acc");
      default_account_checked(&coding, currency->nl_sales, "invalid_sal_acc");
    }
    files->opcos = open_for_reading(op_directory ? op_directory : "", "opcos.m");
  }
  // The goods and discount accounts are loaded whatever "OPCOS" says; with the ledger off their
  // text is kept unchecked.
  read_text(sysdir, "OPNLGDS", currency->nl_goods);
  if (nl_on) default_account_checked(&coding, currency->nl_goods, "invalid_gds_acc");
  read_text(sysdir, "OPNLDISC", currency->nl_disc);
  if (nl_on) default_account_checked(&coding, currency->nl_disc, "invalid_disc_acc");
  if (key_is_yes(sysdir, "OPNLACCESS")) currency->nl_access = -1;
  if (nl_on) nl_close_codes(&coding);
}
