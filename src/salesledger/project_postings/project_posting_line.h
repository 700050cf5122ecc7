// The project posting interface line: one fixed-column text line of the
// file through which ledger postings with a project and an expense code
// reach the project ledger.
#pragma once

#include <cstddef>
#include <cstdio>

// Characters of a line, without its newline.
inline constexpr int project_posting_line_length = 431;
// What a reader's line buffer holds (the line, its newline, some slack).
inline constexpr int project_posting_line_buffer = 439;

#pragma pack(push, 1)
// A posting to the project ledger, zero-filled by its writer before any
// field is set; texts hold their width and a terminating NUL.
struct project_posting_rec {
  char project[21];
  char expense_code[21];        // its part before the first "-" is the expense type
  char period[7];               // "%-2.2s%-2.2s" of year and period; the reader widens it to "%04d%-2.2s"
  char document_reference[11];  // with the transaction number the transaction's second key
  char nominal_code[17];
  char reference1[11];          // the transaction's third key
  char reference2[11];
  char reference3[11];          // the transaction's fourth key
  char description[41];
  char reference[21];
  char source_ledger[3];        // "SL", "CB", "NL", "RL", "ST" or "PL"
  char analysis[3][11];
  char date[9];                 // day/month/two-digit year
  char further_code[11];
  char unit[11];
  double quantity;
  double rate;
  double value;                 // in the nominal ledger's base currency
  char flag1;
  char flag2;
  char document_kind[4];        // DA0589
  char document_number[9];      // DA0589
  char document_text1[21];      // DA0589
  char document_text2[41];      // DA0589
  char text_key[31];            // DA0589; under DA0583 a general text to link
  char bom_reference1[10];      // DA0552
  char bom_reference2[10];      // DA0552
  double alternative_amount;    // the commitment amount of a "PL" line
  char extra_code[11];          // DA0554
};
#pragma pack(pop)
static_assert(offsetof(project_posting_rec, period) == 42);
static_assert(offsetof(project_posting_rec, quantity) == 239);
static_assert(offsetof(project_posting_rec, flag1) == 263);
static_assert(offsetof(project_posting_rec, alternative_amount) == 391);
static_assert(sizeof(project_posting_rec) == 410);

// Writes the record as one line and its newline to the open file (a NUL
// flag is first made a blank in the record itself); never opens, flushes or
// closes the file. The characters written, negative on a write error or
// when an amount does not fit its 20 columns (then nothing is written).
int write_cbe_line(std::FILE* file, project_posting_rec* posting);

// Cuts a line (newline and all) back into the record, cleared first.
void read_cbe_line(const char* line, project_posting_rec* posting);
