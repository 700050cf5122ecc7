// Browse windows over currencies and currency types.
#include "src/pricing/currency/currency_browses.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/screen/browse.h"
#include "src/datafile/captions.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/currency/currency_text.h"


namespace {

bool chosen() { return *Getfnkey() == 9; }

// A chosen row of a separate table read again at instance 1 with its
// extensions; a failed read counts as abandoned.
bool read_again(int file, const char* code, int width, void* row) {
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-*.*s", width, width, code);
  FXSelect(file, -1);
  // A good read leaves the function key at 9. On failure both key globals are set to 1, so code
  // that looks at them after the browse also sees no choice.
  if (FileRead(file, 1, "D", 1, key, 0, row, 0) == 1) return true;
  *Getfnkey() = 1;
  *Getgotkey() = 1;
  return false;
}

// The filter callback is handed just the row, so the allowed letters reach it through this static,
// which each currency_type_browse overwrites.
std::string& allowed_frequencies() {
  static std::string allowed;
  return allowed;
}

int type_frequency_filter(char* row) {
  const auto* type = reinterpret_cast<const cecutyp_rec*>(row);
  const std::string& allowed = allowed_frequencies();
  // With "AB" allowed, frequency "B" passes and "C" does not; an empty frequency fails too unless
  // the allowed set is empty.
  return allowed.empty() || (type->frequency[0] && allowed.find(type->frequency[0]) != std::string::npos);
}

// Of the rows of cencur.m only a currency's own row ("     XXX  ") and a
// type's own row ("        TT") are shown: one line per code, whatever rate
// rows share their key 2 or 3.
bool blank_part(const cencur_rec* r, int offset, int width) {
  return blank(std::string(r->key + offset, width).c_str());
}
int currency_row_new_code(char* row) {
  const auto* r = reinterpret_cast<const cencur_rec*>(row);
  // "     USD  " passes, while "GBP  USD  " fails because its first five characters are not blank.
  return blank_part(r, 0, 5) && !blank_part(r, 5, 3) && blank_part(r, 8, 2);
}
int type_row_new_code(char* row) {
  const auto* r = reinterpret_cast<const cencur_rec*>(row);
  return blank_part(r, 0, 8) && !blank_part(r, 8, 2);
}

}  // namespace

int currency_code_browse(char* code, cecucod_rec* row) {
  cecucod_rec shown{};
  const std::string code_heading = code_msg("currency_code"), description_heading = code_msg("description");
  const std::string obsolete_heading = code_msg("obsolete_indicator");
  BrFormat(1, code_heading.c_str(), 'S', 3, 0, shown.currency_code, 0);
  BrFormat(2, description_heading.c_str(), 'S', 31, 0, shown.description, 0);
  const int columns = UsingDA0659() ? 3 : 2;
  if (columns == 3) BrFormat(3, obsolete_heading.c_str(), 'S', 1, 0, shown.obsolete_indicator, 0);
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-3.3s", code);
  browse(columns, FileHandle(kCecucodFile, 1), key, 4, 1, reinterpret_cast<char*>(&shown), sizeof shown);
  // The second read comes after chosen(), so an abandoned window costs no extra file access.
  if (!chosen() || !read_again(kCecucodFile, shown.currency_code, 3, &shown)) {
    std::memset(row, 0, sizeof *row);
    return 0;
  }
  // The caller's buffer needs 4 bytes: three characters and the terminator.
  std::snprintf(code, 4, "%s", field_text(shown.currency_code, 3).c_str());
  *row = shown;
  return 1;
}

int currency_type_browse(char* type, cecutyp_rec* row, const char* allowed) {
  cecutyp_rec shown{};
  const std::string type_heading = code_msg("currency_type"), description_heading = code_msg("description");
  const std::string frequency_heading = code_msg("frequency");
  BrFormat(1, type_heading.c_str(), 'S', 2, 0, shown.currency_type, 0);
  BrFormat(2, description_heading.c_str(), 'S', 31, 0, shown.description, 0);
  BrFormat(3, frequency_heading.c_str(), 'S', 1, 0, shown.frequency, 0);
  // A null list counts as empty and trailing blanks are dropped, so a list of blanks installs no
  // filter.
  allowed_frequencies() = allowed ? trimmed_right(allowed) : "";
  if (!allowed_frequencies().empty()) BrSelrec(type_frequency_filter, 0);
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-2.2s", type);
  browse(3, FileHandle(kCecutypFile, 1), key, 3, 1, reinterpret_cast<char*>(&shown), sizeof shown);
  if (!chosen() || !read_again(kCecutypFile, shown.currency_type, 2, &shown)) {
    std::memset(row, 0, sizeof *row);
    return 0;
  }
  std::snprintf(type, 3, "%s", field_text(shown.currency_type, 2).c_str());
  *row = shown;
  return 1;
}

int currency_type_pick(char* type, cencur_rec* record, const char* allowed) {
  cecutyp_rec row{};
  std::memset(record, 0, sizeof *record);
  if (!currency_type_browse(type, &row, allowed)) return 0;
  type_row_from_type_code(row, *record);
  return 1;
}

int currency_type_browse_all(char* type, cencur_rec* record) { return currency_type_pick(type, record, ""); }

namespace {

// What a browse of the shared table shows of one kind of row: the code's
// place in the key, its column name, the key it is read by, the rows shown.
struct SharedBrowse {
  int code_offset, code_width;
  const char* code_column;
  int key_no;
  // A byte offset into the row, because currencies and types keep their descriptions in different
  // fields of the same record.
  std::size_t description_offset;
  BrowseFilter filter;
};

// Offset 5 and width 3 cut "USD" out of "     USD  ".
constexpr SharedBrowse kCurrencies{5, 3, "currency_code", 2, offsetof(cencur_rec, description), currency_row_new_code};
constexpr SharedBrowse kTypes{8, 2, "currency_type", 3, offsetof(cencur_rec, type_description), type_row_new_code};

int shared_table_browse(const SharedBrowse& b, int handle, char* code, cencur_rec* record) {
  cencur_rec shown{};
  char* row = reinterpret_cast<char*>(&shown);
  const std::string code_heading = code_msg(b.code_column), description_heading = code_msg("description");
  BrFormat(1, code_heading.c_str(), 'S', b.code_width, 0, shown.key + b.code_offset, 0);
  BrFormat(2, description_heading.c_str(), 'S', 31, 0, row + b.description_offset, 0);
  BrSelrec(b.filter, 0);
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-*.*s", b.code_width, b.code_width, code);
  browse(2, handle, key, b.code_width, b.key_no, row, sizeof shown);
  // There is no second read here, unlike with the separate tables: the row left in shown by the
  // browse is what the caller gets.
  if (!chosen()) {
    std::memset(record, 0, sizeof *record);
    return 0;
  }
  std::snprintf(code, b.code_width + 1, "%s", field_text(shown.key + b.code_offset, b.code_width).c_str());
  *record = shown;
  return 1;
}

}  // namespace

int currency_browse(int handle, char* code, cencur_rec* record) {
  if (CurrencyCodeTables()) {
    cecucod_rec row{};
    // currency_code_browse clears its own row on failure, not this record, so the record is zeroed
    // before the window opens.
    std::memset(record, 0, sizeof *record);
    if (!currency_code_browse(code, &row)) return 0;
    currency_row_from_code(row, *record);
    return 1;
  }
  return shared_table_browse(kCurrencies, handle, code, record);
}

int currency_type_lookup(int handle, char* type, cencur_rec* record) {
  if (CurrencyCodeTables()) return currency_type_browse_all(type, record);
  return shared_table_browse(kTypes, handle, type, record);
}
