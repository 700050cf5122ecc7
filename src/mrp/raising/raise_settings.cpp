// The settings of an order-raising run, read once at its start.
#include <cctype>
#include <cstdlib>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/screen/popups.h"
#include "src/mrp/purchasing/requisition_settings.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/mrp/raising/planned_texts.h"
#include "src/mrp/raising/raise_run.h"
#include "src/mrp/requisitions/requisition_status.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/nominal/narratives.h"
#include "src/pricing/units/product_units.h"

namespace {

// A missing key and a blank one both give an empty string, and trailing blanks are dropped, so
// values can be compared exactly. The comparison is case-sensitive.
std::string raise_key_text(const char* name) {
  return SysKeyExists(name) ? trimmed_right(GetSysKeyQuiet(name)) : std::string();
}

bool raise_key_is(const char* name, const char* value) { return raise_key_text(name) == value; }

// BMSUPERLD and WSSUPERLD: no row or "NEVER" never, "PROMPT" on request,
// any other value automatic.
int raise_supersession(const char* name) {
  // The row is tested apart from its text because the two differ here: a missing row gives 0, but
  // a row with a blank value falls through to 2.
  if (!SysKeyExists(name)) return 0;
  const std::string value = raise_key_text(name);
  if (value == "NEVER") return 0;
  return value == "PROMPT" ? 1 : 2;
}

// The purchase-order type an MRP order takes: blank, or a type code.
bool raise_order_type_valid(const char* name, const std::string& type) {
  char description[41];
  // A blank type passes without a look-up.
  if (type.empty() || mr_po_type_lookup(type.c_str(), description)) return true;
  // A type that could not be read is told as such by the look-up.
  if (!narrative_code_read_failure()) poplist(fmsg("invalid_po_type", name, type.c_str(), 0), 0);
  return false;
}

}  // namespace

// On false the settings are only partly filled, so the caller must not go on with them.
bool mr_raise_settings_read(mr_raise_run& run) {
  mr_raise_settings& s = run.settings;
  if (UsingDA0569()) {
    s.po_type = raise_key_text("POTYPEMRP");
    // The requisition type is checked here but not kept; only the purchase-order type is stored in
    // the settings.
    if (!raise_order_type_valid("POTYPEMRP", s.po_type) ||
        !raise_order_type_valid("PQTYPEMRP", raise_key_text("PQTYPEMRP")))
      return false;
  }
  s.work_dir = raise_key_text("WORKDD");
  s.mr_dir = raise_key_text("MRFILESDD");
  // A missing key gives an empty text and so 0 decimals; the default of 2 in the structure does
  // not survive this call.
  s.value_decimals = std::atoi(raise_key_text("STVALDEC").c_str());
  s.qty_decimals = std::atoi(raise_key_text("STQTYDEC").c_str());
  s.copy_texts = raise_key_is("MRVERSION", "1");
  const std::string hold = raise_key_text("MRORDSTAT");
  // Only the first letter counts, in upper case: "held" becomes 'H', and mr_raise_skipped then
  // holds each record whose own hold status is blank.
  s.default_hold = hold.empty() ? ' ' : char_upper(hold[0]);
  s.po_installed = raise_key_is("PO_INSTAL", "YES");
  // Without purchase ordering, requisitions keeps its default of false, which also switches off
  // the authority check at the end.
  if (s.po_installed) {
    s.po_dir = raise_key_text("POFILESDD");
    s.po_nl_category = raise_key_is("PONLCAT", "YES");
    s.requisitions = mr_requisitions_on();
  }
  s.pl_installed = raise_key_is("PL_INSTAL", "YES");
  if (s.pl_installed) {
    s.pl_dir = raise_key_text("PLFILESDD");
    s.pl_period = raise_key_text("PLPERIOD");
    char year[4] = "", type[4] = "", base[5] = "";
    pl_currency_settings(FileHandle(0, 1), year, type, base);
    s.pl_year = trimmed_right(year);
    s.pl_type = trimmed_right(type);
    s.pl_base = trimmed_right(base);
  }
  s.nl_in_use = SysKeyExists("NL_INSTAL") && raise_key_text("NL_INSTAL") != "NO";
  s.ws_installed = raise_key_is("WS_INSTAL", "YES");
  if (s.ws_installed) s.ws_dir = raise_key_text("WSFILESDD");
  const std::string buyer_auth = raise_key_text("POBUYAUTH");
  // Any value other than "YES" or "AUTO", a missing key included, means no buyer authorisation.
  s.buyer_auth = buyer_auth == "YES" ? 'Y' : buyer_auth == "AUTO" ? 'A' : 'N';
  const std::string multi_unit = raise_key_text("POMULTUNIT");
  // A missing or unknown value gives 0.
  s.multi_unit = multi_unit == "BUY" ? -1 : (multi_unit == "MULTIPLE" || multi_unit == "YES") ? 1 : 0;
  s.pricing = raise_key_text("POPRICING").starts_with("P") ? 1 : 0;
  s.print_status_p = raise_key_is("POPRINTPO", "NO");
  s.bom_supersession = raise_supersession("BMSUPERLD");
  // The start-date rule has no meaning without supersession, so it stays off then, whatever the
  // key says.
  s.supersede_on_start = s.bom_supersession != 0 && raise_key_is("BMSUPERDAT", "START");
  s.route_supersession = s.ws_installed ? raise_supersession("WSSUPERLD") : 0;
  // Product conversions are accepted only with multi_unit at 1; both "BUY" (-1) and no setting (0)
  // stop the run.
  if (s.multi_unit <= 0 && product_conversions_on()) {
    fpopmsg("STPRODCONV_incomp", 0);
    return false;
  }
  // A requisition authority that is no level would be taken as level 0.
  if (s.requisitions && SysKeyExists("POJUMPAUTH") && raise_key_text("POJUMPAUTH") != "0" &&
      po_jump_authority() == 0) {
    // An explicit "0" passes the test above; only another text that is read as level 0 ends here.
    fpopmsg("invalid_POJUMPAUTH", 0);
    return false;
  }
  return true;
}
