// Forward and backward row readers of the contract tables.
#include "src/contracts/keys/contract_readers.h"

#include <cstdio>
#include <string>

#include "platform/core/values/strings.h"
#include "src/common/general_text.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/keys/row_scan.h"
#include "src/datafile/sequence_numbers.h"

namespace w = keywidth;

namespace {

// Reads contract table rows one per call by handing ScanNext a scan description, a start key and a
// list of filters. The forward readers leave the open parts of the start key empty, so the walk
// begins at the low end of the wanted rows; the backward ones as a rule fill the open parts with
// the highest value and walk down from there. The filters decide which rows belong to the answer.
// No reader here keeps a position of its own: the caller sets first to 1, then passes the same
// flag, instance and filter values on each further call.
constexpr long highest_day = 999999;

// Leaves the other RowScan fields at their defaults; a reader that needs another key or the exact
// row sets those fields afterwards, as EquipmentBySystemNext does.
RowScan forwards(int file, int instance) { return {file, instance}; }
// The key number 1 is spelled out because the direction "P" follows it in the aggregate and could
// not be given without it.
RowScan backwards(int file, int instance) { return {file, instance, 1, "P"}; }

// Returns a std::string so that key parts can be joined with + before they reach ScanNext.
std::string text(const char* part, int width) { return fit_text(part, width); }
std::string high(int width) { return HighChar(width); }
// The part, or the high end of its width when it is empty.
std::string or_high(const char* part, int width) { return part && *part ? text(part, width) : high(width); }

// A date filter text: empty for 0 (any date).
std::string date_key_text(long date) {
  // Empty rather than "000000", so that the optional date filter of PriceBandNext lets every date
  // through instead of asking for day zero.
  if (!date) return "";
  char digits[24];
  // The zero padding makes text order agree with number order: 70315 becomes "070315" and sorts
  // before "150101", whereas "70315" would sort after it. Six is a minimum width, so a longer
  // number is not cut.
  std::snprintf(digits, sizeof digits, "%0*ld", 6, date);
  return digits;
}

}  // namespace

int AuthUserNext(int instance, const char* contract, rbcontu_rec* row, int* first) {
  // A filter gives the offset in the key, the width, the wanted value and, where true follows,
  // that an empty value matches anything. Offsets and widths must agree with the layout the key
  // builder produces, or the scan compares the wrong bytes.
  return ScanNext(forwards(rbcontu_file, instance), AuthUserKey(contract, ""), {{0, w::contract, contract}}, row,
                  first);
}

int UsageTypeNext(int instance, rbutype_rec* row, int* first) {
  // An empty start key and no filters walk the whole table in key order.
  return ScanNext(forwards(rbutype_file, instance), "", {}, row, first);
}

int ModelNext(int instance, rbmod_rec* row, int* first) {
  return ScanNext(forwards(rbmod_file, instance), "", {}, row, first);
}

int ModelUsageNext(int instance, const char* model, rbausm_rec* row, int* first) {
  return ScanNext(forwards(rbausm_file, instance), ModelUsageKey(model, ""), {{0, w::model, model}}, row, first);
}

int AllowedItemNext(int instance, const char* model, const char* usage_type, rbaism_rec* row, int* first) {
  // The usage type stands at offset 10, right behind the model. When it is empty, the start key
  // falls at the low end of the model and only the model filter limits the rows.
  return ScanNext(forwards(rbaism_file, instance), ModelUsageKey(model, usage_type),
                  {{0, w::model, model}, {10, w::usage_type, usage_type, true}}, row, first);
}

int UsageNext(int instance, const char* contract, const char* user, const char* group, const char* system,
              const char* component, const char* usage_type, rbuhist_rec* row, int* first) {
  // The first five parts of a usage key are laid out like a covered equipment key, so that builder
  // is reused and the usage type is appended. The number that ends the full key, which UsageBack
  // passes to UsageKey, is left off so that the walk starts below the first reading.
  std::string start = CoveredEquipmentKey(contract, user, group, system, component);
  start += text(usage_type, w::usage_type);
  return ScanNext(forwards(rbuhist_file, instance), start,
                  {{0, w::contract, contract},
                   {15, w::user, user},
                   {23, w::group, group},
                   {33, w::system, system},
                   {43, w::component, component},
                   {53, w::usage_type, usage_type, true}},
                  row, first);
}

