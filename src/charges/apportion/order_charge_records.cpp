// Apportionment records: one per stored order-level charge, with what its
// scheme header, charge code and threshold band say about sharing it; and
// the records of the charges before the scheme in progress.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "src/charges/apportion/order_apportionment.h"
#include "src/charges/apportion/apportion_support.h"
#include "src/charges/calculation_state.h"
#include "src/charges/charge_rows.h"
#include "src/charges/charge_table_reads.h"
#include "src/charges/engine_support.h"
#include "src/charges/repository/charge_repository.h"
#include "src/charges/scheme_rows.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/list/linked_list.h"
#include "src/datafile/access/row_access.h"

namespace {

constexpr int by_entity_scheme = 2;
// Five characters of qualifier and forty of entity key. The scheme is left out of the comparison,
// so one prefix covers an order's charges under different schemes.
constexpr int entity_length = 45;   // qualifier and entity key of key 3

// A blank or empty flag counts as no, unlike the split-discount flag in CGOrderChargeRecord, where
// it counts as yes.
bool flag_yes(const char* flag) { return flag[0] == 'y' || flag[0] == 'Y'; }

cgchgsch_rec scheme_header(const char* scheme) {
  char key[121];
  std::snprintf(key, sizeof key, "%-4.4s", scheme);
  cgchgsch_rec header{};
  // Cleared again so that a failed read leaves empty texts, which CGSchemeCalcCode then reports
  // with the flag -1.
  if (cg_table_read(cgchgsch_file, "D", key, &header) <= 0) header = cgchgsch_rec{};
  return header;
}

}  // namespace

void CGOrderChargeRecord(int* stop, const char* after_discount_scheme, const char* unit, const char* hierarchy,
                         const char* order_no, const cgrepos_rec* row, LinkedList* apportionment) {
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", CGExtractChargeCode(row->repos_key2, cgrepos_file));
  cgchcode_rec code{};
  // Without its charge code the row adds no record and cannot set the stop either.
  if (cg_table_read(cgchcode_file, "D", key, &code) <= 0) return;
  char scheme[5];
  std::snprintf(scheme, sizeof scheme, "%s", CGExtractChargeScheme(row->repos_key2, cgrepos_file));
  const cgchgsch_rec header = scheme_header(scheme);
  // The stop does not prevent this row's own record: the charge of the after-discount scheme is
  // still appended, and the caller ends its walk after it.
  if (after_discount_scheme && after_discount_scheme[0] && _scomp(after_discount_scheme, scheme) == 0) *stop = -1;
  cg_apportion_rec record{};
  if (cg_scheme_has_lines(scheme)) {
    record.hierarchy_limited = -1;
    // Working copies, because CGThresholdBand may overwrite them with the texts of this charge's
    // criteria while the caller passes the same unit and hierarchy for the next row.
    char threshold_unit[cg_threshold_text + 1], threshold_hierarchy[cg_threshold_text + 1];
    std::snprintf(threshold_unit, sizeof threshold_unit, "%s", unit ? unit : "");
    std::snprintf(threshold_hierarchy, sizeof threshold_hierarchy, "%s", hierarchy ? hierarchy : "");
    record.cumulative = CGThresholdBand(threshold_hierarchy, threshold_unit, &record, &code, row);
    // An empty unit, whether given so or left by the criteria, keeps the quantity at 0.
    if (record.cumulative && threshold_unit[0])
      // Only the line quantity is wanted here: the lines a charge covers are
      // recorded while that charge is calculated, for its own scheme.
      record.hierarchy_quantity = cg_hierarchy_quantity(threshold_unit, threshold_hierarchy, order_no, nullptr);
  } else {
    record.include_services = flag_yes(header.include_services) ? -1 : 0;
  }
  // Anything but "n" or "N" makes the charge a split discount, a blank included.
  record.split_discount = code.split_discount[0] == 'n' || code.split_discount[0] == 'N' ? 0 : -1;
  std::snprintf(record.sequence, sizeof record.sequence, "%s", CGExtractRepSequence(row->repos_key1, cgrepos_file));
  std::snprintf(record.scheme, sizeof record.scheme, "%s", scheme);
  std::snprintf(record.after_discount_scheme, sizeof record.after_discount_scheme, "%s",
                header.after_discount_scheme);
  std::snprintf(record.calculation_code, sizeof record.calculation_code, "%s", header.calculation_code);
  // An amount charge has no value basis: its base value is a quantity or 0.
  record.basis = std::strncmp(row->chg_type, "AMT", 3) == 0 ? 0 : row->baseval;
  record.charge = row->trancurrval;
  // Starts at the whole charge, as no line has been given a share yet.
  record.remainder = row->trancurrval;
  list_try_write(apportionment, &record);
}

