// The EAN barcode of an item: read, checked, saved and deleted.
#include "src/invoicing/items/ean_codes.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"

// Keeps the barcode of an item in a table that is read by item and searched by code, and moves it
// between the row and an ean_rec. The record is set up for an item, read, validated after a change
// and then saved. Its exists flag decides between writing a new row and changing the old one, and
// code_as_read tells whether the code was changed at all. With UsingDA0658 off the table is not
// touched by reading, validating, saving or deleting.
const dictionary::TableDefinition ceean_definition{
    ceean_file,
    "ceean",
    ceean_table,
    "CEFILESDD",
    "EAN Barcodes",
    'S',
    static_cast<int>(sizeof(ceean_rec)),
    {DICTIONARY_FIELD("item_key", 1, ceean_rec, item_key),
     DICTIONARY_FIELD("code", 1, ceean_rec, code)},
    {{"by_item", {"item_key"}, true}, {"by_code", {"code"}, false}},
    {}};

// Must stand below the definition: static objects of one source file are constructed in the order
// they are written, and this one uses the definition.
static const dictionary::Registration ceean_registration(ceean_definition);

namespace {

// The item's own row is read, locked and changed under one instance; the walk over equal codes
// uses the other, so that it does not move the row a rewrite or delete works on.
constexpr int row_instance = 2;
constexpr int search_instance = 3;
// The digits without the check digit, which makes the stored text up to 14 characters.
constexpr int code_digits = 13;
constexpr int f1 = 1;
constexpr int f9 = 9;

// The key is 23 characters: one for the type, 2 for the warehouse, 20 for the product. Type 1,
// warehouse "01" and product "ABC" give "101ABC" and 17 blanks. The type must be a single digit,
// or the parts after it shift.
void item_key(const ean_rec& ean, char (&key)[121]) {
  std::snprintf(key, sizeof key, "%1.1d%-2.2s%-20.20s", ean.type, ean.warehouse, ean.product);
}

// The code's text blank-padded into the row's key field.
void put_code(ceean_rec& row, const std::string& text) {
  char padded[32];
  std::snprintf(padded, sizeof padded, "%-14.14s", text.c_str());
  std::memcpy(row.code, padded, sizeof row.code);
  row.code_end[0] = '\0';
}

// The row of the code's item read into row; with lock when asked. A row
// another user holds is waited for while the operator asks to try again
// (F9); once given up (F1) the read fails with -8.
bool read_row(const ean_rec& ean, int lock, ceean_rec& row) {
  char key[121];
  item_key(ean, key);
  if (lock) return FileLockRow(ceean_file, row_instance, key, &row, nullptr, lockwait::ask, 0) != 0;
  return FileRead(ceean_file, row_instance, "D", 1, key, 0, &row, 0) != 0;
}

// Another item than the code's own carries the same text?
bool same_item(const ean_rec& ean, const ceean_rec& row, bool product_wide) {
  const std::string warehouse(row.item_key + 1, 2), product(row.item_key + 3, 20);
  char own_warehouse[3], own_product[21];
  std::snprintf(own_warehouse, sizeof own_warehouse, "%-2.2s", ean.warehouse);
  std::snprintf(own_product, sizeof own_product, "%-20.20s", ean.product);
  const bool same_product = product == own_product;
  // The type has to match too, unless the code's warehouse is blank. With product_wide, a row of
  // the same product counts as the same item whatever its warehouse and type.
  if (warehouse == own_warehouse && same_product &&
      (row.item_key[0] - '0' == ean.type || blank(ean.warehouse)))
    return true;
  return product_wide && same_product;
}

// The first row of another item with the code's text; false when none.
bool other_item_with_code(const ean_rec& ean, ceean_rec& found) {
  char key[121];
  std::snprintf(key, sizeof key, "%-14.14s", ean_text(&ean));
  // The wanted text is copied out because the reads below are handed the key buffer itself.
  const std::string text(key, 14);
  const bool product_wide = SysKeyYes("STPRODEAN", "10") != 0;
  ceean_rec row{};
  bool read = FileReadFrom(ceean_file, search_instance, 2, key, &row) != 0;
  // Rows with equal codes lie together in the second key, so the walk ends at the first different
  // code. It then leaves with read still true, and the error check below is skipped.
  for (; read && std::memcmp(row.code, text.data(), 14) == 0;
       read = FileRead(ceean_file, search_instance, "N", 2, key, 0, &row, 0) != 0) {
    if (same_item(ean, row, product_wide)) continue;
    found = row;
    return true;
  }
  // A search that failed is no proof that the code is free.
  if (!read) row_or_stop(*Geterrcode(), "ceean.m");
  return false;
}

bool duplicate_accepted(const ceean_rec& other) {
  const std::string warehouse(other.item_key + 1, 2), product = trimmed_left(field_text(other.item_key + 3, 20));
  // Any setting but "WARN" refuses the duplicate outright; "ALLOW" does not get here, as
  // ean_validate returns before the search.
  if (std::strcmp(SysKeyValue("CEDUPEAN", "10"), "WARN") != 0) {
    fpopmsg("duplicate_ean", warehouse.c_str(), product.c_str(), 0);
    return false;
  }
  const std::string message = fmsg("duplicate_ean", warehouse.c_str(), product.c_str(), 0);
  const std::string legend = fmsg("F9_F1_ean", 0);
  allowkey(f9, f1, 0);
  const int key = poplist(message.c_str(), legend.c_str(), nullptr);
  allowkey(0);
  return key == f9;
}

}  // namespace

