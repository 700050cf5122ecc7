// The asset and category look-ups of the capital-allowance routines.
#include "src/assets/fixed_assets/fa_asset_enquiry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "platform/screen/popups.h"
#include "src/common/browses/browse_columns.h"
#include "src/common/general_text.h"
#include "src/datafile/settings/syskeys.h"

// Describes the category table to the dictionary and runs browse windows over assets and
// categories. Each window works on a copy of the caller's row, which replaces the original only
// when F9 ended the window. fa_asset_enquiry asks which of the two asset windows to open and hands
// it the same row, whose asset_no supplies the start key in both cases.
const dictionary::TableDefinition facat_definition{
    facat_file,
    "facat",
    "facat.m",
    "FAFILESDD",
    "Asset categories",
    'S',
    static_cast<int>(sizeof(facat_rec)),
    {{"code", 1, static_cast<int>(offsetof(facat_rec, code)), 4},
     {"description", 1, static_cast<int>(offsetof(facat_rec, description)), 22},
     {"type", 1, static_cast<int>(offsetof(facat_rec, type)), 4}},
    {{"facat_key", {"code"}, true}},
    {}};

// Has to stand after facat_definition: statics of one source file are initialised in the order of
// their definition, and this constructor takes the finished description.
static const dictionary::Registration facat_registration(facat_definition);

namespace {

bool fa_enquiry_chosen() { return *Getfnkey() == fkey::accept; }

// With automatic asset numbers a typed number above 0 becomes its ten-digit
// form and its add-on number (or four blanks).
void fa_enquiry_number_key(char* key, std::size_t size, const char* typed) {
  // The typed text is already the answer here; each early return below leaves it as the start key.
  std::snprintf(key, size, "%.14s", typed);
  if (!SysKeyYes("FANUMBERS", "10") || blank(typed, 14)) return;
  char number[11];
  char add_on[5];
  std::snprintf(number, sizeof number, "%.10s", typed);
  // The length is tested first so that a text shorter than ten characters is not read beyond its
  // end.
  std::snprintf(add_on, sizeof add_on, "%.4s", std::strlen(typed) > 10 ? typed + 10 : "");
  // Only a number as a whole counts: "17X" is looked for as typed.
  const std::string digits = trimmed_right(trimmed_left(number));
  char* end = nullptr;
  const double n = std::strtod(digits.c_str(), &end);
  if (digits.empty() || *end != '\0' || n <= 0) return;
  const int add = std::atoi(add_on);
  // Typed "123" gives "0000000123" and four blanks. With "0002" from the 11th character on, it
  // gives "00000001230002".
  if (add >= 1)
    std::snprintf(key, size, "%010.0f%04d", n, add);
  else
    std::snprintf(key, size, "%010.0f%-4s", n, "");
}

}  // namespace

int fa_asset_browse_by_number(int handle, famast_rec* row) {
  ScopedApp app("ca", "asset_enquiry");
  // The columns point into shown, the same record that browse gets below, so both must go on
  // naming one struct.
  famast_rec shown = *row;
  int at = browse_column(1, "key", 15, shown.asset_no);
  at = browse_column(at, "alpha", 9, shown.alpha);
  at = browse_column(at, "desc", 21, shown.description);
  char key[121];
  fa_enquiry_number_key(key, sizeof key, fit_text(row->asset_no, 14).c_str());
  browse(at - 1, handle, key, 16, 1, reinterpret_cast<char*>(&shown), sizeof shown);
  if (!fa_enquiry_chosen()) return 0;
  *row = shown;
  return 1;
}

int fa_asset_browse_by_alpha(int handle, famast_rec* row) {
  ScopedApp app("ca", "asset_enquiry");
  famast_rec shown = *row;
  int at = browse_column(1, "alpha", 9, shown.alpha);
  at = browse_column(at, "key", 15, shown.asset_no);
  at = browse_column(at, "desc", 21, shown.description);
  char key[121];
  // The start key comes from asset_no and not from alpha. It skips fa_enquiry_number_key, so
  // digits typed here are looked for as a short name and not zero-filled.
  std::snprintf(key, sizeof key, "%s", fit_text(row->asset_no, 8).c_str());
  browse(at - 1, handle, key, 10, 2, reinterpret_cast<char*>(&shown), sizeof shown);
  if (!fa_enquiry_chosen()) return 0;
  *row = shown;
  return 1;
}

int fa_category_browse(int handle, facat_rec* row) {
  ScopedApp app("ca", "cat_entry");
  facat_rec shown = *row;
  int at = browse_column(1, "key", 3, shown.code);
  at = browse_column(at, "desc", 21, shown.description);
  at = browse_column(at, "type", 3, shown.type);
  char key[121];
  std::snprintf(key, sizeof key, "%s", fit_text(row->code, 3).c_str());
  browse(at - 1, handle, key, 4, 1, reinterpret_cast<char*>(&shown), sizeof shown);
  if (!fa_enquiry_chosen()) return 0;
  *row = shown;
  return 1;
}

int fa_asset_enquiry(int handle, famast_rec* row) {
  ScopedApp app("ca", "asset_enquiry");
  const std::string by_number = fmsg("browse_assetno", 0);
  const std::string by_alpha = fmsg("browse_alpha", 0);
  const int choice = pcselbrw(by_number.c_str(), by_alpha.c_str(), nullptr);
  int result = 0;
  // The first text answers 2 and the second 3. Any other choice opens no window and leaves the
  // result at 0.
  if (choice == 2) result = fa_asset_browse_by_number(handle, row) ? 1 : 0;
  if (choice == 3) result = fa_asset_browse_by_alpha(handle, row) ? 2 : 0;
  *Getgotkey() = 0;
  return result;
}

int cca_installed() {
  // The static keeps its first value for the life of the process, so a later change of the key
  // shows only after a restart.
  static const int installed = SysKeyYes("CCA_INSTAL", "10") ? 1 : 0;
  return installed;
}
