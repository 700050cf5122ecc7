// The page header and the line slots of a held journal.
#include "src/nominal/posting/journal_lines.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/datafile/access/row_access.h"
#include "platform/core/run/sysrec.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/conversion_build.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/nominal/nominal_rows.h"
#include "src/pricing/analysis/analysis_file.h"
#include "src/pricing/currency/exchange_rate.h"

namespace {

// A negative handle skips the read and gives empty text, so the callers' own defaults for an empty
// setting apply. Trailing blanks are cut so that values can be compared directly.
std::string journal_lines_key_text(int sysdir_handle, const char* name) {
  char value[40] = "";
  if (sysdir_handle >= 0) t_rdsys(sysdir_handle, name, value, 0, syskey_quiet);
  return trimmed_right(value);
}

// The slot's transaction rates: the first rate with its operator alone.
void journal_lines_single_rate(nljrn_ext_rec& ext, int slot, double rate, char op) {
  ext.txn_rate1[slot] = rate;
  // The second rate and operator are cleared because journal_lines_emu_rates may already have
  // filled them for this slot.
  ext.txn_rate2[slot] = 0;
  ext.txn_op1[slot][0] = op;
  ext.txn_op2[slot][0] = ' ';
}

// The four rates and operators of the EMU line come in order: positions 0 and 1 are the
// transaction pair, 2 and 3 the reporting pair.
void journal_lines_emu_rates(nljrn_ext_rec& ext, int slot, const nl_posting_follow_up& emu) {
  ext.txn_rate1[slot] = emu.rates[0];
  ext.txn_rate2[slot] = emu.rates[1];
  ext.txn_op1[slot][0] = emu.operators[0];
  ext.txn_op2[slot][0] = emu.operators[1];
  ext.rep_rate1[slot] = emu.rates[2];
  ext.rep_rate2[slot] = emu.rates[3];
  ext.rep_op1[slot][0] = emu.operators[2];
  ext.rep_op2[slot][0] = emu.operators[3];
}

// The year of the rate: "NLYEAR", one more for "N", one less for "A".
std::string journal_lines_rate_year(const nl_journal_settings& s, char indicator) {
  int year = std::atoi(s.year.c_str());
  // The modulo keeps two digits across a century: from 99, "N" gives 00, and from 00, "A" gives (0
  // + 99) % 100 = 99. Another indicator leaves the year as it was read.
  if (indicator == 'N') year = (year + 1) % 100;
  if (indicator == 'A') year = (year + 99) % 100;
  char text[4];
  std::snprintf(text, sizeof text, "%02d", year);
  return text;
}

}  // namespace

// The key values come through the handle, but the two feature switches do not depend on it. With a
// negative handle the texts are empty, the decimals 2 and the project codes off.
nl_journal_settings nl_journal_settings_read(int sysdir_handle) {
  nl_journal_settings s;
  s.period = journal_lines_key_text(sysdir_handle, "NLPERIOD");
  s.year = journal_lines_key_text(sysdir_handle, "NLYEAR");
  s.nl_base = journal_lines_key_text(sysdir_handle, "NLBASECURR");
  s.base_currency = journal_lines_key_text(sysdir_handle, "BASECURR");
  if (s.base_currency.empty()) s.base_currency = s.nl_base;
  s.currency_type = journal_lines_key_text(sysdir_handle, "NLCURRTYPE");
  const std::string local = journal_lines_key_text(sysdir_handle, "LOCALDEC");
  // Testing for empty text, not for a zero number, lets a setting of "0" stand as no decimals.
  s.local_decimals = local.empty() ? 2 : std::atoi(local.c_str());
  s.reporting_rates = UsingDA0659() != 0;
  s.authorisers = UsingDA0594() != 0;
  // The comparison is exact, so "yes" in lower case leaves the project codes off.
  s.project_codes = journal_lines_key_text(sysdir_handle, "PR_INSTAL") == "YES";
  s.sales_authoriser = journal_lines_key_text(sysdir_handle, "SLDEFAUTH");
  s.purchase_authoriser = journal_lines_key_text(sysdir_handle, "PLDEFAUTH");
  s.cash_authoriser = journal_lines_key_text(sysdir_handle, "CBDEFAUTH");
  s.asset_authoriser = journal_lines_key_text(sysdir_handle, "FADEFAUTH");
  s.nominal_authoriser = journal_lines_key_text(sysdir_handle, "NLDEFAUTH");
  return s;
}

