// The deletion of a coverage group outside any contract.
#include <cstdio>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/contracts/coverage_groups/coverage_group_entry.h"
#include "src/contracts/coverage_groups/group_rows.h"
#include "src/contracts/forms/deletion_log.h"
#include "src/contracts/header/maint_locks.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"

// Deletes a coverage group with its dependent rows once the user has confirmed. A shared group,
// recognised by its blank coverage contract, is first checked for contracts linking it and refused
// if one is found; a private group skips that check. Locks change and the log is written only
// after the rows are gone, so a refusal or failed deletion leaves both alone and returns 0.
int coverage_group_delete(contract_maint_ctx* context) {
  if (!AConfDel(FileHandle(rbcovgp_file, 2), 0, "")) return 0;
  char linking[16] = "";
  if (blank_text(context->coverage_contract, keywidth::contract) &&
      group_in_use(context->coverage_contract, context->coverage_group, linking, 1)) {
    fpopmsg("nd_attached", trimmed_right(linking).c_str(), 0);
    return 0;
  }
  popup(fmsg("deleting_cg", 0), nullptr);
  const bool deleted = coverage_group_delete_rows(rbcovgp_file, context->coverage_contract, context->coverage_group);
  popdown();
  if (!deleted) {
    fpopmsg("cov_group_not_deleted", trimmed_right(fit_text(context->coverage_group, 10)).c_str(), 0);
    return 0;
  }
  RBContractMaintLock('U', context, -1);
  // The unlock still sees the old value; the lock after it sees 0.
  context->lock_group = 0;
  RBContractMaintLock('L', context, -1);
  const std::string group = fit_text(context->coverage_group, 10);
  ContractDeletionLog("cg_deleted", {{"coverage_group", group.c_str()}});
  return 1;
}
