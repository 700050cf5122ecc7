// The posting letters of the stock movements.
#include "src/stock/postings/posting_letters.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/output/printlog.h"
#include "platform/core/values/strings.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/debug_pop.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/stock/postings/posting_failures.h"
#include "src/stock/stock_app.h"

// Decides whether a stock movement is posted, in two steps: the movement letter is mapped to a
// posting letter, and that letter is then looked up in a list held under a system key. The mapping
// also depends on the module, the receipt or issue side and the installation's switches, so one
// movement letter can give different posting letters, or 0 for not posted. ProcessThisType calls
// the mapping itself, while the flag for the posting run is set by a separate call that shares no
// state with it.
char PostingLetter(char movement, const char* module, int issue) {
  switch (movement) {
    case 'S':
    case 'V':
      return 'A';
    case 'K':
      return UsingDA0501() ? (issue ? 'R' : 'S') : 'B';
    case 'Q':
      return 'C';
    case 'I':
      return 'D';
    case 'J':
      return SysKeyYes("PR_INSTAL", "10") ? 'D' : 0;
    case 'D':
      return 'E';
    case 'W':
      return UsingDA0501() ? 'Q' : 'F';
    case 'w':
      return BMProjectPosting() || UsingDA0501() ? 'Z' : 0;
    case 'F':
      return UsingDA0501() ? 'P' : 'G';
    case 'R':
      return ModuleIs(module, "op") ? 'H' : 'I';
    case 'P':
      return 'J';
    case 'T':
      return 'K';
    case 'B':
      return 'L';
    case 'X':
      return 'M';
    case 'G':
      return ModuleIs(module, "po") ? 'N' : 'O';
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
      // The six digits map to consecutive letters by arithmetic: '1' gives 'T', '3' gives 'T' + 2
      // = 'V' and '6' gives 'Y'.
      return UsingDA0501() ? static_cast<char>('T' + (movement - '1')) : 0;
    case 'Y':
      return UsingDA0553() ? '1' : 0;
    case 'Z':
      return UsingDA0553() ? '2' : 0;
    case 'q':
      return UsingDA0553() ? '3' : 0;
    case 'x':
      return UsingDA0553() ? '4' : 0;
    default:
      return 0;
  }
}

namespace {

void show_invalid_type(const char* name, const std::vector<const char*>& texts) {
  debug_pop_char(name, texts[0][0], texts[1], 0);
}

}  // namespace

int ProcessThisType(char movement, const char* module, int issue) {
  const char letter = PostingLetter(movement, module, issue);
  if (letter == 0) {
    if (StockOperatorPresent()) {
      // The movement's transaction may be open: shown once it is over.
      tell_after_transaction_list("movement", {std::string(1, movement), "ProcessThisType: transaction type invalid"},
                                  show_invalid_type);
    } else {
      const char text[] = {'m', 'o', 'v', 'e', 'm', 'e', 'n', 't', ' ', movement, '\0'};
      printlog("ProcessThisType: transaction type invalid", text, 0);
    }
    return 0;
  }
  const char* key = ModuleIs(module, "sc") && UsingDA0553() ? "SCNLMOVTYP" : "STNLMOVTYP";
  // The value is one string of letters in any order: with "ABH" the posting letter H answers -1
  // and C answers 0. A blank value posts nothing.
  const std::string letters = trimmed_right(SysKeyValue(key, "10"));
  return letters.find(letter) != std::string::npos ? -1 : 0;
}

void MarkStockPostingDue() {
  if (!SysKeyExists("STMOVPOST")) return;
  // A flag that already says YES is left alone, so a run of movements does not rewrite the key
  // each time.
  if (trimmed_right(SysKeyValue("STMOVPOST", "10")) == "YES") return;
  // A key not set (held past the bound, or not rewritten) leaves the
  // posting run unaware of the rows: said, and the movement's transaction
  // fails with it.
  if (!SysKeySet("STMOVPOST", "YES")) ReportPostingFailure("sysdir.m", "STMOVPOST", 10);
}
