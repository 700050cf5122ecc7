// Technical text pages of products printed onto documents, chosen by a page
// list such as "1-3,5", resumed after a full document page, and optionally
// captured into a text table.
#include "src/stock/tech_texts/tech_texts.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/common/general_text.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/path_table.h"
#include "src/datafile/access/row_access.h"

namespace {

// Prints the technical text pages that a page list names, and can stop in the middle when the
// document page is full. PrintTechText draws page numbers from NextTechPage and hands each to
// PrintTechPage, which prints the row's lines and, when capture is on, copies them through
// CaptureTextLine. The position in the list, in a range and in a page lives in one shared state,
// so one print can be in progress at a time. After page_full the caller starts a new document page
// and calls PrintTechText again with the same product. TechTopLevel and TechTextCapture are set
// beforehand and hold until changed.
const dictionary::Registration sttech_definition({sttech_file, "st_tech_text", "sttech.m", "STFILESDD",
                                                  "Technical texts", 'S', sizeof(sttech_rec),
                                                  {DICTIONARY_FIELD_CHARS("tech_key", 1, sttech_rec, key), {"line_1", 1, 26, 62}},
                                                  {{"sttech_key", {"tech_key"}, true}},
                                                  {}});

constexpr int max_page_digits = 3;
// The highest number that fits the four digits at the end of a capture key.
constexpr int last_capture_row = 9999;
constexpr int capture_chunk = 40;
// With 40 characters to a row, a captured line takes at most two rows.
constexpr int capture_line_limit = 60;

// What the printing keeps between calls.
struct PrintState {
  std::string rest;          // the list not yet taken
  char page[4] = {};         // the page in progress
  int resume_line = 0;       // its line to print next
  bool interrupted = false;  // a page waits for the next document page
  // Set by a leading "b" in the list: blank lines inside a page are then kept and just the
  // trailing ones dropped.
  int b_flag = 0;
  // While set, page numbers come from next_page to last_page and the list text is not read.
  bool range_pending = false;
  int next_page = 0, last_page = 0;
  // Still true until an item has been taken; "b" is accepted only then.
  bool first_item = true;
};
PrintState state;

struct Capture {
  bool on = false;
  int handle = -1;
  std::string prefix;
  // Runs on across pages and products, so keys under one prefix stay distinct; TechTextCapture
  // sets it back to 0.
  int counter = 0;
};
Capture capture;

int top_level = 0;

// Resets the list reading alone; the page, its resume line and the interrupted mark are left to
// the caller.
void start_list() {
  state.b_flag = 0;
  state.range_pending = false;
  state.first_item = true;
}

// Closes the list with a comma because NextTechPage gives out a page on meeting one: "1-3,5"
// becomes "1-3,5,". A null or blank list becomes "," and is then refused as a syntax error.
std::string listed(const char* page_list) {
  std::string list = trimmed_left(trimmed_right(page_list ? page_list : ""));
  if (list.empty() || list.back() != ',') list += ',';
  return list;
}

// A page number of at most three digits as its three-digit text.
void page_text(char* page, int number) { std::snprintf(page, 4, "%.3u", static_cast<unsigned>(number) % 1000u); }

bool blank_line(const char* line) { return blank_text(line, 61); }

}  // namespace

