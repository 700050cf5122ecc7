// The purchasing settings of the run.
#include "src/purchasing/settings/po_settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/fields.h"
#include "platform/core/run/run.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"

namespace {

// Reads the purchasing system keys into one static record that the whole run shares by pointer.
// load_po_settings fills it through load at the first call and afterwards returns the same
// address, so a key changed later is not seen. Small readers turn a key's text into a string, a
// flag or a single character. load can also end the run when two settings contradict each other.
po_settings settings{};
bool loaded = false;

// The key's value; empty when the key is missing.
std::string value_of(const char* key) {
  const char* value = SysKeyValue(key, "10");
  return value ? value : "";
}

// Only the exact text YES counts; a missing key or any other spelling gives N.
char yes_no(const char* key) { return value_of(key) == "YES" ? 'Y' : 'N'; }

// A missing or empty key gives the null character, which callers must tell apart from a real type.
char first_char(const char* key) {
  const std::string value = value_of(key);
  return value.empty() ? '\0' : value[0];
}

void load() {
  settings = po_settings{};
  copy_text(settings.po_data_dir, value_of("POFILESDD"));
  copy_text(settings.pl_data_dir, value_of("PLFILESDD"));
  copy_text(settings.st_data_dir, value_of("STFILESDD"));
  copy_text(settings.nl_data_dir, value_of("NLFILESDD"));
  copy_text(settings.work_dir, value_of("WORKDD"));
  // Without DA0269 these keys are not read, and their members keep the empty text and zeros set
  // above.
  if (UsingDA0269()) {
    copy_text(settings.ce_data_dir, value_of("CEFILESDD"));
    copy_text(settings.base_currency, value_of("NLBASECURR"));
    settings.po_period = SysKeyInt("POPERIOD", "11");
    settings.po_year = SysKeyInt("POYEAR", "11");
  }
  copy_text(settings.calc_free_qty, value_of("STCALCFQTY"));
  // A missing key or text without a leading number gives 0 decimals.
  settings.qty_decimals = std::atoi(value_of("STQTYDEC").c_str());
  settings.weight_decimals = std::atoi(value_of("STWEIGHTDP").c_str());
  settings.value_decimals = std::atoi(value_of("STVALDEC").c_str());
  settings.local_decimals = std::atoi(value_of("LOCALDEC").c_str());
  settings.po_cost_type = first_char("POCOSTTYPE");
  settings.st_cost_type = first_char("STCOSTTYPE");
  settings.nl_category = yes_no("PONLCAT");
  copy_text(settings.default_service, fit_text(value_of("PODEFSERV").c_str(), 20));
  // POLASTREQ decides first: when it is empty, POREQSEQ has no effect.
  if (value_of("POLASTREQ").empty()) settings.req_numbering = 'N';
  else settings.req_numbering = value_of("POREQSEQ") == "YES" ? 'C' : 'Y';
  settings.pricing = value_of("POPRICING") == "P" ? 'P' : 'S';
  settings.copy_si = value_of("POCOPYSI") == "YES" ? 1 : 0;
  settings.show_desc = yes_no("POSHOWDESC");
  settings.delete_completed = yes_no("PODELCOMP");
  settings.st_installed = yes_no("ST_INSTAL");
  const std::string multi_unit = value_of("POMULTUNIT");
  // Needs st_installed, so the stock key must be read before this.
  settings.multi_unit =
      settings.st_installed == 'Y' && (multi_unit == "MULTIPLE" || multi_unit == "YES") ? 'Y' : 'N';
  // Tests the derived flag, so the refusal also comes when POMULTUNIT is YES but stock is not
  // installed.
  if (settings.multi_unit == 'N' && SysKeyYes("STPRODCONV", "10")) {
    fpopmsg("STPRODCONV_incomp", 0);
    finish(exit_status::failed);
  }
  settings.nl_installed = yes_no("NL_INSTAL");
  settings.period_code = yes_no("POPERCODE");
  copy_text(settings.st_ledger, value_of("POSTLEDGER"));
  copy_text(settings.urgent_code, value_of("POURGENT"));
  const std::string format_chars = value_of("POFMTCHAR");
  copy_text(settings.format_chars, format_chars.empty() ? "@#" : format_chars);
  settings.print_po = yes_no("POPRINTPO");
  settings.negative_reqs = value_of("PONEGREQ") == "YES" ? 1 : 0;
}

}  // namespace

const po_settings* load_po_settings() {
  if (!loaded) {
    load();
    loaded = true;
  }
  return &settings;
}

// Kept apart from the settings record, so asking this neither loads the settings nor runs the
// conflict check that can end the run.
int po_reqs_in_use() {
  static const bool in_use = value_of("POREQS") == "YES";
  return in_use ? 1 : 0;
}
