// The asset look-up menu of the template entry.
#include "src/assets/fixed_assets/fa_asset_menu.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/assets/asset_links.h"
#include "src/assets/fixed_assets/fa_lookups.h"
#include "src/common/general_text.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/settings/module_switches.h"

namespace {

constexpr const char* kMenu = "fa_asset_browse";
constexpr int kByModel = 1, kByNumber = 2, kBySystem = 3, kByContract = 4;

std::string model_serial(const famastc_rec& row) { return fit_text(row.model_serial, 30); }

// The asset's own number and description for the link windows; blank for
// a link whose asset is not on file. A column has no way to report an asset
// master that cannot be read: that ends the run, naming the table.
std::string asset_column(const famastc_rec& row, bool description) {
  famast_rec asset{};
  const FaLookUp read = fa_asset_read(row.asset_no, &asset);
  if (read == FaLookUp::failed) row_or_stop(*Geterrcode(), FileName(famast_file));
  if (read != FaLookUp::found) return "";
  return description ? fit_text(asset.description, 20) : fit_text(asset.asset_no, 14);
}

void number_column(char* text, char* raw) {
  std::snprintf(text, BROWSE_TEXT_SIZE, "%s", asset_column(*reinterpret_cast<famastc_rec*>(raw), false).c_str());
}
void description_column(char* text, char* raw) {
  std::snprintf(text, BROWSE_TEXT_SIZE, "%s", asset_column(*reinterpret_cast<famastc_rec*>(raw), true).c_str());
}
// The field as it stands: the serial number under its heading at the 11th
// character.
void model_serial_column(char* text, char* raw) {
  std::snprintf(text, BROWSE_TEXT_SIZE, "%s", model_serial(*reinterpret_cast<famastc_rec*>(raw)).c_str());
}
void model_column(char* text, char* raw) {
  std::snprintf(text, BROWSE_TEXT_SIZE, "%-10.10s", reinterpret_cast<famastc_rec*>(raw)->model_serial);
}
void serial_column(char* text, char* raw) {
  std::snprintf(text, BROWSE_TEXT_SIZE, "%-10.10s", reinterpret_cast<famastc_rec*>(raw)->model_serial + 10);
}
void system_column(char* text, char* raw) {
  std::snprintf(text, BROWSE_TEXT_SIZE, "%s", fit_text(reinterpret_cast<famastc_rec*>(raw)->system, 10).c_str());
}
void contract_column(char* text, char* raw) {
  std::snprintf(text, BROWSE_TEXT_SIZE, "%s", fit_text(reinterpret_cast<famastc_rec*>(raw)->contract, 15).c_str());
}

void column(int at, const char* heading, int width, BrowseFormat routine) {
  BrFormat(at, heading, 'S', width, 0, nullptr, 0);
  brfmtfld(at, routine);
}

// The key a link is ordered by in the window.
std::string order_key(const famastc_rec& row, int option) {
  if (option == kByModel) return model_serial(row);
  if (option == kBySystem) return fit_text(row.system, 10);
  return fit_text(row.contract, 15);
}

// A window over the asset links, ordered by model and serial number, system
// or contract (only links with a contract), starting at the given asset's
// link. 1 with the chosen asset number on F9.
int link_browse(int option, char* asset_no, int size) {
  ScopedApp app("fa", "fa_integration");
  famastc_rec own{};
  char key[121];
  std::snprintf(key, sizeof key, "%s", AssetLinkKey(asset_no));
  // An asset without a link starts the window at the top.
  file_row_or_stop(FileRead(famastc_file, 1, "D", 1, key, 0, &own, 0), FileName(famastc_file));
  constexpr int kKeyLength = 30 + 16;
  MemoryRows rows(kKeyLength, sizeof(famastc_rec));
  famastc_rec row{};
  char scan[121] = "";
  for (const char* mode = "F"; file_row_or_stop(FileRead(famastc_file, 1, mode, 1, scan, 0, &row, 0), FileName(famastc_file));
       mode = "N") {
    if (option == kByContract && blank_text(row.contract, 15)) continue;
    rows.add(order_key(row, option) + fit_text(row.asset_no, 16), std::string(reinterpret_cast<char*>(&row), sizeof row));
  }
  int columns = 0;
  if (option == kByModel) {
    column(++columns, "Model No  Serial No", 31, model_serial_column);
  } else {
    if (option == kByContract) column(++columns, "Contract Number", 15, contract_column);
    column(++columns, "System Number", 11, system_column);
  }
  column(++columns, fmsg("key", 0), 15, number_column);
  column(++columns, "Description", 21, description_column);
  if (option != kByModel) {
    column(++columns, "Model Number", 11, model_column);
    column(++columns, "Serial Number", 21, serial_column);
  }
  char start[121];
  std::snprintf(start, sizeof start, "%s", order_key(own, option).c_str());
  famastc_rec chosen{};
  browse_rows(columns, rows, start, kKeyLength, reinterpret_cast<char*>(&chosen), sizeof chosen);
  if (*Getfnkey() != fkey::accept) return 0;
  std::snprintf(asset_no, size, "%-14.14s", chosen.asset_no);
  return 1;
}

// The menu's four options; the contract option is empty without service
// contracts (it is still chosen by its line).
std::array<std::string, 4> fa_asset_browse_options() {
  return {"Model/Serial Number", "Asset Number", "System Number", RBInstalled() ? "Contract Number" : ""};
}

// The options onto the menu form's "option" lines.
void fa_asset_browse_fields(const std::array<std::string, 4>& options) {
  for (std::size_t i = 0; i < options.size(); ++i)
    putarray(kMenu, "option", static_cast<int>(i) + 1, options[i].c_str(), 0);
}

int choose_option() {
  ScopedApp app("fa", "fa_integration");
  openform(kMenu);
  fa_asset_browse_fields(fa_asset_browse_options());
  allowkey(fkey::abandon, fkey::accept, 0);
  fkeys(fmsg("F1_F9_choose", 0), 0);
  WRecordSourceLocation("MENU", "fa_asset_browse_menu", __LINE__);
  const int chosen = menu(4, 1, 0);
  closform(kMenu);
  return chosen;
}

}  // namespace

int fa_asset_browse_model(char* asset_no, int size) { return link_browse(kByModel, asset_no, size); }
int fa_asset_browse_system(char* asset_no, int size) { return link_browse(kBySystem, asset_no, size); }
int fa_asset_browse_contract(char* asset_no, int size) { return link_browse(kByContract, asset_no, size); }

int fa_asset_browse_menu(char* asset_no, int size, famast_rec* row) {
  const std::string given(asset_no, size);
  const int option = choose_option();
  int taken = 0;
  if (option == kByNumber)
    taken = fa_asset_browse_number(asset_no, size);
  else if (option == kByModel)
    taken = fa_asset_browse_model(asset_no, size);
  else if (option == kBySystem)
    taken = fa_asset_browse_system(asset_no, size);
  else if (option == kByContract)
    taken = fa_asset_browse_contract(asset_no, size);
  if (!taken) return 0;
  if (fa_asset_read(asset_no, row) == FaLookUp::failed) {
    ScopedApp app("fa", "fa_integration");
    fpopmsg("read_err_asset", asset_no, 0);
    std::memcpy(asset_no, given.data(), given.size());
    return 0;
  }
  return 1;
}
