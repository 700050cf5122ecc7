// Links of sales-order lines to purchase orders and the tests for them.
#include "src/release/order_links.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/path_table.h"
#include "src/datafile/access/row_access.h"
#include "src/orderlines/row_status.h"
#include "src/datafile/access/row_wait.h"
#include "src/cyclor/oi/upper_calls.h"

namespace {

// Defines and registers the two link tables, tests for links, and reads, writes and erases cross
// references. The cross-reference routines open their table themselves in the directory given,
// while has_b2b_link reads through the shared file number. link_search_key gives both tests and
// the erasing the same search key, so they agree on which rows belong to an order. Rows to be
// rewritten or erased are read again under lock first, and one that cannot be written or erased
// marks the open transaction failed.
constexpr std::size_t kOrderLinksLineKey = 14;
constexpr std::size_t kLinksOrderNumber = 10;

// A null directory stands for the table's own file prefix. The name is appended directly, so a
// directory passed in must already end with its separator.
std::string cross_reference_path(const char* directory) {
  return std::string(directory ? directory : FilePrefix(opxref_file)) + opxref_table;
}

}  // namespace

// The lengths 14 and 10 leave out the last byte of the 15- and 11-byte fields, which holds the
// terminator. The sales line is unique, so a line has at most one cross reference, while one
// purchase order may stand against several lines.
const dictionary::TableDefinition opxref_definition{
    opxref_file,
    "sop_po_xref",
    opxref_table,
    "OPFILESDD",
    "Sales Order to Purchase Order Cross References",
    'S',
    static_cast<int>(sizeof(opxref_rec)),
    {{"sales_line", 1, static_cast<int>(offsetof(opxref_rec, sales_line)), static_cast<int>(kOrderLinksLineKey)},
     {"pop_number", 1, static_cast<int>(offsetof(opxref_rec, pop_number)), static_cast<int>(kLinksOrderNumber)}},
    {{"by_sales_line", {"sales_line"}, true}, {"by_pop_number", {"pop_number"}, false}},
    {}};

// Only the sales line is unique here: one purchase line may be linked to several sales lines.
const dictionary::TableDefinition optopo_definition{
    optopo_file,
    "sop_b2b_link",
    optopo_table,
    "OPFILESDD",
    "Back-to-Back Links of Sales and Purchase Order Lines",
    'S',
    static_cast<int>(sizeof(optopo_rec)),
    {{"sales_line", 1, static_cast<int>(offsetof(optopo_rec, sales_line)), static_cast<int>(kOrderLinksLineKey)},
     {"purchase_line", 1, static_cast<int>(offsetof(optopo_rec, purchase_line)), static_cast<int>(kOrderLinksLineKey)},
     DICTIONARY_FIELD("pop_received", 1, optopo_rec, pop_received),
     DICTIONARY_FIELD_CHARS("required_date", 1, optopo_rec, required_date),
     DICTIONARY_FIELD_CHARS("ship_date", 1, optopo_rec, ship_date)},
    {{"by_sales_line", {"sales_line"}, true}, {"by_purchase_line", {"purchase_line"}, false}},
    {}};

// These register the definitions while static objects are constructed, with no call needed. They
// must stay below the definitions in this file, because objects of one source file are constructed
// in the order they are written.
static const dictionary::Registration opxref_registration(opxref_definition);
static const dictionary::Registration optopo_registration(optopo_definition);

// "1234" becomes "1234" and six blanks, which matches that order's lines but not those of "12345";
// a full 14-character line key stays as it is. Null or empty text becomes ten blanks.
void link_search_key(const char* key_text, char (&wanted)[15]) {
  std::snprintf(wanted, sizeof wanted, "%.14s", key_text ? key_text : "");
  if (std::strlen(wanted) <= kLinksOrderNumber) {
    // Padded in a buffer of its own, since snprintf must not read from the buffer it writes to.
    char number[kLinksOrderNumber + 1];
    std::snprintf(number, sizeof number, "%-10.10s", wanted);
    std::snprintf(wanted, sizeof wanted, "%s", number);
  }
}

