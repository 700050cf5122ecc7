// Writing off an order line's gross commitments and reversing the
// received-not-invoiced rows.
#include "src/purchasing/commitments/gross/gross_closing.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/values/dates.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/assets/projects/pb_order_amounts.h"
#include "src/common/general_text.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/periods/periods.h"
#include "src/purchasing/commitments/coding_for_nominal.h"
#include "src/purchasing/commitments/commitment_document.h"
#include "src/purchasing/commitments/commitment_period.h"
#include "src/purchasing/commitments/commitment_rows.h"
#include "src/purchasing/commitments/projects/project_commitment_rows.h"
#include "src/purchasing/commitments/projects/project_commitments.h"
#include "src/purchasing/commitments/projects/project_history_rows.h"
#include "src/purchasing/commitments/projects/project_summaries.h"
#include "src/purchasing/commitments/tagged_document.h"
#include "src/purchasing/po_line_coding_table.h"
#include "src/purchasing/settings/po_settings.h"
#include "src/tables/projects/project_keys.h"
#include "src/tables/projects/project_tables.h"

namespace {

// Takes amounts off gross commitments or puts them back, with the project commitments kept in
// step. Closing an order line sets the outstanding values to zero coding line by coding line, adds
// a history row and carries the difference into the project commitment and its summaries. The
// reversal collects the received rows, returns their amounts to the commitment with sequence 1 and
// deletes them, first in the gross table and then in the project table. Both run inside one
// commitment_document: helpers report trouble through document_failed, and document.end() settles
// whether the whole posting stands.
constexpr int closing_gross_instance = 4;
constexpr int gross_closing_project_instance = 2;

// The gross row of the key read with lock, waiting while another user holds
// it (unattended within the run's bound): 1 read, 0 missing; a failed read
// or a wait given up fails the posting and answers -1.
int read_gross_locked(nlcohis_rec* row, const char* key) {
  char text[121];
  std::snprintf(text, sizeof text, "%s", key);
  LockWait wait(std::string("gross commitment row ") + text);
  for (;;) {
    if (FileRead(nlcohisg_file, closing_gross_instance, "D", 1, text, 1, row, 0)) return 1;
    // The status must be taken before another table call can replace it. A missing row is an
    // ordinary answer here and does not fail the posting.
    const int status = *Geterrcode();
    if (dbstatus::no_row(status)) return 0;
    if (status != dbstatus::locked || !wait.again()) {
      document_failed(std::string("gross commitment row ") + text + " could not be read");
      return -1;
    }
  }
}

// Expects the row to have been read by read_gross_locked, which uses the same instance. The unlock
// comes before the result is judged, so a failed rewrite holds no lock either.
bool rewrite_gross(const nlcohis_rec& row) {
  const bool rewritten = FileRewrite(nlcohisg_file, closing_gross_instance, &row) != 0;
  FileUnlock(nlcohisg_file, closing_gross_instance);
  return rewritten || document_failed(std::string("gross commitment row ") + std::string(row.key1, 43) +
                                        " could not be rewritten");
}

// The gross history table's handle of the closing, opened when it is not.
int gross_handle() {
  if (FileHandle(nlcohisg_file, closing_gross_instance) < 0) FileOpen(nlcohisg_file, closing_gross_instance, 0);
  return FileHandle(nlcohisg_file, closing_gross_instance);
}

// The rate is never 0: a blank currency gives 1 whatever rate is stored, and a currency with rate
// 0 also gives 1. The length limit of 3 allows for a field without terminator.
double header_rate(const pohead_rec* header) {
  if (blank_text(std::string(header->currency, strnlen(header->currency, 3)).c_str(), 3)) return 1;
  return header->exchange_rate == 0 ? 1 : header->exchange_rate;
}

}  // namespace

