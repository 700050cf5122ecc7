// The removal of a coverage group from a contract, with its sections and,
// for a private group, the group itself.
#include "src/contracts/coverage_groups/contract_group_remove.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/contracts/charges/actual_readers.h"
#include "src/contracts/coverage_groups/group_rows.h"
#include "src/contracts/forms/edited_rows.h"
#include "src/contracts/forms/deletion_log.h"
#include "src/contracts/forms/last_key_stores.h"
#include "src/contracts/keys/contract_counters.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/keys/contract_readers.h"
#include "src/contracts/payments/payment_details.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/settings/using_da.h"

namespace {

// Takes a coverage group off a contract in three stages: the refusals, the deletion and the record
// of it. contract_group_remove lists the contract's users once, looks for covered equipment under
// each, and passes the same list to remove_rows, which deletes their sections, the link and a
// private group's rows in one transaction. The link's last-key entry and the deletion log follow
// only after the commit, so a refused or failed removal does not reach them.
constexpr int contract_group_remove_write_instance = 2;

std::vector<std::string> users_of(const char* contract) {
  std::vector<std::string> users;
  rbcontu_rec row{};
  // The flag starts at 1 for the first user and is handed back to the reader on each turn. The
  // user stands at byte 15 of the key, behind the contract.
  for (int first = 1; AuthUserNext(3, contract, &row, &first);) users.emplace_back(row.key + 15, keywidth::user);
  return users;
}

// Deletes the row of the key when it exists; false on a storage error.
bool delete_if_present(int file, const std::string& key, void* row) {
  char text[121];
  std::snprintf(text, sizeof text, "%s", key.c_str());
  // An absent row counts as success, since there is nothing left to delete; any other read error
  // does not.
  if (!FileRead(file, contract_group_remove_write_instance, "D", 1, text, 1, row, 0)) return *Geterrcode() == dbstatus::missing;
  // The delete names no key: it takes the row just read on the same instance, so no other read on
  // that instance may come between.
  return FileDelete(file, contract_group_remove_write_instance) != 0;
}

// The sections, the link and a private group's rows: all of them or none.
bool remove_rows(const contract_maint_ctx* c, const rbcontc_rec& link, const std::vector<std::string>& users) {
  TransactionScope rows;
  // Payment details are touched only when both settings are on.
  const bool payments = UsingDA0417() && UsingDA0477();
  for (const std::string& user : users) {
    const std::string key = SectionKey(c->contract, user.c_str(), c->coverage_group);
    rbconts_rec section{};
    char text[121];
    std::snprintf(text, sizeof text, "%s", key.c_str());
    if (!FileRead(rbconts_file, contract_group_remove_write_instance, "D", 1, text, 1, &section, 0)) {
      // A user of the contract need not have a section for this group.
      if (*Geterrcode() == dbstatus::missing) continue;
      rows.fail("a section of the coverage group could not be read");
      return false;
    }
    // The payment details go before their section; if they fail, the section's delete is not tried
    // and the transaction is failed.
    if ((payments && !ContractPaymentsDelete(key.c_str())) || !FileDelete(rbconts_file, contract_group_remove_write_instance)) {
      rows.fail("a section of the coverage group could not be deleted");
      return false;
    }
    int sequence = 0;
    RBLSKeyStore(text, "S", 0, &sequence);
  }
  rbcontc_rec stored{};
  if (!delete_if_present(rbcontc_file, std::string(link.key, 25), &stored)) {
    rows.fail("the contract coverage group could not be deleted");
    return false;
  }
  // A blank owner means a shared group, which other contracts may link to, so only a private
  // group's own rows are deleted.
  if (!blank_text(link.coverage_contract, keywidth::contract) &&
      !coverage_group_delete_rows(rbcontc_file, link.coverage_contract, c->coverage_group)) {
    rows.fail("the private coverage group could not be deleted");
    return false;
  }
  // The rows count as removed only if the commit succeeds; the earlier exits have all failed the
  // transaction first.
  return rows.commit();
}

}  // namespace

int contract_group_remove(contract_maint_ctx* context) {
  const std::string key = ContractCoverageKey(context->contract, context->coverage_group);
  rbcontc_rec link{};
  if (!RowToDelete(rbcontc_file, key.c_str(), &link, false)) return 0;
  const std::vector<std::string> users = users_of(context->contract);
  // All users are checked before anything is deleted, so one user with covered equipment leaves
  // the sections of the others in place.
  for (const std::string& user : users)
    if (HowManyEquipment("N", context->contract, user.c_str(), context->coverage_group, "") > 0) {
      fpopmsg("nd_covered_equipment", 0);
      return 0;
    }
  if (ActualChargesExist(context->contract, "", context->coverage_group, "", "", "", "", 1, 0)) {
    fpopmsg("nd_actual_charges", 0);
    return 0;
  }
  popup(fmsg("deleting_cont_cg", 0), nullptr);
  const bool removed = remove_rows(context, link, users);
  // The notice is taken down before the result is tested, so it does not stay up behind the error
  // message.
  popdown();
  if (!removed) {
    fpopmsg("cont_cg_not_deleted", trimmed_right(fit_text(context->coverage_group, 10)).c_str(), 0);
    return 0;
  }
  char stored[121];
  std::snprintf(stored, sizeof stored, "%s", key.c_str());
  int sequence = 0;
  RBCCKeyStore(stored, "S", 0, &sequence);
  const std::string contract = fit_text(context->contract, 15), group = fit_text(context->coverage_group, 10);
  ContractDeletionLog("contract_cg_removed", {{"contract_number", contract.c_str()}, {"coverage_group", group.c_str()}});
  return 1;
}
