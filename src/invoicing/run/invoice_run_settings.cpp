// The settings of an invoice run, read in the order the run depends on:
// directories and switches first, then the ledger codes (checked against
// the nominal ledger), the print formats, the company texts and the
// period-end date that dates a batch run's documents.
#include "src/invoicing/run/invoice_run_settings.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/paths.h"
#include "platform/core/run/run.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/cheques/letters/letters_installed.h"
#include "src/common/units/alt_units.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/create_op_files.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/invoicing/run/run_text.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/nominal/narratives.h"
#include "src/pricing/periods/periods.h"
#include "src/pricing/vat/vat_codes.h"
#include "src/tax/ec/ec_trade.h"
#include "src/tax/excise/excise.h"

namespace {

using run_text::copy;

// A key's value without trailing blanks; empty when the key is missing.
std::string value_of(const char* key) { return SysKeyExists(key) ? trimmed_right(SysKeyValue(key, "10")) : ""; }
bool exists(const char* key) { return SysKeyExists(key) != 0; }
// Compares the whole value exactly, so a missing or blank key counts as no, and so do "Y" and
// "yes". Settings that default to on test against "NO" instead.
bool is_yes(const char* key) { return value_of(key) == "YES"; }

// A nominal code the run cannot post without: an empty one ends the command.
std::string required_code(const char* key) {
  std::string value = value_of(key);
  if (value.empty()) {
    fpopmsg("empty_syskey", key, 0);
    finish(exit_status::failed);
  }
  return value;
}

// Gives -1 for any failed open, so callers only test the sign. A caller that needs the reason
// reads Geterrcode() straight after the call, as cost_of_sales does.
int invoice_run_settings_open_in(const std::string& directory, const char* table, int mode) {
  char path[512];
  evalpath(path, directory.c_str(), table);
  int handle = -1;
  return AOpen(path, nullptr, mode, &handle, 0, 0) < 0 ? -1 : handle;
}

// Builds the printf formats once from the decimals keys. The doubled percent sign survives the
// first formatting, so a qty_dec of 2 gives "%20.2f", and the left-aligned variants give
// "%-20.2f". distribution_unit_settings also uses local_dec, so this runs before it.
void number_formats(invoice_run& run) {
  run.qty_dec = SysKeyInt("STQTYDEC", "10");
  run.val_dec = SysKeyInt("STVALDEC", "10");
  run.local_dec = SysKeyInt("LOCALDEC", "10");
  std::snprintf(run.qty_fmt, sizeof run.qty_fmt, "%%20.%df", run.qty_dec);
  std::snprintf(run.val_fmt, sizeof run.val_fmt, "%%20.%df", run.val_dec);
  std::snprintf(run.val_fmt_left, sizeof run.val_fmt_left, "%%-20.%df", run.val_dec);
  std::snprintf(run.loc_fmt, sizeof run.loc_fmt, "%%20.%df", run.local_dec);
  std::snprintf(run.loc_fmt_left, sizeof run.loc_fmt_left, "%%-20.%df", run.local_dec);
}

// Fills the common address lines from the keys numbered 1 to 6. Without OPPRINT the company lines
// are set to empty text, while the tax address lines depend on Indian legal paper alone. It must
// run before company_letter_texts, which would otherwise have its own lines overwritten.
void company_texts(invoice_run& run) {
  const bool print_company = is_yes("OPPRINT");
  for (int i = 0; i < 6; ++i) {
    char key[32];
    std::snprintf(key, sizeof key, "COMPADDR%1d", i + 1);
    copy(run.comp_addr[i], print_company ? value_of(key) : "");
    if (run.indian_legal_paper) {
      std::snprintf(key, sizeof key, "TAXADDR%1d", i + 1);
      copy(run.tax_addr[i], value_of(key));
    }
  }
}

// A multi-company run: the company letter starts the goods and VAT codes,
// and the company's own address keys replace the common ones.
void company_letter_texts(invoice_run& run) {
  if (run.company == ' ') return;
  // The letter replaces the first character and the length stays as it was: company '2' turns
  // "1000" into "2000". An empty code is left empty, since it has no first character to replace.
  if (!run.nl_goods.empty()) run.nl_goods[0] = run.company;
  if (run.vat_nl_code[0]) run.vat_nl_code[0] = run.company;
  for (int i = 0; i < 6; ++i) {
    char key[32];
    if (is_yes("OPPRINT")) {
      std::snprintf(key, sizeof key, "%cCOMPADDR%1d", run.company, i + 1);
      // The company's key replaces a line only when it exists, so lines without one keep the
      // common text. A key that exists with a blank value empties the line.
      if (exists(key)) copy(run.comp_addr[i], value_of(key));
    }
    if (run.indian_legal_paper) {
      std::snprintf(key, sizeof key, "%cTAXADDR%1d", run.company, i + 1);
      if (exists(key)) copy(run.tax_addr[i], value_of(key));
    }
  }
}

// Needs local_dec from number_formats and multi_unit from unit_settings, so both must have run.
void distribution_unit_settings(invoice_run& run) {
  if (!UsingDA0743()) return;
  distribution_units units{};
  for (int i = 0; i < 5; ++i) {
    char key[32];
    std::snprintf(key, sizeof key, "OPCOMUNIT%d", i + 1);
    // The format pads or cuts each unit to seven characters: "BOX" gets four trailing blanks, and
    // a longer name loses its end. A missing key gives seven blanks.
    std::snprintf(units.units[i], sizeof units.units[i] + 1, "%-7.7s", value_of(key).c_str());
  }
  char decimals[4];
  std::snprintf(decimals, sizeof decimals, "%d", run.local_dec);
  // The decimals are passed only when multi_unit is 1 (OPMULTUNIT "MULTIPLE" or "YES"); for "SELL"
  // and for single units the text is empty. The units are copied into the run after the call, so
  // changes made to them through the pointer are kept.
  check_distribution_units(&units, run.multi_unit == 1 ? decimals : "");
  run.dist_units = units;
}

// The period-end date of the ledger's current period, when periods are kept
// in a calendar: the document date of a batch run.
void period_end(invoice_run& run) {
  char directory[64] = "", calendar[32] = "";
  // Without calendar settings eff_date is left as it was, and range_date then falls back on the
  // system date if it is empty. With them a date is compulsory: a cecaldr.m that cannot be opened
  // counts as a date not found, and the handle is closed before the abort.
  if (!calendar_settings_read(directory, calendar)) return;
  const int calendar_handle = invoice_run_settings_open_in(directory, "cecaldr.m", 0);
  const int found = calendar_handle < 0 ? 0
                                         : period_end_date(run.sl_period.c_str(), run.sl_year.c_str(), run.eff_date,
                                                           calendar, calendar_handle);
  if (calendar_handle >= 0) dbi_close(calendar_handle, 0);
  if (!found || !run.eff_date[0]) aborterr(fmsg("cant_get_eff_date", 0));
}

// Cost of sales and its sales-codes table. False after "cannot_open" naming
// the table: one that is there but cannot be opened (held, damaged) is not
// replaced, nor read as one without codes, which would post every line of
// a category to the run's default codes.
bool cost_of_sales(invoice_run& run) {
  // cos_mode is stored as exactly "YES" or "NO", which the later string comparisons rely on.
  // serv_cos defaults the other way: a missing key or any value but "NO" means "YES".
  copy(run.cos_mode, is_yes("OPCOS") ? "YES" : "NO");
  run.stat_ord = is_yes("OPSTATORD") ? -1 : 0;
  copy(run.serv_cos, value_of("OPSERVCOS") == "NO" ? "NO" : "YES");
  // A document mode starting with 'R' overrides both keys. With cos_mode at "NO", opcos.m is not
  // opened, and the stock and cost codes are neither required nor checked against the nominal
  // ledger.
  if (run.doc_mode[0] == 'R') {
    copy(run.cos_mode, "NO");
    copy(run.serv_cos, "NO");
  }
  run.h_opcos = -1;
  if (std::strcmp(run.cos_mode, "YES") != 0) return true;
  char path[512];
  // The path is built here as well as inside the open helper because both the creation and the
  // "cannot_open" pop-up need it.
  evalpath(path, run.op_dir.c_str(), "opcos.m");
  run.h_opcos = invoice_run_settings_open_in(run.op_dir, "opcos.m", 1);
  // Only a table that is not there is made.
  if (run.h_opcos < 0 && *Geterrcode() == dbstatus::missing) {
    CreateOPFiles("opcos.m", path, -1, 0, 1);
    run.h_opcos = invoice_run_settings_open_in(run.op_dir, "opcos.m", 1);
  }
  if (run.h_opcos >= 0) return true;
  fpopmsg("cannot_open", path, 0);
  return false;
}

// The default VAT code: its rate and account, and under VAT registers the
// pending and contra accounts its ledger row names.
void default_vat_code(invoice_run& run) {
  copy(run.def_vat_code, value_of("OPVATCODE").substr(0, 3));
  // Both records start zeroed, so a read that fills nothing leaves a rate of 0 and empty accounts.
  // With the nominal ledger on, the empty VAT account is then refused by
  // invoice_run_check_ledger_codes. The two default accounts are kept apart from the keys'
  // accounts because that check uses them only as fallbacks.
  cevat_rec row{};
  cevat_xstruct ledger_row{};
  vat_code_read(run.def_vat_code, &row, 2, 0, run.da0370_on ? "R " : "", &ledger_row);
  run.def_vat_rate = row.vat_rate;
  copy(run.vat_nl_code, field_text(row.nominal_account, sizeof row.nominal_account));
  run.pend_vat_default = field_text(ledger_row.pending_account, sizeof ledger_row.pending_account);
  run.cont_vat_default = field_text(ledger_row.contra_account, sizeof ledger_row.contra_account);
}

// The VAT code or narrative of the order discount's VAT, and its excise code.
int discount_codes(invoice_run& run) {
  const std::string vat_type = value_of("OPDISCVAT");
  copy(run.disc_vat_type, vat_type.substr(0, 10));
  // An empty type is accepted without a lookup. Otherwise it is tried as a VAT code first and then
  // as a narrative under "005", and the run is refused only when neither knows it.
  if (run.disc_vat_type[0]) {
    cevat_rec row{};
    const bool vat_code = vat_code_read(run.disc_vat_type, &row, 0, 0, run.da0370_on ? "R " : "", nullptr) != 0;
    if (!vat_code && !narrative_check("005", run.disc_vat_type, 0, 0)) {
      fpopmsg("dis_vat_type_missing", run.disc_vat_type, 0);
      return -1;
    }
  }
  // The excise code is read for Indian legal paper only, and it is optional: an empty one passes,
  // but one that is given must be found.
  if (!run.indian_legal_paper) return 0;
  copy(run.disc_excise_code, value_of("OPDISCEXC").substr(0, 10));
  if (!run.disc_excise_code[0]) return 0;
  ceexcod_rec excise{};
  return excise_code_read(run.disc_excise_code, &excise, 1) ? 0 : -1;
}

// Stock is on unless ST_INSTAL says "NO". multi_unit has three states: -1 for "SELL", 1 for
// "MULTIPLE" or "YES", and 0 for anything else or when stock is off. A pl_price of 1 needs a
// nonzero multi_unit, so OPPLPRICE has no effect without stock.
void unit_settings(invoice_run& run) {
  run.stock_on = value_of("ST_INSTAL") == "NO" ? 0 : -1;
  run.multi_unit = 0;
  if (run.stock_on) {
    const std::string units = value_of("OPMULTUNIT");
    if (units == "SELL") run.multi_unit = -1;
    if (units == "MULTIPLE" || units == "YES") run.multi_unit = 1;
  }
  run.pl_price = is_yes("OPPLPRICE") && run.multi_unit != 0 ? 1 : 0;
}

void module_settings(invoice_run& run) {
  run.so_on = value_of("SO_INSTAL") == "NO" ? 0 : -1;
  if (run.so_on) run.so_dir = value_of("SOFILESDD");
  run.eo_on = is_yes("EO_INSTAL") && is_yes("EOSOPINV") ? -1 : 0;
  if (run.eo_on) {
    copy(run.eo_dir, value_of("EOFILESDD").substr(0, 31));
    const std::string reference = value_of("EOOPINVREF");
    // Only the two named values are taken over; any other, a missing key included, becomes
    // "STATEMENT".
    copy(run.eo_inv_ref, reference == "INVOICE" || reference == "GROUP" ? reference : "STATEMENT");
  }
}

void settlement_settings(invoice_run& run) {
  // The first key that exists decides alone: with CESETTDISC "NO" and OPVATCALC "YES" the result
  // is 0. With neither key the setting is on, and legal paper then forces it on whatever the keys
  // say.
  if (exists("CESETTDISC"))
    run.sett_disc = value_of("CESETTDISC") == "NO" ? 0 : -1;
  else if (exists("OPVATCALC"))
    run.sett_disc = value_of("OPVATCALC") == "NO" ? 0 : -1;
  else
    run.sett_disc = -1;
  if (run.legal_paper) run.sett_disc = -1;
  run.sett_gross = value_of("OPSETTCALC") == "GROSS" ? -1 : 0;
  // The key must exist for a separate series, but its value need not be filled: a blank one
  // differs from "INVOICE" and so turns the setting on.
  run.crn_own_series = exists("OPLASTCRN") && value_of("OPLASTCRN") != "INVOICE" ? -1 : 0;
}

// Sets sl_period and sl_year, which period_end looks up in the calendar, so it must run first.
void currency_settings(invoice_run& run) {
  run.sl_period = value_of("SLPERIOD");
  char year[8] = "", type[8] = "", base[8] = "";
  sl_currency_settings(run.h_sysdir, year, type, base);
  run.base_curr = value_of("BASECURR");
  run.sl_year = value_of("SLYEAR");
  run.sl_rate_type = value_of("SLCURRTYPE");
}

}  // namespace

