// The letter terms of a document: holder, reads, writes and the whole-document
// copy and deletion.
#include "src/cheques/letters/letter_terms.h"

#include <cstdio>
#include <cstring>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/using_da.h"
#include "src/tables/table_keeper.h"
#include "src/salesledger/upper_calls.h"

namespace {

// Keeps a document's letter terms in one table whose single handle every routine here shares. Each
// read goes through letter_terms_read_row, which fetches the extension along with the row when the
// switch is on and clears it otherwise. next_letter_term walks a document using the key in the
// caller's row as its place; copying and deletion are loops around it and write_letter_term. When
// a walk stops, the status code tells a normal end from a failure, so it must be read before
// another table call changes it.
int status() { return *Geterrcode(); }

bool letter_terms_with_extension() { return UsingDA0417() != 0; }

// The two branches report success differently, readx by a nonzero result and ARead by the ok
// status, and both are turned into 1 or 0. A caller that needs the reason for a 0 takes it from
// the status code.
int letter_terms_read_row(int mode, char* key, int lock, letter_term_rec* row, letter_term_ext* extension) {
  const int handle = letter_terms_handle(0, 0);
  if (letter_terms_with_extension()) {
    FXSelect(letter_terms_file, letter_terms_ext_file);
    // The array is indexed by the readmode number, so its letters must stay in the order of those
    // numbers.
    static const char* const modes[] = {"", "D", "N", "P", "F", "L"};
    return readx(letter_terms_file, handle, modes[mode], 1, key, lock, row, extension, 0, sizeof *row,
                 sizeof *extension) != 0;
  }
  *extension = letter_term_ext{};
  return ARead(handle, mode, key, 1, lock, row, sizeof *row) == dbstatus::ok;
}

}  // namespace

int letter_terms_handle(int action, int mode) {
  // The keeper is static, so the handle lasts from call to call and is the same one for every
  // routine.
  static TableKeeper keeper{OPFilesDir, "oplttrm.m"};
  return table_keeper(keeper, action, mode);
}

// Both parts are padded and cut, so the key has 13 characters plus the terminator: document
// "INV12" and term "001" give "INV12     001". An empty term number leaves three blanks, which
// sort before the digits; that is how a walk starts ahead of the first term.
void letter_term_key(char* key, const char* document, const char* term_number) {
  std::snprintf(key, sizeof(letter_term_rec::key), "%-10.10s%-3.3s", document, term_number);
}

int read_letter_term(const char* key, int lock, letter_term_rec* row, letter_term_ext* extension) {
  // The read takes a writable key, so the caller's constant text is copied into a buffer of its
  // own.
  char wanted[121] = {};
  std::snprintf(wanted, sizeof wanted, "%s", key);
  return letter_terms_read_row(readmode::exact, wanted, lock, row, extension);
}

// The row is both input and output: its key says where to continue and is replaced by the term
// found. Since every call positions itself again from that key, writes made between two calls do
// not lose the place.
int next_letter_term(const char* document, int lock, letter_term_rec* row, letter_term_ext* extension) {
  char key[121] = {};
  std::memcpy(key, row->key, sizeof row->key);
  key[sizeof row->key] = '\0';
  // Position on the row's key: an exact read of a document-only key fails
  // and leaves the position before the document's first term.
  letter_term_rec here{};
  letter_term_ext here_ext{};
  // A table that fails here leaves the position unknown: the failure stands
  // in the status code and no row is given.
  if (!letter_terms_read_row(readmode::exact, key, lockflag::none, &here, &here_ext) && !dbstatus::no_row(status())) return 0;
  if (!letter_terms_read_row(readmode::next, key, lockflag::none, row, extension)) {
    if (status() == dbstatus::end_of_file) {
      // Past the last term the position goes back to the first row.
      char start[121] = {};
      const int rewound = ARead(letter_terms_handle(0, 0), readmode::first, start, 1, lockflag::none, &here, sizeof here);
      if (rewound >= 0 || dbstatus::no_row(rewound)) *Geterrcode() = dbstatus::end_of_file;
    }
    return 0;
  }
  char wanted[letter_term_doc_length + 1];
  std::snprintf(wanted, sizeof wanted, "%-10.10s", document);
  // Only the ten document characters are compared. A row of another document ends the walk with 0
  // while the status stays ok, which the callers accept as a normal end.
  if (std::memcmp(row->key, wanted, letter_term_doc_length) != 0) return 0;
  // The step forward is made without a lock and the row is locked by a second, exact read, so the
  // first row of the next document is never locked by mistake.
  if (lock) {
    std::memcpy(key, row->key, sizeof row->key);
    return letter_terms_read_row(readmode::exact, key, lock, row, extension);
  }
  return 1;
}

