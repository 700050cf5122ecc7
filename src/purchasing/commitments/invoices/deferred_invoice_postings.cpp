// Posting the invoice commitments held back as deferred links.
#include "src/purchasing/commitments/invoices/deferred_invoice_postings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/common/general_text.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/purchasing/commitments/commitment_access.h"
#include "src/purchasing/commitments/commitment_document.h"
#include "src/purchasing/commitments/commitment_outstanding_rules.h"
#include "src/purchasing/commitments/commitment_rows.h"
#include "src/purchasing/commitments/commitment_tables.h"
#include "src/purchasing/commitments/fulfilment_marks.h"
#include "src/purchasing/commitments/gross/gross_received_rows.h"
#include "src/purchasing/commitments/projects/project_commitment_rows.h"
#include "src/purchasing/commitments/projects/project_summaries.h"
#include "src/purchasing/orders/podetc_table.h"
#include "src/purchasing/po_line_table.h"
#include "src/purchasing/purchase_invoice_lines.h"
#include "src/tables/projects/project_keys.h"
#include "src/tables/projects/project_tables.h"

namespace {

// Turns stored invoice links into commitment postings, one link at a time, inside a single
// commitment document. For each link the outstanding values of the currency and gross commitment
// rows are updated first, and the results are handed on to the history rows written next, with
// project rows and summaries following where a project and expense are named. The link is deleted
// last, and the search starts again from the same prefix, so the deletion is what moves the loop
// forward. New history keys come from looking up the last sequence on file.
constexpr int link_instance = 2;
constexpr int table_instance = 2;
constexpr int deferred_invoice_postings_write_instance = 4;
// The search for the last sequence has its own instance, so it does not move the position of the
// instances used to update and write rows.
constexpr int scan_instance = 3;
constexpr int deferred_invoice_postings_prefix_length = 24;
// Key 1 of a link is 71 characters: 6 of source, 22 that form the invoice line's key, and from
// position 28 the 43 of a commitment key, whose last 6 are the sequence.
constexpr int history_key_at = 28;

// The commitment key without its sequence, which all rows of one coding line's commitment share.
std::string deferred_invoice_postings_commitment_prefix(const nlintcom_rec* link) { return std::string(link->key1 + history_key_at, 37); }

// These are the link's conversion rates, kept apart from link->rate, which goes into the history
// row itself.
nlcohis_ext link_extension(const nlintcom_rec* link) {
  nlcohis_ext extension{link->conversion_rate, link->cross_rate, {}, {}};
  std::memcpy(extension.rate_operator, link->rate_operator, 2);
  std::memcpy(extension.cross_operator, link->cross_operator, 2);
  return extension;
}

// Both project and expense must be filled; with either one null or blank no project posting is
// made.
bool names_project(const char* project, const char* expense) {
  return project && expense && !blank_text(project, 20) && !blank_text(expense, 20);
}

prco_key_fields project_fields(const nlintcom_rec* link, const char* project, const char* expense,
                               const char* period_key) {
  // Within the commitment key the document number starts at 17 and the line number at 27, which is
  // 45 and 55 in the link's key.
  return project_commitment_fields(project, expense, period_key, '2', link->key1 + history_key_at + 17,
                                   link->key1 + history_key_at + 27);
}

// The order line's new outstanding commitment for the link's invoice line.
bool invoice_changes_outstanding(const nlintcom_rec* link, double current, int decimals, bool gross) {
  char key[121];
  std::snprintf(key, sizeof key, "%.22s", link->key1 + 6);
  poinvd_rec invoice_line{};
  // A line not on file changes nothing; one that cannot be read fails the posting.
  if (!FileRead(poinvd_file, 1, "D", 1, key, 0, &invoice_line, 0)) {
    (void)document_placed(*Geterrcode(), std::string("invoice line ") + key);
    return false;
  }
  // The first 14 characters of key 2 are the order line's key; the requisition link further down
  // is looked up by the same text.
  std::snprintf(key, sizeof key, "%.14s", link->key2);
  podet_rec line{};
  podet_xstruct tax{};
  FXSelect(podet_file, -1);
  if (!FileReadx(podet_file, 1, -1, "D", 1, key, 0, &line, &tax, 0, unsigned(sizeof line), unsigned(sizeof tax))) {
    (void)document_placed(*Geterrcode(), std::string("order line ") + key);
    return false;
  }
  podetc_rec requisition{};
  std::snprintf(key, sizeof key, "%.14s", link->key2);
  // An order line without a requisition link values at its own price.
  if (!FileRead(podetc_file, 1, "D", 1, key, 0, &requisition, 0) &&
      !document_placed(*Geterrcode(), std::string("the requisition link of ") + key))
    return false;
  double result = 0;
  // Only the yes or no is passed back. The computed figure stays in result, and the caller works
  // out the new outstanding value from the link's own value.
  return invoice_commitment_outstanding(current, &result, reinterpret_cast<const char*>(&invoice_line), &line,
                                        reinterpret_cast<const char*>(&requisition), decimals, &tax,
                                        gross ? "G" : "") != 0;
}

void follow_project(bool gross, const prco_key_fields& fields, const nlcohis_rec& row) {
  prco_record project{};
  if (!read_project_commitment_waiting(gross, &fields, &project, table_instance)) return;
  // The change has to be taken before the project row is overwritten below. With 100.00 on file
  // and 80.00 in the commitment row, the summaries move by -20.00.
  const double change = row.base_outstanding - project.row.base_outstanding;
  project.row.outstanding = row.outstanding;
  project.row.base_outstanding = row.base_outstanding;
  project_commitment_rewrite(gross, &project, table_instance);
  update_project_summaries(fields.project, fields.expense, fields.period_key, 1, change, gross);
}

// Writes one link's history row in one table and then its project counterpart. The outstanding
// values are those update_invoiced_outstanding left for the same table, so that must have run
// first.
void write_history(bool gross, double outstanding, double base_outstanding, const nlintcom_rec& link) {
  const bool cleared = link.fulfilled[0] == 'y' || link.fulfilled[0] == 'Y';
  nlcohis_rec row{};
  // The key is fixed before any received row is consumed below, so deleting the last row of the
  // commitment does not hand its sequence to this one.
  next_commitment_history_key(row.key1, &link, gross ? "G" : "C");
  // The copies take the history row's field widths, so the link's keys must be at least as wide.
  std::memcpy(row.key2, link.key2, sizeof row.key2);
  std::memcpy(row.key3, link.key3, sizeof row.key3);
  std::memcpy(row.key4, link.key4, sizeof row.key4);
  std::snprintf(row.type, sizeof row.type, "A");
  std::snprintf(row.source, sizeof row.source, "%s", link.source);
  std::snprintf(row.fulfilled, sizeof row.fulfilled, "%s", link.fulfilled);
  std::snprintf(row.period, sizeof row.period, "%s", link.period);
  std::snprintf(row.year, sizeof row.year, "%s", link.year);
  std::snprintf(row.reference, sizeof row.reference, "%s", link.reference);
  std::snprintf(row.description, sizeof row.description, "%s", link.description);
  std::snprintf(row.currency, sizeof row.currency, "%s", link.currency);
  // The posting date is today's; period and year come from the link.
  row.date = int(datchk(Getsysdate()));
  row.rate = link.rate;
  row.value = link.value;
  row.base_value = link.base_value;
  row.outstanding = cleared ? 0 : outstanding;
  row.base_outstanding = cleared ? 0 : base_outstanding;
  nlcohis_ext extension = link_extension(&link);
  const int file = gross ? nlcohisg_file : nlcohis_file;
  // An invoice in the gross table uses up the received-not-invoiced value of the same goods, so
  // the received row is reduced or deleted as the invoice row goes in.
  if (gross) reduce_received_gross_row(row.key1, row.value, row.base_value);
  FXSelect(file, -1);
  if (!commitment_written(
          FileWritex(file, deferred_invoice_postings_write_instance, -1, &row, &extension, 0, unsigned(nlcohis_size), unsigned(nlcohis_ext_size)) != 0,
          "history row " + std::string(row.key1, 43)))
    return;
  if (link.fulfilled[0] == 'y') mark_commitments_fulfilled(deferred_invoice_postings_commitment_prefix(&link).c_str(), gross ? "G" : "C");
  if (!names_project(link.project, link.expense)) return;
  prco_record record{};
  prco_rec& project = record.row;
  std::snprintf(project.type, sizeof project.type, "A");
  std::snprintf(project.source, sizeof project.source, "%s", link.source);
  std::snprintf(project.fulfilled, sizeof project.fulfilled, "%s", link.fulfilled);
  // The nominal code is the first 16 characters of the link's key 3.
  std::snprintf(project.nominal_code, sizeof project.nominal_code, "%.16s", link.key3);
  std::snprintf(project.period, sizeof project.period, "%s", link.period);
  std::snprintf(project.year, sizeof project.year, "%s", link.year);
  std::snprintf(project.reference, sizeof project.reference, "%s", link.reference);
  std::snprintf(project.description, sizeof project.description, "%s", link.description);
  std::snprintf(project.currency, sizeof project.currency, "%s", link.currency);
  project.date = row.date;
  project.rate = link.rate;
  project.value = link.value;
  project.base_value = link.base_value;
  project.outstanding = outstanding;
  project.base_outstanding = base_outstanding;
  record.rate = extension.rate;
  record.cross_rate = extension.cross_rate;
  std::memcpy(record.rate_operator, extension.rate_operator, 2);
  std::memcpy(record.cross_operator, extension.cross_operator, 2);
  prco_key_fields fields{};
  next_project_history_key(gross ? "G" : "C", link, &fields);
  prco_key1_pack(project.key1, &fields);
  prco_key_fields second = fields;
  // Key 2 orders the same fields by expense before project.
  std::swap(second.project, second.expense);
  prco_key2_pack(project.key2, &second);
  prco_line_fields line{};
  std::memcpy(line.document, fields.document, sizeof line.document);
  std::memcpy(line.line, fields.line, sizeof line.line);
  std::memcpy(line.sequence, fields.sequence, sizeof line.sequence);
  prco_key3_pack(project.key3, &line);
  // Key 4 is built in the struct used for key 3: document and line are replaced by the
  // requisition's 10 and 4 characters, while the sequence stays.
  std::snprintf(line.document, sizeof line.document, "%.10s", link.requisition_line);
  std::snprintf(line.line, sizeof line.line, "%.4s", link.requisition_line + 10);
  prco_key4_pack(project.key4, &line);
  if (gross) {
    // The received row is found by the key fields without regard to sequence, so the new row's
    // fields can be passed as they are.
    prco_key_fields commitment = fields;
    reduce_received_gross_project_row(commitment, project.value, project.base_value);
  }
  write_new_project_commitment(gross, &record, table_instance);
  // The summaries move by the base value with its sign reversed: -40.00 on the link adds 40.00.
  update_project_summaries(fields.project, fields.expense, fields.period_key, 3, -project.base_value, gross);
  if (link.fulfilled[0] == 'y') mark_project_commitments_fulfilled(fields, gross ? "G" : "C");
}

// The link row read again under lock, waited for (within the run's bound)
// while another user holds it: 1 when had, 0 when gone since it was found,
// -1 when it cannot be had (the posting has failed).
int read_link_locked(nlintcom_rec* link) {
  char key[121];
  std::snprintf(key, sizeof key, "%.71s", link->key1);
  // The key is split into its source, invoice line and commitment parts only to describe the held
  // row while waiting.
  const std::string source(link->key1, 6), reference(link->key1 + 6, 22), line(link->key1 + history_key_at, 43);
  LockWait wait(std::string("deferred invoice link ") + key);
  for (;;) {
    if (FileRead(nlintcom_file, link_instance, "D", 1, key, 1, link, 0)) return 1;
    const int status = *Geterrcode();
    if (dbstatus::no_row(status)) return 0;
    // A held row or a held table is worth waiting for; another error will not pass by itself and
    // fails the document at once.
    if (status != dbstatus::locked && status != dbstatus::table_held) {
      document_failed(std::string("deferred invoice link ") + key + " could not be read");
      return -1;
    }
    // Past the bound the posting has failed.
    if (!commitment_row_wait(wait, "invoice_link_locked", source.c_str(), reference.c_str(), line.c_str())) return -1;
  }
}

}  // namespace

