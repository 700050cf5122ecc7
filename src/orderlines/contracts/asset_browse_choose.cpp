// The asset look-ups of the component entry of a credited line.
#include "src/orderlines/contracts/asset_browse_choose.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/assets/asset_links.h"
#include "src/common/general_text.h"
#include "src/datafile/access/row_access.h"

namespace {

// Offers a pick list of sort orders, loads the asset links into memory under keys of the chosen
// order, shows them in a window and copies the chosen link back. Records travel whole: from
// famastc_file past row_offered into MemoryRows, and from there to the column functions, which
// turn them into text. Those functions are not told the order, so they find it through
// shown_order, which must be set before the window opens.
constexpr const char* kMenu = "asset_browse_menu";
constexpr int kInstance = 1;

enum class Column { asset, model_serial, contract, system, component };

struct Column_def {
  Column column;
  const char* heading;
  int width;
};

// One order of the window: its pick-list text, its key column and columns.
struct Order {
  // Serves twice: as the line in the pick list and as the title of the window.
  const char* text;
  Column key;
  std::vector<Column_def> columns;
};

// The position in this list is the menu number less one, so both stay in step as long as the menu
// is filled from here. An order can have four columns at most, because kFormats holds four
// functions. The list is static, so a pointer to one of its orders stays valid between calls.
const std::vector<Order>& orders() {
  static const std::vector<Order> all = {
      {"Browse by Asset Number",
       Column::asset,
       {{Column::asset, "Asset Number", 15},
        {Column::contract, "Contract No", 15},
        {Column::system, "System No", 11},
        {Column::component, "Component No", 11}}},
      {"Browse by Model/Serial Number",
       Column::model_serial,
       {{Column::model_serial, "Model/Serial Number", 31},
        {Column::contract, "Contract Number", 15},
        {Column::system, "System Number", 11},
        {Column::component, "Component Number", 11}}},
      {"Browse by Contract Number",
       Column::contract,
       {{Column::contract, "Contract No", 15},
        {Column::system, "System Number", 11},
        {Column::component, "Component Number", 11}}},
      {"Browse by System Number",
       Column::system,
       {{Column::system, "System No", 11}, {Column::contract, "Contract No", 15}, {Column::component, "Component No", 11}}},
      {"Browse by Component Number",
       Column::component,
       {{Column::component, "Component No", 11}, {Column::contract, "Contract No", 15}, {Column::system, "System No", 11}}},
  };
  return all;
}

std::string column_text(const famastc_rec& row, Column column) {
  switch (column) {
    case Column::asset: return fit_text(row.asset_no, 15);
    // Model and serial number lie together in one field: 10 characters, a blank and 20 more make
    // the 31 of the column's width.
    case Column::model_serial: return fit_text(row.model_serial, 10) + " " + fit_text(row.model_serial + 10, 20);
    case Column::contract: return fit_text(row.contract, 15);
    case Column::system: return fit_text(row.system, 10);
    case Column::component: return fit_text(row.component, 10);
  }
  return "";
}

// The window's columns read their texts from the row on show.
const Order* shown_order = nullptr;
// The window passes a column function the text buffer and the raw row but no column number, so
// each column needs its own instance with N built in. N has to be below the number of columns of
// the shown order.
template <int N>
void column_format(char* text, char* raw) {
  const famastc_rec& row = *reinterpret_cast<const famastc_rec*>(raw);
  std::snprintf(text, BROWSE_TEXT_SIZE, "%s", column_text(row, shown_order->columns[N].column).c_str());
}
constexpr BrowseFormat kFormats[4] = {column_format<0>, column_format<1>, column_format<2>, column_format<3>};

// Rows of the entered contract (and system), or every row without one.
bool row_offered(const famastc_rec& row, const std::string& contract, const std::string& system) {
  // A blank contract lets the row through before the system is looked at, so a system entered
  // alone narrows nothing.
  if (blank_text(contract.c_str(), 15)) return true;
  if (fit_text(row.contract, 15) != contract) return false;
  return blank_text(system.c_str(), 10) || fit_text(row.system, 10) == system;
}

// Gives the order's number counted from 1, and 0 for an answer outside the list.
int pick_order() {
  openform(kMenu);
  const int count = static_cast<int>(orders().size());
  for (int i = 0; i < count; ++i) putarray(kMenu, "order", i + 1, orders()[i].text, 0);
  setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
  const int chosen = menu(count, 1, 0);
  closform(kMenu);
  return chosen >= 1 && chosen <= count ? chosen : 0;
}

}  // namespace

int asset_browse_choose(char* contract, char* system, char* component) {
  const int chosen = pick_order();
  if (!chosen) return 0;
  const Order& order = orders()[chosen - 1];
  const std::string wanted_contract = fit_text(contract, 15), wanted_system = fit_text(system, 10);

  // Room for the longest key: 31 characters of model and serial number and 16 of the asset number
  // make 47. A key by system takes 10 + 16 = 26.
  constexpr int kKeyLength = 31 + 16;
  MemoryRows rows(kKeyLength, sizeof(famastc_rec));
  famastc_rec row{};
  char key[121] = "";
  // A skipped row still passes through the loop's last part, so the mode turns from "F" (first) to
  // "N" (next) in either case.
  for (const char* mode = "F"; FileRead(famastc_file, kInstance, mode, 1, key, 0, &row, 0); mode = "N") {
    if (!row_offered(row, wanted_contract, wanted_system)) continue;
    // The asset number behind the key column keeps links apart that share a contract or system.
    rows.add(column_text(row, order.key) + fit_text(row.asset_no, 16),
             std::string(reinterpret_cast<const char*>(&row), sizeof row));
  }

  shown_order = &order;
  const int columns = static_cast<int>(order.columns.size());
  for (int i = 0; i < columns; ++i) {
    // No field is bound to the column; its text comes from the function set on the next line.
    BrFormat(i + 1, order.columns[i].heading, 'S', order.columns[i].width, 0, nullptr, 0);
    brfmtfld(i + 1, kFormats[i]);
  }
  BrTitle(order.text);
  char start[121] = "";
  // The window starts at what was entered when the order's key column is an entry field; by asset
  // or model and serial it starts with an empty key.
  if (order.key == Column::contract) std::snprintf(start, sizeof start, "%s", wanted_contract.c_str());
  if (order.key == Column::system) std::snprintf(start, sizeof start, "%s", wanted_system.c_str());
  if (order.key == Column::component) std::snprintf(start, sizeof start, "%s", fit_text(component, 10).c_str());
  famastc_rec picked{};
  browse_rows(columns, rows, start, kKeyLength, reinterpret_cast<char*>(&picked), sizeof picked);
  // The entry fields are untouched up to here, so leaving the window changes nothing.
  if (*Getgotkey() != fkey::accept) return 0;
  std::snprintf(contract, 16, "%s", fit_text(picked.contract, 15).c_str());
  std::snprintf(system, 11, "%s", fit_text(picked.system, 10).c_str());
  std::snprintf(component, 11, "%s", fit_text(picked.component, 10).c_str());
  return 1;
}
