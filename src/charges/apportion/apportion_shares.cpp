// A line's shares of the order-level charges: the basis and divisor of each
// charge, the share by the scheme's calculation code, split discounts taken
// off the line's prices with their line-level rows, and the shares kept per
// line and scheme.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "src/charges/apportion/apportion_support.h"
#include "src/charges/apportion/order_apportionment.h"
#include "src/charges/calculation_state.h"
#include "src/charges/engine_support.h"
#include "src/charges/repository/charge_repository.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/list/linked_list.h"
#include "src/datafile/settings/syskeys.h"

namespace {

constexpr int by_line_scheme = 0;
constexpr int by_scheme = 1;
constexpr int line_key_length = 14;

// The line-level rows of split discounts, from the first call with a mode
// other than 0 until mode 99.
LinkedList* line_rows = nullptr;

struct LineFigures {
  double value;     // V
  double quantity;  // Q
  double selling_quantity;  // SQ
  double gross;     // G
};

bool is_code(const cg_apportion_rec& record, const char* code) { return std::strcmp(record.calculation_code, code) == 0; }

bool same_scheme(const char* a, const char* b) { return _scomp(a, b) == 0; }

// The records in key order up to the first of the scheme in progress.
std::vector<cg_apportion_rec> records_before_scheme_in_progress(LinkedList* apportionment) {
  std::vector<cg_apportion_rec> records;
  cg_apportion_rec record;
  for (const char* mode = "F"; list_created(apportionment) && list_read(apportionment, mode, 0, nullptr, &record);
       mode = "N") {
    if (cgglob.ChargeScheme[0] && same_scheme(record.scheme, cgglob.ChargeScheme)) break;
    records.push_back(record);
  }
  return records;
}

bool scheme_has_record(LinkedList* apportionment, const char* scheme) {
  cg_apportion_rec record;
  for (const char* mode = "F"; list_read(apportionment, mode, 0, nullptr, &record); mode = "N")
    if (same_scheme(record.scheme, scheme)) return true;
  return false;
}

void rewrite(LinkedList* apportionment, const cg_apportion_rec& record) {
  char key[5];
  std::memcpy(key, record.sequence, sizeof key);
  cg_apportion_rec stored;
  if (list_read(apportionment, "D", 0, key, &stored)) list_rewrite(apportionment, &record);
}

// The basis of a charge that has none stored: for a charge limited to a
// hierarchy, the value (or gross value) of the lines it covers, net of this
// line's shares of the schemes up to its after-discount scheme for codes "C"
// and "K"; else the order total, or its goods total when services do not
// share.
double CGChargeBasis(const cg_apportion_rec& record, LinkedList* order_charges, const opdet_rec& line,
                     double order_total, double goods_total) {
  if (!record.hierarchy_limited) return record.include_services ? order_total : goods_total;
  const char* up_to = record.after_discount_scheme[0] ? record.after_discount_scheme : record.scheme;
  double shares = 0, values = 0, gross = 0;
  char key[19];
  std::snprintf(key, sizeof key, "%.14s", line.order_no);
  cg_order_charge_rec charge;
  int found = list_read(order_charges, "D", by_line_scheme, key, &charge);
  if (!found) found = list_read(order_charges, "N", by_line_scheme, nullptr, &charge);
  for (; found && std::strncmp(charge.key, line.order_no, line_key_length) == 0 &&
         !same_scheme(charge.key + line_key_length, up_to);
       found = list_read(order_charges, "N", by_line_scheme, nullptr, &charge))
    shares += charge.share;
  char scheme[5];
  std::snprintf(scheme, sizeof scheme, "%-4.4s", record.scheme);
  found = list_read(order_charges, "D", by_scheme, scheme, &charge);
  for (; found && std::strncmp(charge.key + line_key_length, scheme, 4) == 0;
       found = list_read(order_charges, "N", by_scheme, nullptr, &charge)) {
    values += charge.value;
    gross += charge.gross;
  }
  if (is_code(record, "C")) return values - shares;
  if (is_code(record, "K")) return gross - shares;
  return is_code(record, "N") ? values : gross;
}

// The divisor of a charge's share: its basis, spread over the band of a
// cumulative threshold by the hierarchy quantity.
double divisor(const cg_apportion_rec& record) {
  if (!record.hierarchy_limited || !record.cumulative) return record.basis;
  const double quantity = record.hierarchy_quantity;
  const double band = (quantity < record.band_high ? quantity : record.band_high) - record.band_low;
  return band > 0 ? record.basis * quantity / band : 0;
}

// Adds the line-level copy of the charge row of the record's scheme,
// scaled by the line's part of it.
void CGSplitChargeToLine(LinkedList* stored_charges, const opdet_rec& line, double share,
                          const cg_apportion_rec& record) {
  const double ratio = share / record.charge;
  const std::string order_rows(CGRepKey('Y', "DISC", "OPORD", std::string(line.order_no, 10).c_str(), ""),
                               cg_repos_prefix_length);
  CGRepListEach(stored_charges, 0, order_rows, [&](const cgrepos_rec& row) {
    if (!same_scheme(CGExtractChargeScheme(row.repos_key2, cgrepos_file), record.scheme)) return true;
    cgrepos_rec line_row = *CGOrderChargeLineRow(ratio, &row, line.order_no);
    CGRepAddToList(line_rows, &line_row);
    return false;
  });
}

}  // namespace