void next_commitment_history_key(char* key, const nlintcom_rec* link, const char* selector) {
  // Only a selector beginning with 'C' means the currency table; null, empty or other text means
  // gross.
  const bool gross = !(selector && selector[0] == 'C');
  const std::string prefix = deferred_invoice_postings_commitment_prefix(link);
  char text[121];
  // The tilde sorts after digits and spaces, so this key lies behind every sequence of the
  // commitment and the step back lands on its last row.
  std::snprintf(text, sizeof text, "%-37.37s~~~~~~", prefix.c_str());
  nlcohis_rec last{};
  const int file = gross ? nlcohisg_file : nlcohis_file;
  int history = 1;
  // Places the walk after the prefix ("~" follows every sequence: no row).
  if (!FileRead(file, scan_instance, "D", 1, text, 0, &last, 0)) document_placed(*Geterrcode(), "the commitments of " + prefix);
  // The row before may belong to another commitment, or there may be none; the sequence then stays
  // 1. With a last row of "     3" the new one is 4.
  if (FileRead(file, scan_instance, "P", 1, text, 0, &last, 0) &&
      std::strncmp(last.key1, prefix.c_str(), prefix.size()) == 0)
    history = std::atoi(last.key1 + 37) + 1;
  std::snprintf(text, sizeof text, "%-37.37s%6d", prefix.c_str(), history);
  // The caller's buffer must hold the key and its terminating zero.
  std::snprintf(key, commitment_key_length + 1, "%.43s", text);
}