std::string nl_journal_default_authoriser(const nl_journal_settings& settings, const std::string& origin) {
  // An empty origin becomes a blank, which matches none of the ledgers and so takes the nominal
  // authoriser.
  const char ledger = origin.empty() ? ' ' : origin[0];
  const std::string& chosen = ledger == 'S'   ? settings.sales_authoriser
                              : ledger == 'P' ? settings.purchase_authoriser
                              : ledger == 'C' ? settings.cash_authoriser
                              : ledger == 'F' ? settings.asset_authoriser
                                              : settings.nominal_authoriser;
  return chosen.empty() ? settings.nominal_authoriser : chosen;
}

std::string nl_account_currency(const char* code, int master_handle) {
  char key[121];
  nominal_code_key(key, code);
  nlmast_rec master{};
  // The handle is tested first, so a negative one never reaches the read. It gives the same blank
  // currency as a failed read.
  if (master_handle < 0 || ARead(master_handle, 1, key, 1, 0, &master, sizeof master) < 0) return "";
  return field_text(master.currency, sizeof master.currency);
}

void nl_journal_page_header(nljrn_rec& page, const nl_journal_settings& settings, const nl_posting_line& first,
                            const std::string& posting_period, char year_indicator, const std::string& reference) {
  char* row = reinterpret_cast<char*>(&page);
  std::snprintf(page.date, sizeof page.date, "%s", Getsysdate());
  std::snprintf(page.description, sizeof page.description, "%.20s", fmsg("create_description", 0));
  std::strcpy(page.hold_indicator, "H");
  // Both periods are written at fixed byte offsets of the record, two characters and a terminator
  // each: bytes 54 to 56 and 58 to 60. A change to the record's layout must keep these places or
  // change them here.
  std::snprintf(row + 54, 3, "%-2.2s", posting_period.c_str());
  std::snprintf(row + 58, 3, "%-2.2s", settings.period.c_str());
  // take_journal_year in the posting routine can read this byte back from a stored page; a "B"
  // there moves the posting year back by one.
  page.journal_code[0] = year_indicator;
  std::snprintf(page.journal_date, sizeof page.journal_date, "%-8.8s", first.period_date.c_str());
  std::snprintf(page.journal_codes[0], sizeof page.journal_codes[0], "%-2.2s", first.origin.c_str());
  page.trailer_code[0] = ' ';
  std::snprintf(page.trailer_text, sizeof page.trailer_text, "%-10.10s", reference.c_str());
  std::strcpy(page.trailer_flag, "N");
}

void nl_journal_line_base_amount(nljrn_rec& page, int slot, const nl_journal_settings& settings,
                                 const std::string& period, const std::string& year, nljrn_ext_rec& ext) {
  // The slot's currency, type and amount must already be filled, since they are read from the
  // page. The currency is padded there to three characters and has to be trimmed before it can
  // equal the setting.
  const std::string currency = trimmed_right(page.line_currency[slot]);
  // Shared by the three cases that need no conversion or find no rate. In the extension record
  // only the transaction rates change; reporting rates already in the slot stay.
  const auto at_par = [&] {
    page.line_base_amount[slot] = page.line_amount[slot];
    page.line_rate[slot] = 1;
    page.line_rate_operator[slot][0] = '*';
    if (settings.reporting_rates) journal_lines_single_rate(ext, slot, 1, '*');
  };
  if (currency == settings.nl_base) {
    at_par();
    return;
  }
  if (settings.base_currency == settings.nl_base) return;  // the file's base amount stands
  const std::string type = trimmed_right(page.line_currency_type[slot]);
  const double amount = page.line_amount[slot];
  if (settings.reporting_rates) {
    // A result of 0 leaves the conversion in the global current_conversion, which the lines below
    // read. No other conversion may come between them.
    if (currency_convert_dated(settings.nl_base.c_str(), currency.c_str(), type.c_str(), year.c_str(), period.c_str(),
                               Getsysdate(), "", 0, 0) != 0) {
      at_par();
      return;
    }
    page.line_base_amount[slot] = currency_convert(amount, &current_conversion, -1);
    ext.txn_rate1[slot] = current_conversion.exchange_rate1;
    ext.txn_rate2[slot] = current_conversion.exchange_rate2;
    ext.txn_op1[slot][0] = current_conversion.operator1[0];
    ext.txn_op2[slot][0] = current_conversion.operator2[0];
    page.line_rate[slot] = 1;
    page.line_rate_operator[slot][0] = ' ';
    return;
  }
  // The rate arrives in the global current_rate. A rate of 0 counts as missing, which also keeps
  // it out of the division below.
  if (exchange_rate_read(settings.nl_base.c_str(), year.c_str(), currency.c_str(), type.c_str(), period.c_str(),
                         Getsysdate(), "") == -1 ||
      current_rate.rate == 0) {
    at_par();
    return;
  }
  const char op = current_rate.currency_operator[0];
  page.line_rate[slot] = current_rate.rate;
  // An operator other than "/" is stored as "*", matching the calculation below.
  page.line_rate_operator[slot][0] = op == '/' ? '/' : '*';
  // An amount of 100 at rate 1.25 gives 80 with "/" and 125 with "*", before rounding to the
  // decimals of the rate.
  page.line_base_amount[slot] =
      vemoround(op == '/' ? amount / current_rate.rate : amount * current_rate.rate, current_rate.decimals, 0);
}