int has_order_xref(const char* directory, int key_number, const char* prefix) {
  const std::string path = cross_reference_path(directory);
  PathTable table(path, 0);
  // Only a table that does not exist means "no link"; one that exists but cannot be opened is a
  // failure.
  if (table.handle() < 0) return dbi_exists(path.c_str()) != 0 ? -1 : 0;
  char wanted[kOrderLinksLineKey + 1];
  link_search_key(prefix, wanted);
  const std::size_t length = std::strlen(wanted);
  char key[121];
  std::snprintf(key, sizeof key, "%s", wanted);
  opxref_rec row{};
  int status = ARead(table.handle(), readmode::exact, key, key_number, lockflag::none, &row, sizeof row);
  // A bare order number is shorter than a stored line key, so the exact read misses and this one
  // steps to the first row after it.
  if (status < 0) status = ARead(table.handle(), readmode::next, key, key_number, lockflag::none, &row, sizeof row);
  while (status >= 0) {
    const char* row_key = key_number == 1 ? row.sales_line : row.pop_number;
    // Rows come in key order, so the first one outside the prefix ends the search.
    if (std::strncmp(row_key, wanted, length) != 0) break;
    // A row with a blank counterpart is no link, but a later row of the same prefix may still be
    // one, so the loop goes on.
    if (key_number == 1 ? !blank(row.pop_number, kLinksOrderNumber) : !blank(row.sales_line, kOrderLinksLineKey)) return 1;
    status = ARead(table.handle(), readmode::next, key, key_number, lockflag::none, &row, sizeof row);
  }
  // The loop ends on a row outside the prefix, at the end of the rows or on a failed read; only
  // the last gives -1.
  return status >= 0 || dbstatus::no_row(status) ? 0 : -1;
}

int has_b2b_link(const char* key_text, int side) {
  char wanted[kOrderLinksLineKey + 1];
  link_search_key(key_text, wanted);
  const std::size_t length = std::strlen(wanted);
  char key[121];
  std::snprintf(key, sizeof key, "%s", wanted);
  optopo_rec row{};
  int status;
  if (length > kLinksOrderNumber) {
    status = FileRead(optopo_file, 1, "D", side, key, 0, &row, 0);
  } else {
    // Placed before the order's first link (there is none of the bare number).
    status = FileRead(optopo_file, 1, "D", side, key, 0, &row, 0);
    // Skipped when the first read failed for any reason but a missing row, so that the test below
    // still sees that failure.
    if (status || no_row_of(optopo_file, 1)) status = FileRead(optopo_file, 1, "N", side, key, 0, &row, 0);
  }
  if (status <= 0) {
    // A failed read is not "no link": the open transaction is marked failed.
    if (!no_row_of(optopo_file, 1)) dbi_failx((std::string("the back-to-back links of ") + wanted + " could not be read").c_str());
    return 0;
  }
  const char* own = side == 1 ? row.sales_line : row.purchase_line;
  const char* other = side == 1 ? row.purchase_line : row.sales_line;
  // The step to the next row may have landed on another order, so the row's own side is compared
  // before its counterpart counts.
  return std::strncmp(own, wanted, length) == 0 && !blank(other, kOrderLinksLineKey) ? -1 : 0;
}

int order_xref_row(const char* directory, int key_number, const char* key_text, opxref_rec* row) {
  const std::string path = cross_reference_path(directory);
  PathTable table(path, 0);
  if (table.handle() < 0) return dbi_exists(path.c_str()) != 0 ? -1 : 0;
  char key[121];
  // The text is cut to 14 characters but not padded, so the caller passes the key as it is stored.
  std::snprintf(key, sizeof key, "%.14s", key_text);
  const int status = ARead(table.handle(), readmode::exact, key, key_number, lockflag::none, row, sizeof *row);
  if (status >= 0) return 1;
  return dbstatus::no_row(status) ? 0 : -1;
}