// The row starts zeroed and no amount is set afterwards, which is what keeps its values at 0. Both
// tagged records carry one tag byte in front, so the plain header and line are copied from the
// second byte on.
bool write_close_history_row(const char* reference, char* key_out, const char* period, const ponlcode_rec* coding,
                             const char* tagged_line, const char* tagged_header, const char* requisition_link) {
  nlcohis_rec row{};
  std::snprintf(row.key1, sizeof row.key1, "%.43s",
                next_commitment_key('O', gross_handle(), coding->nominal_code, coding, 'G'));
  set_commitment_row_keys('O', tagged_line, requisition_link, &row, &row, 'G');
  pohead_rec header{};
  std::memcpy(&header, tagged_header + 1, sizeof header);
  podet_rec line{};
  std::memcpy(&line, tagged_line + 1, sizeof line);
  std::snprintf(row.type, sizeof row.type, "X");
  std::snprintf(row.source, sizeof row.source, "PO");
  row.date = int(datchk(Getsysdate()));
  std::snprintf(row.fulfilled, sizeof row.fulfilled, "y");
  // The period text holds the year first: "2407" gives period "07" and year "24".
  std::snprintf(row.period, sizeof row.period, "%.2s", period + 2);
  std::snprintf(row.year, sizeof row.year, "%.2s", period);
  std::snprintf(row.reference, sizeof row.reference, "%.10s", reference ? reference : "");
  std::snprintf(row.description, sizeof row.description, "%.40s", line.second_description);
  std::snprintf(row.currency, sizeof row.currency, "%.3s", header.currency);
  row.rate = header_rate(&header);
  nlcohis_ext extension{1, 1, {}, {}};
  const bool written = write_commitment_row(nlcohisg_file, gross_handle(), &row,
                                            &extension, 'O', tagged_line, requisition_link, 'G');
  // Copied after the write call, which receives the row by pointer, and padded to the full key
  // length; it is filled even when the write failed.
  std::snprintf(key_out, commitment_key_length + 1, "%-43.43s", row.key1);
  return written;
}

// Each break below follows a failed step and leads to document.end(), which rolls back the coding
// lines already closed too. A continue means only that this coding line has nothing further to
// close.
bool close_order_line_gross_commitments(const char* reference, const pohead_rec* header, const podet_rec* line,
                                        const char* requisition_link) {
  const std::string order_line = std::string(line->order_no, strnlen(line->order_no, 14));
  commitment_document document("closing the gross commitments of order line " + order_line);
  char period[5] = "";
  commitment_period(load_po_settings(), period);
  char tagged_header[tagged_header_size], tagged_line[tagged_line_size];
  tag_document('O', header, order_header_size, tagged_header);
  tag_document('O', line, order_line_size, tagged_line);
  const bool projects = SysKeyYes("PR_INSTAL", "10") != 0;
  for (const ponlcode_rec& coding : order_line_codings(line)) {
    char key[commitment_key_length + 1];
    // The key is 16 characters of nominal code, "2" for an order, 14 of order line, 6 of coding
    // sequence and 6 of row sequence, 43 in all. Coding sequence 3 therefore ends the key in "
    // 3     1", the commitment row itself.
    std::snprintf(key, sizeof key, "%-16.16s%c%-14.14s%6d%6d", coding.nominal_code, '2',
                  std::string(line->order_no, 14).c_str(), std::atoi(std::string(coding.sequence, 6).c_str()), 1);
    nlcohis_rec row{};
    const int found = read_gross_locked(&row, key);
    if (found < 0) break;
    // A coding line without a gross commitment gets no history row and leaves its project
    // commitment alone.
    if (found == 0) continue;
    row.outstanding = row.base_outstanding = 0;
    if (!rewrite_gross(row)) break;
    char history_key[commitment_key_length + 1];
    if (!write_close_history_row(reference, history_key, period, &coding, tagged_line, tagged_header,
                                 requisition_link))
      break;
    ponlext_rec link{};
    // The gross part is complete at this point; without projects, or without a project on the
    // coding line, there is nothing to carry over.
    if (!projects || !coding_line_project(&coding, &link)) continue;
    const std::string period_key = year_period_key(std::string(link.period, 4).c_str());
    const prco_key_fields fields = project_commitment_fields(link.project, link.exprev, period_key.c_str(), '2',
                                                             line->order_no, line->line_no);
    prco_record project{};
    if (!read_project_commitment_waiting(true, &fields, &project, gross_closing_project_instance)) continue;
    // Must be worked out before the project row is overwritten. The gross row is already at 0, so
    // a project commitment with 250 outstanding gives a change of -250, which the summaries then
    // take.
    const double change = row.base_outstanding - project.row.base_outstanding;
    project.row.outstanding = row.outstanding;
    project.row.base_outstanding = row.base_outstanding;
    if (!project_commitment_rewrite(true, &project, gross_closing_project_instance)) break;
    if (UsingDA0552()) pb_commit_order_amount(std::string(line->order_no, 14).c_str(), change);
    update_project_summaries(fields.project, fields.expense, fields.period_key, 1, change, 1);
    // The project history row is handed the key of the gross history row just written, so that one
    // has to exist first.
    post_project_history_row(&coding, &link, period_key.c_str(), history_key, tagged_line, tagged_header,
                             requisition_link, "G", "X", "");
  }
  return document.end();
}

