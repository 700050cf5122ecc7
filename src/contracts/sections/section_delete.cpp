// Deleting a contract section, refused while it is in use.
#include "src/contracts/sections/section_delete.h"

#include <cstdio>
#include <string>

#include "platform/core/messages.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/contracts/charges/actual_readers.h"
#include "src/contracts/forms/deletion_log.h"
#include "src/contracts/keys/contract_counters.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/keys/row_scan.h"
#include "src/contracts/payments/payment_details.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/settings/using_da.h"

namespace {

constexpr int write_instance = 2;

bool has_usage_history(const std::string& contract, const std::string& customer, const std::string& group) {
  rbuhist_rec row{};
  int first = 1;
  const bool found = ScanNext(RowScan{rbuhist_file, 3}, contract + customer + group,
                              {{0, 15, contract.c_str()}, {15, 8, customer.c_str()}, {23, 10, group.c_str()}},
                              &row, &first) != 0;
  return found;
}

// The row of the key with its payment details, in one transaction: 1, -1
// when the row is no longer there, 0 when it could not be deleted.
int delete_section_row(const std::string& key) {
  TransactionScope rows;
  char text[121];
  std::snprintf(text, sizeof text, "%s", key.c_str());
  rbconts_rec row{};
  if (!FileRead(rbconts_file, write_instance, "D", 1, text, 1, &row, 0)) {
    rows.fail("the section is no longer there");
    return -1;
  }
  if (!FileDelete(rbconts_file, write_instance) ||
      (UsingDA0417() && UsingDA0477() && !ContractPaymentsDelete(key.c_str()))) {
    rows.fail("the section could not be deleted");
    return 0;
  }
  return rows.commit() ? 1 : 0;
}

}  // namespace

bool section_has_no_actuals(const contract_maint_ctx* context, const char* customer, const char* group,
                            int include_reversed) {
  return !ActualChargesExist(context->contract, customer, group, "", "", "", "", include_reversed, 1);
}

int section_delete(contract_maint_ctx* context) {
  if (!AConfDel(FileHandle(rbconts_file, write_instance), 0, "")) return 0;
  const std::string contract = fit_text(context->contract, 15), customer = fit_text(context->customer, 8),
                    group = fit_text(context->coverage_group, 10);
  if (HowManyEquipment("N", contract.c_str(), customer.c_str(), group.c_str(), "") > 0) {
    fpopmsg("nd_covered_equipment", 0);
    return 0;
  }
  if (!section_has_no_actuals(context, customer.c_str(), group.c_str(), 1)) {
    fpopmsg("nd_actual_charges", 0);
    return 0;
  }
  if (has_usage_history(contract, customer, group)) {
    fpopmsg("nd_usage", 0);
    return 0;
  }
  const std::string key = SectionKey(contract.c_str(), customer.c_str(), group.c_str());
  const int deleted = delete_section_row(key);
  if (deleted < 0) fpopmsg("record_gone", 0);
  if (deleted == 0) fpopmsg("section_not_deleted", group.c_str(), 0);
  if (deleted != 1) return 0;
  ContractDeletionLog("live_section_deleted", {{"contract_number", contract.c_str()},
                                               {"customer_number", customer.c_str()},
                                               {"coverage_group", group.c_str()}});
  return 1;
}
