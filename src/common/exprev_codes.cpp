// The expense and revenue codes offered to the operator: the run's filters
// and format, and their look-ups.
#include "src/common/exprev_codes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "src/assets/projects/project_rows.h"
#include "src/common/browses/browse_columns.h"
#include "src/tables/projects/project_keys.h"
#include "src/tables/projects/project_tables.h"

namespace {

// Keeps the run's type filter, level filter and code format in file-wide variables and offers the
// codes through one shared look-up. The setters store a value only when their flag is non-zero and
// otherwise just report it. The look-ups differ in the row callback they pass; the general and the
// tagging ones use the stored filters, so those have to be set before the window opens.
constexpr int code_length_limit = 20;

char type_filter[2] = "";
int level_filter = 0;
int group_length = 0;
int detail_length = 0;

// The hyphen alone tells a detail code from a group code; nothing else in the row is consulted.
bool has_hyphen(const char* row) { return std::strchr(reinterpret_cast<const prer_rec*>(row)->code, '-'); }
int group_codes_only(char* row) { return !has_hyphen(row); }
int detail_codes_only(char* row) { return has_hyphen(row); }

// The look-up over prer.m with the filter, from the code; -1 after F9 (the
// code copied back), else 0.
int exprev_lookup(char* code, BrowseFilter filter) {
  ScopedApp app("pr", "pa_exprev_maint");
  const std::string word = exprev_title_word();
  const std::string title = fmsg("browse_title", word.c_str(), 0);
  prer_rec row{};
  std::snprintf(row.code, sizeof row.code, "%-20.20s", code);
  browse_column(1, "code", 20, row.code);
  browse_column(2, "desc", 40, row.description);
  browse_column(3, "group", 10, row.group);
  brmsg(1, fmsg("f1_f2", 0));
  brmsg(2, fmsg("f3_f6_f7", 0));
  brmsg(3, fmsg("f9_f10", 0));
  BrTitle(title.c_str());
  BrSelrec(filter, 0);
  browse(3, prer_handle(3, 3), row.code, 21, 1, reinterpret_cast<char*>(&row), static_cast<int>(sizeof row));
  if (*Getgotkey() != fkey::accept) return 0;
  std::memcpy(code, row.code, sizeof row.code);
  return -1;
}

}  // namespace

char exprev_type_filter(int flag, char letter) {
  if (flag) type_filter[0] = letter == 'E' || letter == 'R' || letter == 'B' ? letter : 'B';
  return type_filter[0];
}

int exprev_level_filter(int flag, int level) {
  if (flag) level_filter = level;
  return level_filter;
}

int exprev_code_format(int flag, char* text, int* group_out, int* detail_out) {
  if (flag) {
    char* hyphen = text ? std::strchr(text, '-') : nullptr;
    if (!hyphen) return 0;
    char* end = nullptr;
    const long group = std::strtol(text, &end, 10);
    // The number must end exactly at the hyphen: "5-8" gives group 5, while "5x-8" and "-8" are
    // refused.
    if (end != hyphen) return 0;
    const long detail = std::strtol(hyphen + 1, &end, 10);
    if (end == hyphen + 1) return 0;
    *hyphen = '\0';
    // The 1 counts the hyphen: 5 and 8 make 14 and pass, 10 and 10 make 21 and are refused. The
    // lengths are stored only after this test, so a refusal keeps the old pair.
    if (group < 1 || detail < 1 || group + detail + 1 > code_length_limit) return 0;
    group_length = static_cast<int>(group);
    detail_length = static_cast<int>(detail);
  }
  if (group_out) *group_out = group_length;
  if (detail_out) *detail_out = detail_length;
  return -1;
}

const char* exprev_full_format() {
  static char format[8];
  // Lengths 5 and 8 give "S14". The remainder keeps the number to two digits, so it fits the
  // buffer.
  std::snprintf(format, sizeof format, "S%d", (group_length + detail_length + 1) % 100);
  return format;
}

const char* exprev_group_format() {
  static char format[8];
  std::snprintf(format, sizeof format, "S%d", group_length % 100);
  return format;
}

const char* exprev_title_word() {
  // Static so that the returned pointer outlives the call; the next call replaces the text.
  static std::string word;
  ScopedApp app("pr", "pa_exprev_maint");
  word = fmsg(type_filter[0] == 'E' ? "exp_desc" : type_filter[0] == 'R' ? "rev_desc" : "exp_rev_desc", 0);
  return word.c_str();
}

// Unpacks the code, cuts it at the first hyphen and packs what is left, so "AB-01" yields the key
// of "AB".
void exprev_group_of(const prer_rec* row, char* group_key) {
  char code[21] = {};
  prer_key1_unpack(row->code, code);
  char* hyphen = std::strchr(code, '-');
  if (!hyphen) return;
  *hyphen = '\0';
  prer_key1_pack(group_key, code);
}

int exprev_filter(char* row) {
  const auto* code = reinterpret_cast<const prer_rec*>(row);
  // Type is tested before level, and "B" skips the type test, so a row must pass both filters to
  // be shown.
  if (type_filter[0] != 'B' && code->kind[0] != type_filter[0]) return 0;
  if (level_filter == 1) return !has_hyphen(row);
  if (level_filter == 2) return has_hyphen(row);
  return 1;
}

int exprev_browse(char* code) { return exprev_lookup(code, exprev_filter); }
int exprev_group_browse(char* code) { return exprev_lookup(code, group_codes_only); }
int exprev_detail_browse(char* code) { return exprev_lookup(code, detail_codes_only); }

int exprev_browse_multi(char* codes, int count) {
  if (count < 1) return 0;
  char start[21];
  std::memcpy(start, codes, sizeof start);
  // The first slot may come without a terminator, and the look-up formats this copy as a string.
  start[20] = '\0';
  int key = 0;
  // Only F9 or the abandon key ends the loop; after another key the tagging is set up again and
  // the window reopens. The key is read directly because the look-up returns 0 for every key but
  // F9.
  do {
    BrSelect(0, count, 0, 0);
    exprev_lookup(start, exprev_filter);
    key = *Getgotkey();
  } while (key != fkey::abandon && key != fkey::accept);
  if (key != fkey::accept) return 0;
  for (int i = 0; i < count; ++i) {
    const char* tagged = brselkey(i);
    if (!tagged || std::strspn(tagged, " ") == std::strlen(tagged)) break;
    // Slots lie 21 bytes apart, so the third code starts at byte 42 and the array must hold count
    // times 21 bytes.
    std::snprintf(codes + i * 21, 21, "%-20.20s", tagged);
  }
  return 1;
}
