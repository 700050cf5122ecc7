// The lines of the nominal posting files the vote ledger's runs write and
// hand to the vote-ledger posting routine.
#pragma once

#include <cstdio>
#include <string>

// The header line: batch reference, date, description, consolidation flag
// (column 45), year indicator (46), journal on failure "Y" (47) and the
// posting group.
std::string vl_header_line(const std::string& reference, const std::string& date, const std::string& description,
                           char consolidate, char year_indicator, const std::string& group);

// One detail line, column by column.
struct vl_detail_line {
  std::string code;              // 1-16
  std::string reference;         // 17-26
  std::string date;              // 27-34
  std::string description;       // 35-54
  double amount = 0;             // 55-74
  std::string second_reference;  // 75-92
  char direct = 'N';             // 93
  std::string origin;            // 94-95
  std::string period;            // 96-97
  std::string ledger_period;     // 98-99
  double currency_amount = 0;    // 100-119
  double second_amount = 0;      // 120-139
  std::string period_date;       // 140-147
  std::string currency;          // 148-150
  std::string currency_type;     // 151-152
  double rate = 1;               // 153-172
  char amount_code = 'O';        // 173
  char rate_operator = '*';      // 174
  std::string code3;             // 175-177
  std::string analysis[3];       // 178-187, 188-197, 198-207 (the type text of a line)
};
std::string vl_detail_line_text(const vl_detail_line& line);
// The " EMU" follow-up line: two rates and operators, then two more rates
// and operators.
std::string vl_emu_line(double rate1, double rate2, char operator1, char operator2);

// The name of a new posting file in the work directory: the prefix and a
// number unique to the process.
std::string vl_posting_file_name(const std::string& work_directory, const char* prefix);
// Writes the text; false when the file is not open or the write failed.
bool vl_put(std::FILE* file, const std::string& text);
