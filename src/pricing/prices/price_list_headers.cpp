// The price-list header look-ups.
#include "src/pricing/prices/price_list_headers.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "src/datafile/access/file_open.h"
#include "src/pricing/prices/price_tables.h"

namespace {

// A window lists the header rows of a price-list table, and the chosen row's key, list code and
// account are handed back. Each look-up first replaces the shared HeaderFilter and then calls
// header_browse, which takes its title and start key from that filter, as does the header_shown
// callback in choosing rows. Sales and purchase rows hold their key parts in a different order, so
// offsets are taken from the filter's purchase flag. The filter must therefore be set before
// anything else here runs.
enum class Headers { all, of_list, of_account };

// The key parts add up to 33 in both tables: list 3, product 20, marker 2 and account 8, with the
// account first in the purchase table.
constexpr int price_list_headers_code_width = 33;
constexpr int currency_offset = 34;
constexpr int description_offset = 40;
constexpr int key_length = 34;

// What the header filter reads, kept from the call that sets it.
struct HeaderFilter {
  Headers kind = Headers::all;
  bool purchase = false;
  std::string account;  // 8 characters, blank: every account
  std::string list;     // 3 characters, blank: every list
};

// Shared through a function because header_shown gets nothing but the row. A second look-up
// started inside a running one would overwrite it.
HeaderFilter& filter() {
  static HeaderFilter f;
  return f;
}

const price_list_layout& layout() { return filter().purchase ? purchase_list_layout : sales_list_layout; }
// A purchase key begins with the account; a sales key has it after the list, product and marker.
int account_offset() { return filter().purchase ? 0 : sales_list_layout.customer; }

// header_shown compares fixed-width strings, so a filter must carry its trailing blanks: "A1" is
// kept as "A1 " for a list. Null gives blanks.
std::string price_list_headers_padded(const char* text, int width) {
  char out[40];
  std::snprintf(out, sizeof out, "%-*.*s", width, width, text ? text : "");
  return out;
}

int header_shown(char* row) {
  const HeaderFilter& f = filter();
  // A row with a product is an entry of the list and not a header.
  if (!blank(std::string(row + layout().product, 20))) return 0;
  if (f.kind == Headers::of_account && !blank(f.account) && std::string(row + account_offset(), 8) != f.account)
    return 0;
  if (f.kind == Headers::of_list && !blank(f.list) && std::string(row + layout().list, 3) != f.list) return 0;
  return 1;
}

// The window of the kept kind over the handle; true on F9, the row then in
// the buffer.
bool header_browse(int handle, char* row) {
  const HeaderFilter& f = filter();
  const std::string code = fmsg("code", 0), description = fmsg("description", 0), currency = fmsg("currency", 0);
  BrFormat(1, code.c_str(), 'S', price_list_headers_code_width, 0, row, 0);
  BrFormat(2, description.c_str(), 'S', 21, 0, row + description_offset, 0);
  BrFormat(3, currency.c_str(), 'S', 5, 0, row + currency_offset, 0);
  // The start key is blank except for the part filtered on. For sales list "A1 " it is those three
  // characters and 30 blanks, which puts the window at that list.
  std::string start(price_list_headers_code_width, ' ');
  if (f.kind == Headers::of_account) {
    BrTitle(fmsg("plist_browse_1", f.account.c_str(), 0));
    start.replace(static_cast<std::size_t>(account_offset()), 8, f.account);
  } else if (f.kind == Headers::of_list) {
    BrTitle(fmsg("plist_browse_2", f.list.c_str(), 0));
    start.replace(static_cast<std::size_t>(layout().list), 3, f.list);
  } else {
    BrTitle(fmsg("price_browse", 0));
  }
  BrSelrec(header_shown, 0);
  char key[121];
  std::snprintf(key, sizeof key, "%s", start.c_str());
  browse(3, handle, key, key_length, 1, row, static_cast<int>(price_list_size));
  return *Getfnkey() == fkey::accept;
}

// The list code and account of the chosen header.
void price_list_headers_chosen(const char* row, char* account, char* list_code) {
  // The precisions cut the parts out of the unseparated key; the buffers must hold 4 and 9 bytes
  // with the terminators.
  std::snprintf(list_code, 4, "%.3s", row + layout().list);
  std::snprintf(account, 9, "%.8s", row + account_offset());
}

}  // namespace

int price_list_pick(int handle, char* key, int purchase) {
  filter() = HeaderFilter{Headers::all, purchase != 0, "", ""};
  char row[price_list_size] = {};
  std::memcpy(row, key, strnlen(key, price_list_headers_code_width));
  // Leaving without F9 returns before the key is written, so the caller's key survives.
  if (!header_browse(handle, row)) return 0;
  std::snprintf(key, price_list_headers_code_width + 1, "%.33s", row);
  return 1;
}

int price_list_pick_b(int handle, char* key, int purchase) { return price_list_pick(handle, key, purchase); }

int price_list_code_pick(char* code) {
  char key[121] = "";
  if (!price_list_pick(FileHandle(oplist_file_no, 1), key, 0)) return 0;
  // A sales key begins with the list code, so the first three characters are enough.
  std::snprintf(code, 4, "%.3s", key);
  return 1;
}

int account_price_lists(char* account, char* list_code, int handle, char* key, int purchase) {
  // The account is copied into the filter here, before the same buffer receives the chosen account
  // further down.
  filter() = HeaderFilter{Headers::of_account, purchase != 0, price_list_headers_padded(account, 8), ""};
  char row[price_list_size] = {};
  if (!header_browse(handle, row)) return 0;
  price_list_headers_chosen(row, account, list_code);
  std::snprintf(key, price_list_headers_code_width + 1, "%.33s", row);
  return 1;
}

int supplier_price_lists(char* account, char* list_code) {
  // A scratch buffer: the callee writes the chosen key of up to 33 characters, which this caller
  // does not pass on.
  char key[121] = "";
  return account_price_lists(account, list_code, FileHandle(polist_file, 1), key, 1);
}

int list_accounts(char* account, char* list_code, int handle, char* key, int purchase) {
  // With a blank list code header_shown skips the list test, and the headers of every list appear.
  filter() = HeaderFilter{Headers::of_list, purchase != 0, "", price_list_headers_padded(list_code, 3)};
  char row[price_list_size] = {};
  if (!header_browse(handle, row)) return 0;
  price_list_headers_chosen(row, account, list_code);
  std::snprintf(key, price_list_headers_code_width + 1, "%.33s", row);
  return 1;
}