// The first 37 characters name the commitment, and sequence 1 is the row that holds its balance.
// Without such a row nothing is given back; a failed read has already failed the posting.
void reverse_received_row(nlcohis_rec row) {
  char key[commitment_key_length + 1];
  std::snprintf(key, sizeof key, "%-37.37s%6d", row.key1, 1);
  nlcohis_rec commitment{};
  if (read_gross_locked(&commitment, key) <= 0) return;
  // Subtracting undoes the stored sign: a received value of -40 on a commitment with 60
  // outstanding brings it back to 100.
  commitment.base_outstanding -= row.base_value;
  commitment.outstanding -= row.value;
  rewrite_gross(commitment);
}

// Works as for the gross row, but the key is unpacked so that only its sequence is replaced; the
// same fields then address the summaries.
void reverse_received_project_row(prco_rec row) {
  prco_key_fields fields{};
  prco_key1_unpack(row.key1, &fields);
  std::snprintf(fields.sequence, sizeof fields.sequence, "%6d", 1);
  prco_record commitment{};
  if (!read_project_commitment_waiting(true, &fields, &commitment, gross_closing_project_instance)) return;
  commitment.row.outstanding -= row.value;
  commitment.row.base_outstanding -= row.base_value;
  if (!project_commitment_rewrite(true, &commitment, gross_closing_project_instance)) return;
  // The summaries move by the opposite of the received base value, +40 for a row of -40, and only
  // after the commitment has been rewritten.
  update_project_summaries(fields.project, fields.expense, fields.period_key, 1, -row.base_value, 1);
}

bool reverse_received_gross_rows() {
  commitment_document document("reversing the received gross commitment rows");
  // The walk examines the first row too: a received row there would
  // otherwise stay.
  std::vector<nlcohis_rec> received;
  nlcohis_rec row{};
  char key[121] = "";
  for (bool found = FileRead(nlcohisg_file, closing_gross_instance, "F", 1, key, 0, &row, 0) != 0; found;
       found = FileRead(nlcohisg_file, closing_gross_instance, "N", 1, key, 0, &row, 0) != 0)
    if (row.type[0] == 'R') received.push_back(row);
  // The loop ends on a failed read as well as at the end of the table. Only the "no row" status
  // proves the list complete; otherwise nothing is reversed.
  if (!dbstatus::no_row(*Geterrcode())) {
    document_failed("the gross commitment rows could not be read");
    return document.end();
  }
  for (const nlcohis_rec& r : received) {
    reverse_received_row(r);
    nlcohis_rec again{};
    // The delete names no key and works on the row the instance last read. Reversing left it on
    // the commitment, so the received row has to be read again, under lock, or the wrong row would
    // go.
    const int found = read_gross_locked(&again, r.key1);
    if (found < 0) return document.end();
    if (found == 0) continue;
    const bool deleted = FileDelete(nlcohisg_file, closing_gross_instance) != 0;
    FileUnlock(nlcohisg_file, closing_gross_instance);
    if (!deleted) {
      document_failed(std::string("received row ") + std::string(r.key1, 43) + " could not be deleted");
      return document.end();
    }
  }
  // Without projects the posting is settled on the gross rows alone.
  if (!SysKeyYes("PR_INSTAL", "10")) return document.end();
  std::vector<prco_rec> project_rows;
  prco_record record{};
  char project_key[121] = "";
  for (bool found = prcog_read(&record, 0, closing_gross_instance, 'F', 1, project_key) != 0; found;
       found = prcog_read(&record, 0, closing_gross_instance, 'N', 1, project_key) != 0)
    if (record.row.type[0] == 'R') project_rows.push_back(record.row);
  // As with the gross rows, an incomplete list must not be worked on.
  if (!dbstatus::no_row(*Geterrcode())) {
    document_failed("the gross project commitment rows could not be read");
    return document.end();
  }
  for (const prco_rec& r : project_rows) {
    reverse_received_project_row(r);
    std::snprintf(project_key, sizeof project_key, "%s", r.key1);
    // This read is tried once, without waiting: a row that has gone is skipped, but one locked by
    // another user fails the posting.
    if (!prcog_read(&record, 1, closing_gross_instance, 'D', 1, project_key)) {
      if (dbstatus::no_row(*Geterrcode())) continue;
      document_failed(std::string("received project row ") + r.key1 + " could not be read");
      break;
    }
    const bool deleted = prcog_delete(closing_gross_instance) != 0;
    prcog_unlock(closing_gross_instance);
    if (!deleted) {
      document_failed(std::string("received project row ") + r.key1 + " could not be deleted");
      break;
    }
  }
  // Also reached after a break, in which case the failure already reported takes back the gross
  // rows as well.
  return document.end();
}