int CoverageGroupNext(int instance, const char* coverage_contract, rbcovgp_rec* row, int* first) {
  return ScanNext(forwards(rbcovgp_file, instance), CoverageGroupKey(coverage_contract, ""),
                  {{0, w::contract, coverage_contract}}, row, first);
}

int ContractCoverageNext(int instance, const char* contract, rbcontc_rec* row, int* first) {
  return ScanNext(forwards(rbcontc_file, instance), ContractCoverageKey(contract, ""),
                  {{0, w::contract, contract}}, row, first);
}

// The group is not a parameter: its part of the start key stays empty and no filter covers it, so
// all groups of the section's user come out.
int SectionNext(int instance, const char* contract, const char* user, rbconts_rec* row, int* first) {
  return ScanNext(forwards(rbconts_file, instance), SectionKey(contract, user, ""),
                  {{0, w::contract, contract}, {15, w::user, user, true}}, row, first);
}

int EquipmentNext(int instance, const char* contract, const char* user, const char* group, rbcoveq_rec* row,
                  int* first) {
  // User and group are optional independently. With an empty user and a group given, the matching
  // rows can lie apart in key order, because the user at 15 sorts before the group at 23.
  return ScanNext(forwards(rbcoveq_file, instance), CoveredEquipmentKey(contract, user, group, "", ""),
                  {{0, w::contract, contract}, {15, w::user, user, true}, {23, w::group, group, true}}, row,
                  first);
}

int ActivityNext(int instance, const char* coverage_contract, const char* group, rbact_rec* row, int* first) {
  // The group is at offset 15 here and not at 23 as in the equipment table: keys under a coverage
  // contract have no user part between contract and group.
  return ScanNext(forwards(rbact_file, instance), ActivityKey(coverage_contract, group, ""),
                  {{0, w::contract, coverage_contract}, {15, w::group, group}}, row, first);
}

int ChargeNext(int instance, const char* coverage_contract, const char* group, rbcharg_rec* row, int* first) {
  return ScanNext(forwards(rbcharg_file, instance), ChargeKey(coverage_contract, group, ""),
                  {{0, w::contract, coverage_contract}, {15, w::group, group}}, row, first);
}

int PriceCategoryNext(int instance, const char* coverage_contract, const char* group, const char* charge,
                      const char* category, rbprcat_rec* row, int* first) {
  // ChargeKey supplies contract, group and charge; the category is appended by hand and the date
  // left off, so the start lies before every date of that category.
  std::string start = ChargeKey(coverage_contract, group, charge);
  start += text(category, w::category);
  return ScanNext(forwards(rbprcat_file, instance), start,
                  {{0, w::contract, coverage_contract},
                   {15, w::group, group},
                   {25, w::charge, charge, true},
                   {35, w::category, category, true}},
                  row, first);
}

int PriceBandNext(int instance, const char* coverage_contract, const char* group, const char* charge,
                  const char* category, long date, rbprban_rec* row, int* first) {
  std::string start = ChargeKey(coverage_contract, group, charge);
  // An open date adds no day to the start key, so reading begins with the category's lowest date.
  start += text(category, w::category) + text(date_key_text(date).c_str(), w::date);
  // The filter holds only a pointer into this string, so the string needs a name and must live
  // until ScanNext has returned.
  const std::string date_filter = date_key_text(date);
  return ScanNext(forwards(rbprban_file, instance), start,
                  {{0, w::contract, coverage_contract},
                   {15, w::group, group},
                   {25, w::charge, charge, true},
                   {35, w::category, category, true},
                   {45, w::date, date_filter.c_str(), true}},
                  row, first);
}

int AllowedCategoryNext(int instance, const char* coverage_contract, const char* group, rballpc_rec* row,
                        int* first) {
  return ScanNext(forwards(rballpc_file, instance), AllowedCategoryKey(coverage_contract, group, ""),
                  {{0, w::contract, coverage_contract}, {15, w::group, group}}, row, first);
}

// With a system given its components are read; ComponentBack has no such optional system and needs
// one.
int ComponentNext(int instance, const char* system, rbincom_rec* row, int* first) {
  return ScanNext(forwards(rbincom_file, instance), SystemComponentKey(system, ""),
                  {{0, w::system, system, true}}, row, first);
}