// Positions count from the left, and the first, third and so on weigh 3. The digits must therefore
// be padded to 13 for the last one to weigh 3. For "0000001234568" the sums are 17 and 12, 12 + 3
// * 17 = 63, and the digit is 10 - 3 = 7. A character that is no digit adds nothing but still
// takes up a position.
int ean_check_digit(const char* digits) {
  int even = 0, odd = 0;
  for (int i = 0; digits[i]; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(digits[i]))) continue;
    (i % 2 == 0 ? even : odd) += digits[i] - '0';
  }
  const int r = (odd + 3 * even) % 10;
  return r == 0 ? 0 : 10 - r;
}

void ean_set_check_digit(ean_rec* ean) {
  const std::string code = trimmed_left(trimmed_right(ean->code));
  // A blank code gets a blank check digit; the calculation would give it 0.
  if (code.empty()) {
    std::snprintf(ean->check_digit, sizeof ean->check_digit, " ");
    return;
  }
  const std::string padded = std::string(code.size() < code_digits ? code_digits - code.size() : 0, '0') + code;
  std::snprintf(ean->check_digit, sizeof ean->check_digit, "%1.1d", ean_check_digit(padded.c_str()));
}

// The text lies in a static buffer that the next call overwrites, so a caller that keeps it must
// copy it.
const char* ean_text(const ean_rec* ean) {
  static char text[32];
  std::snprintf(text, sizeof text, "%-s%1.1s", trimmed_left(trimmed_right(ean->code)).c_str(), ean->check_digit);
  return text;
}

// Clearing the record also sets exists to 0, so a save without a read before it would write a new
// row.
void ean_init(int type, const char* warehouse, const char* product, ean_rec* ean) {
  *ean = ean_rec{};
  std::snprintf(ean->code, sizeof ean->code, "%-13s", "");
  std::snprintf(ean->code_as_read, sizeof ean->code_as_read, "%-13s", "");
  std::snprintf(ean->check_digit, sizeof ean->check_digit, " ");
  ean->type = type;
  std::snprintf(ean->warehouse, sizeof ean->warehouse, "%-2.2s", warehouse);
  std::snprintf(ean->product, sizeof ean->product, "%-20.20s", product);
}

