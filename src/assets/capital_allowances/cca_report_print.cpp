// The report log, sort headings and totals of the asset reports.
#include "src/assets/capital_allowances/cca_report_print.h"

#include <cstring>
#include <string>

#include "platform/core/fields.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/output/print_fields.h"
#include "platform/core/output/sysopen.h"
#include "platform/core/values/fixed_field.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"

namespace {

// Writes the start and end entries of a report to the system log, and prints sort headings and
// total lines from packed records. The functions at the end fill those records. For totals, the
// start function sets what holds for the whole report (kind, format, layout, blank-line level),
// and the set function then refills the rest for each line. Start therefore comes before the first
// set, because printing takes layout and format from the same record.
constexpr int fa_grand_total_level = 11;

// Amount n of a total line (a packed row: read by its bytes).
double fa_total_amount(const fa_total_line& line, int n) {
  double amount;
  // The address is worked out from the start of the record, as a packed double may lie unaligned:
  // amount 3 is read 24 bytes after the first.
  std::memcpy(&amount, reinterpret_cast<const char*>(&line) + offsetof(fa_total_line, amounts) + sizeof amount * n,
              sizeof amount);
  return amount;
}

// "U" and null both mean not used; an empty string counts as used and is logged with its caption.
bool fa_report_option_used(const char* value) { return value && std::strcmp(value, "U") != 0; }

}  // namespace

// Type 1 writes the start entry with the options of the run, type 2 the end entry. Another type
// opens and closes the log without printing a body.
void fa_report_log(int type, const char* title, int report_kind, const char* sort_sequence, const char* summary,
                   const char* background, const char* print_zeroes, const char* consolidate,
                   const char* selection_start, const char* selection_end) {
  FILE* log = sysopen();
  if (!log) return;
  useprint("system_log", log);
  PrintFields fields;
  if (type == 1) {
    // Refreshes the system date and time that the fields below read.
    gettime(Getsyspdate(), Getsystime(), Getsysdate());
    fields.add("date", Getsysdate(), "S8");
    fields.add("time", Getsystime(), "S8");
    fields.add("title", title ? title : "", "S21");
    // Kind 0 is logged with "period_report" and -1 with "ytd_report"; for another kind both fields
    // are left out.
    if (report_kind == 0 || report_kind == -1) {
      fields.add("report_type_text", fmsg("report_type_text", nullptr), "S15");
      fields.add("report_type", fmsg(report_kind == 0 ? "period_report" : "ytd_report", nullptr), "S6");
    }
    if (fa_report_option_used(print_zeroes)) {
      fields.add("print_zeroes_text", fmsg("print_zeroes_text", nullptr), "S14");
      fields.add("print_zeroes", print_zeroes, "S1");
    }
    if (fa_report_option_used(consolidate)) {
      fields.add("consolidate_text", fmsg("consolidate_text", nullptr), "S14");
      fields.add("consolidate", consolidate, "S1");
    }
    if (fa_report_option_used(sort_sequence)) {
      fields.add("sort_seq_text", fmsg("sort_seq_text", nullptr), "S15");
      fields.add("sort_sequence", sort_sequence, "S50");
    }
    if (fa_report_option_used(summary)) {
      fields.add("summary_text", fmsg("summary_text", nullptr), "S15");
      fields.add("summary", summary, "S1");
    }
    fields.add("background_text", fmsg("background_text", nullptr), "S15");
    fields.add("background", background ? background : "", "S1");
    // One filled bound is enough for the selection to be logged; a null bound is then printed as
    // empty text.
    const bool selection = !blank(selection_start ? selection_start : "") || !blank(selection_end ? selection_end : "");
    if (selection) {
      fields.add("selection_text", fmsg("selection_text", nullptr), "S15");
      fields.add("from", fmsg("from", nullptr), "S4");
      fields.add("selection_start", selection_start ? selection_start : "", "S20");
      fields.add("to", fmsg("to", nullptr), "S4");
      fields.add("selection_end", selection_end ? selection_end : "", "S20");
    }
    printout("sys_log_body", fields.bind());
  } else if (type == 2) {
    gettime(Getsyspdate(), Getsystime(), Getsysdate());
    fields.add("end_date", Getsysdate(), "S8");
    fields.add("end_time", Getsystime(), "S8");
    fields.add("title2", title ? title : "", "S21");
    printout("sys_log_end", fields.bind());
  }
  // The form is ended while its log is still open, the reverse of the order in which the two were
  // set up.
  endprint("system_log");
  sysclose(log);
}

void fa_report_sort_header(const fa_sort_level& level, FILE* spool) {
  PrintFields fields;
  // Comparing two characters takes in the terminator, so only the code "1" itself drops the
  // heading text; "10" or "12" keeps it.
  if (std::strncmp(level.code, "1", 2) != 0)
    fields.add("header_text", field_text(level.label) + " " + field_text(level.value), "S35");
  const int count = fields.bind();
  // Only the outermost level, 0, can start a page, and only when the caller asked for it with -1
  // and the level's own page option is not zero. Other headings follow on the same page.
  if (level.level == 0 && level.new_page == -1 && level.page_option != 0) {
    printpg(spool);
    printout("blank_line", 0);
    printout("sub_header", 0);
  }
  printout("sort_header", count);
}