int EquipmentFilterNext(int instance, const char* contract, const char* user, const char* group,
                        const char* system, rbcoveq_rec* row, int* first) {
  RowScan scan = forwards(rbcoveq_file, instance);
  // Matters for a row whose component is empty: with contract, user, group and system all given,
  // its key equals the start key built below.
  scan.back_on_exact = true;
  return ScanNext(scan, CoveredEquipmentKey(contract, user, group, system, ""),
                  {{0, w::contract, contract},
                   {15, w::user, user, true},
                   {23, w::group, group, true},
                   {33, w::system, system, true}},
                  row, first);
}

int EquipmentBySystemNext(int instance, const char* system, rbcoveq_rec* row, int* first) {
  RowScan scan = forwards(rbcoveq_file, instance);
  // Under key 2 the walk is ordered by system first, so rows of one system lie together whatever
  // their contract, user and group.
  scan.key_no = 2;
  scan.back_on_exact = true;
  // The start key follows key 2 and begins with the system, but the filter looks at offset 33, the
  // system's place in the key 1 layout that EquipmentFilterNext also uses. The two must not be
  // brought into line with each other.
  return ScanNext(scan, EquipmentSystemKey(system, ""), {{33, w::system, system}}, row, first);
}

int ComponentHistoryNext(int instance, const char* system, const char* component, rbcomph_rec* row, int* first) {
  return ScanNext(forwards(rbcomph_file, instance), SystemComponentKey(system, component),
                  {{0, w::system, system}, {10, w::component, component}}, row, first);
}

int WarningNext(int instance, const char* run_number, rbwlog_rec* row, int* first) {
  return ScanNext(forwards(rbwlog_file, instance), text(run_number, w::run_number),
                  {{0, w::run_number, run_number}}, row, first);
}

int AuthUserBack(int instance, const char* contract, rbcontu_rec* row, int* first) {
  // Starting from the contract with the highest user puts the walk behind the contract's last
  // user, so the first step down lands on that one.
  return ScanNext(backwards(rbcontu_file, instance), text(contract, w::contract) + high(w::user),
                  {{0, w::contract, contract}}, row, first);
}

int UsageTypeBack(int instance, rbutype_rec* row, int* first) {
  return ScanNext(backwards(rbutype_file, instance), high(w::usage_type), {}, row, first);
}

int UsageBack(int instance, const char* contract, const char* user, const char* group, const char* system,
              const char* component, const char* usage_type, rbuhist_rec* row, int* first) {
  // The highest six-digit number closes the start key, so the walk runs from the highest numbered
  // reading down. Unlike in UsageNext the usage type is required, which keeps the readings of one
  // type together.
  return ScanNext(backwards(rbuhist_file, instance),
                  UsageKey(contract, user, group, system, component, usage_type, max_six_digits()),
                  {{0, w::contract, contract},
                   {15, w::user, user},
                   {23, w::group, group},
                   {33, w::system, system},
                   {43, w::component, component},
                   {53, w::usage_type, usage_type}},
                  row, first);
}

int AllowedItemBack(int instance, const char* model, const char* usage_type, rbaism_rec* row, int* first) {
  // Without a usage type the walk starts at the high end of the whole model; with one, at the high
  // end of that type. The five nines sort behind any number of five digits in the last part.
  const std::string start = text(model, w::model) + or_high(usage_type, w::usage_type) + "99999";
  return ScanNext(backwards(rbaism_file, instance), start,
                  {{0, w::model, model}, {10, w::usage_type, usage_type, true}}, row, first);
}

int ContractCoverageBack(int instance, const char* contract, rbcontc_rec* row, int* first) {
  return ScanNext(backwards(rbcontc_file, instance), text(contract, w::contract) + high(w::group),
                  {{0, w::contract, contract}}, row, first);
}

int SectionBack(int instance, const char* contract, const char* user, rbconts_rec* row, int* first) {
  // With a user only the group is open, so the group gets the high value. Without one the high
  // user already sorts behind every section of the contract, and a group part would add nothing.
  const std::string start = user && *user ? text(contract, w::contract) + text(user, w::user) + high(w::group)
                                          : text(contract, w::contract) + high(w::user);
  return ScanNext(backwards(rbconts_file, instance), start,
                  {{0, w::contract, contract}, {15, w::user, user, true}}, row, first);
}

