// The nominal categories of fixed assets.
#include "src/assets/fixed_assets/fa_nominal_categories.h"

#include <cstdio>
#include <string>

#include "platform/core/dictionary/dictionary.h"
#include "platform/screen/forms.h"
#include "src/common/general_text.h"
#include "src/datafile/access/row_locks.h"

namespace {

// Describes the nominal category table to the dictionary and answers questions about its rows. The
// registration is a static object, so it is made by its constructor during program start-up. The
// check and the description both read the row through fa_nlcat_read and both ask for a code of at
// least 3 characters.
const dictionary::Registration fanlcat_definition({
    fanlcat_file, "fanlcat", "fanlcat.m", "FAFILESDD", "Fixed-asset nominal categories", 'S', sizeof(fanlcat_rec),
    {{"code", 1, offsetof(fanlcat_rec, code), 4},
     {"code_end", 1, offsetof(fanlcat_rec, code) + 4, 2},
     DICTIONARY_FIELD("description", 1, fanlcat_rec, description),
     DICTIONARY_FIELD("additions_code", 1, fanlcat_rec, additions_code),
     DICTIONARY_FIELD("disposals_code", 1, fanlcat_rec, disposals_code),
     DICTIONARY_FIELD("adjustments_code", 1, fanlcat_rec, adjustments_code),
     DICTIONARY_FIELD("additions_mask", 1, fanlcat_rec, additions_mask)},
    {{"fanlcat_key", {"code"}, true}},
    {}});

// Only trailing blanks are dropped: "AB" gives 2, " AB" gives 3, and a blank code gives 0.
std::size_t trimmed_length(const char* category) {
  const std::string code = fit_text(category, 4);
  const std::size_t last = code.find_last_not_of(' ');
  return last == std::string::npos ? 0 : last + 1;
}

}  // namespace

int fa_nlcat_read(const char* category, fanlcat_rec* row) {
  char key[121];
  // The code is padded to the 4 characters of the key, so "AB" is looked up as "AB" and two
  // blanks.
  std::snprintf(key, sizeof key, "%-4.4s", category);
  *row = fanlcat_rec{};
  return FileGetRow(fanlcat_file, 1, key, row, nullptr, 0, 0) != 0;
}

int fa_nlcat_check(const char* category, const fa_context& context) {
  // The installed flag is -1 when set, so it is tested against zero and not against 1. Without the
  // ledger any category passes.
  if (!context.nl_installed) return 1;
  fanlcat_rec row{};
  return fa_nlcat_read(category, &row) && trimmed_length(category) >= 3 ? 1 : 0;
}

int fa_nlcat_desc_show(const char* category, const fa_context& context, const char* form) {
  if (!context.nl_installed) return 0;
  fanlcat_rec row{};
  if (!fa_nlcat_read(category, &row)) return 0;
  // The form is left untouched here; the -1 lets the caller tell a short code from one not on
  // file.
  if (trimmed_length(category) < 3) return -1;
  putfield(form, "nldesc", fit_text(row.description, 20).c_str(), 0);
  return 1;
}
