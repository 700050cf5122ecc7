// Look-ups of posting rules, narrative codes and currencies for the contract
// screens.
#include "src/contracts/browses/reference_browses.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "src/common/browses/browse_columns.h"
#include "src/contracts/forms/contract_prompts.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/currency_browses.h"
#include "src/pricing/nominal/narratives.h"

namespace {

// Runs look-up windows for the contract screens and hands back what the operator accepts. The
// posting-rule and letter-code windows pad the given code to ten characters as the start key, bind
// their columns to a local row, and copy from that row after F9, so another key leaves the
// caller's code as it was. The narrative and currency picks hand the work to the pricing windows.
// Results differ: an accepted rule or letter gives -1, an accepted currency gives 1.
constexpr int rbgarx_file = 830;

// The invoice-only flag of the extension row of the rule, read on instance
// 2 so the window's own position stays.
std::string invoice_only_of(const char* code) {
  rbgar_rec full{};
  char key[121];
  std::snprintf(key, sizeof key, "%.10s", code);
  FXSelect(rbgar_file, rbgar_file);
  FXSelect(rbgar_file, rbgarx_file);
  // A failed read gives an empty flag. strnlen with a limit of 1 keeps the result to one character
  // even when the field has no terminator.
  if (!FileReadx(rbgar_file, 2, -1, "D", 1, key, 0, nullptr, &full, 0, 0, sizeof full)) return "";
  return std::string(full.inv_only_browse, strnlen(full.inv_only_browse, 1));
}

// The row itself is passed as the code, which holds only while the code is the first field of the
// row; the key takes ten characters at most. Each call costs one read of the table.
void invoice_only_flag(char* text, char* row) {
  std::snprintf(text, BROWSE_TEXT_SIZE, "%s", invoice_only_of(row).c_str());
}

}  // namespace

int gl_rule_browse(char* code, rbgar_rec* row) {
  rbgar_rec shown{};
  char start[121];
  std::snprintf(start, sizeof start, "%-10.10s", code);
  int at = browse_column(1, "gl_rule_code", 10, shown.gl_rule_code);
  for (int criterion = 0; criterion < 3; ++criterion) {
    const char number[] = {static_cast<char>('1' + criterion), '\0'};
    BrFormat(at++, fmsg("criterion", number, 0), 'S', 10, 0, shown.criterion[criterion], 0);
  }
  at = browse_column(at, "spread_method", 1, shown.spread_method);
  // at is the next free column, 6 at this point, so the window gets at - 1 = 5 columns, or 6 when
  // the flag column is added.
  if (UsingDA0674()) at = browse_column_fmt(at, "inv_only_browse", 1, invoice_only_flag);
  browse(at - 1, FileHandle(rbgar_file, 1), start, 11, 1, reinterpret_cast<char*>(&shown), rbgar_row_length);
  KeyCopy("F");
  if (*Getgotkey() != fkey::accept) return 0;
  std::snprintf(code, 11, "%s", shown.gl_rule_code);
  if (row) {
    *row = shown;
    // The window works with rbgar_row_length bytes, so the flag is read separately for the chosen
    // code before the row is complete for the caller.
    if (UsingDA0674()) std::snprintf(row->inv_only_browse, 2, "%s", invoice_only_of(shown.gl_rule_code).c_str());
  }
  return -1;
}

int contract_narrative_pick(const char* type, char* code) { return narrative_pick(type, code, nullptr); }

int contract_currency_pick(char* currency) {
  cencur_rec record{};
  char code[11];
  std::snprintf(code, sizeof code, "%s", currency);
  // The window works on an 11-byte copy because the caller's currency need hold no more than 4
  // bytes: three characters from position 5 of the key and the terminator.
  if (!currency_browse(FileHandle(66, 3), code, &record)) return 0;
  std::snprintf(currency, 4, "%.3s", record.key + 5);
  return 1;
}

int letter_code_browse(char* code, rbrlett_rec* row) {
  rbrlett_rec shown{};
  char start[121];
  std::snprintf(start, sizeof start, "%-10.10s", code);
  int at = browse_column(1, "letter_code", 10, shown.letter_code);
  at = browse_column(at, "description", 40, shown.description);
  browse(at - 1, FileHandle(rbrlett_file, 3), start, 11, 1, reinterpret_cast<char*>(&shown), sizeof shown);
  KeyCopy("F");
  if (*Getgotkey() != fkey::accept) return 0;
  std::snprintf(code, 11, "%s", shown.letter_code);
  if (row) *row = shown;
  return -1;
}
