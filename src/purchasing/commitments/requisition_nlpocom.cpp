// The requisition commitments of the older form.
#include "src/purchasing/commitments/commitment_document.h"
#include "src/purchasing/commitments/requisition_nlpocom.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/companies/company_access.h"
#include "src/datafile/directory/path_table.h"
#include "src/datafile/settings/syskeys.h"
#include "src/nominal/vote_code_map.h"
#include "src/purchasing/commitments/commitment_tables.h"
#include "src/purchasing/commitments/document_commitments.h"
#include "src/purchasing/commitments/tagged_document.h"
#include "src/purchasing/settings/po_settings.h"

namespace {

constexpr std::size_t requisition_nlpocom_line_type_offset = 15;
constexpr std::size_t company_offset = 62;

// Takes a fixed-width field out of a record: the text stops at the first zero byte or at the
// width, so a field that fills its width needs no terminator.
std::string requisition_nlpocom_text(const char* field, std::size_t width) { return std::string(field, strnlen(field, width)); }

// The first sequence from first on not yet in the table for the code,
// requisition and line.
int free_sequence(int handle, const char* code, const std::string& number, const std::string& line, int first) {
  // Probes one number after another until the exact read returns a negative status. With sequences
  // 1 and 2 on file and first 1, the answer is 3.
  for (int sequence = first;; ++sequence) {
    char key[121];
    // Must stay the same layout as key1 in requisition_nlpocom_set_keys (16 + 10 + 4 + 6
    // characters, the sequence right-aligned); otherwise the probe would look for keys that are
    // never written.
    std::snprintf(key, sizeof key, "%-16.16s%-10.10s%-4.4s%6d", code, number.c_str(), line.c_str(), sequence);
    if (dbi_read(handle, readmode::exact, key, 1, 0, nullptr, 0) < 0) return sequence;
  }
}

// Fills both keys from the same code, so a row moved to another code needs this one call and no
// other change.
void requisition_nlpocom_set_keys(nlpocom_rec* row, const char* code, const std::string& number, const std::string& line, int sequence,
              const char* requisition_header) {
  std::snprintf(row->key1, sizeof row->key1, "%-16.16s%-10.10s%-4.4s%6d", code, number.c_str(), line.c_str(),
                sequence);
  // The second key leads with the ten characters at 40 of the header, followed by the code; it
  // carries neither line nor sequence, so several rows can share it.
  std::snprintf(row->key2, sizeof row->key2, "%-10.10s%-16.16s", requisition_nlpocom_text(requisition_header + 40, 10).c_str(), code);
}

}  // namespace

// Builds the row once, writes it to the nominal table and then, with a vote handle, changes only
// its keys and writes it again. Returns 0 as soon as one write fails, so the vote copy is not
// tried after a failed nominal write.
int write_nlpocom_row(const char* requisition_header, const char* requisition_line, int nlpocom_handle, int sign,
                      const ponlcode_rec* coding, int vote_handle) {
  nlpocom_rec row{};
  const std::string number = requisition_nlpocom_text(requisition_header + 9, 10), line = requisition_nlpocom_text(requisition_line + 10, 4);
  const int sequence = free_sequence(nlpocom_handle, coding->nominal_code, number, line, 1);
  requisition_nlpocom_set_keys(&row, coding->nominal_code, number, line, sequence, requisition_header);
  // The header is a plain byte buffer, so the date is copied byte for byte rather than read
  // through a typed pointer, which could be misaligned at 550.
  std::memcpy(&row.date, requisition_header + 550, sizeof row.date);
  std::snprintf(row.type, sizeof row.type, "C");
  // An empty text printed with a width comes out as blanks, where the zeroed row would otherwise
  // keep zero bytes; the reference and spare fields are filled in the same way.
  std::snprintf(row.period, sizeof row.period, "%2.2s", "");
  std::snprintf(row.reference, sizeof row.reference, "%10.10s", "");
  std::snprintf(row.flag, sizeof row.flag, "%1.1s", requisition_nlpocom_text(requisition_header + 520, 1).c_str());
  std::snprintf(row.spare, sizeof row.spare, "%-10.10s", "");
  std::snprintf(row.description, sizeof row.description, "%-40.40s", requisition_nlpocom_text(requisition_line + 73, 40).c_str());
  std::snprintf(row.currency, sizeof row.currency, "%s", requisition_nlpocom_text(requisition_header + 127, 3).c_str());
  // Sign 0 takes a commitment back by adding a row, not by changing the old one: a base value of
  // 120.00 first written under sequence 1 is followed by -120.00 under sequence 2, and the two add
  // up to zero.
  row.base_value = sign ? coding->base_value : -coding->base_value;
  row.value = sign ? coding->value : -coding->value;
  if (!commitment_written(dbi_write(nlpocom_handle, &row, sizeof row, 0) >= 0, "requisition commitment " + number))
    return 0;
  if (vote_handle >= 0) {
    const std::string vote_code = vl_map_code(coding->nominal_code);
    // The search in the vote table starts one past the nominal row's sequence, so a nominal row
    // numbered 1 gets a copy numbered 2 or higher. The values, the date and the description stay
    // those of the nominal row.
    requisition_nlpocom_set_keys(&row, vote_code.c_str(), number, line,
             free_sequence(vote_handle, vote_code.c_str(), number, line, sequence + 1), requisition_header);
    if (!commitment_written(dbi_write(vote_handle, &row, sizeof row, 0) >= 0,
                            "vote-ledger requisition commitment " + number))
      return 0;
  }
  return 1;
}

