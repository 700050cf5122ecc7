// The alternatives window of a stock item.
#include "src/stock/browses/alternative_product_choose.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/stock/updates/free_stock.h"
#include "src/stock/rows/stock_table.h"

namespace {

// Builds the list of a stock row's alternatives first, reading each one's own row for description
// and free stock, and then offers the list on form "browse". Because the list is complete before
// the form opens, an item without alternatives ends with a message and no screen. An entry's
// position in the list plus one is both its row on the form and the number handed back to the
// caller.
constexpr int alternatives_max = 9;
constexpr int read_instance = 1;

struct Alternative {
  std::string key;
  std::string description;
  std::string free_stock;
};

std::vector<Alternative> alternatives_of(const stock_rec& stock) {
  std::vector<Alternative> list;
  for (int i = 0; i < alternatives_max; ++i) {
    const char* alternative = stock.alternative_keys[i];
    // Stopping at the gap, not skipping it, keeps list position and slot in step: answer 3 means
    // alternative_keys[2].
    if (alternative[0] == '\0' || alternative[0] == ' ') break;
    char key[121];
    // The precision bounds the read, since the key field may fill its width without a terminator;
    // shorter keys are padded to 22.
    std::snprintf(key, sizeof key, "%-22.22s", alternative);
    Alternative entry{key, "", ""};
    stock_rec row{};
    if (FileRead(stock_file, read_instance, "D", 1, key, 0, &row, 0)) {
      // strnlen stops at the field's end when the description fills it and has no terminating
      // null.
      entry.description = std::string(row.description, strnlen(row.description, sizeof row.description));
      char free[32];
      free_stock_figures(free, &row);
      entry.free_stock = free;
    } else if (read_failed(*Geterrcode())) {
      // A row that cannot be read is not shown as one not on file.
      entry.description = fmsg("row_unreadable", 0);
    } else {
      entry.description = fmsg("minor_error", 0);
    }
    list.push_back(entry);
  }
  return list;
}

}  // namespace

int alternative_product_choose(const stock_rec* stock) {
  const std::vector<Alternative> list = alternatives_of(*stock);
  if (list.empty()) {
    fpopmsg("no_recs", 0);
    return 0;
  }
  ScopedApp app("st", "st_alt_browse");
  openform("browse");
  useform("browse");
  usekey("browse", 0);
  usekey("browse", fkey::accept, "", fkey::abandon, "", 0);
  allowkey(0);
  for (std::size_t i = 0; i < list.size(); ++i) {
    const int n = static_cast<int>(i) + 1;
    putarray("browse", "description", n, list[i].description.c_str(), "free_stock", n, list[i].free_stock.c_str(),
             "alternative", n, list[i].key.c_str(), 0);
  }
  WRecordSourceLocation("MENU", "bwgenalt", 93);
  const int chosen = menu(static_cast<int>(list.size()), 0, 0);
  clearsub("browse", "alternative");
  closform("browse");
  // The key decides before the menu's number does, so abandoning gives 0 whatever menu answered.
  return *Getgotkey() == fkey::abandon ? 0 : chosen;
}
