// Deleting a contract section, refused while it is in use.
#include "src/contracts/sections/section_delete.h"

#include <cstdio>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/contracts/charges/actual_readers.h"
#include "src/contracts/forms/deletion_log.h"
#include "src/contracts/forms/edited_rows.h"
#include "src/contracts/keys/contract_counters.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/keys/row_scan.h"
#include "src/contracts/payments/payment_details.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/settings/using_da.h"

namespace {

// Deletes a contract section once AConfDel agrees and nothing still depends on it. Covered
// equipment, actual charges and usage history are tested in that order, and the first one found
// stops the deletion with its own message. The row and its payment details then go in one
// transaction, and the deletion is logged only after the commit.
constexpr int section_delete_write_instance = 2;

bool has_usage_history(const std::string& contract, const std::string& customer, const std::string& group) {
  rbuhist_rec row{};
  int first = 1;
  // Each condition gives offset, width and value: 0 + 15 is where the customer starts, 15 + 8 = 23
  // where the group starts. The values must come at full width, or joining them would shift the
  // later parts of the key. One matching row is enough.
  const bool found = ScanNext(RowScan{rbuhist_file, 3}, contract + customer + group,
                              {{0, 15, contract.c_str()}, {15, 8, customer.c_str()}, {23, 10, group.c_str()}},
                              &row, &first) != 0;
  return found;
}

// The row of the key with its payment details, in one transaction; false
// after saying why not.
bool delete_section_row(const std::string& key, const std::string& group) {
  TransactionScope rows;
  rbconts_rec row{};
  if (!RowToDelete(rbconts_file, key.c_str(), &row, true)) {
    rows.fail("the section could not be read for its deletion");
    return false;
  }
  // Evaluation stops at the first failure, so the commit is tried only after both deletions have
  // succeeded. Payment details are deleted only with both settings on; otherwise that step is
  // skipped and does not count as a failure.
  if (!FileDelete(rbconts_file, section_delete_write_instance) ||
      (UsingDA0417() && UsingDA0477() && !ContractPaymentsDelete(key.c_str())) || !rows.commit()) {
    rows.fail("the section could not be deleted");
    fpopmsg("section_not_deleted", group.c_str(), 0);
    return false;
  }
  return true;
}

}  // namespace

bool section_has_no_actuals(const contract_maint_ctx* context, const char* customer, const char* group,
                            int include_reversed) {
  return !ActualChargesExist(context->contract, customer, group, "", "", "", "", include_reversed, 1);
}

int section_delete(contract_maint_ctx* context) {
  if (!AConfDel(FileHandle(rbconts_file, section_delete_write_instance), 0, "")) return 0;
  // The widths 15, 8 and 10 must agree with the offsets used in has_usage_history.
  const std::string contract = fit_text(context->contract, 15), customer = fit_text(context->customer, 8),
                    group = fit_text(context->coverage_group, 10);
  if (HowManyEquipment("N", contract.c_str(), customer.c_str(), group.c_str(), "") > 0) {
    fpopmsg("nd_covered_equipment", 0);
    return 0;
  }
  // The final 1 includes reversed charges, so even a reversed charge keeps the section from being
  // deleted.
  if (!section_has_no_actuals(context, customer.c_str(), group.c_str(), 1)) {
    fpopmsg("nd_actual_charges", 0);
    return 0;
  }
  if (has_usage_history(contract, customer, group)) {
    fpopmsg("nd_usage", 0);
    return 0;
  }
  const std::string key = SectionKey(contract.c_str(), customer.c_str(), group.c_str());
  // The helper has already dealt with the failure, so no second message is shown here.
  if (!delete_section_row(key, group)) return 0;
  ContractDeletionLog("live_section_deleted", {{"contract_number", contract.c_str()},
                                               {"customer_number", customer.c_str()},
                                               {"coverage_group", group.c_str()}});
  return 1;
}
