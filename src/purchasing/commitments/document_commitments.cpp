// The entry points that raise, test and remove the commitments of purchase
// documents.
#include "src/purchasing/commitments/document_commitments.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/directory/path_table.h"
#include "src/datafile/settings/syskeys.h"
#include "src/purchasing/commitments/commitment_access.h"
#include "src/purchasing/commitments/commitment_document.h"
#include "src/purchasing/commitments/commitment_keeping.h"
#include "src/purchasing/commitments/commitment_tables.h"
#include "src/purchasing/commitments/line_commitments.h"
#include "src/purchasing/commitments/projects/project_commitment_removal.h"
#include "src/purchasing/commitments/tagged_document.h"
#include "src/purchasing/orders/podetc_table.h"
#include "src/purchasing/settings/po_settings.h"

namespace {

// Raises, tests and removes commitment rows for requisitions and orders. A caller's raw header is
// first put into a tagged buffer, 'R' or 'O' and then the record, and that letter decides how the
// document's rows are found: key 4 for a requisition, key 2 for an order. Raising hands document
// lines to commit_document_line; removing walks a key under lock and erases. Where a function owns
// the posting, it opens a commitment_document first, then the tables in an inner block, and calls
// end() last, so failures noted on the way decide the result.
constexpr std::size_t stamp_day_offset = 550;
constexpr std::size_t stamp_text_offset = 407;
constexpr std::size_t stamp_text_width = 10;
constexpr std::size_t line_type_offset = 15;
constexpr std::size_t comment_kind_offset = 17;

// The commitment tables of a document, opened for one entry point. A table
// the settings keep that does not open fails the posting document: its
// commitments must not pass for raised or removed.
struct DocumentTables {
  // -1 means not opened. The removal functions return at once on such a handle, so an absent vote
  // table needs no test of its own.
  int currency = -1;
  int vote = -1;
  int gross = -1;
  explicit DocumentTables(const char* tagged_header) {
    open_commitment_tables(tagged_header, &currency, &vote, &gross);
    if (!kept_commitment_tables_open(currency, vote, gross))
      document_failed("a commitment table of the document could not be opened");
  }
  ~DocumentTables() { close_commitment_tables(currency, vote, gross); }
  DocumentTables(const DocumentTables&) = delete;
  DocumentTables& operator=(const DocumentTables&) = delete;
};

// A table of the purchasing directory, opened for reading for one call.
PathTable purchasing_table(const char* name) {
  return PathTable(load_po_settings()->po_data_dir + std::string(name), 0);
}

// Key 3 has no case: a number other than 2 and 4 gives key 1, so a walk that compares through this
// function can use keys 1, 2 and 4 only.
const char* key_of(const nlcohis_rec& row, int key_no) {
  switch (key_no) {
    case 2: return row.key2;
    case 4: return row.key4;
    default: return row.key1;
  }
}

// The next row on the key under lock, again while another user holds it
// (within the run's lock-wait bound). The read's status.
int read_next_locked(int handle, int key_no, nlcohis_rec* row) {
  LockWait wait("commitment rows");
  for (;;) {
    // Repeating the "next" read relies on a locked read leaving the position where it was. When
    // wait.again() gives up, the locked status itself is returned and ends the caller's loop.
    const int status = dbi_read(handle, readmode::next, nullptr, key_no, 1, row, sizeof *row);
    if (status != dbstatus::locked || !wait.again()) return status;
  }
}

// Places a walk before the rows of the key (a row of the key, or none, both
// do); false, the posting failed, when the read failed.
bool position(int handle, int key_no, const char* key) {
  // Callers pass only the start of a key, so finding no row is the ordinary result. The null
  // buffer asks for no data; the read only sets the place from which "next" goes on.
  const int status = dbi_read(handle, readmode::exact, key, key_no, 0, nullptr, 0);
  return status >= 0 || dbstatus::no_row(status) ||
         document_failed(std::string("the commitment rows of ") + key + " could not be read");
}

// The walk's read ended: at the end of the rows, or failed (the posting
// failed with it; a row held past the run's wait has failed it already).
void walk_ended(int status, const std::string& what) {
  if (status < 0 && !dbstatus::no_row(status) && status != dbstatus::locked)
    document_failed("the commitment rows of " + what + " could not be read");
}

bool erase_current(int handle, const std::string& what) {
  return dbi_erase(handle, 0) >= 0 || document_failed("a commitment row of " + what + " could not be removed");
}

// Erases the rows whose key begins with the prefix, one locked row at a time.
void erase_rows_of(int handle, int key_no, const std::string& prefix) {
  // The prefix sets the reach: a full 14-character line key takes one line's rows, a shorter one
  // also takes lines whose keys begin with it.
  if (handle < 0 || !position(handle, key_no, prefix.c_str())) return;
  nlcohis_rec row{};
  int status;
  while ((status = read_next_locked(handle, key_no, &row)) >= 0 &&
         std::strncmp(key_of(row, key_no), prefix.c_str(), prefix.size()) == 0) {
    // After an erase the walk is placed at the prefix again, so it does not depend on a position
    // left by the deleted row and ends when the first remaining row no longer matches.
    if (!erase_current(handle, prefix) || !position(handle, key_no, prefix.c_str())) break;
  }
  walk_ended(status, prefix);
  // The read that ended the loop may have locked the first row past the prefix, which belongs to
  // another line or document and must be released.
  dbi_unlock(handle, 0);
}

}  // namespace

