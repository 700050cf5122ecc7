// The project history row that follows a commitment history row.
#include "src/purchasing/commitments/commitment_document.h"
#include "src/purchasing/commitments/projects/project_history_rows.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "src/assets/projects/pb_order_amounts.h"
#include "src/common/general_text.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/using_da.h"
#include "src/purchasing/commitments/commitment_rows.h"
#include "src/purchasing/commitments/commitment_tables.h"
#include "src/purchasing/commitments/fulfilment_marks.h"
#include "src/purchasing/commitments/locations/location_tables.h"
#include "src/purchasing/commitments/projects/project_commitment_rows.h"
#include "src/purchasing/commitments/projects/project_commitments.h"
#include "src/purchasing/commitments/projects/project_summaries.h"
#include "src/purchasing/po_line_table.h"
#include "src/purchasing/requisition_tables.h"
#include "src/tables/projects/project_keys.h"
#include "src/tables/projects/project_tables.h"

namespace {

// Turns a commitment history row into a project history row and brings the related project
// commitment into line. The new row gets the next sequence of its group, while the commitment
// itself is taken to be sequence 1 of that group. The change in its base outstanding is then
// passed on to the project summaries. File instance 2 serves the writes and the commitment row,
// and instance 3 serves the history read and the scans, so a scan keeps its own position.
constexpr int history_instance = 3;
constexpr int history_rows_project_instance = 2;
constexpr int project_history_rows_scan_instance = 3;
constexpr int requisition_extension_file = 451;
constexpr std::size_t requisition_extension_size = 371;
constexpr int requisition_status_at = 66;

}  // namespace

// The project row is written before the commitment is adjusted. For the currency table the
// adjustment happens only when the history type's own side, invoiced for 'A' or received for 'G',
// is the larger.
void post_project_history_row(const ponlcode_rec* coding, const ponlext_rec* link, const char* period_key,
                              const char* history_key, const char* tagged_line, const char* tagged_header,
                              const char* requisition_link, const char* selector, const char* history_type,
                              const char* by_quantity) {
  const bool gross = selector && selector[0] == 'G';
  const int base_decimals = commitment_base_decimals();
  nlcohis_rec history{};
  nlcohis_ext extension{};
  char key[121];
  std::snprintf(key, sizeof key, "%.43s", history_key);
  FXSelect(gross ? nlcohisg_file : nlcohis_file, -1);
  if (!FileReadx(gross ? nlcohisg_file : nlcohis_file, history_instance, -1, "D", 1, key, 0, &history, &extension, 0,
                 unsigned(nlcohis_size), unsigned(nlcohis_ext_size))) {
    // A row not on file takes no project row; one that cannot be read fails the posting.
    (void)document_placed(*Geterrcode(), std::string("history row ") + key);
    return;
  }
  prco_record record{};
  prco_rec& row = record.row;
  // The same row is passed as currency and gross target; the selector then only decides which
  // table is read for the last sequence.
  next_project_commitment_key('O', coding, link, &row, period_key, &row, gross ? 'G' : 'C');
  if (gross) set_project_commitment_keys_gross(&row, link, tagged_line, requisition_link, period_key, tagged_header);
  else set_project_commitment_keys(&row, link, tagged_line, requisition_link, period_key, tagged_header);
  std::snprintf(row.type, sizeof row.type, "%.1s", history_type);
  std::snprintf(row.source, sizeof row.source, "PO");
  std::snprintf(row.period, sizeof row.period, "%s", history.period);
  std::snprintf(row.year, sizeof row.year, "%s", history.year);
  std::snprintf(row.reference, sizeof row.reference, "%s", history.reference);
  std::snprintf(row.description, sizeof row.description, "%s", history.description);
  std::snprintf(row.currency, sizeof row.currency, "%s", history.currency);
  // The nominal code is the first 16 characters of the history row's key 1.
  std::snprintf(row.nominal_code, sizeof row.nominal_code, "%-16.16s", history.key1);
  row.date = int(datchk(Getsysdate()));
  row.rate = history.rate;
  row.value = history.value;
  row.base_value = history.base_value;
  row.outstanding = history.outstanding;
  row.base_outstanding = history.base_outstanding;
  record.rate = extension.rate;
  record.cross_rate = extension.cross_rate;
  std::memcpy(record.rate_operator, extension.rate_operator, 2);
  std::memcpy(record.cross_operator, extension.cross_operator, 2);
  write_new_project_commitment(gross, &record, history_rows_project_instance);
  prco_key_fields fields{};
  prco_key1_unpack(row.key1, &fields);
  if (gross) {
    // The gross path works from the history values alone, so the settled amount is passed as 0.
    adjust_project_outstanding(fields, history.value, history.base_value, 0, "G");
    return;
  }
  podet_rec line{};
  // The line follows a one-character tag and is copied into a proper record before its fields are
  // read.
  std::memcpy(&line, tagged_line + 1, sizeof line);
  double invoiced = 0, received = 0;
  if (UsingDA0682() && requisition_closed(std::string(line.order_no, 10).c_str())) {
    project_invoiced_and_received(fields, &invoiced, &received);
    // The sums are turned round in sign before the comparison: rows that add up to -100 count as
    // 100 invoiced or received.
    invoiced = -invoiced;
    received = -received;
  } else {
    // Only an 'A' posting without the 'Y' flag takes the line's amount as invoiced. Otherwise 5
    // invoiced at a price of 20 give 100.
    const bool quantity = history_type[0] != 'A' || (by_quantity && by_quantity[0] == 'Y');
    invoiced = vemoround(quantity ? line.qty_invoiced * line.unit_price : line.amount, base_decimals, 0);
    received = vemoround(line.qty_received * line.unit_price, base_decimals, 0);
  }
  double settled;
  // With 100 invoiced and 80 received, an 'A' row settles 100 and a 'G' row returns without
  // touching the commitment. Equal amounts also return.
  if (history_type[0] == 'A' && invoiced > received) settled = invoiced;
  else if (history_type[0] == 'G' && received > invoiced) settled = received;
  else return;
  adjust_project_outstanding(fields, history.value, history.base_value, settled, "C");
}

