// Inter-company balancing lines: the company pairs of nlintco.m, the lines
// written on their accounts, and the company of a nominal code.
#include "src/nominal/posting/intercompany_lines.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/sysrec.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/nominal/posting/posting_file.h"
#include "src/nominal/posting/short_codes.h"
#include "src/datafile/code_structure.h"

namespace {

// Turns a list of posting lines into output in which lines of other companies are balanced.
// intercompany_balance_lines opens the tables it was not given, expands short codes in place, then
// passes the lines in order to intercompany_pair_line. That finds the pair's row in the caller's
// cache or in nlintco.m, in either direction, and has intercompany_write_pair write the two extra
// lines. A missing pair or a failed read ends the run at once, and what was written before it
// stays in the output.
const dictionary::Registration nlintco_definition({
    nlintco_file, "nlintco", "nlintco.m", "NLFILESDD", "Inter-company accounts", 'S', sizeof(nlintco_rec),
    {{"companies", 1, offsetof(nlintco_rec, companies), 32},
     DICTIONARY_FIELD_CHARS("first_account", 1, nlintco_rec, first_account),
     DICTIONARY_FIELD_CHARS("second_account", 1, nlintco_rec, second_account),
     DICTIONARY_FIELD("first_text", 1, nlintco_rec, first_text),
     DICTIONARY_FIELD_CHARS("second_text", 1, nlintco_rec, second_text)},
    {{"nlintco_key", {"companies"}, true}},
    {}});

// Short codes whose targets are short codes again are expanded this deep at
// most: a short code that names itself would never end.
constexpr int intercompany_expansion_depth = 16;

// Both halves are padded or cut to 16 characters, so "01" and "02" give 32 characters with "02" at
// offset 16, where intercompany_swapped expects the second company.
std::string intercompany_pair_key(const std::string& first, const std::string& second) {
  char key[40];
  std::snprintf(key, sizeof key, "%-16.16s%-16.16s", first.c_str(), second.c_str());
  return key;
}

// The row as seen from its second company.
nlintco_rec intercompany_swapped(const nlintco_rec& row) {
  nlintco_rec swapped = row;
  std::memcpy(swapped.companies, row.companies + 16, 16);
  std::memcpy(swapped.companies + 16, row.companies, 16);
  std::memcpy(swapped.first_account, row.second_account, sizeof row.first_account);
  std::memcpy(swapped.second_account, row.first_account, sizeof row.first_account);
  // second_text is one byte longer than first_text, 33 against 32, so both copies take the shorter
  // size.
  std::memcpy(swapped.first_text, row.second_text, sizeof row.first_text);
  std::memcpy(swapped.second_text, row.first_text, sizeof row.first_text);
  return swapped;
}

// Reads the row by the key: 1 found, 0 missing, -1 the table failed.
int intercompany_read(int handle, const std::string& key_text, nlintco_rec& row) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", key_text.c_str());
  const int status = ARead(handle, readmode::exact, key, 1, lockflag::none, &row, sizeof row);
  if (status >= 0) return 1;
  return dbstatus::no_row(status) ? 0 : -1;
}

void intercompany_put_line(std::FILE* output, const std::string& text) {
  std::fprintf(output, "%s\n", text.c_str());
}

// Under UsingDA0659 the EMU line goes out even when empty, as interco_prepare_file accepts no line
// without one; the 0838 line exists only for some lines, so an empty one is skipped.
void intercompany_put_with_follow_ups(std::FILE* output, const std::string& text, const intercompany_line& line) {
  intercompany_put_line(output, text);
  if (UsingDA0659()) intercompany_put_line(output, line.emu);
  if (UsingDA0838Or0789() && !line.line_0838.empty()) intercompany_put_line(output, line.line_0838);
}

double intercompany_amount(const std::string& text, int first) {
  return std::strtod(posting_columns(text.c_str(), first, 20).c_str(), nullptr);
}

std::string intercompany_account(const char* account) {
  return std::string(account, strnlen(account, 16));
}

// A table passed as -1 opened for the call in the "NLFILESDD" directory.
struct intercompany_table {
  int handle;
  // True only for a handle opened here; a handle passed in stays open for its owner.
  bool owned = false;
  intercompany_table(int given, const char* name) : handle(given) {
    if (handle >= 0) return;
    std::string path = std::string(system_directory("NLFILESDD"));
    if (!path.empty() && path.back() != '/') path += '/';
    path += name;
    owned = AOpen(path.c_str(), nullptr, 0, &handle, 0, 0) >= 0;
    if (!owned) handle = -1;
  }
  ~intercompany_table() {
    if (owned) dbi_close(handle, 0);
  }
  intercompany_table(const intercompany_table&) = delete;
  intercompany_table& operator=(const intercompany_table&) = delete;
};

}  // namespace

// The lengths start at 0, so a structure without segments gives 0; intercompany_pair_line then
// compares two empty strings and treats each line as the posting company's own.
int intercompany_segment_length(const char* cost_centre_structure) {
  char structure[40];
  std::snprintf(structure, sizeof structure, "%s", cost_centre_structure);
  int lengths[kCodeSegments] = {};
  code_structure_parse(structure, lengths);
  return lengths[0];
}