void stamp_requisition_commitment(char* requisition_header, const char* stamp) {
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  const int day = int(datchk(Getsysdate()));
  // Offset 550 is not a multiple of 4, so the day number is copied as bytes 550 to 553 instead of
  // being stored through an int pointer.
  std::memcpy(requisition_header + stamp_day_offset, &day, sizeof day);
  // The text is blank-padded to ten characters and its terminator lands on byte 417, so that byte
  // is overwritten too. A null stamp writes ten blanks.
  std::snprintf(requisition_header + stamp_text_offset, stamp_text_width + 1, "%-10.10s", stamp ? stamp : "");
}

void commit_requisition_lines(char posting_kind, const char* tagged_header, int first_order_line,
                              int requisition_line_handle, int coding_handle, int currency_handle, int vote_handle,
                              int gross_handle, int conversion) {
  const std::string number(tagged_header + 1 + 9, 10);
  if (!position(requisition_line_handle, 1, number.c_str())) return;
  char line[requisition_line_size] = {};
  int counter = 0;
  bool numbered = false;
  int status;
  while ((status = dbi_read(requisition_line_handle, readmode::next, nullptr, 1, 0, line, sizeof line)) >= 0 &&
         std::strncmp(line, number.c_str(), 10) == 0) {
    const char type = line[line_type_offset];
    const bool priced = type == 'P' || type == 'S';
    const bool takes_number = priced || (type == 'C' && std::strncmp(line + comment_kind_offset, "dr", 2) != 0);
    if (posting_kind == 'O' && takes_number) {
      // With first_order_line 5, the lines P, C of kind "dr", S, another C and P get 5, none, 6, 7
      // and 8. The second comment line uses up 7 but raises nothing. For posting kind 'R' the
      // counter stays 0.
      counter = numbered ? counter + 1 : first_order_line;
      numbered = true;
    }
    if (!priced) continue;
    char tagged[tagged_line_size] = {};
    tag_document('R', line, sizeof line, tagged);
    const char no_link[podetc_size] = {};
    char key[commitment_key_length + 1] = {};
    commit_document_line(posting_kind, tagged_header, tagged, counter, no_link, coding_handle, currency_handle,
                         vote_handle, gross_handle, conversion, key, "");
  }
  // Lines that cannot be read are no end of the requisition.
  if (status < 0 && !dbstatus::no_row(status))
    document_failed("the lines of requisition " + trimmed_right(number) + " could not be read");
}

int commit_requisition(char posting_kind, char* requisition_header, int first_order_line, const char* stamp,
                       int conversion) {
  char tagged[tagged_header_size] = {};
  tag_document('R', requisition_header, requisition_header_size, tagged);
  // Opened before the tables so that a failure noted in the DocumentTables constructor counts
  // against this posting. The inner block closes the tables before end() settles it.
  commitment_document document("raising the commitments of requisition " + std::string(tagged + 1 + 9, 10));
  {
    DocumentTables tables(tagged);
    const PathTable codings = purchasing_table("ponlcode.m");
    const PathTable lines = purchasing_table("poreqd.m");
    // The stamp goes into the caller's buffer after the tagged copy was taken, and it stays there
    // even when the posting is rolled back and 0 is returned.
    stamp_requisition_commitment(requisition_header, stamp);
    commit_requisition_lines(posting_kind, tagged, first_order_line, lines.handle(), codings.handle(), tables.currency,
                             tables.vote, tables.gross, conversion);
  }
  return document.end() ? 1 : 0;
}

bool commit_order_line(const pohead_rec* header, const podet_rec* line, const char* requisition_link, int conversion,
                       const char* reference) {
  char key[commitment_key_length + 1] = {};
  char tagged_header[tagged_header_size] = {};
  char tagged_line[tagged_line_size] = {};
  tag_document('O', header, sizeof *header, tagged_header);
  tag_document('O', line, sizeof *line, tagged_line);
  const char no_link[podetc_size] = {};
  commitment_document document("raising the commitments of order line " +
                               std::string(line->order_no, strnlen(line->order_no, 14)));
  {
    DocumentTables tables(tagged_header);
    const PathTable codings = purchasing_table("ponlcode.m");
    commit_document_line('O', tagged_header, tagged_line, 0, requisition_link ? requisition_link : no_link,
                         codings.handle(), tables.currency, tables.vote, tables.gross, conversion, key,
                         reference ? reference : "");
  }
  return document.end();
}