// Gives one page per call. For "1-3,5," the first call gives "001" and notes 2 to 3 as pending,
// the next two give "002" and "003" without moving the cursor, the fourth gives "005" and the
// fifth answers list_end. Call start_list before a new list, or a range left from the old one is
// given first.
int NextTechPage(const char** cursor, char* page, int* b_flag) {
  if (state.range_pending) {
    page_text(page, state.next_page);
    if (++state.next_page > state.last_page) state.range_pending = false;
    return tech_text::page_given;
  }
  int number = -1, digits = 0, range_first = -1;
  bool comma_due = false;
  for (const char* at = *cursor;; ++at) {
    const char c = *at;
    // A number without a comma after it would be lost here, which is why listed() adds the closing
    // one.
    if (c == '\0') {
      *cursor = at;
      return tech_text::list_end;
    }
    // Blanks are skipped even between digits, so "1 2" reads as page 12.
    if (c == ' ') continue;
    if (c == 'b') {
      // The flag must open the list and be followed by a comma: "b,1-3" is accepted, "1,b" and
      // "b1" are not.
      if (!state.first_item || *b_flag || number >= 0 || range_first >= 0) return tech_text::syntax_error;
      *b_flag = 1;
      state.first_item = false;
      comma_due = true;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      if (comma_due || ++digits > max_page_digits) return tech_text::syntax_error;
      number = (number < 0 ? 0 : number * 10) + (c - '0');
    } else if (c == '-') {
      // A dash needs a number before it and may occur once in an item, so "-3" and "1-2-3" are
      // refused.
      if (number < 0 || range_first >= 0) return tech_text::syntax_error;
      range_first = number;
      number = -1;
      digits = 0;
    } else if (c == ',') {
      // The comma after "b" ends no page; reading goes on to the first number.
      if (comma_due) {
        comma_due = false;
        continue;
      }
      // Catches an empty item as in "1,,2" and an open range as in "1-,".
      if (number < 0) return tech_text::syntax_error;
      *cursor = at + 1;
      state.first_item = false;
      const int first = range_first >= 0 ? range_first : number;
      page_text(page, first);
      // A range that does not rise gives its first page alone: "5-3" gives "005".
      if (range_first >= 0 && number > first) {
        state.range_pending = true;
        state.next_page = first + 1;
        state.last_page = number;
      }
      return tech_text::page_given;
    } else {
      return tech_text::syntax_error;
    }
  }
}

// Checks the syntax, not whether the pages exist, and rewrites the caller's text without outer
// blanks and without one closing comma, even when the list is refused. The result is never longer
// than what came in. It uses the printing's own range and flag state, so call it before a print
// starts and not while a page waits to be resumed.
int page_list_valid(char* page_list) {
  std::string list = listed(page_list);
  start_list();
  const char* cursor = list.c_str();
  char page[4];
  int b_flag = 0, answer;
  while ((answer = NextTechPage(&cursor, page, &b_flag)) == tech_text::page_given) {
  }
  start_list();
  list.pop_back();
  std::strcpy(page_list, list.c_str());
  return answer == tech_text::list_end ? 1 : 0;
}

// With set at 0 the value is ignored and the current level is just returned.
int TechTopLevel(int set, int value) {
  if (set) top_level = value;
  return top_level;
}

void TechTextCapture(int on, int handle, const char* key_prefix) {
  capture.on = on != 0;
  capture.handle = handle;
  capture.prefix = key_prefix ? key_prefix : "";
  capture.counter = 0;
}

void CaptureTextLine(int handle, const char* key_prefix, int* counter, const char* line) {
  const std::string text(line, strnlen(line, capture_line_limit));
  // The test for 0 lets an empty line through once, so it still takes a row. A line of 55
  // characters gives rows of 40 and 15.
  for (std::size_t from = 0; from == 0 || from < text.size(); from += capture_chunk) {
    if (*counter >= last_capture_row) return;
    ++*counter;
    captured_text_rec row{};
    char key[32];
    // The prefix is padded or cut to 16 characters so that the number always starts at the same
    // place: prefix "ABC" and counter 7 give "ABC", 13 blanks and "0007".
    std::snprintf(key, sizeof key, "%-16.16s%04d", key_prefix, *counter);
    std::memcpy(row.key, key, sizeof row.key);
    std::memcpy(row.line_type, "d ", 2);
    std::snprintf(row.text, sizeof row.text, "%s", text.substr(from, capture_chunk).c_str());
    if (!row_changed(AWrite(handle, &row, sizeof row, 0), "captured text line")) return;
  }
}

