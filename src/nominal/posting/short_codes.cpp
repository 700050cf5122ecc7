// Short codes of nlcode.m: their targets, and the expansion of a posting
// line on a short code into lines on its targets.
#include "src/nominal/posting/short_codes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"
#include "src/nominal/nominal_rows.h"
#include "src/nominal/posting/posting_file.h"

namespace {

constexpr int short_code_width = 10;
constexpr int short_code_line_width = 268;

std::string short_code_line(const std::string& text, int first, int width) {
  return posting_columns(text.c_str(), first, width);
}

double short_code_amount(const std::string& text, int first) {
  return std::strtod(short_code_line(text, first, 20).c_str(), nullptr);
}

}  // namespace

namespace {

// The short code as its rows key it (ten characters, blank-padded).
std::string short_code_key(const std::string& code) {
  char padded[16];
  std::snprintf(padded, sizeof padded, "%-10.10s", code.c_str());
  return std::string(padded, short_code_width);
}

// Reads the first row of the short code into row, the key left for the
// walk over its further rows: the read's status, or -2 when the code has no
// row (a longer code is a nominal code, whatever its first characters).
int short_code_first(int short_codes_handle, const std::string& code, char* key, nlcode_rec* row) {
  if (trimmed_right(code).size() > static_cast<std::size_t>(short_code_width)) return -2;
  const std::string wanted = short_code_key(code);
  std::snprintf(key, 121, "%s", wanted.c_str());
  // The padded code sorts before its first row ("%-10.10s%4d").
  int status = ARead(short_codes_handle, readmode::exact, key, 1, lockflag::none, row, sizeof *row);
  if (dbstatus::no_row(status)) status = ARead(short_codes_handle, readmode::next, key, 1, lockflag::none, row, sizeof *row);
  if (status >= 0 && std::strncmp(row->key, wanted.c_str(), short_code_width) != 0) return -2;
  return status;
}

}  // namespace

int short_code_read(int short_codes_handle, const std::string& code, nlcode_rec* row) {
  char key[121];
  const int status = short_code_first(short_codes_handle, code, key, row);
  if (status >= 0) return 1;
  return dbstatus::no_row(status) ? 0 : -1;
}

int short_code_targets(int short_codes_handle, const std::string& code, std::vector<short_code_target>& targets) {
  targets.clear();
  char key[121] = {};
  nlcode_rec row{};
  int status = short_code_first(short_codes_handle, code, key, &row);
  const std::string wanted = short_code_key(code);
  bool found = false;
  for (; status >= 0 && std::strncmp(row.key, wanted.c_str(), short_code_width) == 0;
       status = ARead(short_codes_handle, readmode::next, key, 1, lockflag::none, &row, sizeof row)) {
    found = true;
    for (int slot = 0; slot < 10; ++slot) {
      const std::string target = trimmed_right(std::string(row.codes[slot], strnlen(row.codes[slot], 18)));
      if (!target.empty()) targets.push_back({target, row.percentages[slot]});
    }
  }
  if (status < 0 && !dbstatus::no_row(status)) return -1;
  return found ? 1 : 0;
}

int short_code_expand(intercompany_lines& lines, intercompany_lines::iterator& position, int short_codes_handle) {
  const intercompany_line source = *position;
  std::vector<short_code_target> targets;
  const int found = short_code_targets(short_codes_handle, short_code_line(source.text, 1, 16), targets);
  if (found <= 0) return found;
  if (targets.empty()) return 0;  // a short code without targets posts as it stands (and is refused)
  std::string text = source.text;
  if (text.size() < static_cast<std::size_t>(short_code_line_width)) text.resize(short_code_line_width, ' ');
  const double base = short_code_amount(text, 55);
  const double currency = short_code_amount(text, 100);
  const std::string middle = short_code_line(text, 17, 38);
  const std::string rates = short_code_line(text, 75, 25);
  const std::string rest = posting_columns_from(text, 140);
  position = lines.erase(position);
  const intercompany_lines::iterator after = position;
  double base_sum = 0, currency_sum = 0;
  bool first = true;
  for (std::size_t n = 0; n < targets.size(); ++n) {
    intercompany_line line = source;
    line.expansions = source.expansions + 1;
    const bool last = n + 1 == targets.size();
    const double base_share = targets[n].percentage / 100 * base;
    const double currency_share = targets[n].percentage / 100 * currency;
    char head[64];
    std::snprintf(head, sizeof head, "%-16.16s", targets[n].code.c_str());
    char amounts[128];
    std::snprintf(amounts, sizeof amounts, "%-20.5f%25.25s%20.5f%20.5f", base_share, rates.c_str(), currency_share,
                  0.0);
    line.text = std::string(head) + middle + amounts + rest;
    if (last) {
      // What the earlier lines left, so that the lines add up to the line.
      char remainder[512];
      std::snprintf(remainder, sizeof remainder, "%54.54s%20.5f%25.25s%20.5f%s",
                    short_code_line(line.text, 1, 54).c_str(), base - base_sum, rates.c_str(),
                    currency - currency_sum, posting_columns_from(line.text, 120).c_str());
      line.text = remainder;
    }
    base_sum += base_share;
    currency_sum += currency_share;
    const intercompany_lines::iterator inserted = lines.insert(after, line);
    if (first) position = inserted;
    first = false;
  }
  return 1;
}
