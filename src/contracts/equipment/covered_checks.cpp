// Checks run before covered equipment is accepted or deleted.
#include "src/contracts/equipment/covered_checks.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "platform/screen/field_input.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/contracts/charges/actual_readers.h"
#include "src/contracts/forms/deletion_log.h"
#include "src/contracts/forms/edited_rows.h"
#include "src/contracts/keys/contract_counters.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/keys/contract_readers.h"
#include "src/contracts/payments/payment_details.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/settings/using_da.h"
#include "src/salesledger/tables/slcust_table.h"

namespace w = keywidth;

namespace {

// Copies exactly width characters from the offset, because the parts of a key follow one another
// without a terminator between them.
std::string covered_checks_key_part(const char* key, int offset, int width) { return fit_text(std::string(key + offset, width).c_str(), width); }

// Returns true so that a check can show its message and refuse in a single return statement.
bool covered_checks_refused(const char* message) {
  fpopmsg(message, 0);
  return true;
}

// A component of the system with its model; false when missing (a table
// that fails ends the run: its usage would go unchecked).
bool component_row(const char* system, const char* component, rbincom_rec* row) {
  // The second call runs only when the read gave no row. It separates a row that is merely
  // missing, which gives false, from a failed table, which ends the run.
  return FileGetRow(rbincom_file, 1, SystemComponentKey(system, component), row, nullptr, 0, 0) != 0 ||
         file_row_or_stop(0, FileName(rbincom_file));
}

// The checks of deleting one component's covered row.
bool component_refused(const contract_maint_ctx* context) {
  // Passes 1 for include_reversed, whereas covered_equipment_load passes 0 when it decides which
  // fields to freeze, so the two can differ for the same item.
  if (!NoActualCharges(context, context->customer, context->coverage_group, context->system, context->component, 1))
    return covered_checks_refused("nd_actual_charges");
  rbincom_rec component{};
  // The model number comes from the component's own row. Without that row there is no model to
  // look up usage types for, so the usage check is passed over.
  if (component_row(context->system, context->component, &component) &&
      UsageHistoryBlocksDelete(context, context->customer, context->coverage_group, context->system,
                               context->component, component.model_number))
    return covered_checks_refused("nd_usage");
  return false;
}

// The checks of deleting the covered row of a whole system.
bool system_refused(const contract_maint_ctx* context) {
  // The empty component widens the search to charges of any component of the system.
  if (!NoActualCharges(context, context->customer, context->coverage_group, context->system, "", 1))
    return covered_checks_refused("nd_actual_charges");
  // The system's own covered row is expected among those counted, so a count of 1 is let through.
  // From 2 upwards a component is still covered separately and has to be deleted first.
  if (HowManyEquipment("M", context->contract, context->customer, context->coverage_group, context->system) >= 2)
    return covered_checks_refused("nd_covered_component");
  rbincom_rec component{};
  int first = 1;
  // Walks the components installed in the system, not just covered ones, since cover of the whole
  // system takes in usage recorded on each. One open reading is enough to refuse.
  while (ComponentNext(3, context->system, &component, &first)) {
    const std::string number = covered_checks_key_part(component.key, w::system, w::component);
    if (UsageHistoryBlocksDelete(context, context->customer, context->coverage_group, context->system,
                                 number.c_str(), component.model_number)) {
      first = 1;
      return covered_checks_refused("nd_usage");
    }
  }
  return false;
}

}  // namespace

// Compares the row's quantity range with each charge of the same contract, group and usage type,
// and stops at the first that cannot overlap it. The return value is a field number for the form,
// so 0 can stand for agreement.
int CoveredEquipmentChargeLimits(const rbcoveq_rec* row) {
  const std::string contract = covered_checks_key_part(row->key, 0, w::contract);
  const std::string group = covered_checks_key_part(row->key, 23, w::group);
  rbcharg_rec charge{};
  int first = 1;
  while (ChargeNext(3, contract.c_str(), group.c_str(), &charge, &first)) {
    // Both usage types are brought to the same width first, so that a difference in padding alone
    // does not make a charge look unrelated.
    if (fit_text(charge.usage_type, w::usage_type) != fit_text(row->usage_type, w::usage_type)) continue;
    const std::string number = covered_checks_key_part(charge.key, 25, w::charge);
    // A quantity of 0 means no limit on that side and is not compared. With a row minimum of 500
    // and a charge maximum of 300, 500 > 300 sends the user back to minimum_quantity; a row
    // minimum of 300 would pass.
    if (row->minimum_quantity != 0 && charge.maximum_quantity != 0 &&
        row->minimum_quantity > charge.maximum_quantity) {
      fpopmsg("gt_charge_max", number.c_str(), 0);
      first = 1;
      return getfieldno("minimum_quantity", 0);
    }
    // The mirror case: a charge minimum of 400 against a row maximum of 250 sends the user back to
    // maximum_quantity.
    if (charge.minimum_quantity != 0 && row->maximum_quantity != 0 &&
        charge.minimum_quantity > row->maximum_quantity) {
      fpopmsg("gt_charge_min", number.c_str(), 0);
      first = 1;
      return getfieldno("maximum_quantity", 0);
    }
  }
  return 0;
}

