// The cost-centre look-up.
#include "src/nominal/journals/cost_centre_browse.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/screen/browse.h"
#include "src/common/browses/browse_columns.h"
#include "src/common/hyphenated_code.h"
#include "src/datafile/settings/syskeys.h"
#include "src/nominal/nominal_rows.h"
#include "src/datafile/code_structure.h"

namespace {

// Shows cost centres in a browse, limited by the code structure, a prefix and the create flag.
// cost_centre_browse turns its arguments into a CostCentreFilter and puts it into one static
// object, because the row test cost_centre_shows receives nothing but the row's bytes. The filter
// must therefore be set before browse starts and stay unchanged while it runs. On a server table
// server_condition repeats part of the same test as SQL, so the two must be kept in step.
constexpr int cost_centre_key_length = 16;

// What the running browse shows.
struct CostCentreFilter {
  int lengths[kCodeSegments] = {};
  int segments = 0;
  bool detail = true;
  bool creatable_only = false;
  std::string prefix;  // over the first segment's length; empty for none
};
CostCentreFilter& cost_centre_filter() {
  static CostCentreFilter filter;
  return filter;
}

int cost_centre_shows(char* row_bytes) {
  const auto* row = reinterpret_cast<const nlcost_rec*>(row_bytes);
  const CostCentreFilter& f = cost_centre_filter();
  char code[sizeof row->code];
  std::snprintf(code, sizeof code, "%s", trimmed_right(field_text(row->code, 16)).c_str());
  const bool prefixed = !f.prefix.empty() && std::strncmp(code, f.prefix.c_str(), f.prefix.size()) == 0;
  // Detail mode wants level 0, a complete code; the heading mode below wants level 1, a code of
  // one segment.
  const int level = code_structure_check(code, f.lengths, 16);
  if (f.detail) {
    if (!f.prefix.empty() && !prefixed) return 0;
    if (level != 0) return 0;
    return !f.creatable_only || std::toupper(static_cast<unsigned char>(row->auto_create[0])) == 'Y' ? 1 : 0;
  }
  // In heading mode the prefix works the other way round and hides its own codes. With one segment
  // or none the level is not tested.
  if (prefixed) return 0;
  return f.segments <= 1 || level == 1 ? 1 : 0;
}

// On a server table the browse reads under a condition of the prefix and
// the create flag, the server passing over the other rows; the structure's
// tests, and cost_centre_shows on each row, stay. "" on a table file.
std::string server_condition(int handle, const CostCentreFilter& f) {
  if (!DBIsTablefd(handle)) return "";
  std::string condition;
  if (!f.prefix.empty())
    condition = "(substr(code, 1, " + std::to_string(f.prefix.size()) + ")" + (f.detail ? " = " : " != ") +
                DBStringToSQL(f.prefix.c_str(), -1) + ")";
  // Both cases of the letter are listed because the row test applies toupper; a narrower condition
  // would lose rows that the row test shows.
  if (f.detail && f.creatable_only) condition += std::string(condition.empty() ? "" : " and ") + "(auto_create in ('y', 'Y'))";
  return condition;
}

}  // namespace

int cost_centre_browse(int handle, char* row, int selectable, int code_width, char mode, char create_flag,
                       const char* prefix) {
  auto* cost_centre = reinterpret_cast<nlcost_rec*>(row);
  char structure[40];
  std::snprintf(structure, sizeof structure, "%s", trimmed_right(SysKeyValue("NLCCSTR", "00")).c_str());
  CostCentreFilter filter;
  code_structure_parse(structure, filter.lengths);
  filter.segments = static_cast<int>(std::count_if(std::begin(filter.lengths), std::end(filter.lengths),
                                                   [](int length) { return length > 0; }));
  filter.creatable_only = create_flag == 'C';
  // Create flag 'C' wins over mode 'H', and a mode other than 'H' counts as detail.
  filter.detail = filter.creatable_only || mode != 'H';
  const std::string given = trimmed_right(prefix ? prefix : "");
  // With a first segment of 4, the prefix "ABCDEF" becomes "ABCD". A first length of 0 leaves the
  // prefix empty, which turns the prefix test off.
  filter.prefix = given.substr(0, static_cast<std::size_t>(std::max(filter.lengths[0], 0)));
  cost_centre_filter() = filter;

  char start[cost_centre_key_length + 1];
  std::snprintf(start, sizeof start, "%s", trimmed_right(field_text(cost_centre->code, 16)).c_str());
  char hyphenated[hyphenated_code_limit + 1] = "";
  // The start code is hyphenated to match the structure. When it is empty, there is no structure
  // or the conversion fails, the code is used as it was given.
  if (*start && *structure && hyphenate_code(hyphenated, start, structure, "S") == 0)
    std::snprintf(cost_centre->code, sizeof cost_centre->code, "%-16.16s", hyphenated);
  else
    std::snprintf(cost_centre->code, sizeof cost_centre->code, "%-16.16s", start);

  int at = browse_column(1, "cost_centre", code_width, cost_centre->code);
  at = browse_column(at, "description", 31, cost_centre->description);
  browse_column(at, "currency", 3, cost_centre->currency);
  BrSelrec(cost_centre_shows, 0);
  if (selectable > 0) BrSelect(0, selectable, 0, 0);
  const std::string condition = server_condition(handle, filter);
  // The condition is set just before the browse, and a refused one ends the run instead of showing
  // unfiltered rows.
  if (!condition.empty() && DBFilter(handle, condition.c_str()) != 0) aborterr(fmsg("syntax_error", 0));
  browse(3, handle, cost_centre->code, cost_centre_key_length, 1, row, static_cast<int>(sizeof(nlcost_rec)));
  // The condition belongs to the handle, which the caller goes on using, so it is taken off again.
  if (!condition.empty()) (void)DBFilter(handle, "");
  return *Getgotkey();
}
