// The page header and line slots of a held journal made from a posting file.
#pragma once

#include <string>

#include "src/nominal/journals/journal_extension.h"
#include "src/nominal/posting/posting_file.h"
#include "src/tables/nominal/journal_layout.h"

// The settings a journal is made with, read once per journal.
struct nl_journal_settings {
  std::string period, year, nl_base, base_currency, currency_type;
  int local_decimals = 2;
  bool reporting_rates = false;  // feature DA0659: per-line transaction and reporting rates
  bool authorisers = false;      // feature DA0594: the authoriser and creator of each page
  bool project_codes = false;    // "PR_INSTAL" "YES": the pages' project rows
  // "SLDEFAUTH", "PLDEFAUTH", "CBDEFAUTH", "FADEFAUTH" and "NLDEFAUTH".
  std::string sales_authoriser, purchase_authoriser, cash_authoriser, asset_authoriser, nominal_authoriser;
};
// "NLPERIOD", "NLYEAR", "NLBASECURR", "BASECURR" (blank: the nominal base),
// "NLCURRTYPE" and "LOCALDEC" (2 when missing), read through the handle of
// the system-key table (that of the company the journal goes to).
nl_journal_settings nl_journal_settings_read(int sysdir_handle);

// The default authoriser of a page by the origin of its first line: that of
// the sales, purchase, cash-book or fixed-asset ledger for an origin
// beginning "S", "P", "C" or "F", else (or when that one is blank) the
// nominal ledger's.
std::string nl_journal_default_authoriser(const nl_journal_settings& settings, const std::string& origin);

// The currency of the code's account from its master row on the handle;
// blank for a code without a master.
std::string nl_account_currency(const char* code, int master_handle);

// The header of a page: today's date, the description of message
// "create_description", held ("H"), the posting period of its first line
// and the nominal period, the year indicator, the transaction date of the
// first line, the origin of the first line and the document reference.
void nl_journal_page_header(nljrn_rec& page, const nl_journal_settings& settings, const nl_posting_line& first,
                            const std::string& posting_period, char year_indicator, const std::string& reference);

// The base amount of a sub-ledger line in the slot: in the nominal base
// currency the currency amount at rate 1; with the company's base the
// nominal base, the file's base amount; otherwise converted at the rate of
// the line's currency type, year and period today (rate 1 when none). With
// the reporting rates the conversion's rates go into the extension record's
// transaction rates and the slot's rate becomes 1 with a blank operator.
void nl_journal_line_base_amount(nljrn_rec& page, int slot, const nl_journal_settings& settings,
                                 const std::string& period, const std::string& year, nljrn_ext_rec& ext);

// Fills the slot from the detail line and adds its base amount to the debit
// (above 0) or credit total. Year indicator and period are the page's. A
// line longer than 180 characters writes its analysis codes under the
// journal's page and position into the open nominal analysis file: false
// when that write fails. With the reporting rates the line's EMU line (when
// it has one) gives the slot's rate columns of the extension record, and no
// rate is read.
bool nl_journal_line_from_posting(nljrn_rec& page, const nl_posting_line& line, int line_length, int slot,
                                  double& credit, double& debit, int master_handle, int page_number,
                                  const nl_journal_settings& settings, char year_indicator,
                                  const std::string& period, const nl_posting_follow_up& emu, nljrn_ext_rec& ext);
