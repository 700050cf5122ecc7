// Threshold charges of an order: the band and cumulative flag of a charge,
// the unit and hierarchy its criteria quote, and the order lines it covers,
// counted in the unit and recorded for the scheme being calculated.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/values/strings.h"
#include "src/charges/apportion/apportion_support.h"
#include "src/charges/apportion/order_apportionment.h"
#include "src/charges/builtins/builtin_functions.h"
#include "src/charges/calculation_state.h"
#include "src/charges/charge_rows.h"
#include "src/charges/charge_table_reads.h"
#include "src/charges/engine_support.h"
#include "src/charges/repository/charge_repository.h"
#include "src/charges/scheme_rows.h"
#include "src/charges/solvers/token_solvers.h"
#include "src/cyclor/rows/order_line.h"
#include "src/pricing/costing/warehouse_costing.h"

namespace {

// The rate line of the row's rate code and rate-detail sequence, and its key.
bool rate_line(const cgrepos_rec& row, cgratdet_rec* line, char* line_key) {
  // The key is 16 characters, the code padded to twelve and the sequence to four, so "AB" and
  // "0001" give "AB", ten blanks, "0001". The caller's buffer needs 17 bytes and is filled even
  // when the read then finds no row.
  std::snprintf(line_key, 17, "%-12.12s%-4.4s", row.rcode, row.rcodedet);
  char key[121];
  std::snprintf(key, sizeof key, "%s", line_key);
  return cg_table_read(cgratdet_file, "D", key, line) > 0;
}

// Padding the code to eight characters keeps "AB" from also matching the details of "ABC".
bool first_detail(const char* charge_code, cgchgdet_rec* detail) {
  char prefix[9];
  std::snprintf(prefix, sizeof prefix, "%-8.8s", charge_code);
  return cg_table_read_first(cgchgdet_file, prefix, detail) > 0;
}

// The next text between double quotes from the position; false when there
// is none or it is longer than a threshold's unit or hierarchy can be.
bool quoted(const char** at, char* text) {
  const char* open = std::strchr(*at, '"');
  const char* close = open ? std::strchr(open + 1, '"') : nullptr;
  // Eleven characters still fit the callers' 12-byte buffers. A longer text is refused, not cut,
  // because a cut one could name another unit or hierarchy. On refusal neither the position nor
  // the text has changed.
  if (!close || close - open - 1 > cg_threshold_text) return false;
  std::snprintf(text, cg_threshold_text + 1, "%.*s", static_cast<int>(close - open - 1), open + 1);
  *at = close + 1;
  return true;
}

}  // namespace

// The prefix is "R" and the 16-character rate line key, 17 characters and the terminator.
bool CGThresholdCriteria(const char* rate_line_key, char* unit, char* hierarchy) {
  unit[0] = hierarchy[0] = '\0';
  char prefix[18];
  std::snprintf(prefix, sizeof prefix, "R%-16.16s", rate_line_key);
  cgcrit_rec criteria{};
  if (cg_table_read_first(cgcrit_file, prefix, &criteria) <= 0) return false;
  const char* at = criteria.text;
  // The first quoted text is the unit and the second the hierarchy, since each success moves the
  // position past its closing quote: "CS" then "H10" gives unit CS, hierarchy H10.
  if (quoted(&at, unit) && quoted(&at, hierarchy)) return true;
  cg_trace("CGThresholdCriteria: no unit and hierarchy in [%s]\n", criteria.text);
  // The unit may already be filled when the hierarchy is missing, so both are emptied again.
  unit[0] = hierarchy[0] = '\0';
  return false;
}

// The band is written only when the rate line is found; otherwise the record keeps the values the
// caller gave it. A charge without a detail row counts as not cumulative.
int CGThresholdBand(char* hierarchy, char* unit, cg_apportion_rec* record, const cgchcode_rec* code,
                    const cgrepos_rec* row) {
  cgchgdet_rec detail{};
  const int cumulative = first_detail(code->charge_code, &detail) && detail.free_multiple[0] == 'C' ? -1 : 0;
  cgratdet_rec line{};
  char line_key[17];
  if (rate_line(*row, &line, line_key)) {
    record->band_low = std::atof(line.band_low);
    record->band_high = std::atof(line.band_high);
    // When the criteria do not quote both texts the unit comes back empty, which
    // CGOrderChargeRecord takes as nothing to count.
    if (cumulative && std::strcmp(unit, "ENQUIRY") == 0) CGThresholdCriteria(line_key, unit, hierarchy);
  }
  return cumulative;
}

double cg_hierarchy_quantity(const char* unit, const char* hierarchy, const char* order_no,
                             const char* record_scheme, const std::function<void(const opdet_rec&)>& not_converted) {
  double total = 0;
  cg_each_order_line(order_no, [&](const opdet_rec& line) {
    // True keeps cg_each_order_line going; false would drop the order's remaining lines from the
    // total.
    if (!cg_line_in_hierarchy(line, hierarchy) || line_history_exists(line.order_no)) return true;
    const double quantity =
        line.order_line_status[0] == opdet_line_status::despatched ? line.unit_qty_despatched : line.unit_qty_ordered;
    double converted = 0;
    if (!Templateconvunit(line.unit, unit, "", quantity, &converted)) {
      if (not_converted) not_converted(line);
      return true;
    }
    total += converted;
    // Recorded after the conversion, so a line left out of the total gets no row for the scheme
    // either.
    if (record_scheme) cg_record_scheme_line(record_scheme, line);
    return true;
  });
  return total;
}

// With no scheme in progress the null makes this a pure count that writes no rows.
double CGHierQtyLines(const char* unit, const char* hierarchy, const char* order_no) {
  return cg_hierarchy_quantity(unit, hierarchy, order_no, cgglob.ChargeScheme[0] ? cgglob.ChargeScheme : nullptr);
}

void CGRecordThresholdLines(const cgrepos_rec* row) {
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", CGExtractChargeCode(row->repos_key2, cgrepos_file));
  cgchcode_rec code{};
  if (cg_table_read(cgchcode_file, "D", key, &code) <= 0) return;
  if (code.threshold_kind[0] != 'T' && code.threshold_kind[0] != 'C') return;
  cgchgdet_rec detail{};
  cgratdet_rec line{};
  char line_key[17];
  // The detail's contents are not used here, but a charge without one records nothing.
  if (!first_detail(code.charge_code, &detail) || !rate_line(*row, &line, line_key)) return;
  char unit[cg_threshold_text + 1], hierarchy[cg_threshold_text + 1];
  // The quantity is dropped; the call is made for the rows it writes, under the scheme in progress
  // and not one taken from this row.
  if (CGThresholdCriteria(line_key, unit, hierarchy)) CGHierQtyLines(unit, hierarchy, cgglob.EntityKey);
}
