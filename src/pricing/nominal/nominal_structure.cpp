// Masks of the nominal code structure, the split of a nominal code and the
// decimals of the nominal ledger's base currency.
#include "src/pricing/nominal/nominal_structure.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "src/datafile/settings/syskeys.h"
#include "src/datafile/code_structure_length.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/currency/currency_handles.h"

namespace {

// Turns segment lengths into masks, checks and normalises masks typed by a user or held elsewhere,
// splits a nominal code in two and keeps the decimals of the base currency. The mask routines work
// on the lengths they are given, while the split and the decimals read system keys. Only the
// decimals are remembered between calls.
constexpr int segments_max = 5;
constexpr std::size_t mask_limit = 16;

// The mask of the leading positive lengths, each segment of the character.
std::string segment_mask(const int lengths[5], char fill) {
  std::string mask;
  // The first length that is not positive ends the mask: 3, 0, 4 gives "XXX".
  for (int n = 0; n < segments_max && lengths[n] > 0; ++n) {
    if (!mask.empty()) mask += '-';
    mask.append(static_cast<std::size_t>(lengths[n]), fill);
  }
  return mask;
}

}  // namespace

void structure_mask_x(const int lengths[5], char* mask) { std::strcpy(mask, segment_mask(lengths, 'X').c_str()); }

void structure_mask_star(const int lengths[5], char* mask) {
  std::strcpy(mask, segment_mask(lengths, '*').c_str());
}

int structure_mask_check(char* mask, const int lengths[5], int any_character) {
  std::string text = mask;
  // For a mask of blanks only, the search gives npos, and npos + 1 is 0, so the whole text goes.
  text.erase(text.find_last_not_of(' ') + 1);
  if (text.size() > mask_limit) return -1;
  if (!any_character &&
      (text.find('X') == std::string::npos || text.find_first_not_of("-X*") != std::string::npos))
    return -1;
  std::string bare;
  // Hyphens are dropped wherever they stand, since only the count of the other characters must
  // fit.
  for (char c : text)
    if (c != '-') bare += c;
  int total = 0;
  for (int n = 0; n < segments_max && lengths[n] > 0; ++n) total += lengths[n];
  if (static_cast<int>(bare.size()) != total) return -1;
  std::string rewritten;
  std::size_t at = 0;
  for (int n = 0; n < segments_max && lengths[n] > 0; ++n) {
    if (!rewritten.empty()) rewritten += '-';
    rewritten += bare.substr(at, static_cast<std::size_t>(lengths[n]));
    at += static_cast<std::size_t>(lengths[n]);
  }
  // The result can be longer than the input: with lengths 3 and 2, "XXXXX" becomes "XXX-XX". The
  // caller's buffer needs room for the added hyphens.
  std::strcpy(mask, rewritten.c_str());
  return 0;
}

void nl_code_split(const char* nominal, char* account, char* cost_centre) {
  const std::string code = nominal ? nominal : "";
  const std::size_t centre = static_cast<std::size_t>(code_structure_length(SysKeyValue("NLCCSTR", "01")));
  const std::size_t width = static_cast<std::size_t>(code_structure_length(SysKeyValue("NLACSTR", "01")));
  std::strcpy(cost_centre, code.substr(0, centre).c_str());
  // With widths 3 and 4, "100-2000" gives "100" and "2000". The test keeps substr from starting
  // past the end, which would throw, so a code without a second part gives an empty account.
  std::strcpy(account, centre + 1 < code.size() ? code.substr(centre + 1, width).c_str() : "");
}

int nl_base_decimals(int refresh) {
  static int kept = 2;
  if (refresh != 1) return kept;
  const std::string currency = SysKeyValue("NLBASECURR", "01");
  int handle = currency_file(0, 0);
  // A currency file that was already open is used as it is and left open; only one opened here is
  // closed below.
  const bool opened = handle < 0;
  if (opened) handle = currency_file(1, 0);
  kept = currency_decimals_b(handle, currency.c_str());
  if (opened) currency_file(2, 0);
  return kept;
}
