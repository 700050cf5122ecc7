// The deletion of a whole contract from its header screen.
#include "src/contracts/header/header_delete.h"

#include <string>
#include <vector>

#include "platform/screen/popups.h"
#include "platform/core/output/messages.h"
#include "src/common/general_text.h"
#include "src/contracts/charges/actual_readers.h"
#include "src/contracts/coverage_groups/group_rows.h"
#include "src/contracts/forms/deletion_log.h"
#include "src/contracts/header/maint_locks.h"
#include "src/contracts/keys/contract_counters.h"
#include "src/contracts/keys/contract_readers.h"
#include "src/contracts/payments/payment_details.h"
#include "src/contracts/users/user_delete.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/settings/using_da.h"

namespace {

// The contract's coverage-group links.
std::vector<rbcontc_rec> coverage_links(const char* contract) {
  // The links are gathered before delete_rows deletes any, so the scan does not run over rows that
  // are disappearing.
  std::vector<rbcontc_rec> links;
  rbcontc_rec row{};
  int first = 1;
  while (ContractCoverageNext(3, contract, &row, &first)) links.push_back(row);
  return links;
}

// The customers of the contract's authorised users.
std::vector<std::string> user_codes(const char* contract) {
  // Only the customer code is kept, the 8 characters after the 15 of the contract, because
  // user_delete needs no more.
  std::vector<std::string> codes;
  rbcontu_rec row{};
  int first = 1;
  while (AuthUserNext(3, contract, &row, &first)) codes.emplace_back(row.key + 15, 8);
  return codes;
}

// The links with the contract's private groups, the users with their
// sections, the locked header and its payment details: all of them or none.
bool delete_rows(contract_maint_ctx* context) {
  // Each failing step calls fail and returns, so the deletions take effect only through the commit
  // at the end.
  TransactionScope rows;
  for (const rbcontc_rec& stored : coverage_links(context->contract)) {
    char text[121];
    // The key is 15 characters of contract and 10 of group, 25 in all.
    std::snprintf(text, sizeof text, "%.25s", stored.key);
    rbcontc_rec link{};
    // FileDelete is given no key, so the link is first read through the same number 2 that the
    // delete uses.
    if (!FileRead(rbcontc_file, 2, "D", 1, text, 1, &link, 0) || !FileDelete(rbcontc_file, 2)) {
      rows.fail("a coverage-group link of the contract could not be deleted");
      return false;
    }
    const std::string group(stored.key + 15, 10);
    // A link with a blank coverage contract has no private group, so only the link itself goes.
    if (!blank_text(stored.coverage_contract, 15) &&
        !coverage_group_delete_rows(rbconth_file, stored.coverage_contract, group.c_str())) {
      rows.fail("a private coverage group of the contract could not be deleted");
      return false;
    }
  }
  for (const std::string& customer : user_codes(context->contract))
    if (!user_delete(context->contract, customer.c_str())) {
      rows.fail("an authorised user of the contract could not be deleted");
      return false;
    }
  // No read comes first here: the header row must already be held under number 2 from the
  // maintenance lock.
  if (!FileDelete(rbconth_file, 2)) {
    rows.fail("the contract header could not be deleted");
    return false;
  }
  if (UsingDA0417() && UsingDA0477() && !ContractPaymentsDelete(context->contract)) {
    rows.fail("the payment details of the contract could not be deleted");
    return false;
  }
  return rows.commit();
}

}  // namespace

int contract_delete_confirm(contract_maint_ctx* context) {
  if (!AConfDel(FileHandle(rbconth_file, 2), 0, "")) return 0;
  // Covered equipment or actual charges refuse the deletion before anything is touched.
  if (HowManyEquipment("N", context->contract, "", "", "") > 0) {
    fpopmsg("nd_covered_equipment", 0);
    return 0;
  }
  if (ActualChargesExist(context->contract, "", "", "", "", "", "", 1, 0)) {
    fpopmsg("nd_actual_charges", 0);
    return 0;
  }
  popup(fmsg("deleting_contract", 0), nullptr);
  const bool deleted = delete_rows(context);
  // The notice is taken down before either outcome is handled, so it cannot stay on the screen
  // after a failure.
  popdown();
  if (!deleted) {
    fpopmsg("contract_not_deleted", context->contract, 0);
    return 0;
  }
  // The locks are released only once the deletion is committed. After a failure the contract stays
  // locked, and the operator is still in its header.
  RBContractMaintLock('U', context, -1);
  ContractDeletionLog("contract_deleted", {{"contract_number", context->contract}});
  return 1;
}
