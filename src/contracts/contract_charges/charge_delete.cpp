// The deletion of a charge with its price categories and bands.
#include <cstdio>
#include <string>

#include "platform/core/values/strings.h"
#include "platform/core/output/messages.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/contracts/contract_charges/charge_entry.h"
#include "src/contracts/coverage_groups/group_rows.h"
#include "src/contracts/forms/bound_fields.h"
#include "src/contracts/forms/edited_rows.h"
#include "src/contracts/forms/deletion_log.h"
#include "src/contracts/forms/entry_keys.h"
#include "src/contracts/forms/last_key_stores.h"
#include "src/contracts/header/maint_locks.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/records/contract_lookups.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"

namespace {

// Deletes one charge together with its price categories and bands, after a confirmation and two
// checks for anything that still depends on it. charge_delete runs the steps in a fixed order:
// show, confirm, fetch the row, refuse, delete, then store the key, renew the locks and log. A
// failure at any step before the end shows or leaves its message and returns 0, with nothing
// logged. refused and show_charge work from the same context keys that build the charge key.
constexpr int charge_delete_write_instance = 2;

// The charge on the deletion form, nothing entered.
void show_charge(const char* form, const contract_maint_ctx* context, rbcharg_rec* row) {
  // Static, so the buffer bound to the form outlasts this function.
  static char number[11];
  std::snprintf(number, sizeof number, "%s", context->charge);
  useform(form);
  BoundFields fields;
  fields.add("charge_number", number, "S10", 0, true);
  fields.add("description", row->description, "S40", 0, true);
  fields.add("usage_type", row->usage_type, "S10", 0, true);
  fields.add("def_price_category", row->def_price_category, "S10", 0, true);
  fields.add("debit_or_credit", row->debit_or_credit, "U1", 0, true);
  newput(fields.count());
}

// The refusal of a charge in use or credited by another, shown; true when refused.
bool refused(const contract_maint_ctx* c) {
  // A blank contract marks a shared group. Its refusal names the contract found in linking, while
  // a contract's own group gets the message without a name.
  const bool shared = blank_text(c->coverage_contract, keywidth::contract);
  char linking[16] = "";
  if (charge_in_use(c->coverage_contract, c->coverage_group, c->charge, linking, 1)) {
    if (shared)
      fpopmsg("nd_attached", trimmed_right(linking).c_str(), 0);
    else
      fpopmsg("nd_charges_raised", 0);
    return true;
  }
  // The charge is passed as its own exclusion as well, and the number found goes into the message.
  char credited_by[11] = "";
  if (credited_by_charge(c->coverage_contract, c->coverage_group, c->charge, c->charge, credited_by)) {
    fpopmsg("nd_credited", trimmed_right(credited_by).c_str(), 0);
    return true;
  }
  return false;
}

}  // namespace

int charge_delete(const char* form, contract_maint_ctx* context) {
  const std::string key = ChargeKey(context->coverage_contract, context->coverage_group, context->charge);
  // An empty or null name means no form is opened here, as when charge_input deletes from its own
  // screen.
  const bool opened = form && *form;
  rbcharg_rec row{};
  if (opened) {
    openform(form);
    FileGetRow(rbcharg_file, 1, key.c_str(), &row, nullptr, 0, 0);
    show_charge(form, context, &row);
  }
  // Every exit from here on goes through done, so a form opened above is closed whatever the
  // result.
  const auto done = [&](int result) {
    if (opened) closform(form);
    return result;
  };
  if (!AConfDel(FileHandle(rbcharg_file, charge_delete_write_instance), 0, "")) return done(0);
  // The row is fetched again under the key after the confirmation, since the earlier read happens
  // just for display.
  if (!RowToDelete(rbcharg_file, key.c_str(), &row, false)) return done(0);
  if (refused(context)) return done(0);
  popup(fmsg("deleting_charge", 0), nullptr);
  const bool deleted = charge_delete_rows(context->coverage_contract, context->coverage_group, context->charge);
  popdown();
  if (!deleted) {
    fpopmsg("charge_not_deleted", trimmed_right(fit_text(context->charge, 10)).c_str(), 0);
    return done(0);
  }
  char stored[121];
  // The key is kept as the last charge stored, so it has to be copied to a plain buffer first.
  std::snprintf(stored, sizeof stored, "%s", key.c_str());
  int sequence = 0;
  RBCHKeyStore(stored, "S", 0, &sequence);
  // Released and then taken again, as save does after a write.
  RBContractMaintLock('U', context, -1);
  RBContractMaintLock('L', context, -1);
  const std::string owner = fit_text(context->coverage_contract, 15), group = fit_text(context->coverage_group, 10),
                    charge = fit_text(context->charge, 10);
  ContractDeletionLog("charge_deleted", {{"coverage_contract", owner.c_str()},
                                         {"coverage_group", group.c_str()},
                                         {"charge_number", charge.c_str()}});
  return done(1);
}
