// Whether a document has commitments, and moving them between companies.
#include "src/purchasing/commitments/document_transfer.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/common/system_log.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/using_da.h"
#include "src/purchasing/commitments/commitment_access.h"
#include "src/purchasing/commitments/commitment_document.h"
#include "src/purchasing/commitments/commitment_keeping.h"
#include "src/purchasing/commitments/commitment_tables.h"
#include "src/purchasing/commitments/document_commitments.h"
#include "src/purchasing/commitments/tagged_document.h"

namespace {

// Moves a document's currency commitments from another company's table into its own, and tells
// whether a requisition has commitments. fetch opens the own table from the header as it stands,
// refuses when rows are already there, then overwrites the company code in the tagged copy so that
// the same opening routine gives the other table. copy_document_commitments then moves the rows
// one by one inside a single commitment_document, so a failure at one row undoes those moved
// before it. The caller's header keeps its company, since the code is written into the copy.
constexpr std::size_t requisition_company_offset = 62;
constexpr std::size_t order_company_offset = 317;

int open_currency_table(const char* tagged) {
  int handle = -1;
  open_commitment_tables(tagged, &handle, nullptr, nullptr);
  return handle;
}

// Moves the document's rows of the other company's table into the own one.
// One posting document: 1 moved, 0 refused (rows of its own already, or
// the move rolled back whole, as the system log then says).
int fetch(char* tagged, const char* document_number, std::size_t company_offset, const char* company) {
  const int own = open_currency_table(tagged);
  // The refusal comes before the posting document is opened, so there is nothing to roll back, and
  // document_in_commitments has already shown its message.
  if (document_in_commitments(tagged[0], document_number, own)) {
    close_commitment_tables(own, -1, -1);
    return 0;
  }
  commitment_document document(std::string("moving the commitments of document ") + document_number);
  // The code takes three characters, blank-padded, and the terminator overwrites the byte after
  // them. A null company gives three blanks.
  std::snprintf(tagged + 1 + company_offset, 4, "%-3.3s", company ? company : "");
  const int other = open_currency_table(tagged);
  // A table that did not open moves nothing: that must not pass for moved.
  if (own < 0 || other < 0) document_failed("a commitment table of document " + std::string(document_number) +
                                            " could not be opened");
  else if (other != own) copy_document_commitments(tagged, own, other);
  close_commitment_tables(other, -1, -1);
  close_commitment_tables(own, -1, -1);
  return document.end() ? 1 : 0;
}

}  // namespace

void copy_document_commitments(const char* tagged_header, int target, int source) {
  if (target < 0 || source < 0) return;
  const bool requisition = tagged_header[0] == 'R';
  const int key_no = requisition ? 4 : 2;
  char number[11];
  std::snprintf(number, sizeof number, "%-10.10s", tagged_header + 1 + (requisition ? 9 : 0));
  // Keys are gathered first and rows moved afterwards, so that erasing from the source does not
  // disturb the walk that is reading it.
  std::vector<std::string> keys;
  if (!document_placed(dbi_read(source, readmode::exact, number, key_no, 0, nullptr, 0),
                         std::string("the commitments of ") + number))
    return;
  nlcohis_rec row{};
  while (dbi_read(source, readmode::next, nullptr, key_no, 0, &row, sizeof row) >= 0 &&
         std::strncmp(key_no == 4 ? row.key4 : row.key2, number, 10) == 0)
    if (!requisition || row.key1[16] == '1') keys.push_back(row.key1);  // a requisition's own rows
  for (const std::string& key : keys) {
    char text[121];
    std::snprintf(text, sizeof text, "%s", key.c_str());
    nlcohis_ext extension{};
    FXSelect(nlcohis_file, -1);
    // The row is read again by its full key 1, this time with its extension, which the walk did
    // not fetch and the target row needs.
    if (!readx(nlcohis_file, source, "D", 1, text, 1, &row, &extension, 0, unsigned(nlcohis_size),
               unsigned(nlcohis_ext_size))) {
      // Gone meanwhile; held past the run's wait, or unreadable, the move
      // is refused whole.
      if (dbstatus::no_row(*Geterrcode())) continue;
      document_failed("commitment row " + key + " could not be read to move it");
      return;
    }
    FXSelect(nlcohis_file, -1);
    // The target is written before the source row is erased, and the && keeps the source row when
    // the write fails.
    const bool moved =
        writex(nlcohis_file, target, &row, &extension, 0, unsigned(nlcohis_size), unsigned(nlcohis_ext_size)) &&
        dbi_erase(source, 0) >= 0;
    dbi_unlock(source, 0);
    if (!moved) {
      char status[16];
      std::snprintf(status, sizeof status, "%d", *Geterrcode());
      syslog_entry("commitment row not moved", key.c_str(), status, nullptr);
      document_failed("commitment row " + key + " could not be moved");
      return;
    }
  }
}

int fetch_order_commitments(const pohead_rec* header, const char* company) {
  char tagged[tagged_header_size] = {};
  tag_document('O', header, sizeof *header, tagged);
  // The fixed ten-character field is copied into a string to give it a terminator.
  return fetch(tagged, std::string(header->order_no, 10).c_str(), order_company_offset, company);
}

int fetch_requisition_commitments(const char* requisition_header, const char* company) {
  char tagged[tagged_header_size] = {};
  tag_document('R', requisition_header, requisition_header_size, tagged);
  return fetch(tagged, std::string(requisition_header + 9, 10).c_str(), requisition_company_offset, company);
}

int requisition_in_commitments(const char* requisition_header) {
  char tagged[tagged_header_size] = {};
  tag_document('R', requisition_header, requisition_header_size, tagged);
  int currency = -1, gross = -1;
  open_commitment_tables(tagged, &currency, nullptr, &gross);
  const std::string number(requisition_header + 9, 10);
  int found = 0;
  // The gross table is asked only when currency commitments are not kept, so at most one message
  // appears. With neither kept the answer is 0.
  if (currency_commitments_kept()) found = document_in_commitments('R', number.c_str(), currency);
  else if (gross_commitments_kept()) found = document_in_commitments('R', number.c_str(), gross);
  close_commitment_tables(currency, -1, gross);
  return found;
}