void fa_report_totals(const fa_total_line& line) {
  // A line flagged exactly "1" prints as a blank line in place of its totals.
  if (std::strncmp(line.flag, "1", 2) == 0) {
    printout("blank_line", 0);
    return;
  }
  std::string period;
  // How many amounts the layout prints, counted from amount 1. Amount 0 is kept for the period,
  // which only layouts 2 and 3 show; with an unknown layout the count stays 0 and the line prints
  // with empty totals.
  int used = 0;
  switch (line.layout) {
    case 1:
      used = 4;
      break;
    case 2:
    case 3: {
      char text[16];
      // Right-aligned without decimals: 12 becomes three blanks and "12", filling the five columns
      // of the period field.
      fill_fixed_field(text, sizeof text, "%5.0f", fa_total_amount(line, 0));
      period = text;
      used = line.layout == 2 ? 4 : 3;
      break;
    }
    case 4:
      used = 6;
      break;
    case 5:
      used = 7;
      break;
    default:
      break;
  }
  std::string totals[8];
  const std::string format = field_text(line.format);
  for (int i = 0; i < used; ++i) {
    char text[64];
    // The format comes from the record and must take exactly one double. With the default, 1234.5
    // becomes "1234.50" behind seven blanks, the 14 characters of the column.
    std::snprintf(text, sizeof text, format.empty() ? "%14.2f" : format.c_str(), fa_total_amount(line, i + 1));
    totals[i] = std::string(text).substr(0, 14);
  }
  PrintFields fields;
  // The grand total has a form of its own, without analysis key or label, and is set off by two
  // blank lines.
  if (line.level != fa_grand_total_level) {
    fields.add("anal_key", field_text(line.analysis_key), "S12");
    fields.add("sort_tot", field_text(line.label), "S10");
    fields.add("totals_period", period, "S5");
    // All eight columns are bound, those past the layout's count with empty text.
    for (int i = 0; i < 8; ++i) fields.add("total", totals[i], "S14", i + 1);
    if (line.level == line.blank_line_level) printout("blank_line", 0);
    printout("sort_seq_total", fields.bind());
  } else {
    printout("blank_line", 0);
    printout("blank_line", 0);
    fields.add("grand_totals_period", period, "S5");
    for (int i = 0; i < 8; ++i) fields.add("grand_total", totals[i], "S14", i + 1);
    printout("grand_total", fields.bind());
  }
  printout("blank_line", 0);
  printout("blank_line", 0);
}

// Leaves new_page as it was, so a page request survives the clearing and refilling of the level.
void fa_sort_level_clear(fa_sort_level* level) {
  std::memset(level->code, 0, sizeof level->code);
  std::memset(level->value, 0, sizeof level->value);
  std::memset(level->label, 0, sizeof level->label);
  level->page_option = 0;
  level->level = 0;
}

// The flag is stored apart from the clear, which does not touch it, and stays through later calls
// of fa_sort_level_set.
void fa_sort_level_page(fa_sort_level* level, int page_flag) {
  fa_sort_level_clear(level);
  level->new_page = page_flag;
}

void fa_sort_level_set(fa_sort_level* level, const char* code, const char* label, const char* value, double number,
                       int depth) {
  fa_sort_level_clear(level);
  // Each copy is given one byte less than its field, keeping the last byte at the zero written by
  // the clear.
  copy_text(level->code, code, sizeof level->code - 1);
  copy_text(level->label, label, sizeof level->label - 1);
  copy_text(level->value, value, sizeof level->value - 1);
  // The fraction is cut off: 1.0 gives 1, but 0.5 gives 0, which asks for no new page.
  level->page_option = static_cast<std::int32_t>(number);
  level->level = depth;
}

// Kind, format, layout and blank-line level are kept, as they hold for the whole report and not
// for one line.
void fa_total_line_clear(fa_total_line* line) {
  std::memset(line->flag, 0, sizeof line->flag);
  std::memset(line->label, 0, sizeof line->label);
  std::memset(line->analysis_key, 0, sizeof line->analysis_key);
  std::memset(reinterpret_cast<char*>(line) + offsetof(fa_total_line, amounts), 0, sizeof line->amounts);
  line->level = 0;
}

void fa_total_line_start(fa_total_line* line, const char* kind, const char* format, int blank_line_level,
                         int layout) {
  fa_total_line_clear(line);
  copy_text(line->kind, kind, sizeof line->kind - 1);
  copy_text(line->format, format, sizeof line->format - 1);
  line->blank_line_level = blank_line_level;
  line->layout = layout;
}

void fa_total_line_set(fa_total_line* line, const char* flag, const char* label, const char* analysis_key,
                       const double (&amounts)[8], int level) {
  fa_total_line_clear(line);
  copy_text(line->flag, flag, sizeof line->flag - 1);
  copy_text(line->label, label, sizeof line->label - 1);
  // The grand total is printed without an analysis key, so the field stays empty at that level.
  if (level != fa_grand_total_level) copy_text(line->analysis_key, analysis_key, sizeof line->analysis_key - 1);
  // Copied as bytes because the amounts in the packed record may be unaligned; the array reference
  // makes sizeof the full 64 bytes of eight doubles.
  std::memcpy(reinterpret_cast<char*>(line) + offsetof(fa_total_line, amounts), amounts, sizeof amounts);
  line->level = level;
}