void delete_document_commitments(const char* tagged_header, int handle, const char*) {
  if (handle < 0) return;
  const bool requisition = tagged_header[0] == 'R';
  const int key_no = requisition ? 4 : 2;
  char key[11];
  // A requisition's number lies 9 bytes into its record, an order's at the start, each one byte
  // further on because of the tag. Those ten characters begin the key that is walked.
  std::snprintf(key, sizeof key, "%-10.10s", tagged_header + 1 + (requisition ? 9 : 0));
  if (!position(handle, key_no, key)) return;
  nlcohis_rec row{};
  int status;
  while ((status = read_next_locked(handle, key_no, &row)) >= 0 && std::strncmp(key_of(row, key_no), key, 10) == 0) {
    // Key 1 has the nominal code in bytes 0 to 15 and the document kind at 16. Order rows can
    // carry a requisition in key 4 too, so for a requisition only rows of kind '1' are erased.
    if (!requisition || row.key1[16] == '1') {
      if (!erase_current(handle, key) || !position(handle, key_no, key)) break;
    } else {
      // A kept row was locked by the read, so it is released and the walk goes on from it. Only an
      // erase starts the walk again, which then passes the kept rows once more.
      dbi_unlock(handle, 0);
    }
  }
  walk_ended(status, key);
  dbi_unlock(handle, 0);
}

namespace {

bool uncommit_document(const char* tagged) {
  commitment_document document("removing the commitments of document " + std::string(tagged + 1, 19));
  {
    DocumentTables tables(tagged);
    if (gross_commitments_kept()) delete_document_commitments(tagged, tables.gross, "G");
    if (currency_commitments_kept()) delete_document_commitments(tagged, tables.currency, "C");
    delete_document_commitments(tagged, tables.vote, "");
  }
  // The project commitments go before end(), so they stand or are rolled back together with the
  // ledger rows.
  if (SysKeyYes("PR_INSTAL", "10")) delete_document_project_commitments(tagged);
  return document.end();
}

}  // namespace

bool uncommit_requisition(const char* requisition_header) {
  char tagged[tagged_header_size] = {};
  tag_document('R', requisition_header, requisition_header_size, tagged);
  return uncommit_document(tagged);
}

bool uncommit_order(const pohead_rec* header) {
  char tagged[tagged_header_size] = {};
  tag_document('O', header, sizeof *header, tagged);
  return uncommit_document(tagged);
}

bool uncommit_order_line(const pohead_rec* header, const char* line_key) {
  char tagged[tagged_header_size] = {};
  tag_document('O', header, sizeof *header, tagged);
  // The line key may fill its 14 characters without a terminator. All of it serves as the prefix,
  // where delete_document_commitments would compare ten characters and take the order's other
  // lines too.
  const std::string key(line_key, strnlen(line_key, 14));
  commitment_document document("removing the commitments of order line " + key);
  {
    DocumentTables tables(tagged);
    if (currency_commitments_kept()) erase_rows_of(tables.currency, 2, key);
    if (gross_commitments_kept()) erase_rows_of(tables.gross, 2, key);
    erase_rows_of(tables.vote, 2, key);
  }
  if (SysKeyYes("PR_INSTAL", "10")) delete_line_project_commitments(key.c_str());
  return document.end();
}

int document_in_commitments(char kind, const char* document_number, int handle) {
  if (handle < 0) return 0;
  ScopedApp app("po", "commitment_posting");
  const int key_no = kind == 'R' ? 4 : 2;
  char key[11];
  std::snprintf(key, sizeof key, "%-10.10s", document_number);
  nlcohis_rec row{};
  // Neither read takes a lock, as nothing is changed. If the first one fails, its status is kept
  // and the second is skipped, so the error reaches the test below.
  int status = dbi_read(handle, readmode::exact, key, key_no, 0, nullptr, 0);
  if (status >= 0 || dbstatus::no_row(status))
    status = dbi_read(handle, readmode::next, nullptr, key_no, 0, &row, sizeof row);
  if (status < 0 && !dbstatus::no_row(status)) {
    // Rows that cannot be read are not "none": the document is refused as
    // one that has rows would be, and says why.
    fpopmsg("nlcom_unreadable", trimmed_right(key).c_str(), dbi_error_text(), 0);
    return 1;
  }
  if (status < 0 || std::strncmp(key_of(row, key_no), key, 10) != 0 || (kind == 'R' && row.key1[16] != '1'))
    return 0;
  fpopmsg(kind == 'R' ? "req_in_nlcom_file" : "ord_in_nlcom_file", key, 0);
  return 1;
}

int order_commitments_exist(const pohead_rec* header) {
  char tagged[tagged_header_size] = {};
  tag_document('O', header, sizeof *header, tagged);
  int currency = -1;
  open_commitment_tables(tagged, &currency, nullptr, nullptr);
  const int found = document_in_commitments('O', header->order_no, currency);
  close_commitment_tables(currency, -1, -1);
  return found;
}