void next_project_history_key(const char* selector, nlintcom_rec link, prco_key_fields* fields) {
  const bool gross = !(selector && selector[0] == 'C');
  *fields = project_fields(&link, link.project, link.expense, link.period_key);
  // The wanted copy carries the tildes, so the caller's fields keep a proper sequence while the
  // key is placed behind the last row.
  prco_key_fields wanted = *fields;
  std::snprintf(wanted.sequence, sizeof wanted.sequence, "~~~~~~");
  char key[121];
  prco_key1_pack(key, &wanted);
  prco_record last{};
  int sequence = 1;
  project_commitment_read(gross, &last, 0, scan_instance, 'D', key);  // positions after the fields
  if (project_commitment_read(gross, &last, 0, scan_instance, 'P', key)) {
    prco_key_fields found{};
    prco_key1_unpack(last.row.key1, &found);
    // The comparison leaves the sequence out: a row of the same project commitment gives its
    // number + 1, another commitment's row leaves 1.
    if (project_key_fields_equal(&found, fields)) sequence = std::atoi(found.sequence) + 1;
  }
  char text[16];
  std::snprintf(text, sizeof text, "%6d", sequence);
  // The number goes through a larger buffer and is cut to six characters, the width of the
  // sequence in the key.
  std::snprintf(fields->sequence, sizeof fields->sequence, "%.6s", text);
}

