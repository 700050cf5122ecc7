// The nominal posting file: its optional header line and its detail lines
// of fixed columns, read from the file or from the registry list of the
// same name.
#include "src/nominal/posting/posting_file.h"

#include <cstdlib>
#include <cstring>

#include "platform/globals/globals.h"
#include "src/nominal/posting/posting_lists.h"

namespace {

// The text of the columns (1-based, both ends included), blank-padded when
// the line is shorter.
std::string columns(const char* line, int first, int width) {
  // The length is taken once so that positions past the end are filled with blanks and never read
  // from the line.
  const int length = static_cast<int>(std::strlen(line));
  std::string text;
  for (int at = first - 1; at < first - 1 + width; ++at) text += at < length ? line[at] : ' ';
  return text;
}

// Parsing a copy of just these columns keeps digits of the next column out of the number. Blank
// columns give 0.
double amount(const char* line, int first, int width) { return std::strtod(columns(line, first, width).c_str(), nullptr); }

char column(const char* line, int at) { return columns(line, at, 1)[0]; }

// Gives the last column in use, which tells whether the optional tail of a detail line is filled.
int length_without_trailing_blanks(const char* line) {
  int length = static_cast<int>(std::strlen(line));
  while (length > 0 && line[length - 1] == ' ') --length;
  return length;
}

// A line without a newline, such as the last one of a file, is left as it is.
void cut_newline(char* line) {
  if (char* newline = std::strchr(line, '\n')) *newline = '\0';
}

}  // namespace

std::string posting_columns(const char* line, int first, int width) { return columns(line, first, width); }

// Unlike posting_columns this does not pad: for a line of 5 characters, column 5 gives the last
// character and column 6 gives an empty string. The column must be at least 1.
std::string posting_columns_from(const std::string& line, int first) {
  return line.size() >= static_cast<std::size_t>(first) ? line.substr(static_cast<std::size_t>(first) - 1) : "";
}

bool is_header_line(const char* line) { return std::strncmp(line, "HEADER", 6) == 0; }

bool is_emu_line(const char* line) { return std::strncmp(line, " EMU", 4) == 0; }

// The layout is two blocks of two rates followed by their two operators, at columns 5 to 46 and 47
// to 88.
void parse_emu_line(const char* line, nl_posting_follow_up& f) {
  f.emu = true;
  f.rates[0] = amount(line, 5, 20);
  f.rates[1] = amount(line, 25, 20);
  f.operators[0] = column(line, 45);
  f.operators[1] = column(line, 46);
  f.rates[2] = amount(line, 47, 20);
  f.rates[3] = amount(line, 67, 20);
  f.operators[2] = column(line, 87);
  f.operators[3] = column(line, 88);
}

// The first four columns are skipped unchecked, so the caller must already have recognised the
// line.
void parse_0838_line(const char* line, nl_posting_follow_up& f) {
  f.has_0838 = true;
  f.reference_0838 = columns(line, 5, 10);
  f.date_0838 = columns(line, 15, 8);
}

// Fields not set here keep the initial values of the struct, for example 'Y' for
// journal_on_failure.
nl_posting_header default_header() {
  nl_posting_header header;
  header.journal_reference = std::string(10, ' ');
  header.posting_date = Getsysdate();
  header.consolidated_text = std::string(20, ' ');
  return header;
}

// A short header line gives blanks, not the defaults: if it ends before column 47,
// journal_on_failure is ' ' and not 'Y'. The group loses its trailing blanks, so an unfilled one
// becomes empty.
nl_posting_header parse_header_line(const char* line) {
  nl_posting_header header;
  header.journal_reference = columns(line, 7, 10);
  header.posting_date = columns(line, 17, 8);
  header.consolidated_text = columns(line, 25, 20);
  header.consolidate = column(line, 45);
  header.year_indicator = column(line, 46);
  header.journal_on_failure = column(line, 47);
  header.low_period_next_year = column(line, 48);
  header.group = columns(line, 49, 10);
  while (!header.group.empty() && header.group.back() == ' ') header.group.pop_back();
  return header;
}

// Text fields keep their full width with trailing blanks, so comparisons must allow for the
// padding. Columns 91 and 92 are not read.
nl_posting_line parse_detail_line(const char* line) {
  nl_posting_line d;
  d.code = columns(line, 1, 16);
  d.reference = columns(line, 17, 10);
  d.transaction_date = columns(line, 27, 8);
  d.description = columns(line, 35, 20);
  d.base_amount = amount(line, 55, 20);
  d.second_reference = columns(line, 75, 16);
  d.direct = column(line, 93);
  d.origin = columns(line, 94, 2);
  d.period = columns(line, 96, 2);
  d.second_period = columns(line, 98, 2);
  d.currency_amount = amount(line, 100, 20);
  d.account_amount = amount(line, 120, 20);
  d.period_date = columns(line, 140, 8);
  d.currency = columns(line, 148, 3);
  d.currency_type = columns(line, 151, 2);
  d.rate = amount(line, 153, 20);
  d.amount_code = column(line, 173);
  d.rate_operator = column(line, 174);
  d.code3 = columns(line, 175, 3);
  const int used = length_without_trailing_blanks(line);
  // The three codes start at columns 178, 188 and 198, which puts the end of the last at 207, just
  // before the project.
  for (int n = 0; n < 3; ++n) d.analysis[n] = used < 178 ? std::string(10, ' ') : columns(line, 178 + 10 * n, 10);
  // Anything filled from column 208 on sets this, even a text link at 248 behind a blank project.
  d.has_project = used >= 208;
  if (d.has_project) d.project = columns(line, 208, 20);
  d.text_link = columns(line, 248, 8);
  return d;
}

bool subledger_origin(const std::string& origin) {
  // The zero test is needed because strchr also finds the terminator of its search string.
  return !origin.empty() && origin[0] != '\0' && std::strchr("SPCF", origin[0]) != nullptr;
}

// The buffer must hold posting_line_buffer characters, whichever source is read.
int posting_line_read(posting_source& source, char* line) {
  if (source.list) {
    // The first call asks for the start of the list and later calls for the next entry, so one
    // source can be read through only once.
    const int found = ListFirstNext(source.first ? 1 : 0, line, source.list);
    source.first = false;
    if (!found) return 0;
    line[posting_line_buffer - 1] = '\0';
    cut_newline(line);
    return 1;
  }
  // End of file and a read error both set the error code to -1 and return 0. At most 269
  // characters are taken, and the rest of a longer line comes with the next call.
  if (!std::fgets(line, posting_line_buffer, source.file)) {
    *Geterrcode() = -1;
    return 0;
  }
  *Geterrcode() = 0;
  cut_newline(line);
  return 1;
}
