// Lines of a nominal posting file as the ledger runs write them: the
// header line, a detail line and its " EMU" follow-up line.
#pragma once

#include <string>

struct currency_conversion;

// The header: batch reference, posting date, consolidation text, period
// kind (" " current year, "N" next), posting group number and whether the
// lines of consolidating accounts are added together; it becomes a journal
// on failure.
std::string nl_header_line(const char* reference, const char* date, const char* description, char period_kind,
                           const char* group_number, bool consolidate);

// One posting of a sub-ledger run; the columns left blank are not kept.
struct nl_detail_line {
  std::string account;          // 16
  std::string reference;        // 10, the journal number
  std::string date;             // 8, dd/mm/yy
  std::string description;      // 20
  double base_amount = 0;
  std::string flag = "N";       // 1, before the origin: the cash book gives "Y"
  std::string origin = "SI";    // 2
  std::string period;           // 2
  std::string period_from;      // 2
  double currency_amount = 0;
  std::string period_date;      // 8
  std::string currency;         // 3
  std::string currency_type;    // 2
  double rate = 0;
  std::string rate_operator;    // 1
  std::string vat_code;         // 3
  std::string analysis[3];      // 10 each
  std::string project;          // 20
  std::string expense;          // 20
};

// The detail line with its newline.
std::string nl_detail_line_text(const nl_detail_line& line);
// The " EMU" line of the conversion's two rates and operators (the account
// currency's rates zero and blank), with its newline.
std::string nl_emu_line(const currency_conversion& conversion);
