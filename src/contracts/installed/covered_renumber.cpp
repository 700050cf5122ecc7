// The contract rows of a covered component moved to a new component number.
#include <cstdio>
#include <string>
#include <vector>

#include "src/common/general_text.h"
#include "src/contracts/installed/component_renumber.h"
#include "src/contracts/installed/row_move.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/keys/contract_readers.h"
#include "src/contracts/keys/row_scan.h"
#include "src/contracts/payments/payment_rows.h"
#include "src/datafile/access/row_locks.h"

namespace w = keywidth;

namespace {

// Offsets of the component parts in the keys that carry them.
constexpr int usage_component_at = 43;        // rbuhist.m, rbcoveq.m, rbconp.m
// The charge key carries the component number twice, at 53 and at 63, and both places must change
// together.
constexpr int charge_equipment_at = 53;       // rbacchg.m key 1
constexpr int charge_component_at = 63;
// Counted from the start of the record: the usage key lies behind the 78 bytes of key 1.
constexpr int charge_usage_key_at = 79;       // rbacchg.m key 2
constexpr int charge_payment_component_at = 53;  // rbacchp.m
constexpr int charge_payment_short_at = 63;
constexpr int meter_component_at = 10;        // rbmeter.m

// Returns copies of all rows whose key starts with the prefix. Callers can then rewrite keys
// freely, as the scan has ended before the first row moves.
template <class Row>
std::vector<Row> rows_with_prefix(int file, int key_no, int key_at, const std::string& prefix) {
  std::vector<Row> rows;
  Row row{};
  int first = 1;
  RowScan scan{file, 3, key_no};
  while (ScanNext(scan, prefix, {{key_at, static_cast<int>(prefix.size()), prefix.c_str()}}, &row, &first))
    rows.push_back(row);
  return rows;
}

// The payment terms of an actual charge moved with it.
bool move_charge_payments(const rbacchg_rec& charge, const char* old_number, const char* new_number) {
  // The prefix is 43 bytes of the charge key, ten of system and ten of the old number, 63 in all.
  // The short form of the number follows at 63.
  char system[11];
  std::snprintf(system, sizeof system, "%10.10s", fit_text(charge.key + 43, 10).c_str());
  const std::string prefix = std::string(charge.key, 43) + system + fit_text(old_number, w::component);
  for (rbacchp_rec moved : rows_with_prefix<rbacchp_rec>(rbacchp_file, 1, 0, prefix)) {
    const std::string old_key(moved.key, 81);
    ReplaceKeyPart(moved.key, charge_payment_component_at, w::component, old_number, new_number);
    // The payment key repeats the number cut to six characters, which has to change along with the
    // full one.
    ReplaceKeyPart(moved.key, charge_payment_short_at, 6, fit_text(old_number, 6).c_str(),
                   fit_text(new_number, 6).c_str());
    if (!MoveRow(rbacchp_file, old_key, &moved, sizeof moved)) return false;
  }
  return true;
}

// The actual charges raised from a usage row, with their payment terms.
bool move_charges(const rbuhist_rec& usage, const char* old_number, const char* new_number) {
  // The 69 bytes are the usage row's whole key, so only charges raised from this very row are
  // found.
  const std::string usage_key(usage.key, 69);
  for (rbacchg_rec moved : rows_with_prefix<rbacchg_rec>(rbacchg_file, 2, charge_usage_key_at, usage_key)) {
    // The payment terms go first, while the charge is still stored under its old key.
    if (!move_charge_payments(moved, old_number, new_number)) return false;
    const std::string old_key(moved.key, 78);
    ReplaceKeyPart(moved.key, charge_equipment_at, w::component, old_number, new_number);
    ReplaceKeyPart(moved.key, charge_component_at, w::component, old_number, new_number);
    // The charge keeps a copy of its usage row's key. It is changed at the same offset as the
    // usage row itself, so that the charge can still be found from it.
    ReplaceKeyPart(moved.usage_key, usage_component_at, w::component, old_number, new_number);
    if (!MoveRow(rbacchg_file, old_key, &moved, sizeof moved)) return false;
  }
  return true;
}

// The document key is a prefix of the 56-byte payment key; the three bytes after it tell the
// payment rows of one document apart and stay as they are.
bool move_document_payments(const std::string& document_key, const char* old_number, const char* new_number) {
  for (rbconp_rec moved : rows_with_prefix<rbconp_rec>(rbconp_file, 1, 0, document_key)) {
    const std::string old_key(moved.key, 56);
    ReplaceKeyPart(moved.key, usage_component_at, w::component, old_number, new_number);
    if (!MoveRow(rbconp_file, old_key, &moved, sizeof moved)) return false;
  }
  return true;
}

}  // namespace

// Works from the dependent rows up to the covered row. It opens no transaction of its own: after a
// 0 the rows already moved stay moved until the caller rolls back.
int covered_component_renumber(const char* new_number, const char* old_number, const char* system,
                               const rbcoveq_rec* covered) {
  const std::string contract = fit_text(covered->key, w::contract);
  const std::string customer = fit_text(covered->key + 15, w::user);
  const std::string group = fit_text(covered->key + 23, w::group);
  std::vector<rbuhist_rec> usages;
  rbuhist_rec usage{};
  int first = 1;
  while (UsageNext(3, contract.c_str(), customer.c_str(), group.c_str(), system, old_number, covered->usage_type,
                   &usage, &first))
    usages.push_back(usage);
  for (rbuhist_rec moved : usages) {
    // Charges are looked up by the usage row's old key, so they must move before that key is
    // changed below.
    if (!move_charges(moved, old_number, new_number)) return 0;
    const std::string old_key(moved.key, 69);
    ReplaceKeyPart(moved.key, usage_component_at, w::component, old_number, new_number);
    if (!MoveRow(rbuhist_file, old_key, &moved, sizeof moved)) return 0;
  }
  rbmeter_rec meter{};
  const std::string meter_key = MeterKey(system, old_number, covered->coverage_start, covered->usage_type);
  // A covered row need not have a meter row; when none is read, the move simply goes on.
  if (FileGetRow(rbmeter_file, 1, meter_key.c_str(), &meter, nullptr, 0, 0)) {
    ReplaceKeyPart(meter.key, meter_component_at, w::component, old_number, new_number);
    if (!MoveRow(rbmeter_file, meter_key, &meter, sizeof meter)) return 0;
  }
  // Contract 15, customer 8, group 10, system 10 and component 10 make the 53 bytes of the covered
  // row's key, which its payment rows start with.
  const std::string old_key(covered->key, 53);
  if (!move_document_payments(old_key, old_number, new_number)) return 0;
  rbcoveq_rec moved = *covered;
  ReplaceKeyPart(moved.key, usage_component_at, w::component, old_number, new_number);
  // The covered row goes last, after everything found through its old key has moved.
  return MoveRow(rbcoveq_file, old_key, &moved, sizeof moved);
}