void CGSetLineShare(const char* scheme, const opdet_rec* line, double share, LinkedList* order_charges) {
  char key[19];
  std::snprintf(key, sizeof key, "%-14.14s%-4.4s", line->order_no, scheme);
  cg_order_charge_rec charge;
  if (!list_read(order_charges, "D", by_line_scheme, key, &charge)) return;
  charge.share = share;
  list_rewrite(order_charges, &charge);
}

double CGApportionOrderCharges(LinkedList* stored_charges, LinkedList* apportionment, LinkedList* order_charges,
                               const char* order_status, opdet_rec* line, int mode, int flag, double order_total,
                               double goods_total) {
  if (mode == 99) {
    CGFreeRepList(line_rows);
    line_rows = nullptr;
    return 0;
  }
  if (mode != 0 && !line_rows) line_rows = CGCreateRepList();
  LineFigures figures{line->value, 0, 0, 0};
  cg_line_quantities(*line, order_status ? order_status[0] : ' ', &figures.quantity, &figures.selling_quantity);
  figures.gross = figures.quantity * line->list_price;
  const bool service_line = line->line_type[0] == opdet_line_type::service;
  double running = 0, not_split = 0;
  bool after_discount_found = false;
  for (cg_apportion_rec record : records_before_scheme_in_progress(apportionment)) {
    if ((service_line && !record.include_services) || record.charge == 0) continue;
    if (record.basis == 0) record.basis = CGChargeBasis(record, order_charges, *line, order_total, goods_total);
    if (record.hierarchy_limited && !cg_scheme_line_exists(record.scheme, line->order_no)) {
      rewrite(apportionment, record);
      CGSetLineShare(record.scheme, line, 0, order_charges);
      continue;
    }
    const double d = divisor(record);
    double share = 0;
    if (!(d > 0)) {
      cg_trace("CGApportionOrderCharges: scheme [%s] has no divisor [%f], share 0\n", record.scheme, d);
    } else if (is_code(record, "C")) {
      share = (figures.value - running) * record.charge / d;
    } else if (is_code(record, "K")) {
      share = (figures.gross - running) * record.charge / d;
    } else if (record.after_discount_scheme[0]) {
      if (!after_discount_found) after_discount_found = scheme_has_record(apportionment, record.after_discount_scheme);
      if (after_discount_found) {
        record.net_value = figures.value;
        record.net_gross = figures.gross;
      }
      share = record.charge * (is_code(record, "N") ? record.net_value : record.net_gross) / d;
    } else {
      share = record.charge * (is_code(record, "N") ? figures.value : figures.gross) / d;
    }
    if (!record.split_discount) not_split += share;
    running += share;
    record.remainder -= share;
    record.net_value = figures.value - running;
    record.net_gross = figures.gross - running;
    if (mode != 0 && record.split_discount) {
      if (figures.quantity != 0) line->net_price -= share / figures.quantity;
      if (figures.selling_quantity != 0) line->unit_net_price -= share / figures.selling_quantity;
      CGSplitChargeToLine(stored_charges, *line, share, record);
    }
    rewrite(apportionment, record);
    CGSetLineShare(record.scheme, line, share, order_charges);
  }
  // The line's prices were lowered by its shares: without their rows the
  // document must not be stored.
  if (mode != 0 && line_rows->record_count > 0 && CGRepAddToMaster(line_rows, -1) < 0)
    document_failed("the split discounts of order line " + std::string(line->order_no, opdet_key_length) +
                    " could not be stored");
  if (flag == 0 && not_split != 0) running -= not_split;
  return running;
}

const cgrepos_rec* CGOrderChargeLineRow(double ratio, const cgrepos_rec* row, const char* line_key) {
  static cgrepos_rec line_row;
  static const int decimals = SysKeyInt("LOCALDEC", "00");
  line_row = *row;
  char qualifier[6], key[15];
  std::snprintf(qualifier, sizeof qualifier, "%s", CGExtractEntityQualifier(row->repos_key1, cgrepos_file));
  std::snprintf(key, sizeof key, "%.14s", line_key);
  std::memcpy(line_row.repos_key1,
              CGRepKey(CGExtractActive(row->repos_key1, cgrepos_file),
                       CGExtractChargeClass(row->repos_key1, cgrepos_file), qualifier, key, ""),
              sizeof line_row.repos_key1);
  std::memcpy(line_row.repos_key3, CGEntitySchemeKey(qualifier, key, CGExtractChargeScheme(row->repos_key2, cgrepos_file)),
              sizeof line_row.repos_key3);
  std::snprintf(line_row.lineord, sizeof line_row.lineord, "L");
  line_row.chg_value = vemoround(row->chg_value * ratio, decimals, 0);
  line_row.basecurrval = vemoround(row->basecurrval * ratio, decimals, 0);
  line_row.trancurrval = vemoround(row->trancurrval * ratio, decimals, 0);
  return &line_row;
}
