// The lines of the vote ledger's nominal posting files.
#include "src/nominal/vote/vote_posting_file.h"

#include <cstdio>

#include "platform/core/run/run.h"

// Each text is both padded and cut to its width, so a long value cannot shift the columns after
// it: 6 + 10 + 8 + 20 fill 44, which puts the consolidation flag at 45.
std::string vl_header_line(const std::string& reference, const std::string& date, const std::string& description,
                           char consolidate, char year_indicator, const std::string& group) {
  char line[112];
  std::snprintf(line, sizeof line, "%-6.6s%-10.10s%-8.8s%-20.20s%c%c%c%c%-10.10s\n", "HEADER", reference.c_str(),
                date.c_str(), description.c_str(), consolidate, year_indicator, 'Y', ' ', group.c_str());
  return line;
}

std::string vl_detail_line_text(const vl_detail_line& l) {
  // The line is built in three pieces ending at columns 92, 152 and 247, the last 40 being blanks.
  // Texts are cut to width but numbers are not: an amount must fit 20 characters, 14 of them
  // before the decimal point with any sign, or the later columns move.
  char first[128], second[128], third[128];
  std::snprintf(first, sizeof first, "%-16.16s%-10.10s%-8.8s%-20.20s%20.5f%-18.18s", l.code.c_str(),
                l.reference.c_str(), l.date.c_str(), l.description.c_str(), l.amount, l.second_reference.c_str());
  std::snprintf(second, sizeof second, "%c%-2.2s%-2.2s%-2.2s%20.5f%20.5f%-8.8s%-3.3s%-2.2s", l.direct,
                l.origin.c_str(), l.period.c_str(), l.ledger_period.c_str(), l.currency_amount, l.second_amount,
                l.period_date.c_str(), l.currency.c_str(), l.currency_type.c_str());
  std::snprintf(third, sizeof third, "%20.6f%c%c%-3.3s%-10.10s%-10.10s%-10.10s%-40.40s\n", l.rate, l.amount_code,
                l.rate_operator, l.code3.c_str(), l.analysis[0].c_str(), l.analysis[1].c_str(), l.analysis[2].c_str(),
                "");
  return std::string(first) + second + third;
}

std::string vl_emu_line(double rate1, double rate2, char operator1, char operator2) {
  char line[112];
  // The second pair of rates is written as zeros and its operators as blanks, which keeps their
  // columns filled.
  std::snprintf(line, sizeof line, " EMU%20.9f%20.9f%c%c%20.9f%20.9f  \n", rate1, rate2, operator1, operator2, 0.0,
                0.0);
  return line;
}

std::string vl_posting_file_name(const std::string& work_directory, const char* prefix) {
  char number[16];
  std::snprintf(number, sizeof number, "%5d", uniqueno());
  std::string text = number;
  // The number is padded to five places, and the blanks must not get into the file name: 42 with
  // the prefix "vlp" gives "vlp42.t".
  text.erase(0, text.find_first_not_of(' '));
  return work_directory + prefix + text + ".t";
}

bool vl_put(std::FILE* file, const std::string& text) {
  return file && std::fputs(text.c_str(), file) >= 0;
}
