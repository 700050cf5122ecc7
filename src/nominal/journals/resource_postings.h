// The resource postings run: a resource posting file posted into the
// resource transactions (rlta.m) and the eight resource summaries of the
// line's project and of every project above it.
#pragma once

#include <cstdio>

// Characters of a line of the file, without its newline; a reader's buffer.
inline constexpr int rl_posting_line_length = 657;
inline constexpr int rl_posting_line_buffer = 670;

#pragma pack(push, 1)
// One posting; texts hold their width and an end byte.
struct rl_posting_rec {
  char project[21];
  char expense_code[21];     // its part before the first "-" is the expense type
  char period[6];            // posting period, compared with "PRPERIOD"
  char calendar_period[5];
  char calendar[11];
  char resource_type[11];
  char resource[11];
  char unit[11];
  char further_code[11];
  char code1[2];
  char code16[17];
  char nominal_code[17];
  char texts[10][41];
  char code10a[11];
  char code16b[17];
  char code10b[11];
  char page_text[12];
  char line_description[11];
  int day_number;            // 0 for no date
  double quantity;
  double second_amount;
  double value;
  char flag1;
  char flag2;
};
#pragma pack(pop)

// Writes the record as one line and its newline (a NUL flag becomes a blank
// in the record itself). The characters written, negative on a write error.
int write_rl_posting_line(std::FILE* file, rl_posting_rec* posting);
// Cuts a line back into the record, cleared first.
void read_rl_posting_line(const char* line, rl_posting_rec* posting);

// Posts every line of the file in one transaction: -1 when all were posted
// (the file is deleted, and when the last line lies in the current project
// period "RLTRANPOST" becomes "YES" and "RLGLRECON" "NO"); 0 when a line or
// the storage failed, with the reason on the system log ("rl_sys_form"):
// nothing is posted then and the file stays, named on the log.
int rl_post_file(const char* file_name);
