// Deleting an authorised user of a contract, its sections first.
#include "src/contracts/users/user_delete.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/contracts/charges/actual_readers.h"
#include "src/contracts/forms/bound_fields.h"
#include "src/contracts/forms/context_fields.h"
#include "src/contracts/forms/deletion_log.h"
#include "src/contracts/forms/last_key_stores.h"
#include "src/contracts/header/maint_locks.h"
#include "src/contracts/keys/contract_counters.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/keys/contract_readers.h"
#include "src/contracts/payments/payment_details.h"
#include "src/contracts/records/contract_lookups.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/settings/using_da.h"

namespace {

// The lock and the delete must use the same instance. It differs from the instance 3 of the
// section scan and the instance 1 of the display read, so those do not disturb its current row.
constexpr int user_delete_write_instance = 2;

// Collects the 33-byte keys of the user's sections before anything is deleted, so the scan never
// has to continue over rows that are already gone.
std::vector<std::string> user_delete_section_keys(const char* contract, const char* customer) {
  std::vector<std::string> keys;
  rbconts_rec row{};
  int first = 1;
  while (SectionNext(3, contract, customer, &row, &first)) keys.emplace_back(row.key, 33);
  return keys;
}

// Reads the row of the key on the write instance with lock and deletes it.
template <class Row>
bool user_delete_row(int file, const std::string& key) {
  char text[121];
  std::snprintf(text, sizeof text, "%s", key.c_str());
  Row row{};
  // FileDelete names no key and relies on the read just before it on the same instance. If that
  // read fails, the delete is not tried.
  return FileRead(file, user_delete_write_instance, "D", 1, text, 1, &row, 0) && FileDelete(file, user_delete_write_instance);
}

// Hands a key to one of the last-key stores in mode "S", copied first because the store takes a
// writable buffer.
void store_key(int (*store)(char*, const char*, int, int*), const std::string& key) {
  char text[121];
  std::snprintf(text, sizeof text, "%s", key.c_str());
  int sequence = 0;
  store(text, "S", 0, &sequence);
}

// The user on the deletion form, nothing entered: the shared fields, its
// customer and the name of its bill-to (none for a blank bill-to).
void user_delete_show(const char* form, const contract_maint_ctx* context) {
  ContextKeyFields(form, context);
  rbcontu_rec row{};
  // If the row cannot be read it stays zeroed, and the form then shows a blank bill-to without a
  // name.
  FileGetRow(rbcontu_file, 1, AuthUserKey(context->contract, context->customer), &row, nullptr, 0, 0);
  // The form stays open after this function returns, so the buffers bound to its fields are static
  // and do not vanish with the call.
  static char bill_to[9];
  static char bill_to_name[33];
  std::snprintf(bill_to, sizeof bill_to, "%s", fit_text(row.bill_to, 8).c_str());
  std::snprintf(bill_to_name, sizeof bill_to_name, "%s",
                blank_text(row.bill_to, 8) ? "" : CustomerName(row.bill_to, 0));
  useform(form);
  BoundFields fields;
  fields.add("bill_to", bill_to, "S8", 0, true);
  fields.add("bill_to_name", bill_to_name, "S32", 0, true);
  newput(fields.count());
}

}  // namespace

// Deletes the sections, the user and, where in use, their payment details in one transaction:
// either all of them go or the function answers false. It asks and checks nothing itself;
// user_delete_confirm does that beforehand.
bool user_delete(const char* contract, const char* customer) {
  const std::string user_key = AuthUserKey(contract, customer);
  const std::vector<std::string> sections = user_delete_section_keys(contract, customer);
  // Payment details are touched only when both features are in use.
  const bool payments = UsingDA0417() && UsingDA0477();
  {
    // The inner block ends the transaction scope before the keys are stored below.
    TransactionScope rows;
    for (const std::string& key : sections) {
      // A section's payment details go before its row, and a failure at either step marks the
      // transaction as failed and leaves at once.
      if (payments && !ContractPaymentsDelete(key.c_str())) {
        rows.fail("the payment details of a section could not be deleted");
        return false;
      }
      if (!user_delete_row<rbconts_rec>(rbconts_file, key)) {
        rows.fail("a section of the user could not be deleted");
        return false;
      }
    }
    if (!user_delete_row<rbcontu_rec>(rbcontu_file, user_key)) {
      rows.fail("the authorised user could not be deleted");
      return false;
    }
    if (payments && !ContractPaymentsDelete(user_key.c_str())) {
      rows.fail("the payment details of the user could not be deleted");
      return false;
    }
    // A failed commit counts as a failed deletion, and no key is stored.
    if (!rows.commit()) return false;
  }
  // Stored only after the commit, so no key is recorded for a deletion that did not take place.
  // The user's key comes last, after those of its sections.
  for (const std::string& key : sections) store_key(RBLSKeyStore, key);
  store_key(RBAUKeyStore, user_key);
  return true;
}

// Asks for confirmation, checks that nothing still hangs on the user, deletes and logs. Answers 1
// only when the deletion was committed, else 0.
int user_delete_confirm(const char* form, contract_maint_ctx* context) {
  // With a null or empty form name nothing is opened, shown or closed here.
  const bool opened = form && *form;
  if (opened) {
    openform(form);
    user_delete_show(form, context);
  }
  // Every exit goes through this, so a form opened here is closed on each path and no other form
  // is touched.
  const auto done = [&](int result) {
    if (opened) closform(form);
    return result;
  };
  if (!AConfDel(FileHandle(rbcontu_file, user_delete_write_instance), 0, "")) return done(0);
  char key[121];
  std::snprintf(key, sizeof key, "%s", AuthUserKey(context->contract, context->customer));
  rbcontu_rec row{};
  // The row is read again after the confirmation, since the user may have been deleted elsewhere
  // while the question stood open.
  if (!FileRead(rbcontu_file, user_delete_write_instance, "D", 1, key, 0, &row, 0)) {
    fpopmsg("record_gone", 0);
    return done(0);
  }
  // Equipment covered for the user blocks the deletion, as do actual charges in the next test;
  // both come before any row is changed.
  if (HowManyEquipment("N", context->contract, context->customer, "", "") > 0) {
    fpopmsg("nd_covered_equipment", 0);
    return done(0);
  }
  if (ActualChargesExist(context->contract, context->customer, "", "", "", "", "", 1, 0)) {
    fpopmsg("nd_actual_charges", 0);
    return done(0);
  }
  popup(fmsg("deleting_user", 0), nullptr);
  const bool deleted = user_delete(context->contract, context->customer);
  // The progress window is taken down before the result is looked at, so it is gone on failure as
  // well as success.
  popdown();
  if (!deleted) {
    fpopmsg("user_not_deleted", context->customer, 0);
    return done(0);
  }
  RBContractMaintLock('U', context, -1);
  RBContractMaintLock('L', context, -1);
  // Reached only after a successful deletion, so refused or failed attempts are not logged. The
  // fitted texts are temporaries that live until the call ends, which is long enough for the
  // pointers passed here.
  ContractDeletionLog("user_deleted", {{"contract_number", fit_text(context->contract, 15).c_str()},
                                       {"customer_number", fit_text(context->customer, 8).c_str()}});
  return done(1);
}
