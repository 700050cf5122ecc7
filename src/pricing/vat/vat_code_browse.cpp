// The VAT code browse with its ledger, rate and ledger-letter filters, and
// the first-letter routines of the transit-code browse.
#include "src/pricing/vat/vat_code_browse.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/screen/browse.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/using_da.h"

namespace {

// What the filter of the running VAT code browse shows.
struct VatBrowseFilter {
  char ledger = ' ';
  char zero_only = ' ';
  bool by_ledger = false;
  std::string allowed;  // two letters; blank: every ledger
};

VatBrowseFilter& vat_code_browse_filter() {
  static VatBrowseFilter f;
  return f;
}

// The code's own ledger letter, read through a handle of its own so that the
// browse's position stays; false when the code is not on file.
bool code_ledger(const cevat_rec& row, char* ledger) {
  cevat_rec own{};
  cevat_xstruct extension{};
  char key[vat_code_width + 1];
  std::snprintf(key, sizeof key, "%-3.3s", row.vat_code);
  const int status = *Geterrcode();
  FXSelect(cevat_file, cevatg_file);
  const int found = FileReadx(cevat_file, 2, -1, "D", 1, key, 0, &own, &extension, 0,
                              unsigned(cevat_size), unsigned(cevat_xstruct_size));
  *Geterrcode() = status;
  *ledger = extension.ledger[0] ? extension.ledger[0] : ' ';
  return found != 0;
}

int vat_row_shown(char* data) {
  const auto& row = *reinterpret_cast<const cevat_rec*>(data);
  const VatBrowseFilter& f = vat_code_browse_filter();
  if ((f.ledger == 'I' || f.ledger == 'O') && row.io_type[0] != f.ledger) return 0;
  if (f.zero_only == 'Z' && std::round(row.vat_rate * 1000) != 0) return 0;
  if (f.by_ledger) {
    char ledger = ' ';
    if (!code_ledger(row, &ledger)) return 0;
    if (!blank(f.allowed) && f.allowed.find(ledger) == std::string::npos) return 0;
  }
  return 1;
}

char& last_transit_letter() {
  static char letter = '\0';
  return letter;
}

}  // namespace

bool vat_code_browse(int handle, cevat_rec* row, const char* ledger, const char* zero_only,
                     const char* allowed_ledgers) {
  VatBrowseFilter& f = vat_code_browse_filter();
  f.ledger = ledger && ledger[0] ? ledger[0] : ' ';
  f.zero_only = zero_only && zero_only[0] ? zero_only[0] : ' ';
  f.by_ledger = UsingDA0370() != 0;
  char allowed[3];
  std::snprintf(allowed, sizeof allowed, "%-2.2s", allowed_ledgers ? allowed_ledgers : "");
  f.allowed = allowed;

  // The browse reads into its own row: the caller's row changes only on F9.
  cevat_rec shown = *row;
  const std::string code_heading = fmsg("code", 0), description_heading = fmsg("description", 0),
                    rate_heading = fmsg("vat_rate_msg", 0);
  BrFormat(1, code_heading.c_str(), 'S', 3, 0, shown.vat_code, 0);
  BrFormat(2, description_heading.c_str(), 'S', 31, 0, shown.description, 0);
  BrFormat(3, rate_heading.c_str(), 'N', 15, 9, &shown.vat_rate, 0);
  BrSelrec(vat_row_shown, 0);
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-3.3s", row->vat_code);
  browse(3, handle, key, 4, 1, reinterpret_cast<char*>(&shown), int(cevat_size));
  if (*Getfnkey() != 9) return false;
  *row = shown;
  return true;
}

int transit_first_letter_break(char* row) {
  char& last = last_transit_letter();
  if (row[0] == last) return 0;
  last = row[0];
  return 1;
}

void transit_first_letter_text(char* text, char* row) {
  text[0] = row[0];
  text[1] = '\0';
}
