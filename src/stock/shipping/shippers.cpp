// Shippers of an order: the choice of a supplier or general address, their
// names and addresses on documents and forms, and whether they exist.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "src/common/browses/address_browse.h"
#include "src/common/tables/general_address_table.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/purchasing/supplier_table.h"
#include "src/stock/shipping/ship_details.h"
#include "src/stock/upper_calls.h"

namespace {

// Finds out who a shipper code belongs to and lets the operator choose one. A code is tried as a
// supplier first and then, outside legal paper mode, as a general address; ShipperNameAddress
// holds that order, and the selection, the display and the existence check all go through it. The
// same mode removes general addresses from the choice in ShipperSelect, so that what can be chosen
// agrees with what is later accepted.
constexpr int kReadInstance = 3;  // away from the positions of the caller's look-ups
constexpr std::size_t kSupplierWidth = 8;
constexpr int kByCode = 2;
constexpr int kByAlpha = 1;
// The answers of the selection list: its first, second and third option.
constexpr int kFirstOption = 2;
constexpr int kSecondOption = 3;
constexpr int kThirdOption = 4;

bool purchase_ledger_installed() { return SysKeyYes("PL_INSTAL", "10") != 0; }

// At most 33 characters are read and a zero added, which fills the 34 bytes of a line.
void fill_line(shipper_lines* lines, int line, const char* text) {
  std::snprintf((*lines)[line], sizeof (*lines)[line], "%.33s", text);
}

// 1 with the supplier's lines when it is a supplier of the purchase ledger.
int supplier_lines(const std::string& code, shipper_lines* lines) {
  // The length is tested before the key is cut to 8: otherwise "ABCDEFGHIJ" would be read as
  // "ABCDEFGH" and could find a different supplier.
  if (code.size() > kSupplierWidth || !purchase_ledger_installed()) return 0;
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", code.c_str());
  plsupp_rec supplier{};
  if (!FileRead(plsupp_file, kReadInstance, "D", 1, key, 0, &supplier, 0)) return 0;
  if (lines) {
    fill_line(lines, 0, supplier.name);
    for (int line = 0; line < 4; ++line) fill_line(lines, line + 1, supplier.address[line]);
    fill_line(lines, 5, supplier.postcode);
  }
  return 1;
}

// Answers 2, not 1, so that ShipperNameAddress's callers can tell a general address from a
// supplier. The key is 10 wide here, against 8 for suppliers.
int general_address_lines(const std::string& code, shipper_lines* lines) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", code.c_str());
  ceaddr_rec address{};
  if (!FileRead(ceaddr_file, kReadInstance, "D", 1, key, 0, &address, 0)) return 0;
  if (lines) {
    fill_line(lines, 0, address.name);
    // All five lines after the name are address lines; no postcode is placed separately as it is
    // for a supplier.
    for (int line = 0; line < 5; ++line) fill_line(lines, line + 1, address.address[line]);
  }
  return 2;
}

int browse_suppliers(char* code, int order) {
  const int handle = FileHandle(plsupp_file, 1);
  // When the supplier file gives no handle, the result is the same as choosing nothing.
  if (handle < 0) return 0;
  plsupp_rec chosen{};
  const std::string title = fmsg("shippers", 0);
  return stock_upper_calls().supplier_browse(handle, code, title.c_str(), order, 0, "", 0, 0, &chosen) ? -1 : 0;
}

// The general addresses, titled as the shippers' look-up.
int browse_general_addresses(char* code) {
  ceaddr_rec row{};
  std::snprintf(row.code, sizeof row.code, "%s", code);  // the window starts at the shipper held
  return address_browse(code, &row, "shippers") ? -1 : 0;
}

}  // namespace

int ShipperSelect(char* code, shipper_lines* lines) {
  const std::string by_code = fmsg("suppliers_by_code", 0);
  const std::string by_alpha = fmsg("suppliers_by_alpha", 0);
  const std::string general = fmsg("general_addresses", 0);
  int chosen = 0;
  if (LegalPaperMode() != 0) {
    // A 0 from the list asks again, so in this mode the operator has to pick one of the two
    // supplier orders.
    int choice = 0;
    while (choice == 0) choice = pcselbrw(by_code.c_str(), by_alpha.c_str(), 0);
    chosen = browse_suppliers(code, choice == kFirstOption ? kByCode : kByAlpha);
  } else if (purchase_ledger_installed()) {
    // Here a 0 is not asked again: it matches none of the options, chosen stays 0 and the
    // selection ends without a shipper.
    const int choice = pcselbrw(by_code.c_str(), by_alpha.c_str(), general.c_str(), 0);
    if (choice == kFirstOption || choice == kSecondOption)
      chosen = browse_suppliers(code, choice == kFirstOption ? kByCode : kByAlpha);
    if (choice == kThirdOption) chosen = browse_general_addresses(code);
  } else {
    chosen = browse_general_addresses(code);
  }
  if (!chosen) return 0;
  if (lines) ShipperNameAddress(code, lines);
  return -1;
}

int ShipperNameAddress(const char* code, shipper_lines* lines) {
  const std::string trimmed = trimmed_right(code ? code : "");
  // Cleared before the look-ups, so a code that is not found leaves blank lines. The size is that
  // of the whole array, 6 x 34 = 204 bytes, because lines points to the array and not to its first
  // line.
  if (lines) std::memset(*lines, 0, sizeof *lines);
  if (supplier_lines(trimmed, lines)) return 1;
  if (LegalPaperMode() == 0 && general_address_lines(trimmed, lines)) return 2;
  return 0;
}

void ShowShippers(const char (*codes)[11], const char* form) {
  for (int n = 1; n <= 3; ++n) {
    const char* code = codes[n - 1];
    shipper_lines lines{};
    // An unset or unknown shipper is passed over without touching its fields, so whatever the form
    // shows there stays.
    if (trimmed_right(code).empty() || !ShipperNameAddress(code, &lines)) continue;
    const std::string name = "shipper" + std::to_string(n) + "_name";
    const std::string address = "shipper" + std::to_string(n) + "_address";
    putfield(form, name.c_str(), lines[0], 0);
    for (int line = 1; line <= 5; ++line) putarray(form, address.c_str(), line, lines[line], 0);
  }
}

int ShippersExist(const char (*codes)[11], int* failed) {
  for (int n = 1; n <= 3; ++n) {
    const char* code = codes[n - 1];
    // Null lines make this a pure existence check. A blank code passes, so three blank shippers
    // give 1.
    if (trimmed_right(code).empty() || ShipperNameAddress(code, nullptr)) continue;
    fpopmsg("shipper_missing", code, 0);
    if (failed) *failed = n;
    return 0;
  }
  if (failed) *failed = 0;
  return 1;
}