int CGIsOrderChargeRow(const char* entity_scheme_text, const char* order_no) {
  char wanted[entity_length + 1];
  // Padding the order number to forty characters makes the match exact: "A1" is followed by 38
  // blanks and so differs from "A12".
  std::snprintf(wanted, sizeof wanted, "%-5.5s%-40.40s", "OPORD", order_no);
  return std::strncmp(entity_scheme_text, wanted, entity_length) == 0 ? 1 : 0;
}

void CGSchemeCalcCode(int* flag, char* calculation_code, char* after_discount_scheme, const char* scheme) {
  const cgchgsch_rec header = scheme_header(scheme);
  std::snprintf(calculation_code, 5, "%s", header.calculation_code);
  std::snprintf(after_discount_scheme, 5, "%s", header.after_discount_scheme);
  // "N" without an after-discount scheme gives 0; "G" with one, or "C" in either case, gives -1. A
  // missing header has an empty code and also gives -1.
  const bool plain = std::strcmp(calculation_code, "N") == 0 || std::strcmp(calculation_code, "G") == 0;
  *flag = _scomp(after_discount_scheme, "") != 0 || !plain ? -1 : 0;
}

bool CGOrderChargeSetUp(LinkedList* apportionment, LinkedList* order_charges, const char* unit, const char* hierarchy,
                        const char* order_no, char* order_status, double* order_total, double* goods_total) {
  // The reads further down report their failures without passing them back, so the count is
  // compared at the end to notice them.
  const int failed_before = cg_failed_read_count();
  list_clear(apportionment);
  list_clear(order_charges);
  *order_total = *goods_total = 0;
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", order_no);
  ophead_rec header{};
  // An order that is simply not found is no failure: the totals stay 0 and the caller's status is
  // left as it was.
  if (FileRead(ophead_file, 3, "D", 1, key, 0, &header, 0)) {
    *order_status = header.status[0];
    CGOrderLineTotals(order_no, order_charges, order_total, goods_total);
  } else if (cg_read_failed()) {
    cg_report_failed_read(ophead_file);
  }
  int flag = 0, stop = 0;
  char code[5], after_discount[5];
  CGSchemeCalcCode(&flag, code, after_discount, cgglob.ChargeScheme);
  if (flag) {
    // Cut to 45 characters to drop the scheme part of the key.
    const std::string prefix(CGEntitySchemeKey("OPORD", order_no, ""), entity_length);
    CGRepListEach(cgglob.RepositoryList, by_entity_scheme, prefix, [&](const cgrepos_rec& row) {
      if (!CGIsOrderChargeRow(row.repos_key3, order_no)) return false;
      CGOrderChargeRecord(&stop, after_discount, unit, hierarchy, order_no, &row, apportionment);
      return !stop;
    });
  }
  // "C" and "K" keep what was collected even if the walk never stopped. For another code the
  // records count only if the after-discount scheme was reached: with "G" and S2, charges S1, S2,
  // S3 leave S1 and S2, while S1 and S3 alone leave an empty list.
  if (std::strcmp(code, "C") != 0 && std::strcmp(code, "K") != 0 && !stop) list_clear(apportionment);
  return cg_failed_read_count() == failed_before;
}
