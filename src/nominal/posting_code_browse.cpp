// The look-up window over the nominal posting codes.
#include "src/nominal/posting_code_browse.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/screen/browse.h"
#include "src/common/browses/browse_columns.h"
#include "src/datafile/utilities.h"
#include "src/nominal/code_security.h"
#include "src/nominal/nominal_rows.h"
#include "src/datafile/code_structure.h"
#include "src/tax/upper_calls.h"

namespace {

// Shows the nominal master rows in a look-up window and leaves the chosen one in the caller's row
// buffer. posting_code_browse puts its filters into one shared Selection, because the window calls
// posting_code_select back with nothing but a row. Each call overwrites the filters, while a
// structure set through posting_code_structure stays in force for later windows. On a server table
// a condition built from the same filters narrows the reading first.
constexpr int code_width = 16;

// The structure and the filters of the window being shown.
struct Selection {
  // Once true it stays true; until then the lengths are loaded afresh from NLCodeSegment at each
  // use.
  bool structure_set = false;
  int lengths[kCodeSegments] = {};
  char completeness = ' ';
  char direct_posting = ' ';
  char status = ' ';
  std::string company_prefix;
};
Selection& selection() {
  static Selection s;
  return s;
}

// The pointer leads into the shared Selection, so a later posting_code_structure changes the
// lengths a caller still holds.
const int* structure() {
  Selection& s = selection();
  if (!s.structure_set)
    for (int i = 0; i < kCodeSegments; ++i) s.lengths[i] = NLCodeSegment(i);
  return s.lengths;
}

// A null or empty filter becomes a blank, which matches none of the letters tested and so leaves
// that filter off.
char first_of(const char* text) { return text && *text ? text[0] : ' '; }

// Whether the window shows a master row.
int posting_code_select(char* row) {
  const auto* master = reinterpret_cast<const nlmast_rec*>(row);
  const Selection& s = selection();
  if (s.status != 'S' && master->suspended[0] == 'Y') return 0;
  if (!s.company_prefix.empty()) {
    // Only the first segment is compared: with a length of 2 and prefix "01", code "01-4000"
    // passes and "02-4000" does not. A length of 0 compares nothing and lets every code through.
    const std::size_t first = static_cast<std::size_t>(structure()[0]);
    if (std::strncmp(master->code, s.company_prefix.c_str(), first) != 0) return 0;
  }
  if (nl_code_security(master->access_code) == 0) return 0;
  // The structure and direct-posting tests below apply only under completeness "D", which is why
  // posting_code_browse forces that letter for direct postings.
  if (s.completeness != 'D') return 1;
  char code[code_width + 2];
  std::snprintf(code, sizeof code, "%.16s", master->code);
  if (code_structure_check(code, structure(), code_width) != 0) return 0;
  const char flag = static_cast<char>(std::toupper(static_cast<unsigned char>(master->posting_type[0])));
  return s.direct_posting != 'D' || flag == 'Y' || flag == 'G';
}

// The account type through the texts of "nl_type_<type>"; the type itself
// where there is no text.
void type_text(char* text, char* row) {
  const auto* master = reinterpret_cast<const nlmast_rec*>(row);
  // The length is bounded to the single character, so the column needs no terminator and an empty
  // one gives an empty type.
  std::string type(master->account_indicator, strnlen(master->account_indicator, 1));
  const std::string shown = fmsg(("nl_type_" + type).c_str(), 0);
  std::snprintf(text, BROWSE_TEXT_SIZE, "%s", shown.rfind("%%", 0) == 0 ? type.c_str() : shown.c_str());
}

// On a server table the window reads under a condition of what the server
// can test - not suspended, the company prefix, direct postings - and
// passes over the other codes; posting_code_select still decides each code it
// shows. "" on a table file.
std::string posting_code_filter(int handle, const Selection& s) {
  if (!DBIsTablefd(handle)) return "";
  std::string condition;
  const auto add = [&condition](const std::string& part) { condition += (condition.empty() ? "" : " and ") + part; };
  if (s.status != 'S') add("(suspended != 'Y')");
  const int first = structure()[0];
  // Left out for a first segment of length 0, in step with posting_code_select, where such a
  // comparison accepts every code.
  if (!s.company_prefix.empty() && first > 0)
    add("(substr(code, 1, " + std::to_string(first) + ") = " + DBStringToSQL(s.company_prefix.c_str(), first) + ")");
  // Both cases are listed because posting_code_select upper-cases the flag; a shorter list would
  // hide rows that it accepts.
  if (s.completeness == 'D' && s.direct_posting == 'D') add("(posting_type in ('y', 'Y', 'g', 'G'))");
  return condition;
}

}  // namespace

const int* posting_code_current_structure() { return structure(); }

void posting_code_structure(const int lengths[5]) {
  Selection& s = selection();
  for (int i = 0; i < kCodeSegments; ++i) s.lengths[i] = lengths[i];
  s.structure_set = true;
}

int posting_code_browse(int handle, void* master_row, int preselect, const char* completeness,
                        const char* direct_posting, const char* status, const char* company_prefix) {
  ScopedApp app("nl", "system");
  Selection& s = selection();
  s.direct_posting = first_of(direct_posting);
  s.completeness = s.direct_posting == 'D' ? 'D' : first_of(completeness);
  s.status = first_of(status);
  s.company_prefix = company_prefix ? company_prefix : "";
  // For a prefix of blanks only, the search gives npos, plus 1 wraps to 0, and the whole string is
  // erased: no company filter.
  s.company_prefix.erase(s.company_prefix.find_last_not_of(' ') + 1);
  auto* master = static_cast<nlmast_rec*>(master_row);
  char code[code_width + 2];
  std::snprintf(code, sizeof code, "%.16s", master->code);
  std::string bare;
  // Hyphens are dropped and the code ends at its first blank, so "01-4000" becomes "014000" before
  // the current structure places its own hyphens.
  for (const char* c = code; *c && *c != ' '; ++c)
    if (*c != '-') bare += *c;
  char hyphenated[24] = {};
  code_hyphens_insert(structure(), hyphenated, bare.c_str());
  nominal_code_key(master->code, hyphenated);
  browse_column(1, "code", 17, master->code);
  browse_column(2, "description", 31, master->description);
  browse_column_fmt(3, "type", 2, type_text);
  browse_column(4, "direct_post", 1, master->posting_type);
  BrTitle(fmsg("posting_codes", 0));
  BrSelrec(posting_code_select, 0);
  if (preselect > 0) BrSelect(0, preselect, 0, 0);
  const std::string condition = posting_code_filter(handle, s);
  if (!condition.empty() && DBFilter(handle, condition.c_str()) != 0) aborterr(fmsg("syntax_error", 0));
  browse(4, handle, master->code, 18, 1, reinterpret_cast<char*>(master), static_cast<int>(sizeof *master));
  // The condition belongs to this window only; left in place, it would still restrict later reads
  // through the caller's handle.
  if (!condition.empty()) (void)DBFilter(handle, "");
  return *Getgotkey();
}

namespace {
// Provided to tax: the posting-code look-up window.
[[maybe_unused]] const bool posting_code_browse_provided_to_tax =
    tax_upper_calls().posting_code_browse.provide(posting_code_browse);
}  // namespace