int ean_read(int lock, ean_rec* ean) {
  if (!UsingDA0658()) return 0;
  ceean_rec row{};
  bool found = read_row(*ean, lock, row);
  // A row still held by another user is a code all the same: it is shown
  // as it stands, and a change of it waits for the row again.
  if (!found && *Geterrcode() == dbstatus::locked) found = read_row(*ean, 0, row);
  if (!found) {
    // A table that fails is no item without a code: the run ends rather
    // than show or print the item without it.
    row_or_stop(*Geterrcode(), "ceean.m");
    std::snprintf(ean->code, sizeof ean->code, "%-13s", "");
    std::snprintf(ean->check_digit, sizeof ean->check_digit, " ");
    std::snprintf(ean->code_as_read, sizeof ean->code_as_read, "%-13s", "");
    ean->exists = 0;
    return 0;
  }
  std::string text(row.code, strnlen(row.code, sizeof row.code));
  text = text.substr(0, text.find_last_not_of(' ') == std::string::npos ? 0 : text.find_last_not_of(' ') + 1);
  // The last character of the stored text is the check digit and the rest is the code: "12345687"
  // gives "1234568" and '7'. Empty text is kept apart because size() - 1 would wrap round.
  const std::string code = text.empty() ? "" : text.substr(0, std::min<std::size_t>(text.size() - 1, code_digits));
  std::snprintf(ean->code, sizeof ean->code, "%s", code.c_str());
  ean->check_digit[0] = text.empty() ? ' ' : text.back();
  ean->check_digit[1] = '\0';
  std::snprintf(ean->code_as_read, sizeof ean->code_as_read, "%s", ean->code);
  ean->exists = -1;
  return -1;
}

// Returns -1 when the code may stand and 0 after a message. A blank or unchanged code passes
// without checks, so a stored code is not questioned again until it is edited.
int ean_validate(ean_rec* ean) {
  if (!UsingDA0658() || blank(ean->code) ||
      trimmed_left(trimmed_right(ean->code)) == trimmed_left(trimmed_right(ean->code_as_read)))
    return -1;
  std::string code = trimmed_left(field_text(ean->code, code_digits));
  for (char c : code)
    if (!std::isdigit(static_cast<unsigned char>(c))) {
      fpopmsg("invalid_ean", 0);
      return 0;
    }
  // Leading zeros go before the length is tested: "0000001234568" counts as 7 digits and passes. A
  // code of zeros alone becomes empty and is refused for its length.
  code.erase(0, code.find_first_not_of('0') == std::string::npos ? code.size() : code.find_first_not_of('0'));
  std::snprintf(ean->code, sizeof ean->code, "%s", code.c_str());
  if (code.size() != 7 && code.size() != 12 && code.size() != 13) {
    fpopmsg("ean_bad_length", 0);
    return 0;
  }
  // Has to come before the duplicate search, which compares the code together with its check
  // digit.
  ean_set_check_digit(ean);
  if (std::strcmp(SysKeyValue("CEDUPEAN", "10"), "ALLOW") == 0) return -1;
  ceean_rec other{};
  if (!other_item_with_code(*ean, other)) return -1;
  return duplicate_accepted(other) ? -1 : 0;
}

// Returns 1 when the table agrees with the record, also when there was nothing to write, and 0
// when a write, lock or delete did not succeed. The check digit is stored as it stands in the
// record, so it must have been set for the code beforehand.
int ean_save(ean_rec* ean) {
  if (!UsingDA0658()) return 1;
  const std::string text = blank(ean->code) ? "" : ean_text(ean);
  if (ean->exists && text.empty()) {
    ean_delete(ean);
    // ean_delete reports only through exists: still set means that the row could not be removed.
    return ean->exists ? 0 : 1;
  }
  ceean_rec row{};
  if (!ean->exists) {
    if (text.empty()) return 1;
    char key[121];
    item_key(*ean, key);
    std::memcpy(row.item_key, key, sizeof row.item_key);
    put_code(row, text);
    if (!FileWrite(ceean_file, row_instance, &row, 0)) return 0;
    ean->exists = -1;
  } else if (trimmed_left(trimmed_right(ean->code)) != trimmed_left(trimmed_right(ean->code_as_read))) {
    // The row is read again with lock, so the rewrite changes just the code and keeps the rest of
    // the row as it is now.
    if (!read_row(*ean, 1, row)) return 0;
    put_code(row, text);
    if (!FileRewrite(ceean_file, row_instance, &row)) return 0;
  }
  // From here the saved code counts as the one read, so a second save without an edit writes
  // nothing.
  std::snprintf(ean->code_as_read, sizeof ean->code_as_read, "%s", ean->code);
  return 1;
}

void ean_delete(ean_rec* ean) {
  if (!UsingDA0658() || !ean->exists) return;
  ceean_rec row{};
  // A row that is already gone counts as deleted. After any other failure exists stays set, and
  // ean_save returns 0.
  if (read_row(*ean, 1, row) ? FileDelete(ceean_file, row_instance) != 0 : dbstatus::no_row(*Geterrcode()))
    ean->exists = 0;
}