int write_letter_term(letter_term_rec* row, letter_term_ext* extension, char action) {
  const int handle = letter_terms_handle(0, 0);
  char key[121] = {};
  std::memcpy(key, row->key, sizeof row->key);
  if (action == '1') {
    if (letter_terms_with_extension()) {
      FXSelect(letter_terms_file, letter_terms_ext_file);
      return writex(letter_terms_file, handle, row, extension, 0, sizeof *row, sizeof *extension) != 0;
    }
    return AWrite(handle, row, sizeof *row, 0) == dbstatus::ok;
  }
  letter_term_rec stored{};
  letter_term_ext stored_ext{};
  // The stored row must exist before it is changed or erased. This read also makes it the current
  // row, which the plain erase and rewrite below work on, as they are given no key.
  if (!letter_terms_read_row(readmode::exact, key, action == '2' ? lockflag::lock : lockflag::none, &stored, &stored_ext))
    return 0;
  if (action == '3') {
    if (letter_terms_with_extension()) return deletex(letter_terms_file, handle, key, 1) != 0;
    return AErase(handle) == dbstatus::ok;
  }
  // The comparison is by bytes, so different characters after a terminator also count as a change
  // and lead to a rewrite.
  const bool same = std::memcmp(&stored, row, sizeof stored) == 0 &&
                    (!letter_terms_with_extension() || std::memcmp(&stored_ext, extension, sizeof stored_ext) == 0);
  if (same) {
    // The lock taken for the rewrite has to be given back here, as nothing is written.
    dbi_unlock(handle, 0);
    return 1;
  }
  if (letter_terms_with_extension()) {
    FXSelect(letter_terms_file, letter_terms_ext_file);
    return rewritex(letter_terms_file, handle, row, extension, key, sizeof *row, sizeof *extension) != 0;
  }
  return ARewrite(handle, row, sizeof *row, 0) == dbstatus::ok;
}

int delete_letter_terms(const char* document) {
  letter_terms_session table;
  if (!table.ok()) return status();
  for (;;) {
    letter_term_rec row{};
    letter_term_ext extension{};
    // The key is built afresh on each pass, because the term it pointed to has just been erased;
    // the walk finds the first remaining term every time.
    letter_term_key(row.key, document, "");
    if (!next_letter_term(document, lockflag::lock, &row, &extension)) break;
    if (!write_letter_term(&row, &extension, '3')) return status();
  }
  const int ended = status();
  // Meeting another document's row, the end of the table or no row at all means that everything
  // was erased. Another status is handed back as the failure.
  return ended == dbstatus::ok || ended == dbstatus::end_of_file || ended == dbstatus::missing ? 0 : ended;
}

int letter_terms_copy(const char* from_document, const char* to_document) {
  letter_terms_session table;
  if (!table.ok()) return 0;
  letter_term_rec row{};
  letter_term_ext extension{};
  letter_term_key(row.key, from_document, "");
  while (next_letter_term(from_document, lockflag::none, &row, &extension)) {
    // Terms and percentage are carried over with the whole row; only the key is rebuilt, its last
    // three characters being taken from the source key.
    letter_term_rec copy = row;
    char term_number[4];
    std::snprintf(term_number, sizeof term_number, "%.3s", row.key + letter_term_doc_length);
    letter_term_key(copy.key, to_document, term_number);
    if (!write_letter_term(&copy, &extension, '1')) return 0;
  }
  const int ended = status();
  // A walk broken off by a read failure answers 0 like a failed write, though the terms copied
  // before it have already been written.
  return ended == dbstatus::ok || ended == dbstatus::end_of_file || ended == dbstatus::missing ? -1 : 0;
}

namespace {
// Provided to the sales ledger: the letter terms of a document deleted.
[[maybe_unused]] const bool delete_letter_terms_provided_to_salesledger =
    salesledger_upper_calls().delete_letter_terms.provide(delete_letter_terms);
}  // namespace