// Reports back through its pointers, for each table kept. A posted flag is only ever set to 0,
// when the commitment row is not found, so the caller must start it at another value; the
// outstanding values are left untouched in that case.
void update_invoiced_outstanding(const nlintcom_rec* link, const char* project, const char* expense,
                                 const char* period_key, double value, int decimals, double* currency_outstanding,
                                 double* currency_base, double* gross_outstanding, double* gross_base,
                                 const char* fulfilled, int* currency_posted, int* gross_posted) {
  const bool fulfilled_y = fulfilled && std::strcmp(fulfilled, "y") == 0;
  nlcohis_ext extension = link_extension(link);
  for (bool gross : {false, true}) {
    if (!SysKeyYes(gross ? "NLCOMMGRS" : "NLCOMMCURR", "10")) continue;
    const int handle = FileHandle(gross ? nlcohisg_file : nlcohis_file, table_instance);
    nlcohis_rec row{};
    std::snprintf(row.key1, sizeof row.key1, "%-37.37s%6d", deferred_invoice_postings_commitment_prefix(link).c_str(), 1);
    // The row with sequence 1 is the commitment itself. It is read under lock and released on each
    // path that found it.
    const int found = gross ? read_gross_commitment_row(&row, handle, nullptr, 1)
                            : read_commitment_row(&row, handle, nullptr, 1);
    if (!found) {
      *(gross ? gross_posted : currency_posted) = 0;
      continue;
    }
    bool rewrite = true;
    if (gross) {
      // The row is written only when this call answers -1. The call also gets the address of the
      // outstanding value, so that figure may have changed before the value is added below.
      rewrite = gross_received_row_covered(row.key1, &row.outstanding, value, 1) == -1;
    } else if (!invoice_changes_outstanding(link, row.outstanding, decimals, false)) {
      *currency_outstanding = row.outstanding;
      *currency_base = row.base_outstanding;
      // Nothing to change: the history row gets the outstanding values as they stand, and the lock
      // goes before the gross table is taken up.
      dbi_unlock(handle, 0);
      continue;
    }
    if (fulfilled_y) {
      row.outstanding = row.base_outstanding = 0;
    } else {
      // The value is added with its sign: 100.00 and -40.00 leave 60.00. The base figure is then
      // derived from the new total, not adjusted by a converted difference.
      row.outstanding += value;
      currency_conversion conversion =
          UsingDA0659() ? stored_rate_conversion(&row, &extension) : currency_conversion{};
      row.base_outstanding = commitment_base_amount(row.outstanding, &row, &conversion, decimals);
    }
    *(gross ? gross_outstanding : currency_outstanding) = row.outstanding;
    *(gross ? gross_base : currency_base) = row.base_outstanding;
    // A row that was not to be rewritten counts as success; its new figures still reach the caller
    // for the history row.
    const bool rewritten = !rewrite || dbi_rewrt(handle, &row, sizeof row, 0) >= 0;
    dbi_unlock(handle, 0);
    // A failed write ends the loop, so the gross table is not touched after the currency table has
    // failed.
    if (!commitment_written(rewritten, "commitment row " + std::string(row.key1, 43))) return;
    // The project commitment follows only a row that was actually rewritten, or it would move away
    // from the commitment it mirrors.
    if (rewrite && names_project(project, expense))
      follow_project(gross, project_fields(link, project, expense, period_key), row);
  }
}

