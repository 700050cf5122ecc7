// Loading a purchase line's codings into the coding screen's rows and
// writing the rows back.
#include "src/purchasing/coding/coding_rows_store.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/values/numbers.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/purchasing/coding/coding_context.h"
#include "src/purchasing/coding/coding_rows.h"
#include "src/purchasing/coding/document_vat_code.h"
#include "src/purchasing/coding/nonrec_vat.h"
#include "src/purchasing/commitments/commitment_period.h"
#include "src/purchasing/settings/po_settings.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

using po_coding::coding_instance;

// Turns a purchase line's stored codings into a linked list of rows and writes such a list back.
// Loading collects the line's keys first and then reads each coding with its project row, or makes
// one default row when there is none. Saving works out the rounded VAT of all rows before it opens
// a transaction, then writes the rows under numbers counted from 0 and deletes the stored codings
// left over. An invoice coding is stored with its non-recoverable VAT inside the value and, with
// DA0370, loaded without it, so the two directions have to change together.
double coding_rows_store_rounded(double value, int decimals) { return vemoround(value, decimals, 0); }

// The keys of the line's codings on file, in key order. A coding that
// cannot be read ends the run: the line shown and written back short of it
// would add up wrong, the coding kept beside the rows written.
std::vector<std::string> stored_keys(const std::string& prefix) {
  std::vector<std::string> keys;
  ponlcode_rec row{};
  // The next step starts from the last key pushed, so keys.back() is not called on an empty list.
  bool found = po_coding::first_with_prefix(prefix, prefix, &row);
  for (; found; found = po_coding::next_with_prefix(keys.back(), prefix, &row))
    keys.push_back(po_coding::row_key(row));
  // The loop ends with found false both at the end of the codings and on a failed read; this call
  // tells the two apart.
  file_row_or_stop(found, FileName(ponlcode_file));
  return keys;
}

// The VAT amounts of one row as stored.
struct RowVat {
  double nonrec = 0;
  double recoverable = 0;
};

// The rows' VAT amounts, each rounded, the last row taking the difference
// between the line's totals and the sum of the rounded rows.
std::vector<RowVat> row_vat(const std::vector<const po_nl_row*>& rows, char type, double line_value, char* vat_code,
                            int decimals) {
  std::vector<RowVat> amounts(rows.size());
  // Without both switches, invoice rows still get their own rounded amounts, the other types get
  // zeros, and no difference is spread.
  const bool charged = UsingDA0370And0361();
  double nonrec_sum = 0, recoverable_sum = 0, value_sum = 0;
  for (std::size_t n = 0; n < rows.size(); ++n) {
    RowVat& amount = amounts[n];
    if (type == 'I') {
      amount.nonrec = coding_rows_store_rounded(rows[n]->nonrec_vat, decimals);
      amount.recoverable = coding_rows_store_rounded(rows[n]->value, decimals);
    } else if (charged) {
      // The call returns the non-recoverable part and fills the recoverable one through the
      // pointer, which is why that one is rounded only afterwards.
      amount.nonrec = coding_rows_store_rounded(nonrec_vat_amount(vat_code, rows[n]->value, &amount.recoverable), decimals);
      amount.recoverable = coding_rows_store_rounded(amount.recoverable, decimals);
    }
    nonrec_sum += amount.nonrec;
    recoverable_sum += amount.recoverable;
    value_sum += rows[n]->value;
  }
  // The empty case must leave here, as amounts.back() below needs at least one row.
  if (!charged || rows.empty()) return amounts;
  double line_recoverable = 0;
  // For types other than 'I' the totals come from the whole line value by the same VAT calculation
  // as the rows. An invoice takes the sum of its rows' values instead, and line_value plays no
  // part.
  const double line_nonrec =
      type == 'I' ? 0 : coding_rows_store_rounded(nonrec_vat_amount(vat_code, line_value, &line_recoverable), decimals);
  line_recoverable = coding_rows_store_rounded(type == 'I' ? value_sum : line_recoverable, decimals);
  RowVat& last = amounts.back();
  if (type != 'I') last.nonrec = coding_rows_store_rounded(last.nonrec + line_nonrec - nonrec_sum, decimals);
  // If three rows round to 1.01 each and the line's own amount rounds to 3.02, the last row
  // becomes 1.01 + 3.02 - 3.03 = 1.00. The outer rounding removes what floating-point sums leave
  // behind.
  last.recoverable = coding_rows_store_rounded(last.recoverable + line_recoverable - recoverable_sum, decimals);
  return amounts;
}

