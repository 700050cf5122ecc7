// The text of the lines of a nominal posting file.
#include "src/salesledger/posting_files/posting_line.h"

#include <cstdio>

#include "src/pricing/currency/currency_conversion.h"

std::string nl_header_line(const char* reference, const char* date, const char* description, char period_kind,
                           const char* group_number, bool consolidate) {
  char line[96];
  const char kind[2] = {period_kind, '\0'};
  // The columns add up to 58 characters and the newline. The two 10s feed the "*.*" width and
  // precision, so the group number is cut or padded to exactly ten.
  std::snprintf(line, sizeof line, "%-6.6s%-10.10s%-8.8s%-20.20s%-1.1s%-1.1s%-1.1s%-1.1s%-*.*s\n", "HEADER", reference,
                date, description, consolidate ? "Y" : "N", kind, "Y", " ", 10, 10, group_number);
  return line;
}

std::string nl_detail_line_text(const nl_detail_line& l) {
  char first[112], second[112], third[128];
  // The three parts take 92, 60 and 95 columns, 247 in all before the newline. The base amount is
  // left-aligned, unlike the other numbers. Texts are cut or padded to their width, so a long
  // description cannot move the columns after it.
  std::snprintf(first, sizeof first, "%-16.16s%-10.10s%-8.8s%-20.20s%-20.5f%-16.16s%-2.2s", l.account.c_str(),
                l.reference.c_str(), l.date.c_str(), l.description.c_str(), l.base_amount, "", "");
  std::snprintf(second, sizeof second, "%1.1s%-2.2s%-2.2s%-2.2s%20.5f%20.5f%-8.8s%-3.3s%-2.2s", l.flag.c_str(), l.origin.c_str(),
                l.period.c_str(), l.period_from.c_str(), l.currency_amount, 0.0, l.period_date.c_str(),
                l.currency.c_str(), l.currency_type.c_str());
  std::snprintf(third, sizeof third, "%20.6f%1.1s%1.1s%-3.3s%-10.10s%-10.10s%-10.10s%-20.20s%-20.20s\n", l.rate, "O",
                l.rate_operator.c_str(), l.vat_code.c_str(), l.analysis[0].c_str(), l.analysis[1].c_str(),
                l.analysis[2].c_str(), l.project.c_str(), l.expense.c_str());
  return std::string(first) + second + third;
}

std::string nl_emu_line(const currency_conversion& conversion) {
  char line[112];
  // The line has 88 columns and the newline: the four-character mark, then twice two rates of 20
  // and two operators of one. An empty operator still prints as one blank, which keeps the width
  // fixed.
  std::snprintf(line, sizeof line, " EMU%20.9f%20.9f%1.1s%1.1s%20.9f%20.9f%1.1s%1.1s\n", conversion.exchange_rate1,
                conversion.exchange_rate2, conversion.operator1, conversion.operator2, 0.0, 0.0, "", "");
  return line;
}