void write_invoice_history_row(double outstanding, double base_outstanding, nlintcom_rec link) {
  write_history(false, outstanding, base_outstanding, link);
}

void write_invoice_history_row_gross(double outstanding, double base_outstanding, nlintcom_rec link) {
  write_history(true, outstanding, base_outstanding, link);
}

// Posts all links under the prefix as one document, whose end gives the result. The prefix has to
// be the full 24 characters, blanks included: a shorter one does not compare equal to a longer key
// and posts nothing.
bool post_deferred_invoice_commitments(const char* prefix) {
  commitment_document document(std::string("posting the deferred invoice commitments of ") + prefix);
  const int handle = FileHandle(nlintcom_file, link_instance);
  for (;;) {
    char key[121];
    // The key is set afresh each round because the search always starts from the prefix; the links
    // already posted are gone by then.
    std::snprintf(key, sizeof key, "%.24s", prefix);
    nlintcom_rec link{};
    if (!FileReadFrom(nlintcom_file, link_instance, 1, key, &link)) {
      // The links that could not be read are not posted: neither is any.
      if (!dbstatus::no_row(*Geterrcode()))
        document_failed(std::string("the deferred invoice links of ") + prefix + " could not be read");
      break;
    }
    if (std::strncmp(link.key1, prefix, deferred_invoice_postings_prefix_length) != 0) break;
    // The search took no lock, so the link is read again under one before anything is posted from
    // it; another user may have posted and removed it in between.
    const int had = read_link_locked(&link);
    if (had < 0) break;
    if (had == 0) continue;  // posted by another meanwhile
    double currency_outstanding = 0, currency_base = 0, gross_outstanding = 0, gross_base = 0;
    // The flags start at -1, which counts as posted; only a commitment row that was not found
    // turns one to 0 and suppresses that table's history row.
    int currency_posted = -1, gross_posted = -1;
    update_invoiced_outstanding(&link, link.project, link.expense, link.period_key, link.value, link.decimals,
                                &currency_outstanding, &currency_base, &gross_outstanding, &gross_base,
                                link.fulfilled, &currency_posted, &gross_posted);
    if (SysKeyYes("NLCOMMCURR", "10") && currency_posted)
      write_invoice_history_row(currency_outstanding, currency_base, link);
    if (SysKeyYes("NLCOMMGRS", "10") && gross_posted)
      write_invoice_history_row_gross(gross_outstanding, gross_base, link);
    // Deletes the link the locked read stands on. If it stayed on file the next round would find
    // and post it again, so a failed deletion leaves the loop.
    if (!commitment_written(FileDelete(nlintcom_file, link_instance) != 0, std::string("the removal of link ") + key))
      break;
  }
  // Reached from every way out of the loop, so a link still held after a failure is released
  // before the document ends.
  dbi_unlock(handle, 0);
  return document.end();
}
