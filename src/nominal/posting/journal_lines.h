// The page header and line slots of a held journal made from a posting file.
#pragma once

#include <string>

#include "src/nominal/posting/posting_file.h"
#include "src/tables/nominal/journal_layout.h"

// The settings a journal is made with, read once per journal.
struct nl_journal_settings {
  std::string period, year, nl_base, base_currency, currency_type;
  int local_decimals = 2;
};
// "NLPERIOD", "NLYEAR", "NLBASECURR", "BASECURR" (blank: the nominal base),
// "NLCURRTYPE" and "LOCALDEC" (2 when missing).
nl_journal_settings nl_journal_settings_read();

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
// the line's currency type, year and period today (rate 1 when none).
void nl_journal_line_base_amount(nljrn_rec& page, int slot, const nl_journal_settings& settings,
                                 const std::string& period, const std::string& year);

// Fills the slot from the detail line and adds its base amount to the debit
// (above 0) or credit total. Year indicator and period are the page's. A
// line longer than 180 characters writes its analysis codes under the
// journal's page and position into the open nominal analysis file: false
// when that write fails.
bool nl_journal_line_from_posting(nljrn_rec& page, const nl_posting_line& line, int line_length, int slot,
                                  double& credit, double& debit, int master_handle, int page_number,
                                  const nl_journal_settings& settings, char year_indicator,
                                  const std::string& period);