void invoice_run_batch_info(invoice_run& run) {
  run.cn_batch_info = 'N';
  run.in_batch_info = 'N';
  if (!run.stock_on || value_of("STLIFOFIFO").empty()) return;
  if (is_yes("OPCNSTOCK") && value_of("OPCNBATINF").substr(0, 1) == "S") run.cn_batch_info = 'S';
  const std::string invoices = value_of("OPINBATINF");
  // The test for empty is needed because strchr also matches the terminating null, so an empty
  // value would pass and store a null character. Only the first letter counts: "TEXT" gives 'T',
  // while "NONE" leaves the 'N' set above.
  if (!invoices.empty() && std::strchr("AST", invoices[0])) run.in_batch_info = invoices[0];
}

// Expects da0370_on, doc_mode, batch_name and h_sysdir to be set in the run already. Many steps
// use what earlier ones stored, so a moved line can work on an empty or old value without any
// message.
int invoice_run_read_settings(invoice_run& run) {
  run.legal_paper = LegalPaperMode() != 0;
  run.indian_legal_paper = LegalPaperIndia() != 0;
  run.letters_on = cm_installed() != 0;
  run.cur_rec_dec = is_yes("OPCURECDEC") ? 1 : 0;
  run.cust_lang = is_yes("OPCUSTLANG") ? 1 : 0;
  copy(run.comp_lang, value_of("COMPLANG").substr(0, 5));
  run.op_dir = value_of("OPFILESDD");
  run.sl_dir = value_of("SLFILESDD");
  run.is_on = is_yes("IS_INSTAL") ? 1 : 0;
  if (run.is_on) run.is_dir = value_of("ISFILESDD");
  copy(run.sl_period2, value_of("SLPERIOD").substr(0, 2));
  copy(run.sl_year2, value_of("SLYEAR").substr(0, 2));
  run.st_dir = value_of("STFILESDD");
  run.spool_dir = value_of("SPOOLDD");
  run.work_dir = value_of("WORKDD");
  default_vat_code(run);
  run.cheq_lang = value_of("CHEQLANG");
  run.sl_curr_type = value_of("SLCURRTYPE");
  run.exch_no_round = value_of("EXCHROUND") == "NO" ? -1 : 0;
  run.zero_vat = is_yes("OPZEROVAT") ? 1 : 0;
  if (!cost_of_sales(run)) return -1;
  run.jc_vat = value_of("OPJCVAT") == "NO" ? 0 : -1;
  run.so_inv_by_order = value_of("SOINVORD") == "ORDER" ? 1 : 0;
  run.nl_on = value_of("NL_INSTAL");
  if (run.nl_on == "YES") run.nl_dir = value_of("NLFILESDD");
  // The company is the third character of the batch name, so "AB3" gives '3'. A shorter name, or
  // no multi-company key, gives a blank, which company_letter_texts takes as nothing to replace.
  run.company = is_yes("SLMULTCOMP") && std::strlen(run.batch_name) >= 3 ? run.batch_name[2] : ' ';
  run.consolidate = is_yes("OPCONINV") ? -1 : 0;
  if (run.da0370_on) {
    run.pend_vat_nl = value_of("CEPENDVAT");
    run.cont_vat_nl = value_of("CECONTVAT");
  }
  if (run.legal_paper) {
    run.lp_ipi_contra = value_of("LPIPICONT");
    run.lp_icms_contra = value_of("LPICMSCONT");
    run.lp_disc_contra = value_of("LPDISCCONT");
  }
  if (run.is_on && ec_trade_active()) {
    run.h_isstat = invoice_run_settings_open_in(run.is_dir, "isstat.m", 1);
    if (run.h_isstat < 0) {
      fpopmsg("isstat_missing", 0);
      return -1;
    }
  }
  run.projects_on = is_yes("PR_INSTAL");
  run.cred_cat = value_of("SLCREDCAT");
  const std::string sl_post = value_of("OPSLPOST");
  run.sl_post = sl_post == "YES" || sl_post == "DIRECT" ? -1 : 0;
  run.smt_disc = is_yes("OPSMTDISC") ? -1 : 0;
  run.nl_goods = required_code("OPNLGDS");
  run.nl_sales = required_code("OPNLSALES");
  run.nl_disc = required_code("OPNLDISC");
  // The same condition decides whether the ledger check wants these two codes, so it does not
  // refuse a run for codes that were not read.
  if (std::strcmp(run.cos_mode, "YES") == 0) {
    run.nl_stock = required_code("OPNLSTOCK");
    run.nl_cost = required_code("OPNLCOST");
  }
  if (run.da0370_on) {
    const std::string rule = value_of("CEVATROUND");
    copy(run.vat_round, rule == "BASE" || rule == "TRANSACTION" ? rule : "NONE");
  }
  // Must follow the reading of all the codes and default_vat_code, whose accounts stand in for
  // register accounts that are empty or refused. It comes before company_letter_texts puts the
  // company letter into two of the codes.
  if (invoice_run_check_ledger_codes(run) != 0) return -1;
  run.nl_anal = exists("OPNLANAL") && value_of("OPNLANAL") != "NO" ? 1 : 0;
  if (discount_codes(run) != 0) return -1;
  const std::string split_vat = value_of("OPSPLITVAT");
  // Any value other than "NO" splits the VAT, not just "YES"; an empty one does not, unless legal
  // paper forces it.
  run.split_vat = (!split_vat.empty() && split_vat != "NO") || run.legal_paper ? -1 : 0;
  run.split_disc = UsingDA0263() || is_yes("OPSPLITDSC") ? -1 : 0;
  unit_settings(run);
  module_settings(run);
  company_texts(run);
  number_formats(run);
  copy(run.page_def_default, value_of("OPTECHPAGE").substr(0, 31));
  company_letter_texts(run);
  settlement_settings(run);
  currency_settings(run);
  run.no_unit_conv = is_yes("OPNOUNCONV") ? 1 : 0;
  distribution_unit_settings(run);
  period_end(run);
  invoice_run_batch_info(run);
  return 0;
}