bool write_coding(const po_nl_row& node, const RowVat& amount, const std::string& key, bool exists, char type,
                  int decimals, bool projects, const char* period) {
  ponlcode_rec row{};
  ponlcode_xstruct extension{};
  // A coding on file is read before it is changed, so columns that are not set below keep their
  // stored contents. One that is gone or stays held gives false.
  if (exists && !po_coding::read_locked(key, &row, &extension)) return false;
  // Copies the key without a terminator, so key must have the full ponlcode_key_length characters,
  // as coding_key makes it.
  if (!exists) std::memcpy(row.type, key.data(), ponlcode_key_length);
  std::snprintf(row.nominal_code, sizeof row.nominal_code, "%s", node.nominal_code);
  std::snprintf(row.job_code, sizeof row.job_code, "%s", node.job_code);
  std::snprintf(row.job_expense, sizeof row.job_expense, "%s", node.job_expense);
  if (type == 'I' || UsingDA0370And0361()) extension.non_recov_vat = amount.nonrec;
  if (UsingDA0370And0361()) extension.recovvat = amount.recoverable;
  // An invoice row of 100.00 with 5.00 non-recoverable VAT is stored as 105.00. The base value on
  // the next line is taken from this rounded result, so the order matters.
  row.value = coding_rows_store_rounded(type == 'I' ? node.value + amount.nonrec : node.value, decimals);
  row.base_value = po_nl_base_value(row.value, decimals);
  // A new coding's legal-paper record holds its key alone.
  bool written = po_coding::write_row(&row, &extension, exists) &&
                 (exists || po_coding::write_legal_record(key, ponlcol_rec{}, false));
  if (written && projects) {
    // A row whose project was cleared loses its stored link. A new coding without a project has
    // none to delete.
    if (node.project[0] != '\0')
      written = po_coding::put_project_row(key, node.project, node.exprev, period);
    else if (exists)
      po_coding::delete_project_row(key);
  }
  FileUnlock(ponlcode_file, coding_instance);
  return written;
}

}  // namespace

po_nl_row* po_nl_rows_load(const char* reference, char type, const char* category, const char* analysis,
                           const char* segment_text, double line_value) {
  constexpr const char* failure = "restore from back up";
  const bool projects = po_nl_context_of_run().projects != 0;
  const std::string prefix = po_coding::line_prefix(reference, type);
  po_nl_row* head = nullptr;
  po_nl_row* last = nullptr;
  for (const std::string& key : stored_keys(prefix)) {
    ponlcode_rec row{};
    ponlcode_xstruct extension{};
    // Gone since the walk: not shown. One that cannot be read ends the run.
    if (!file_row_or_stop(po_coding::read_row(key, &row, &extension), FileName(ponlcode_file))) continue;
    last = po_nl_row_append(last, failure);
    if (!head) head = last;
    // The precision limits how far the stored column is read, not just how much is copied; the
    // same holds for the texts below.
    std::snprintf(last->nominal_code, sizeof last->nominal_code, "%.16s", row.nominal_code);
    std::snprintf(last->job_code, sizeof last->job_code, "%.10s", row.job_code);
    std::snprintf(last->job_expense, sizeof last->job_expense, "%.10s", row.job_expense);
    // A project row that cannot be read ends the run too: shown without its
    // project, the coding would lose it when the rows are written back.
    ponlext_rec link{};
    if (projects && file_row_or_stop(po_coding::read_project_row(key, &link), FileName(ponlext_file))) {
      std::snprintf(last->project, sizeof last->project, "%.20s", link.project);
      std::snprintf(last->exprev, sizeof last->exprev, "%.20s", link.exprev);
    }
    // The prefix serves as the key here: the type letter followed by the padded reference, whose
    // blanks are trimmed there.
    if (UsingDA0940()) po_document_vat_code(prefix.c_str(), last->vat_code, last->vat_inclusive);
    last->value = row.value;
    if (UsingDA0370()) {
      last->nonrec_vat = extension.non_recov_vat;
      if (type == 'I') last->value -= extension.non_recov_vat;
    }
  }
  // Also reached when every coding found by the walk was gone by the time it was read.
  if (!head) {
    head = po_nl_row_append(nullptr, failure);
    po_nl_default_code(head->nominal_code, category, analysis, segment_text);
    head->value = line_value;
  }
  return head;
}

bool po_nl_rows_save(const po_nl_row* head, const char* reference, char type, double line_value, char* vat_code,
                     int decimals) {
  char period[5] = "";
  commitment_period(load_po_settings(), period);
  const bool projects = po_nl_context_of_run().projects != 0;
  const std::string prefix = po_coding::line_prefix(reference, type);
  std::vector<const po_nl_row*> rows;
  // Rows after the first one without a code are ignored. If the head itself has none, nothing is
  // written and all the line's stored codings are deleted below.
  for (const po_nl_row* node = head; node && node->nominal_code[0] != '\0'; node = node->next) rows.push_back(node);
  const std::vector<RowVat> amounts = row_vat(rows, type, line_value, vat_code, decimals);
  // Taken before anything is written, so that it tells the codings to rewrite from the new ones
  // and shows which are left over.
  const std::vector<std::string> stored = stored_keys(prefix);
  TransactionScope transaction;
  std::vector<std::string> written;
  for (std::size_t n = 0; n < rows.size(); ++n) {
    // Rows are renumbered without gaps: with 000000 and 000002 on file and two rows to save,
    // 000000 is rewritten, 000001 is written new and 000002 is deleted below.
    written.push_back(po_coding::coding_key(prefix, int(n)));
    const bool exists = std::find(stored.begin(), stored.end(), written.back()) != stored.end();
    // Returning here skips the commit, so rows already written in this transaction are not kept.
    if (!write_coding(*rows[n], amounts[n], written.back(), exists, type, decimals, projects, period)) return false;
  }
  for (const std::string& key : stored) {
    if (std::find(written.begin(), written.end(), key) != written.end()) continue;
    ponlcode_rec row{};
    ponlcode_xstruct extension{};
    // delete_coding expects the coding to be held, so it is read with lock although its contents
    // are not used.
    if (!po_coding::read_locked(key, &row, &extension)) return false;
    po_coding::delete_coding(key, projects);
    FileUnlock(ponlcode_file, coding_instance);
  }
  return transaction.commit();
}
