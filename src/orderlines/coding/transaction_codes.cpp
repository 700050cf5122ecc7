// Transaction codes: their table definition, check and look-up window.
#include "src/orderlines/coding/transaction_codes.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/browse.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/cyclor/oi/upper_calls.h"

namespace {

// Describes the transaction code table to the dictionary, checks single codes against it and
// offers a window to choose one. The check and the window each open the table through open_codes
// and close their handle again, so no handle outlives a call. Both treat a row with status "C" as
// not usable: the check tests it itself, the window through tranco_open_filter. The object at the
// end hands both functions to the order-input library during static initialisation.
const dictionary::Registration bsexhib_definition({
    -1, "bsexhib", bsexhib_table, "NLFILESDD", "Transaction codes", 'S', sizeof(tranco_rec),
    {DICTIONARY_FIELD_CHARS("code", 1, tranco_rec, code),
     DICTIONARY_FIELD("description", 1, tranco_rec, description),
     DICTIONARY_FIELD("type", 1, tranco_rec, type),
     DICTIONARY_FIELD("status", 1, tranco_rec, status),
     DICTIONARY_FIELD("last_open_date", 1, tranco_rec, last_open_date)},
    {{"bsexhib_key", {"code"}, true}},
    {}});

// The table in the directory, opened for reading; -1 when it cannot be.
int open_codes(const char* directory) {
  // A null or empty directory leaves the bare table name; a slash there would point at the root
  // directory. "/data/nl" becomes "/data/nl/bsexhib.m", with or without a slash at its end.
  std::string path = directory ? directory : "";
  if (!path.empty() && path.back() != '/') path += '/';
  path += bsexhib_table;
  int handle = -1;
  if (AOpen(path.c_str(), "bsexhib", 0, &handle, 0, 0) < 0) {
    fpopmsg("tranco_file", 0);
    return -1;
  }
  return handle;
}

}  // namespace

// The status is one byte without a terminator, so it is compared as a character and not as a
// string. A blank status keeps the row.
int tranco_open_filter(char* row) {
  return reinterpret_cast<const tranco_rec*>(row)->status[0] == 'C' ? 0 : 1;
}

int tranco_valid(const char* directory, const char* code) {
  if (blank(code)) return 0;
  const int handle = open_codes(directory);
  if (handle < 0) return 0;
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", code);
  tranco_rec row{};
  const int status = ARead(handle, 1, key, 1, 0, &row, sizeof row);
  // A row that cannot be read is told as the table is, not as a missing code.
  if (status < 0 && !dbstatus::no_row(status)) fpopmsg("tranco_file", 0);
  *Geterrcode() = dbi_close(handle, 0);
  // Uses the saved result of the read, because the shared status code holds the result of the
  // close by now.
  return status >= 0 && row.status[0] != 'C' ? -1 : 0;
}

int tranco_browse(const char* directory, char* code, const char* title) {
  const int handle = open_codes(directory);
  if (handle < 0) {
    *Getfnkey() = fkey::abandon;
    // With the key set to abandon, a caller that looks at the function key sees the same as when
    // the operator leaves the window.
    return 0;
  }
  tranco_rec row{};
  char key[12] = {};
  std::snprintf(key, sizeof key, "%-10.10s", code);
  // A key other than abandon or accept brings the window back, with columns, title and filter set
  // up again for each round.
  do {
    BrFormat(1, fmsg("code", 0), 'S', 10, 0, row.code, 0);
    BrFormat(2, fmsg("description", 0), 'S', 40, 0, row.description, 0);
    BrFormat(3, fmsg("type", 0), 'S', 3, 0, row.type, 0);
    BrFormat(4, fmsg("last_open_date", 0), 'S', 8, 0, row.last_open_date, 0);
    BrTitle(title);
    BrSelrec(tranco_open_filter, 0);
    browse(4, handle, key, 11, 1, reinterpret_cast<char*>(&row), static_cast<int>(sizeof row));
  } while (*Getfnkey() != fkey::abandon && *Getfnkey() != fkey::accept);
  const bool chosen = *Getfnkey() == fkey::accept;
  // Written on accept alone, so the caller's code survives a window that was left. Ten characters
  // and the terminator fill the 11 bytes.
  if (chosen) std::snprintf(code, 11, "%.10s", row.code);
  dbi_close(handle, 0);
  return chosen ? -1 : 0;
}

namespace {
// Provided to the order-input library: the check of a transaction code; the
// look-up of transaction codes.
[[maybe_unused]] const bool tranco_valid_provided_to_oi =
    oi_upper_calls().tranco_valid.provide(tranco_valid) && oi_upper_calls().tranco_browse.provide(tranco_browse);
}  // namespace