// Starts at state.resume_line and not at the top, so the caller sets that to 0 for a fresh page.
int PrintTechPage(int handle, const char* product_key, const char* page, int b_flag, const char* block) {
  char key[121];
  std::snprintf(key, sizeof key, "%-22.22s%.3s", product_key, page);
  if (handle < 0) return tech_text::page_missing;  // no text table
  sttech_rec row{};
  // A page that cannot be read is passed over like a missing one, but said.
  if (const int status = ARead(handle, readmode::exact, key, 1, lockflag::none, &row, sizeof row); status < 0) {
    row_read(status, "technical text page");
    return tech_text::page_missing;
  }
  int last = tech_page_lines - 1;
  if (b_flag)
    while (last >= 0 && blank_line(row.lines[last])) --last;
  const std::string comment = top_level ? fmsg("top_level_tech_page", 0) : "";
  for (int n = state.resume_line; n < tech_page_lines; ++n) {
    const std::string line(row.lines[n], strnlen(row.lines[n], 61));
    // For text, a blank line, text and then blanks, the flag prints three lines; without it the
    // two text lines are printed.
    if (b_flag ? n > last : blank_line(row.lines[n])) continue;
    printfld(block, "tech_comment", comment.c_str(), "tech_desc", line.c_str(), 0);
    if (*Getprinterr() == -1) {
      // The line that met the full page is the one to start with next time. Returning before the
      // capture keeps it from being captured twice.
      state.resume_line = n;
      return tech_text::page_full;
    }
    if (capture.on) CaptureTextLine(capture.handle, capture.prefix.c_str(), &capture.counter, line.c_str());
  }
  // Marks the text as finished before the closing blank line is tried. If that line fills the
  // page, a resumed call skips the loop and prints just the blank line.
  state.resume_line = tech_page_lines;
  printfld(block, "tech_comment", "", "tech_desc", "", 0);
  if (*Getprinterr() == -1) return tech_text::page_full;
  state.resume_line = 0;
  return tech_text::page_printed;
}

int PrintTechText(const char* product_key, const char* page_list, const char* block) {
  PathTable texts(std::string(FilePrefix(sttech_file)) + "sttech.m", 0);
  // A company without technical texts has no pages; a text table that is
  // there but cannot be opened is said.
  if (texts.handle() < 0) row_read(*Geterrcode(), "technical texts");
  const std::string list = listed(page_list);
  std::string rest = list;
  // A resumed call goes on with the saved remainder and ignores page_list. The flag and a pending
  // range are still in the state, so start_list must not run here.
  if (state.interrupted) {
    state.interrupted = false;
    rest = state.rest;
    if (PrintTechPage(texts.handle(), product_key, state.page, state.b_flag, block) == tech_text::page_full) {
      state.interrupted = true;
      return tech_text::page_full;
    }
  } else {
    start_list();
    state.resume_line = 0;
  }
  const char* cursor = rest.c_str();
  char page[4];
  for (;;) {
    const int answer = NextTechPage(&cursor, page, &state.b_flag);
    // A bad item is noticed when it is reached, after the pages before it are printed;
    // page_list_valid finds it beforehand.
    if (answer != tech_text::page_given) {
      start_list();
      state.resume_line = 0;
      return answer == tech_text::list_end ? tech_text::done : tech_text::invalid;
    }
    state.resume_line = 0;
    if (PrintTechPage(texts.handle(), product_key, page, state.b_flag, block) != tech_text::page_full) continue;
    // If page 1 of "1-3,5" fills the document page, "5," is kept as the rest and "001" as the
    // page, while pages 2 and 3 stay pending in the range fields.
    state.rest = cursor;
    std::memcpy(state.page, page, sizeof state.page);
    state.interrupted = true;
    // Only the closing blank line of the last page was left: nothing to resume.
    if (state.resume_line >= tech_page_lines && !state.range_pending && blank_text(cursor, static_cast<int>(std::strlen(cursor)))) {
      // The texts are complete although the document page is full, so the next call starts a new
      // list.
      state.interrupted = false;
      start_list();
      state.resume_line = 0;
      return tech_text::filled_at_end;
    }
    return tech_text::page_full;
  }
}
