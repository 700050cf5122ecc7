// The nominal posting file: its optional header line and its detail lines
// of fixed columns, read from the file or from the registry list of the
// same name.
#pragma once

#include <cstdio>
#include <string>

#include "src/datafile/list/linked_list.h"

inline constexpr int posting_line_buffer = 270;

// The header line, or its defaults when the file has none.
struct nl_posting_header {
  std::string journal_reference;  // 10: the reference of consolidated postings
  std::string posting_date;       // 8: "dd/mm/yy"; the system date by default
  std::string consolidated_text;  // 20: description of consolidated postings
  char consolidate = 'N';         // 'Y': add postings of consolidating codes
  char year_indicator = ' ';      // ' ' current, 'N' next, 'A' adjustment, 'O' opening
  char journal_on_failure = 'Y';
  char low_period_next_year = 'N';  // 'Y': a period below "NLPERIOD" is next year's
  std::string group;              // up to 10: the posting group number
};

// One detail line as the routine reads it.
struct nl_posting_line {
  std::string code;              // 16
  std::string reference;         // 10
  std::string transaction_date;  // 8
  std::string description;       // 20
  double base_amount = 0;
  std::string second_reference;  // 16
  char direct = ' ';
  std::string origin;            // 2
  std::string period;            // 2
  std::string second_period;     // 2
  double currency_amount = 0;
  double account_amount = 0;     // 0: not given
  std::string period_date;       // 8
  std::string currency;          // 3
  std::string currency_type;     // 2
  double rate = 0;
  char amount_code = ' ';        // column 173: 'X' no currency amount
  char rate_operator = ' ';
  std::string code3;             // 3
  std::string analysis[3];       // 10 each
  std::string project;           // 20, when the line reaches column 208
  bool has_project = false;
  std::string text_link;         // 8: the page part and line of a journal line's note (columns 248-255)
};

// The lines that follow a detail line: its EMU line (rates of the currency
// conversion and of the conversion to the account currency) and its "0838"
// line (a reference and a date).
struct nl_posting_follow_up {
  bool emu = false;
  double rates[4] = {};
  char operators[4] = {' ', ' ', ' ', ' '};
  bool has_0838 = false;
  std::string reference_0838;  // 10
  std::string date_0838;       // 8
};

// The text of the line's columns (from 1, both ends included), padded with
// blanks where the line is shorter.
std::string posting_columns(const char* line, int first, int width);
// The rest of the line from the column on ("" when shorter).
std::string posting_columns_from(const std::string& line, int first);

bool is_header_line(const char* line);
bool is_emu_line(const char* line);
void parse_emu_line(const char* line, nl_posting_follow_up& follow_up);
void parse_0838_line(const char* line, nl_posting_follow_up& follow_up);
nl_posting_header parse_header_line(const char* line);
// The header of a file without a header line.
nl_posting_header default_header();
nl_posting_line parse_detail_line(const char* line);
// True for an origin whose base amount follows from its currency amount
// (first character "S", "P", "C" or "F").
bool subledger_origin(const std::string& origin);

// The source of a run's lines: the registry list when one holds the file's
// name, else the file itself.
struct posting_source {
  std::FILE* file = nullptr;
  LinkedList* list = nullptr;
  bool first = true;
};
// The next line without its newline (at most 269 characters): 1, or 0 at
// the end.
int posting_line_read(posting_source& source, char* line);
