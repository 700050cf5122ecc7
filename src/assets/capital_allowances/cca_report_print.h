// The printing shared by the capital-allowance run and the asset reports:
// the system-log entry of a report's start and end with its options, the
// headings of a report's sort levels and its total lines, and the setters
// of the two records the reports hand over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#pragma pack(push, 1)
// One level of a report's sort sequence.
struct fa_sort_level {
  char code[3];           // "1": the level prints no heading text
  char value[12];         // the current sort value
  char label[14];
  std::int32_t new_page;  // -1 asks for a new page
  std::int32_t page_option;  // 0 never starts a new page
  std::int32_t level;     // 0 the outermost
};
// One total line of a report.
struct fa_total_line {
  std::int32_t layout;    // 1 to 5
  char flag[3];           // "1": a blank line only
  char label[22];
  char kind[2];
  char analysis_key[14];  // not set at level 11
  double amounts[8];      // d0 to d7
  char format[30];        // of the amounts
  std::int32_t level;     // 11 the grand total
  std::int32_t blank_line_level;  // the level whose lines a blank line precedes
};
#pragma pack(pop)
static_assert(sizeof(fa_sort_level) == 41);
static_assert(offsetof(fa_sort_level, new_page) == 29);
static_assert(sizeof(fa_total_line) == 147);
static_assert(offsetof(fa_total_line, amounts) == 45);
static_assert(offsetof(fa_total_line, level) == 139);

// The system-log entry of a report: type 1 its start with the options (each
// "U" leaves its option out), type 2 its end.
void fa_report_log(int type, const char* title, int report_kind, const char* sort_sequence, const char* summary,
                   const char* background, const char* print_zeroes, const char* consolidate,
                   const char* selection_start, const char* selection_end);
// The heading of a sort level (a new page first for the outermost level
// when it asks for one and the report allows it).
void fa_report_sort_header(const fa_sort_level& level, FILE* spool);
// A total line, or the grand total at level 11.
void fa_report_totals(const fa_total_line& line);

void fa_sort_level_clear(fa_sort_level* level);
void fa_sort_level_page(fa_sort_level* level, int page_flag);
void fa_sort_level_set(fa_sort_level* level, const char* code, const char* label, const char* value, double number,
                       int depth);
void fa_total_line_clear(fa_total_line* line);
void fa_total_line_start(fa_total_line* line, const char* kind, const char* format, int blank_line_level,
                         int layout);
void fa_total_line_set(fa_total_line* line, const char* flag, const char* label, const char* analysis_key,
                       const double (&amounts)[8], int level);
