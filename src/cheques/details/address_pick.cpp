// The address choice of the letters library.
#include "src/cheques/details/address_pick.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/screen/popups.h"
#include "src/common/browses/customer_browse.h"
#include "src/common/browses/address_browse.h"
#include "src/common/tables/general_address_table.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/syskeys.h"
#include "src/purchasing/supplier_browse.h"
#include "src/purchasing/supplier_table.h"
#include "src/salesledger/tables/slcust_table.h"

namespace {

// Lets the user choose a name and address from the customers, the suppliers or the general
// addresses. pick_address collects the lists that the ledger settings allow, asks which one to use
// and calls the matching picker, which opens that list's window and copies the chosen row into six
// lines. The values of this enum index the message names in pick_address, so their order and that
// table's must change together. The caller's lines may be null, in which case only the code is of
// interest.
enum class address_list { customers_by_code, customers_by_alpha, suppliers_by_code, suppliers_by_alpha, general };

// Does nothing without lines, which lets the pickers serve pick_address_code as well. Longer text
// is cut to 32 characters.
void address_line(char (*lines)[33], int line, const char* text) {
  if (lines) std::snprintf(lines[line], 33, "%.32s", text);
}

int pick_customer(char* code, char (*lines)[33], bool by_alpha, const std::string& title) {
  slcust_rec row{};
  if (!customer_browse(FileHandle(slcust_file_no, 1), code, title.c_str(), by_alpha ? 1 : 2, 99, "", 0, 0, 0, &row))
    return 0;
  address_line(lines, 0, row.name);
  for (int i = 0; i < 4; ++i) address_line(lines, i + 1, row.address[i]);
  address_line(lines, 5, row.postcode);
  return -1;
}

// Gives the same six-line layout as pick_customer, so callers need not know which ledger the
// address came from.
int pick_supplier(char* code, char (*lines)[33], bool by_alpha, const std::string& title) {
  plsupp_rec row{};
  if (!supplier_browse(FileHandle(plsupp_file, 1), code, title.c_str(), by_alpha ? 1 : 2, 99, "", 0, 0, &row))
    return 0;
  address_line(lines, 0, row.name);
  for (int i = 0; i < 4; ++i) address_line(lines, i + 1, row.address[i]);
  address_line(lines, 5, row.postcode);
  return -1;
}

// The general addresses titled "clients": the six lines after the code
// (the name and the five address lines) come with the row chosen.
int pick_general_address(char* code, char (*lines)[33]) {
  ceaddr_rec row{};
  std::snprintf(row.code, sizeof row.code, "%s", code);  // the window starts at the code held
  if (!address_browse(code, &row, "clients")) return 0;
  address_line(lines, 0, row.name);
  for (int i = 0; i < 5; ++i) address_line(lines, i + 1, row.address[i]);
  return -1;
}

}  // namespace

int pick_address(char* code, char (*lines)[33]) {
  std::vector<address_list> offered;
  if (SysKeyYes("SL_INSTAL", "10"))
    offered.insert(offered.end(), {address_list::customers_by_code, address_list::customers_by_alpha});
  if (SysKeyYes("PL_INSTAL", "10"))
    offered.insert(offered.end(), {address_list::suppliers_by_code, address_list::suppliers_by_alpha});
  // With neither ledger there is only one list, so the question is skipped.
  if (offered.empty()) return pick_general_address(code, lines);
  offered.push_back(address_list::general);
  static const char* const message_of[] = {"customers_by_code", "customers_by_alpha", "suppliers_by_code",
                                           "suppliers_by_alpha", "general_addresses"};
  std::vector<std::string> texts;
  for (address_list list : offered) texts.push_back(fmsg(message_of[static_cast<int>(list)], 0));
  // These pointers refer to the strings in texts, so texts must be complete before they are taken
  // and must outlive the menu call.
  std::vector<const char*> options;
  for (const std::string& text : texts) options.push_back(text.c_str());
  const int choice = pcselbrw_list(options);
  // The menu's answers count from 2. With only the sales ledger three lists are offered and 2, 3
  // and 4 are valid, 4 being the general addresses; other answers choose nothing.
  if (choice < 2 || choice - 2 >= static_cast<int>(offered.size())) return 0;
  const address_list list = offered[choice - 2];
  // The text picked in the menu is also the title of the customer or supplier window.
  const std::string& title = texts[choice - 2];
  switch (list) {
    case address_list::customers_by_code: return pick_customer(code, lines, false, title);
    case address_list::customers_by_alpha: return pick_customer(code, lines, true, title);
    case address_list::suppliers_by_code: return pick_supplier(code, lines, false, title);
    case address_list::suppliers_by_alpha: return pick_supplier(code, lines, true, title);
    case address_list::general: return pick_general_address(code, lines);
  }
  return 0;
}

int pick_address_code(char* code) { return pick_address(code, nullptr); }
