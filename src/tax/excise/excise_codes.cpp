// Use and excise codes, their classes and matrices: checks, reads,
// descriptions and the look-up windows of the codes.
#include "src/tax/excise/excise_codes.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "src/common/browses/code_description_browse.h"
#include "src/common/general_text.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/access/row_locks.h"
#include "src/pricing/nominal/narratives.h"

namespace {

// Handed to FileGetRow instead of 0 when the caller wants a missing row reported.
constexpr int missing_shown = -1;
constexpr const char* package_narrative_type = "019";

// Reads the row of a code table by its key text; see use_code_check.
int code_row_check(int file, const std::string& key, const std::string& code, void* row, int show,
                   int blank_allowed) {
  // The blank test looks at code, not key: a class key starts with its kind letter and would never
  // be blank.
  if (blank_text(code.c_str(), static_cast<int>(code.size()))) {
    // Allowing blanks wins over show, so no message appears. The -1 is not zero, so callers that
    // test only for 0 take a blank code as accepted.
    if (blank_allowed) return -1;
    if (show) FileRowMessage(file, code.c_str(), "file_row_key_blank", 0);
    return 0;
  }
  return FileGetRow(file, 1, key.c_str(), row, nullptr, show ? missing_shown : 0, 0);
}

// Kind 'A' with class "RETAIL" gives "ARETAIL" and four blanks, 11 characters in all. Without the
// padding a short class would not match its stored key.
std::string class_key(char kind, const char* class_code) {
  return std::string(1, kind) + fit_text(class_code, class_width);
}

// The item class comes first in the key, although the account class is the first parameter.
// Account class "EXPORT" and item class "STEEL" give "STEEL", five blanks, "EXPORT", four blanks.
std::string matrix_key(const char* account_class, const char* item_class) {
  return fit_text(item_class, class_width) + fit_text(account_class, class_width);
}

// Reads a row by exact key on the first look-up instance; 1 when found. A
// table that fails is no row that is missing (a line would take no code):
// the run ends naming it. A company without the table has no such codes.
int read_row(int file, const std::string& key, void* row) {
  char buffer[121];
  std::snprintf(buffer, sizeof buffer, "%s", key.c_str());
  return optional_file_row_or_stop(FileRead(file, 1, "D", 1, buffer, 0, row, 0), file, 1, FileName(file)) ? 1 : 0;
}

// The last code asked for and its description, per kind of code.
struct KeptDescription {
  std::string code;
  std::string description;
  bool kept = false;
};

// Keeps one code for each KeptDescription. The returned pointer leads into the kept string, so a
// call with another code overwrites the text. An unknown code's empty description is kept too, and
// a description changed on file is not seen while the same code is asked for.
template <typename Read>
const char* kept_description(KeptDescription& kept, const std::string& code, Read read) {
  if (kept.kept && kept.code == code) return kept.description.c_str();
  kept.code = code;
  kept.kept = true;
  kept.description = blank_text(code.c_str(), static_cast<int>(code.size())) ? std::string() : read();
  return kept.description.c_str();
}

}  // namespace

// The padded code serves as both key and message text, since this key has no kind letter. The row
// read is dropped.
int use_code_check(const char* code, int show, int blank_allowed) {
  const std::string key = fit_text(code, use_code_width);
  ceusecod_rec row{};
  return code_row_check(ceusecod_file, key, key, &row, show, blank_allowed);
}

// Pass a row to receive the columns; with null the row goes into a local and only the answer
// counts.
int excise_code_check(const char* code, ceexcod_rec* row, int show, int blank_allowed) {
  const std::string key = fit_text(code, excise_code_width);
  ceexcod_rec local{};
  return code_row_check(ceexcod_file, key, key, row ? row : &local, show, blank_allowed);
}

// The key carries the kind letter, while the class alone is passed for the blank test and the
// message.
int use_type_check(char kind, const char* class_code, int show, int blank_allowed) {
  ce_class_rec row{};
  return code_row_check(ceusetyp_file, class_key(kind, class_code), fit_text(class_code, class_width),
                        &row, show, blank_allowed);
}

int excise_type_check(char kind, const char* class_code, int show, int blank_allowed) {
  ce_class_rec row{};
  return code_row_check(ceextyp_file, class_key(kind, class_code), fit_text(class_code, class_width),
                        &row, show, blank_allowed);
}

// The key is 1 + 10 + 1 = 12 characters and counts as blank only when all three parts are blank.
int tax_form_read(const char* ledger_indicator, const char* form_name, const char* issue_collect,
                  int show, int blank_allowed) {
  const std::string key = fit_text(ledger_indicator, 1) + fit_text(form_name, 10) + fit_text(issue_collect, 1);
  ceforms_rec row{};
  return code_row_check(ceforms_file, key, key, &row, show, blank_allowed);
}

// On 0 use_code is left as it was, so callers should set it beforehand. On 1 all 11 bytes of the
// column are copied, and the buffer must hold them.
int use_matrix_lookup(char* use_code, const char* account_class, const char* item_class) {
  ceusemat_rec row{};
  if (!read_row(ceusemat_file, matrix_key(account_class, item_class), &row)) return 0;
  std::memcpy(use_code, row.use_code, sizeof row.use_code);
  return 1;
}

// As use_matrix_lookup, but 4 bytes are copied: three characters and the terminator.
int excise_matrix_lookup(char* excise_code, const char* account_class, const char* item_class) {
  ceexmat_rec row{};
  if (!read_row(ceexmat_file, matrix_key(account_class, item_class), &row)) return 0;
  std::memcpy(excise_code, row.excise_code, sizeof row.excise_code);
  return 1;
}

const char* use_code_desc(const char* code) {
  static KeptDescription kept;
  // Padding before the comparison lets "AB" and "AB" with trailing blanks share the kept entry.
  const std::string key = fit_text(code, use_code_width);
  return kept_description(kept, key, [&] {
    ceusecod_rec row{};
    return read_row(ceusecod_file, key, &row) ? std::string(row.description) : std::string();
  });
}

const char* excise_code_desc(const char* code) {
  static KeptDescription kept;
  const std::string key = fit_text(code, excise_code_width);
  return kept_description(kept, key, [&] {
    ceexcod_rec row{};
    // Read through excise_code_read, so a failing table ends the run here just as it does when a
    // rate is read.
    return excise_code_read(key.c_str(), &row, 0) ? std::string(row.description) : std::string();
  });
}

// Null is tested before strlen, which must not be given it.
const char* package_type_desc(const char* code) {
  if (!code || blank_text(code, static_cast<int>(std::strlen(code)))) return "";
  return narrative_description(package_narrative_type, code);
}

// The browse gets pointers into the same local row that it is given as its record buffer, so the
// code and description it uses belong to the row last read. The width 30 is description without
// its terminator.
int use_code_browse(int handle, char* code) {
  ceusecod_rec row{};
  return code_description_browse(handle, code, use_code_width, "use_code", row.use_code, 30, row.description,
                     reinterpret_cast<char*>(&row), sizeof row);
}

// As use_code_browse, with the shorter description of ceexcod_rec: 20 characters and a terminator.
int excise_code_browse(int handle, char* code) {
  ceexcod_rec row{};
  return code_description_browse(handle, code, excise_code_width, "excise_code", row.excise_code, 20,
                     row.description, reinterpret_cast<char*>(&row), sizeof row);
}