// Walks the coding lines of one requisition line in key order and writes a row for each. The
// outcome of the single writes is not passed on: 0 comes back only when the coding lines could not
// be positioned on, and the posting as a whole is judged by document.end() in
// commit_requisition_nlpocom.
int commit_requisition_line_nlpocom(const char* requisition_header, const char* requisition_line, int coding_handle,
                                    int nlpocom_handle, int sign, int vote_handle) {
  char prefix[16];
  // Kind, requisition number and line number make 1 + 10 + 4 = 15 characters, which with the
  // closing zero fill the 16 bytes exactly. A wider part needs a larger buffer and a new length in
  // the comparison below.
  std::snprintf(prefix, sizeof prefix, "%c%-10.10s%-4.4s", 'R', requisition_nlpocom_text(requisition_header + 9, 10).c_str(),
                requisition_nlpocom_text(requisition_line + 10, 4).c_str());
  // This read passes no buffer and only sets the position; the rows themselves come from the next
  // reads, which depend on it.
  if (!document_placed(dbi_read(coding_handle, readmode::exact, prefix, 1, 0, nullptr, 0),
                         std::string("the coding lines of ") + prefix))
    return 0;
  ponlcode_rec coding{};
  // The coding rows of a line stand together in key order, so the first row with other leading
  // characters ends the loop, as does a failed read.
  while (dbi_read(coding_handle, readmode::next, nullptr, 1, 0, &coding, sizeof coding) >= 0 &&
         std::strncmp(coding.type, prefix, 15) == 0)
    write_nlpocom_row(requisition_header, requisition_line, nlpocom_handle, sign, &coding, vote_handle);
  return 1;
}

// Opens the tables, stamps the header and then posts line by line inside one document. Once the
// document has begun, each way out goes through document.end(), whose answer becomes the return
// value; a new early return must do the same.
int commit_requisition_nlpocom(char* requisition_header, int sign, const char* stamp) {
  const po_settings* settings = load_po_settings();
  PathTable vote;
  // Without the vote ledger this table stays unopened, and its handle then tells write_nlpocom_row
  // to write no copy.
  if (SysKeyYes("VL_INSTAL", "10")) vote = PathTable(std::string(SysKeyValue("VLFILESDD", "10")) + "nlpocom.m", 1);
  const PathTable lines(std::string(settings->po_data_dir) + "poreqd.m", 0);
  const PathTable codings(std::string(settings->po_data_dir) + "ponlcode.m", 0);
  PathTable nlpocom;
  // With several companies the table is that of the company in the three characters at 62 of the
  // header. The handle starts at -1 and is handed over whatever the open did, so the check of the
  // handles below also covers this case.
  if (SysKeyYes("POPLMULTI", "10")) {
    int handle = -1;
    CompanyAOpen(requisition_nlpocom_text(requisition_header + company_offset, 3).c_str(), nullptr, "nlpocom.m", 1, &handle, 0, 0);
    nlpocom.adopt(handle);
  } else {
    nlpocom = PathTable(std::string(settings->nl_data_dir) + "nlpocom.m", 1);
  }
  stamp_requisition_commitment(requisition_header, stamp);
  const std::string number = requisition_nlpocom_text(requisition_header + 9, 10);
  // Declared after the tables and therefore destroyed before them: the table objects outlive the
  // document on every return.
  commitment_document document("the requisition commitments of " + number);
  // A table that did not open would leave the requisition without its
  // commitments while answering that they were raised.
  if (lines.handle() < 0 || codings.handle() < 0 || nlpocom.handle() < 0 ||
      (SysKeyYes("VL_INSTAL", "10") && vote.handle() < 0)) {
    // Marks the document as failed before it is ended, so that the return value comes from the
    // same place as for a failed write.
    document_failed("a table of the requisition commitments could not be opened");
    return document.end() ? 1 : 0;
  }
  if (!document_placed(dbi_read(lines.handle(), readmode::exact, number.c_str(), 1, 0, nullptr, 0),
                         "the lines of requisition " + number))
    return document.end() ? 1 : 0;
  char line[requisition_line_size] = {};
  // Reads on while the first ten characters are the requisition number. Only lines with type P or
  // S at 15 raise commitments; other types are passed over without ending the loop.
  while (dbi_read(lines.handle(), readmode::next, nullptr, 1, 0, line, sizeof line) >= 0 &&
         std::strncmp(line, number.c_str(), 10) == 0)
    if (line[requisition_nlpocom_line_type_offset] == 'P' || line[requisition_nlpocom_line_type_offset] == 'S')
      commit_requisition_line_nlpocom(requisition_header, line, codings.handle(), nlpocom.handle(), sign,
                                      vote.handle());
  return document.end() ? 1 : 0;
}