int ActivityBack(int instance, const char* coverage_contract, const char* group, rbact_rec* row, int* first) {
  // The temporary string behind c_str() lives until the whole return expression is done, so the
  // pointer stays valid while the key is built.
  return ScanNext(backwards(rbact_file, instance), ActivityKey(coverage_contract, group, high(w::activity).c_str()),
                  {{0, w::contract, coverage_contract}, {15, w::group, group}}, row, first);
}

int ChargeBack(int instance, const char* coverage_contract, const char* group, rbcharg_rec* row, int* first) {
  return ScanNext(backwards(rbcharg_file, instance), ChargeKey(coverage_contract, group, high(w::charge).c_str()),
                  {{0, w::contract, coverage_contract}, {15, w::group, group}}, row, first);
}

int PriceCategoryBack(int instance, const char* coverage_contract, const char* group, const char* charge,
                      const char* category, rbprcat_rec* row, int* first) {
  // A given category starts at day 999999, above any six-digit date, so its rows come latest date
  // first: one dated 150101 before one dated 140101. For an empty category the high value in its
  // place already sorts behind all of them, and the day 0 after it has no effect on that. The
  // charge must be given here, though PriceCategoryNext can do without it.
  const std::string start = category && *category
                                ? PriceCategoryKey(coverage_contract, group, charge, category, highest_day)
                                : PriceCategoryKey(coverage_contract, group, charge, high(w::category).c_str(), 0);
  return ScanNext(backwards(rbprcat_file, instance), start,
                  {{0, w::contract, coverage_contract},
                   {15, w::group, group},
                   {25, w::charge, charge},
                   {35, w::category, category, true}},
                  row, first);
}

int PriceBandBack(int instance, const char* coverage_contract, const char* group, const char* charge,
                  const char* category, long date, rbprban_rec* row, int* first) {
  // Kept in a named string for the same reason as in PriceBandNext: the filter below points into
  // it.
  const std::string date_filter = date_key_text(date);
  // Only the band is left open, so the walk goes down the bands of a single category and date.
  // Charge, category and date are not optional here as they are in PriceBandNext.
  return ScanNext(backwards(rbprban_file, instance),
                  PriceBandKey(coverage_contract, group, charge, category, date, HighChar(w::band)),
                  {{0, w::contract, coverage_contract},
                   {15, w::group, group},
                   {25, w::charge, charge},
                   {35, w::category, category},
                   {45, w::date, date_filter.c_str()}},
                  row, first);
}

int AllowedCategoryBack(int instance, const char* coverage_contract, const char* group, rballpc_rec* row,
                        int* first) {
  // The high category puts the start behind the group's last allowed category, while the two
  // filters keep the walk from running on into the group before it.
  return ScanNext(backwards(rballpc_file, instance),
                  AllowedCategoryKey(coverage_contract, group, high(w::category).c_str()),
                  {{0, w::contract, coverage_contract}, {15, w::group, group}}, row, first);
}

int ComponentBack(int instance, const char* system, rbincom_rec* row, int* first) {
  return ScanNext(backwards(rbincom_file, instance), text(system, w::system) + high(w::component),
                  {{0, w::system, system}}, row, first);
}

int EquipmentBack(int instance, const char* contract, const char* user, const char* group, const char* system,
                  rbcoveq_rec* row, int* first) {
  // Contract, user and group come from SectionKey, whose layout is the beginning of the equipment
  // key. They must be given; an empty system opens the walk to all systems of the group, from the
  // highest down.
  const std::string start = std::string(SectionKey(contract, user, group)) + or_high(system, w::system) +
                            high(w::component);
  return ScanNext(backwards(rbcoveq_file, instance), start,
                  {{0, w::contract, contract},
                   {15, w::user, user},
                   {23, w::group, group},
                   {33, w::system, system, true}},
                  row, first);
}

int ComponentHistoryBack(int instance, const char* system, const char* component, rbcomph_rec* row, int* first) {
  // Both filters are required, so the walk stays within the history of one component of one
  // system.
  return ScanNext(backwards(rbcomph_file, instance), ComponentHistoryKey(system, component, -1, 0),
                  {{0, w::system, system}, {10, w::component, component}}, row, first);
}

int WarningBack(int instance, const char* run_number, rbwlog_rec* row, int* first) {
  // The highest six-digit number stands for the last warning of the run, so the walk begins at the
  // end of its log.
  return ScanNext(backwards(rbwlog_file, instance), WarningKey(run_number, max_six_digits()),
                  {{0, w::run_number, run_number}}, row, first);
}