// The fields are passed by value, so forcing the sequence to 1 leaves the caller's copy alone. If
// the commitment row is not obtained, neither it nor the summaries change.
void adjust_project_outstanding(prco_key_fields fields, double value, double base_value, double amount,
                                const char* selector) {
  const bool gross = !(selector && selector[0] == 'C');
  std::snprintf(fields.sequence, sizeof fields.sequence, "%6d", 1);
  prco_record record{};
  if (!read_project_commitment_waiting(gross, &fields, &record, history_rows_project_instance)) return;
  const std::string order_line = std::string(fields.document, 10) + std::string(fields.line, 4);
  double change;
  if (!gross) {
    const double outstanding = record.row.value - amount;
    // A temporary history record carries the currency and rates of the commitment row, because the
    // conversion helpers take that type.
    nlcohis_rec as_row{};
    std::memcpy(as_row.currency, record.row.currency, sizeof as_row.currency);
    as_row.rate = record.row.rate;
    nlcohis_ext extension{record.rate, record.cross_rate, {}, {}};
    std::memcpy(extension.rate_operator, record.rate_operator, 2);
    std::memcpy(extension.cross_operator, record.cross_operator, 2);
    currency_conversion conversion =
        UsingDA0659() ? stored_rate_conversion(&as_row, &extension) : currency_conversion{};
    const double base = commitment_base_amount(outstanding, &as_row, &conversion, commitment_base_decimals());
    // The change must be taken before the stored base is overwritten. At a rate of 1, a value of
    // 100 less an amount of 70 gives a base of 30; if 60 was stored, the change is -30.
    change = base - record.row.base_outstanding;
    record.row.outstanding = outstanding;
    record.row.base_outstanding = base;
  } else {
    // The sizes are subtracted, so a history value of -40 and one of 40 both lower the outstanding
    // by 40. The change passed on keeps the sign of base_value.
    record.row.outstanding -= std::fabs(value);
    record.row.base_outstanding -= std::fabs(base_value);
    change = base_value;
  }
  project_commitment_rewrite(gross, &record, history_rows_project_instance);
  if (UsingDA0552()) pb_commit_order_amount(order_line.c_str(), change);
  update_project_summaries(fields.project, fields.expense, fields.period_key, 1, change, gross);
}

// Starts at sequence 1 and reads forward, adding row values by type until the key fields no longer
// match. Both sums are 0 if the start cannot be placed.
void project_invoiced_and_received(prco_key_fields fields, double* invoiced, double* received) {
  *invoiced = *received = 0;
  std::snprintf(fields.sequence, sizeof fields.sequence, "%6d", 1);
  char key[121];
  prco_key1_pack(key, &fields);
  if (!prco_findkey(key, project_history_rows_scan_instance, 'D', 1) && !document_placed(*Geterrcode(), std::string("project commitment ") + key))
    return;
  prco_record record{};
  if (prco_read(&record, 0, project_history_rows_scan_instance, 'D', 1, key)) {
    do {
      prco_key_fields found{};
      prco_key1_unpack(record.row.key1, &found);
      if (!project_key_fields_equal(&found, &fields)) break;
      if (record.row.type[0] == 'A') *invoiced += record.row.value;
      if (record.row.type[0] == 'G') *received += record.row.value;
    } while (prco_read(&record, 0, project_history_rows_scan_instance, 'N', 1, key));
  }
  // Back on the commitment row, where the caller's walk goes on.
  prco_key1_pack(key, &fields);
  if (!prco_findkey(key, project_history_rows_scan_instance, 'D', 1)) document_placed(*Geterrcode(), std::string("project commitment ") + key);
}

// Goes from the order to its cross reference, from there to the requisition, and then tests one
// status byte in the requisition's extension. A failed read or a blank requisition number counts
// as not closed.
int requisition_closed(const char* order_number) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", order_number);
  polocros_rec cross_reference{};
  // The read may land on another order's row, so the order number is compared over its full ten
  // characters.
  if (!FileReadFrom(polocros_file, project_history_rows_scan_instance, 2, key, &cross_reference) ||
      std::strncmp(cross_reference.order_no, key, 10) != 0)
    return 0;
  // The requisition number is taken from the ten bytes after the record's first byte, so this
  // depends on the record's layout.
  const std::string requisition(reinterpret_cast<const char*>(&cross_reference) + 1, 10);
  if (blank_text(requisition.c_str(), 10)) return 0;
  std::snprintf(key, sizeof key, "%s", requisition.c_str());
  poreq_rec header{};
  std::array<char, requisition_extension_size> extension{};
  FXSelect(poreq_file, requisition_extension_file);
  if (!FileReadx(poreq_file, 1, -1, "D", 1, key, 0, &header, extension.data(), 0, unsigned(sizeof header),
                 unsigned(extension.size())))
    return 0;
  return extension[requisition_status_at] == 'c';
}