// Rebuilds the line by columns: account 1-16, label 35-54, amounts of 20 characters at 55, 100 and
// 120, the rest kept. The first line changes only account and label; the second also negates the
// amounts, so 250 at column 55 becomes -250.00000. The format widths must add up to these columns,
// or later fields shift.
void intercompany_write_pair(const intercompany_line& line, std::FILE* output, const intercompany_pair& pair) {
  const ScopedApp texts("nl", "posting_routine");
  const std::string& text = line.text;
  const std::string between = posting_columns(text.c_str(), 17, 18);
  char first[512];
  std::snprintf(first, sizeof first, "%-16.16s%18.18s%-20.20s%s", intercompany_account(pair.row.first_account).c_str(),
                between.c_str(), fmsg("from_intercompany", 0), posting_columns_from(text, 55).c_str());
  char second[512];
  std::snprintf(second, sizeof second, "%-16.16s%18.18s%-20.20s%-20.5f%25.25s%20.5f%20.5f%s",
                intercompany_account(pair.row.second_account).c_str(), between.c_str(), fmsg("to_intercompany", 0),
                -intercompany_amount(text, 55), posting_columns(text.c_str(), 75, 25).c_str(),
                -intercompany_amount(text, 100), -intercompany_amount(text, 120), posting_columns_from(text, 140).c_str());
  intercompany_put_with_follow_ups(output, first, line);
  intercompany_put_with_follow_ups(output, second, line);
}

// Needs an open pairs_handle and a line whose short code is already expanded. The line is written
// before the look-up, so a result of 0 or -1 can leave it in the output without balancing lines.
// For a line of the posting company itself, pair is left untouched.
int intercompany_pair_line(const intercompany_line& line, intercompany_pair_cache& cache, bool write,
                           std::FILE* output, const std::string& posting_company,
                           const intercompany_context& context, intercompany_pair* pair) {
  if (write) intercompany_put_with_follow_ups(output, line.text, line);
  const std::size_t length = static_cast<std::size_t>(context.company_length);
  const std::string company = line.text.substr(0, std::min(length, line.text.size()));
  if (company == posting_company.substr(0, std::min(length, posting_company.size()))) return 1;
  // The key takes posting_company uncut, so the caller must pass just the company segment, as
  // intercompany_code_company returns it.
  const std::string key = intercompany_pair_key(posting_company, company);
  intercompany_pair found;
  const auto cached = cache.entries.find(key);
  if (cached != cache.entries.end()) {
    found = cached->second;
  } else {
    const std::string reverse_key = intercompany_pair_key(company, posting_company);
    nlintco_rec row{};
    int status = intercompany_read(context.pairs_handle, key, row);
    bool as_stored = true;
    // Only a missing row leads to the reverse key; a failed read returns -1 and is not cached.
    if (status == 0) {
      status = intercompany_read(context.pairs_handle, reverse_key, row);
      as_stored = false;
    }
    if (status < 0) return -1;
    found.found = status == 1;
    if (found.found) found.row = as_stored ? row : intercompany_swapped(row);
    // Missing pairs are cached too. One look-up for "01" and "02" fills both directions, so 100
    // look-ups make at most 200 entries; after that the entries still serve but no more are added.
    if (cache.lookups < intercompany_cached_lookups) {
      ++cache.lookups;
      intercompany_pair other;
      other.found = found.found;
      if (found.found) other.row = intercompany_swapped(found.row);
      cache.entries[key] = found;
      cache.entries[reverse_key] = other;
    }
  }
  if (pair) *pair = found;
  if (!found.found) return 0;
  if (write) intercompany_write_pair(line, output, found);
  return 1;
}

int intercompany_balance_lines(intercompany_lines& lines, intercompany_pair_cache& cache, bool write,
                               std::FILE* output, const std::string& posting_company,
                               const intercompany_context& context) {
  if (cache.entries.empty()) cache.lookups = 0;
  const intercompany_table pairs(context.pairs_handle, "nlintco.m");
  const intercompany_table short_codes(context.short_codes_handle, "nlcode.m");
  if (pairs.handle < 0 || short_codes.handle < 0) return -1;
  intercompany_context opened = context;
  opened.pairs_handle = pairs.handle;
  opened.short_codes_handle = short_codes.handle;
  // Expansion: the lines that take the place of a short code's line are
  // examined in turn, so that a target that is a short code is expanded too.
  for (auto position = lines.begin(); position != lines.end();) {
    if (position->expansions >= intercompany_expansion_depth) {
      ++position;
      continue;
    }
    const int expanded = short_code_expand(lines, position, opened.short_codes_handle);
    if (expanded < 0) return -1;
    // After an expansion the position is not advanced, so the replacing lines are examined next.
    if (expanded == 0) ++position;
  }
  for (const intercompany_line& line : lines) {
    const int handled = intercompany_pair_line(line, cache, write, output, posting_company, opened, nullptr);
    if (handled < 0) return -1;
    if (handled == 0) return line.number;
  }
  return 0;
}

// Calls short_code_expand once on a one-line list, so a target that is itself a short code is not
// followed. With a company length of 2, "01-4000" gives "01". The context must hold an open
// short_codes_handle; a failed expansion gives an empty string.
std::string intercompany_code_company(const std::string& code, const intercompany_context& context) {
  intercompany_lines lines{{code, "", "", 1}};
  auto position = lines.begin();
  const int expanded = short_code_expand(lines, position, context.short_codes_handle);
  if (expanded < 0) return "";
  const std::string& text = lines.front().text;
  return text.substr(0, std::min(static_cast<std::size_t>(context.company_length), text.size()));
}

// Only nlcode.m is needed, so pairs_handle stays -1. An empty result can mean a table that did not
// open, a failed expansion or a company length of 0.
std::string intercompany_nl_code(const std::string& code) {
  intercompany_context context;
  context.company_length = intercompany_segment_length(SysKeyValue("NLCCSTR", "10"));
  const intercompany_table short_codes(-1, "nlcode.m");
  if (short_codes.handle < 0) return "";
  context.short_codes_handle = short_codes.handle;
  return intercompany_code_company(code, context);
}