int write_order_xref(const char* directory, const char* sales_line, const char* pop_number) {
  // The cross reference is what keeps a raised line from being raised
  // again: one that cannot be written fails the document that raised it.
  PathTable table(cross_reference_path(directory), 2);
  if (table.handle() < 0) {
    dbi_failx("the cross references could not be opened");
    return 0;
  }
  const std::string line(sales_line ? sales_line : "");
  opxref_rec row{};
  char key[121];
  // The two parts are padded separately, so a short text still gives a full 14-character key:
  // "1234" becomes "1234" followed by ten blanks.
  std::snprintf(key, sizeof key, "%-10.10s%-4.4s", line.substr(0, std::min<std::size_t>(line.size(), kLinksOrderNumber)).c_str(),
                line.size() > kLinksOrderNumber ? line.c_str() + kLinksOrderNumber : "");
  const std::string wanted = key;
  // A row another user holds is waited for (bounded inside a document).
  const int found = read_while_held({"record_locked", trimmed_right(wanted), "cross reference " + wanted, true}, [&] {
    // Set afresh for each attempt, so that a retry starts from the wanted key whatever the last
    // read left in the buffer.
    std::snprintf(key, sizeof key, "%s", wanted.c_str());
    return ARead(table.handle(), readmode::exact, key, 1, lockflag::lock, &row, sizeof row);
  });
  // A missing row is no failure: it leads to AWrite below, while a row found, and now locked, is
  // rewritten.
  if (found < 0 && !dbstatus::no_row(found)) {
    dbi_failx(("cross reference " + wanted + " could not be read").c_str());
    return 0;
  }
  std::snprintf(row.sales_line, sizeof row.sales_line, "%.14s", wanted.c_str());
  std::snprintf(row.pop_number, sizeof row.pop_number, "%-10.10s", pop_number ? pop_number : "");
  std::snprintf(row.spare, sizeof row.spare, "%39s", "");
  const int status = found >= 0 ? ARewrite(table.handle(), &row, sizeof row, 0) : AWrite(table.handle(), &row, sizeof row, 0);
  if (status >= 0) return -1;
  dbi_failx(("cross reference " + wanted + " could not be written").c_str());
  return 0;
}

// Erases one row on each pass and then searches again from the prefix, so it never relies on its
// place in the table after an erase. It ends when the next row lies outside the prefix or there is
// none.
bool delete_order_xrefs(const char* directory, int key_number, const char* prefix) {
  const std::string path = cross_reference_path(directory);
  PathTable table(path, 2);
  if (table.handle() < 0) return dbi_exists(path.c_str()) == 0;  // no table: nothing to erase
  char wanted[kOrderLinksLineKey + 1];
  link_search_key(prefix, wanted);
  const std::size_t length = std::strlen(wanted);
  opxref_rec row{};
  for (;;) {
    // Found without lock: the row after the prefix's own may be another
    // order's, which its user may hold. Only the prefix's own is locked.
    char key[121];
    std::snprintf(key, sizeof key, "%s", wanted);
    int status = ARead(table.handle(), readmode::exact, key, key_number, lockflag::none, &row, sizeof row);
    if (status < 0 && dbstatus::no_row(status))
      status = ARead(table.handle(), readmode::next, key, key_number, lockflag::none, &row, sizeof row);
    if (status < 0 && dbstatus::no_row(status)) return true;
    const char* row_key = key_number == 1 ? row.sales_line : row.pop_number;
    if (status >= 0 && std::strncmp(row_key, wanted, length) != 0) return true;
    if (status >= 0) {
      // The row itself, by its sales line (unique), under lock; a row
      // another user holds is waited for (bounded inside a document).
      const std::string own(row.sales_line, strnlen(row.sales_line, kOrderLinksLineKey));
      status = read_while_held({"record_locked", trimmed_right(own), "cross reference " + own, true}, [&] {
        std::snprintf(key, sizeof key, "%s", own.c_str());
        return ARead(table.handle(), readmode::exact, key, 1, lockflag::lock, &row, sizeof row);
      });
      // Erased by its user meanwhile: nothing left to erase.
      if (dbstatus::no_row(status)) continue;
      // Moved to another purchase order meanwhile: not the prefix's any more.
      if (status >= 0 && std::strncmp(key_number == 1 ? row.sales_line : row.pop_number, wanted, length) != 0) {
        // The read above locked a row that is to stay, so the lock is given back before the search
        // starts over.
        dbi_unlock(table.handle(), 0);
        continue;
      }
    }
    // Reached after a failed search, a failed locked read, or with the row locked and still the
    // prefix's own. AErase takes no key and works on the row last read, so it must run only in the
    // last case.
    if (status < 0 || AErase(table.handle()) < 0) {
      dbi_failx((std::string("the cross references of ") + wanted + " could not be erased").c_str());
      return false;
    }
  }
}

namespace {
// Provided to the order-input library: the cross-references of an order; the
// back-to-back link of a line.
[[maybe_unused]] const bool has_order_xref_provided_to_oi =
    oi_upper_calls().has_order_xref.provide(has_order_xref) && oi_upper_calls().has_b2b_link.provide(has_b2b_link);
}  // namespace
