// The alternatives window.
#include "src/common/alternatives_browse.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/appstate.h"
#include "platform/core/dbi.h"
#include "platform/core/paths.h"
#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "src/stock/stock_table.h"

// Reads the stock row of the alternative keys in slot order, lists those it finds and turns the
// operator's pick back into the slot number. The two vectors grow together, so an alternative
// without a row leaves no gap in the window and the numbering still holds. The application state
// is saved first and restored before the single return.
int alternatives_browse(const stock_rec* stock) {
  char saved[APPSTATE_SIZE];
  saveapp(saved);
  setapp(Get_module(), "st_alt_browse", 0);
  std::vector<std::string> lines;
  std::vector<int> numbers;  // the alternative each line shows
  const int handle = dbi_open(buildpath("STFILESDD", "stock.m"), 0, 0, 0);
  for (int i = 0; i < 9 && handle >= 0; ++i) {
    const char* alternative = stock->alternative_keys[i];
    // The first empty slot ends the search, even when a later one is filled.
    if (alternative[0] == '\0' || alternative[0] == ' ') break;
    char key[121];
    std::snprintf(key, sizeof key, "%-22.22s", alternative);
    stock_rec row{};
    if (dbi_read(handle, 1, key, 1, 0, &row, sizeof row) < 0) continue;
    char line[96];
    std::snprintf(line, sizeof line, "%-2.2s %-20.20s %-20.20s %12.2f", row.warehouse, row.product,
                  row.description, row.qty_in_stock - row.allocated_qty);
    lines.push_back(line);
    numbers.push_back(i + 1);
  }
  if (handle >= 0) dbi_close(handle, 0);
  int chosen = 0;
  if (lines.empty()) {
    fpopmsg("no_recs", 0);
  } else {
    std::vector<const char*> options;
    for (const std::string& line : lines) options.push_back(line.c_str());
    const int answer = pcselbrw_list(options);
    // Answers count from 2: with alternatives 1 and 3 on file, answer 3 picks numbers[1], which is
    // 3.
    if (answer >= 2 && answer - 2 < static_cast<int>(numbers.size())) chosen = numbers[answer - 2];
  }
  restapp(saved);
  return chosen;
}
