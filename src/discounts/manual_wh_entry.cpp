// Warehouse entry for a free product.
#include "src/discounts/manual_wh_entry.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen_session.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/rows/stock_table.h"
#include "src/stock/rows/warehouse_table.h"

namespace {

constexpr const char* manual_wh_entry_form = "manual_wh_entry";
// The name is picked out of the raw warehouse row by position, bytes 4 to 33, so these two numbers
// must follow the layout of stkwh_rec.
constexpr std::size_t warehouse_name_at = 4;
constexpr std::size_t warehouse_name_width = 30;

// The look-up's description column: the name of the row's warehouse, empty
// when the warehouse is unknown.
void warehouse_name_column(char* text, char* row) {
  const auto* stock = reinterpret_cast<const stock_rec*>(row);
  char key[121];
  std::snprintf(key, sizeof key, "%-2.2s", stock->warehouse);
  stkwh_rec warehouse{};
  text[0] = '\0';
  if (FileRead(stkwh_file, 1, "D", 1, key, 0, &warehouse, 0))
    std::snprintf(text, warehouse_name_width + 1, "%s",
                  reinterpret_cast<const char*>(&warehouse) + warehouse_name_at);
}

// The stock rows of the product, one per warehouse; F9 takes the warehouse
// of the chosen row. 1 taken, 0 not.
int product_warehouse_lookup(const char* product, char (&warehouse)[3]) {
  const int handle = FileHandle(stock_file, 1);
  if (handle < 0) return 0;
  stock_rec row{};
  char name[BROWSE_TEXT_SIZE] = {};
  const std::string warehouse_heading = fmsg("warehouse", 0), name_heading = fmsg("description", 0);
  BrTitle(fmsg("wh_browse_title", product, 0));
  // This column points straight into row, the same buffer handed to browse below, whereas the name
  // is not part of a stock row and has to come from the callback.
  BrFormat(1, warehouse_heading.c_str(), 'S', 2, 0, row.warehouse, 0);
  BrFormat(2, name_heading.c_str(), 'S', static_cast<int>(warehouse_name_width), 0, name, 0);
  brfmtfld(2, warehouse_name_column);
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s", product);
  // Both ends of the range are the same blank-padded product, which limits the list to that
  // product's rows.
  brrange(key, key);
  browse(2, handle, key, 20, 2, reinterpret_cast<char*>(&row), sizeof row);
  // On any other key the caller's warehouse is left as it was typed.
  if (*Getfnkey() != fkey::accept) return 0;
  std::snprintf(warehouse, sizeof warehouse, "%.2s", row.warehouse);
  return 1;
}

}  // namespace

// Works on copies of the two halves of the key and writes back only on acceptance, so the caller's
// key is unchanged whenever 0 is returned, which also happens when the form cannot be opened.
int manual_wh_entry(char* stock_key) {
  char saved[APPSTATE_SIZE];
  saveapp(saved);
  setapp("op", "manual_wh_entry", 0);
  if (openform(manual_wh_entry_form) < 0) {
    restapp(saved);
    return 0;
  }
  fkeys(fmsg("man_wh_keys", 0), 0);
  char product[23];
  // The warehouse takes the first two characters and the product the next twenty: "01ABC" padded
  // to 22 gives "01" and "ABC" with its trailing blanks.
  std::snprintf(product, sizeof product, "%.20s", stock_key + 2);
  char warehouse[3];
  std::snprintf(warehouse, sizeof warehouse, "%.2s", stock_key);
  putfield(manual_wh_entry_form, "prod", product, 0);
  int accepted = 0;
  for (;;) {
    setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::accept, 1, 0);
    getfield(manual_wh_entry_form, 1, 1, "wh", warehouse, "S2", 0);
    if (*Getfnkey() == fkey::abandon) break;
    if (*Getfnkey() == fkey::lookup) {
      if (product_warehouse_lookup(product, warehouse)) putfield(manual_wh_entry_form, "wh", warehouse, 0);
      // The look-up itself ends on the accept key, so going round again keeps that key from
      // accepting the whole window; the operator still confirms the warehouse in the field.
      continue;
    }
    if (*Getfnkey() != fkey::accept) continue;
    char key[23];
    set_stock_key(key, warehouse, product);
    // Exactly 22 characters are replaced, with no terminator written after them. Whether the
    // warehouse stocks the product is not checked here.
    std::memcpy(stock_key, key, 22);
    accepted = 1;
    break;
  }
  fkeys(0);
  closform(manual_wh_entry_form);
  screen_show();
  restapp(saved);
  return accepted;
}
