// Deleting an installed component with its history and asset link.
#include "src/contracts/installed/component_delete.h"

#include <cstdio>
#include <string>

#include "src/assets/asset_links.h"
#include "src/common/general_text.h"
#include "src/contracts/forms/deletion_log.h"
#include "src/contracts/forms/last_key_stores.h"
#include "src/contracts/header/maint_locks.h"
#include "src/contracts/installed/component_history.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/settings/using_da.h"

int component_delete(contract_maint_ctx* context, int single) {
  const std::string system = fit_text(context->system, 10), component = fit_text(context->component, 10);
  char key[121];
  std::snprintf(key, sizeof key, "%s", SystemComponentKey(system.c_str(), component.c_str()));
  bool deleted = false;
  {
    TransactionScope rows;
    rbincom_rec row{};
    // FileDelete is given no key and works on the row this read found on instance 2, so the read
    // must come first. It also supplies the asset number for the link.
    if (FileRead(rbincom_file, 2, "D", 1, key, 1, &row, 0)) {
      // The first step to fail stops the rest and leads to rows.fail. The asset link is passed
      // over when DA0476 is off or the component has no asset number.
      deleted = (!UsingDA0476() || blank_text(row.asset_no, 14) || asset_link_delete(row.asset_no)) &&
                component_history_delete(system.c_str(), component.c_str()) && FileDelete(rbincom_file, 2);
    }
    if (deleted)
      deleted = rows.commit();
    else
      rows.fail("the component could not be deleted");
  }
  // Inside a system's deletion the system's transaction is still open.
  if (!deleted) {
    tell_after_transaction("component_not_deleted", system.c_str(), component.c_str(), 0);
    return 0;
  }
  int sequence = 0;
  RBICKeyStore(key, "S", 0, &sequence);
  if (!single) return 1;
  // 'U' with -1 releases whatever is held, but 'L' with -1 takes only the tables whose lock flag
  // is set in the context. A header held without lock_contract, for example, is not taken again.
  RBContractMaintLock('U', context, -1);
  RBContractMaintLock('L', context, -1);
  ContractDeletionLog("component_deleted",
                      {{"system_number", system.c_str()}, {"component_number", component.c_str()}});
  return 1;
}