bool nl_journal_line_from_posting(nljrn_rec& page, const nl_posting_line& read, int line_length, int slot,
                                  double& credit, double& debit, int master_handle, int page_number,
                                  const nl_journal_settings& settings, char year_indicator,
                                  const std::string& period, const nl_posting_follow_up& emu, nljrn_ext_rec& ext) {
  // The defaults go into a copy, so the caller's line keeps its blank currency and type.
  nl_posting_line d = read;
  const bool subledger = subledger_origin(d.origin);
  if (blank(d.currency)) d.currency = subledger ? settings.base_currency : settings.nl_base;
  if (blank(d.currency_type)) d.currency_type = settings.currency_type;
  std::snprintf(page.line_account[slot], sizeof page.line_account[slot], "%-16.16s", d.code.c_str());
  // The file's base amount, and below its rate and operator, go in first because
  // nl_journal_line_base_amount may return without touching them.
  page.line_base_amount[slot] = d.base_amount;
  std::snprintf(page.line_description[slot], sizeof page.line_description[slot], "%-20.20s", d.description.c_str());
  std::snprintf(page.line_currency[slot], sizeof page.line_currency[slot], "%-3.3s", d.currency.c_str());
  std::snprintf(page.line_currency_type[slot], sizeof page.line_currency_type[slot], "%-2.2s",
                d.currency_type.c_str());
  page.line_rate_operator[slot][0] = d.rate_operator;
  page.line_code3[slot][0] = d.amount_code;
  page.line_amount[slot] = d.currency_amount;
  page.line_second_value[slot] = d.account_amount;
  page.line_rate[slot] = d.rate;
  const std::string year = journal_lines_rate_year(settings, year_indicator);
  // The EMU rates must go in before the base amount is worked out: a sub-ledger conversion then
  // replaces the transaction pair and leaves the reporting pair.
  if (settings.reporting_rates && emu.emu) journal_lines_emu_rates(ext, slot, emu);
  if (subledger) nl_journal_line_base_amount(page, slot, settings, period, year, ext);
  // Lines that are not from a sub-ledger take this step too. The rate is looked up by the line's
  // own date, and a result of -1 leaves the slot's rate as set above.
  if (!settings.reporting_rates &&
      exchange_rate_read(settings.nl_base.c_str(), year.c_str(), d.currency.c_str(), d.currency_type.c_str(),
                         period.c_str(), d.period_date.c_str(), "") != -1)
    page.line_rate[slot] = current_rate.rate;

  // A failed write of the codes does not stop the line: the slot is still completed and the totals
  // still take its amount, and the caller learns of it from the result.
  bool stored = true;
  // The position runs on across pages. With ten slots a page and a first line of 0, slot 3 of page
  // 2 is 2 * 10 + 3 + 1 = 24; with a first line of 1 it is 23.
  if (line_length > 180) {
    // Under the journal number, the rest of the page key and the position
    // the readers of journal lines look the codes up by.
    const int position = page_number * nljrn_line_count() + slot + (nljrn_first_line() == 0 ? 1 : 0);
    // The page key must be set before this call, ten characters of journal number and then four of
    // page. nl_journal_page_header does not fill it.
    const std::string number(page.key, 10);
    const std::string page_part(page.key + 10, 4);
    stored = analysis_codes_store(analysis_key(number.c_str(), page_part.c_str(), position), d.analysis[0].c_str(),
                                  d.analysis[1].c_str(), d.analysis[2].c_str(), "2") != 0;
  }
  std::strcpy(page.line_code1[slot], "B");
  std::strcpy(page.line_code2[slot], " ");
  std::snprintf(page.line_attribute[slot], sizeof page.line_attribute[slot], "%s",
                nl_account_currency(d.code.c_str(), master_handle).c_str());
  // Taken from the slot and not from the line, so that the totals agree with a converted amount.
  const double base = page.line_base_amount[slot];
  // Both totals grow as positive sums: amounts of 100 and -40 add 100 to the debit and 40 to the
  // credit. Zero changes neither.
  if (base > 0)
    debit += base;
  else
    credit -= base;
  return stored;
}