// The charge and price category are passed empty, so the search is not narrowed by them. The
// result is the reverse of ActualChargesExist: true means nothing stands in the way.
bool NoActualCharges(const contract_maint_ctx* context, const char* customer, const char* group, const char* system,
                     const char* component, int include_reversed) {
  return !ActualChargesExist(context->contract, customer, group, "", "", system, component, include_reversed, 0);
}

// Goes from the model to its usage types, from each type to its definition, and from there to the
// item's latest reading. Older readings are not looked at, so an earlier open one does not block
// once a later one is closed.
int UsageHistoryBlocksDelete(const contract_maint_ctx* context, const char* customer, const char* group,
                             const char* system, const char* component, const char* model) {
  rbausm_rec meter{};
  int first = 1;
  while (ModelUsageNext(3, model, &meter, &first)) {
    const std::string usage_type = covered_checks_key_part(meter.key, w::model, w::usage_type);
    rbutype_rec type{};
    // A usage type without a definition is skipped, while a failed table ends the run rather than
    // passing as no usage.
    if (!FileGetRow(rbutype_file, 1, usage_type.c_str(), &type, nullptr, 0, 0) &&
        !file_row_or_stop(0, FileName(rbutype_file)))
      continue;
    const std::string against = upper_text(type.record_against);
    // Both tests must hold for a type to count: metered is "Y" and record_against is "O" or "B".
    // Upper-casing makes lower-case values count too.
    if (upper_text(type.metered) != "Y" || (against != "O" && against != "B")) continue;
    // Each usage type is read from its own latest reading.
    rbuhist_rec latest{};
    int latest_first = 1;
    // An item that has no reading of this type has nothing open, so the next type is tried.
    if (!UsageBack(3, context->contract, customer, group, system, component, usage_type.c_str(), &latest,
                   &latest_first))
      continue;
    const std::string value_type = upper_text(latest.value_type);
    if (value_type != "S" && value_type != "E") {
      first = 1;
      return 1;
    }
  }
  return 0;
}

namespace {

// The item's row, read by its key under lock (the table may stand on any
// other row), with its payment details: both or neither. False after saying
// why not.
bool delete_item(const contract_maint_ctx* context) {
  const std::string key = CoveredEquipmentKey(context->contract, context->customer, context->coverage_group,
                                              context->system, context->component);
  // Opened before the row is read for deletion, so that the lock, both deletions and the commit
  // belong to one transaction.
  TransactionScope rows;
  rbcoveq_rec row{};
  if (!RowToDelete(rbcoveq_file, key.c_str(), &row, true)) {
    rows.fail("the covered equipment could not be read for its deletion");
    return false;
  }
  // The order matters: the row goes first, then its payment details if both settings are on, then
  // the commit. The first failure stops the chain, so the commit is not reached after a failed
  // deletion.
  if (!FileDelete(rbcoveq_file, 2) ||
      (UsingDA0417() && UsingDA0477() && !ContractPaymentsDelete(key.c_str())) || !rows.commit()) {
    // The transaction is given up before the message is shown, so that no rows stay held while the
    // user reads it.
    rows.fail("the covered equipment could not be deleted");
    fpopmsg("cov_equip_not_deleted", trimmed_right(fit_text(context->system, w::system)).c_str(),
            trimmed_right(fit_text(context->component, w::component)).c_str(), 0);
    return false;
  }
  return true;
}

}  // namespace

int CoveredEquipmentDeleteCheck(contract_maint_ctx* context) {
  // The user is asked first; declining skips the checks, which may read many rows.
  if (!AConfDel(FileHandle(rbcoveq_file, 2), 0, "")) return 0;
  // A blank component means the row covers the system as a whole, which has stricter checks than a
  // single component.
  const bool whole_system = blank_text(context->component, w::component);
  if (whole_system ? system_refused(context) : component_refused(context)) return 0;
  if (!delete_item(context)) return 0;
  // Logged only once the deletion is committed, so a refused or failed one leaves no entry.
  ContractDeletionLog("cov_equip_deleted", {{"contract_number", context->contract},
                                            {"customer_number", context->customer},
                                            {"coverage_group", context->coverage_group},
                                            {"system_number", context->system},
                                            {"component_number", context->component}});
  return 1;
}

// A null result tells the save that there are no details to store. Whether stored ones are then
// removed is decided by the caller.
held_terms_ptr CoveredEquipmentPaymentDetails(const rbcoveq_rec* row, bool from_stored) {
  // The key may fill its array without a terminating zero, so its length is bounded by the array
  // size.
  const std::string key(row->key, strnlen(row->key, sizeof row->key));
  if (blank_text(row->bill_to, w::user)) return nullptr;
  return ContractPayerPaymentChoice(key.c_str(), fit_text(row->bill_to, w::user).c_str(), from_stored);
}

void CoveredEquipmentPaymentShow(const rbcoveq_rec* row) {
  const std::string key(row->key, strnlen(row->key, sizeof row->key));
  if (blank_text(row->bill_to, w::user)) return;
  ContractPayerPaymentShow(key.c_str(), fit_text(row->bill_to, w::user).c_str());
}
