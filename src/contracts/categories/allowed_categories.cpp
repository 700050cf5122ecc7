// Allowed price categories of a coverage group: check, look-up, deletion.
#include "src/contracts/categories/allowed_categories.h"

#include <cstdio>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "src/common/browses/browse_columns.h"
#include "src/common/general_text.h"
#include "src/contracts/forms/deletion_log.h"
#include "src/contracts/forms/edited_rows.h"
#include "src/contracts/forms/last_key_stores.h"
#include "src/contracts/header/maint_locks.h"
#include "src/contracts/keys/alternate_readers.h"
#include "src/contracts/keys/contract_counters.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/keys/contract_readers.h"
#include "src/contracts/tables/coverage_rows.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/directory/table_directory.h"
#include "src/pricing/nominal/narratives.h"

namespace {

// Checks, lists and deletes the price categories allowed under a coverage contract and group. Rows
// are keyed by contract (15), group (10) and category (10), and a blank contract stands for a
// shared group. The check tells an allowed code from one that could be added, and leaves the
// description for the entry screen. Deletion asks for confirmation, obtains the row, looks for
// charges and covered equipment that use the code, and only then deletes, stores the key, renews
// the maintenance lock and logs.
constexpr const char* category_type = "032";
// The confirmation, the unlock after a refusal and the delete must all name this instance; the
// browse works on instance 3 and the plain reads on instance 1.
constexpr int allowed_categories_write_instance = 2;

// The category follows the contract and group in the key: 15 + 10 = 25.
void category_code(char* text, char* row) { std::snprintf(text, BROWSE_TEXT_SIZE, "%.10s", row + 25); }

// The first charge of the group that uses the code as its default or has
// price-category rows of it; empty when none.
std::string charge_using(const std::string& owner, const std::string& group, const std::string& code) {
  rbcharg_rec charge{};
  int first = 1;
  while (ChargeNext(3, owner.c_str(), group.c_str(), &charge, &first)) {
    const std::string number(charge.key + 25, 10);
    // The default is compared first, so the price-category rows are counted only for a charge
    // whose default differs. The code must arrive padded to ten characters, or the comparison
    // fails for a short code.
    if (fit_text(charge.def_price_category, 10) == code ||
        HowManyPriceCategories("N", owner.c_str(), group.c_str(), number.c_str(), code.c_str()) > 0) {
      first = 1;  // the pass ends here
      return number;
    }
  }
  return "";
}

// Covered equipment of the contract under the group with the code.
bool equipment_uses(const std::string& contract, const std::string& group, const std::string& code) {
  rbcoveq_rec row{};
  int first = 1;
  // The pass covers the contract's equipment without naming a user or group, so the group is
  // compared in the loop. It sits at position 23 of the key, and both it and the code must be
  // padded to ten.
  while (EquipmentNext(3, contract.c_str(), "", "", &row, &first)) {
    if (std::string(row.key + 23, 10) == group && fit_text(row.price_category, 10) == code) {
      first = 1;
      return true;
    }
  }
  return false;
}

// The refusal of the code's deletion, shown; true when refused.
bool deletion_refused(const std::string& owner, const std::string& group, const std::string& code) {
  // Charges are looked at first, for own and shared groups alike, and the first use found ends the
  // search. The message names that charge without its padding.
  const std::string charge = charge_using(owner, group, code);
  if (!charge.empty()) {
    fpopmsg("charge_uses_pc", trimmed_right(charge).c_str(), 0);
    return true;
  }
  // A group owned by a contract is checked against that contract's equipment alone, so the walk
  // over linked contracts below is for shared groups.
  if (!blank_text(owner.c_str(), 15)) {
    if (equipment_uses(owner, group, code)) {
      fpopmsg("nd_price_cat_used", 0);
      return true;
    }
    return false;
  }
  rbcontc_rec link{};
  int first = 1;
  while (ContractCoverageByGroup(3, group.c_str(), &link, &first)) {
    // A link that names a coverage contract does not use the shared group, even when the group
    // code is the same. With links A (blank) and B (naming B), only the equipment of A is
    // searched.
    if (!blank_text(link.coverage_contract, 15)) continue;
    const std::string contract(link.key, 15);
    if (equipment_uses(contract, group, code)) {
      fpopmsg("nd_price_cat_used_2", trimmed_right(contract).c_str(), 0);
      return true;
    }
  }
  return false;
}

}  // namespace

// Gives 1 for a code already allowed. With accept set, 0 means it may be created and -1 that a
// message was shown and the code must be asked again, so callers test for a negative result.
int allowed_category_check(contract_maint_ctx* context, int accept) {
  rballpc_rec row{};
  if (FileGetRow(rballpc_file, 1,
                 AllowedCategoryKey(context->coverage_contract, context->coverage_group, context->price_category),
                 &row, nullptr, 0, 0))
    return 1;
  file_row_or_stop(0, FileName(rballpc_file));  // a table that fails is not "not allowed"
  if (!accept) {
    fpopmsg("category_not_allowed", 0);
    return 0;
  }
  cenacode_rec code{};
  const std::string category = fit_text(context->price_category, 10);
  if (!narrative_code_read(category_type, category.c_str(), &code)) {
    // A code that cannot be read is said so, not refused as no category.
    if (!narrative_read_failure_told(category_type, category.c_str())) fpopmsg("category_not_defined", 0);
    return -1;
  }
  // The entry screen takes this text as the first description of a new row, so the check has to
  // run before that screen opens.
  std::snprintf(context->default_description, sizeof context->default_description, "%-40.40s", code.description);
  return 0;
}

bool allowed_category_browse(const char* coverage_contract, const char* group, char* code) {
  const std::string prefix = fit_text(coverage_contract, 15) + fit_text(group, 10);
  rballpc_rec row{};
  int at = browse_column_fmt(1, "price_category", 10, category_code);
  at = browse_column(at, "description", 40, row.description);
  // The range holds the window to one contract and group: from the 25-character prefix up to the
  // prefix followed by ten high bytes. Without it, scrolling would run into the next group.
  brrange(prefix.c_str(), (prefix + std::string(10, '\xff')).c_str());
  char start[121];
  std::snprintf(start, sizeof start, "%s", (prefix + fit_text(code, 10)).c_str());
  browse(at - 1, FileHandle(rballpc_file, 3), start, 36, 1, reinterpret_cast<char*>(&row), sizeof row);
  // The got-key is set on both ways out, so a caller that tests it afterwards sees F9 or -1 and
  // not a key left from the window.
  if (*Getfnkey() != fkey::accept) {
    *Getgotkey() = -1;
    return false;
  }
  *Getgotkey() = fkey::accept;
  std::snprintf(code, 11, "%.10s", row.key + 25);
  return true;
}

int allowed_category_delete(const char* form, contract_maint_ctx* context) {
  const std::string owner = fit_text(context->coverage_contract, 15), group = fit_text(context->coverage_group, 10),
                    code = fit_text(context->price_category, 10);
  const std::string key = AllowedCategoryKey(owner.c_str(), group.c_str(), code.c_str());
  // A form is opened only when one is named. The entry screen passes an empty name because its own
  // form is already showing the row.
  const bool opened = form && *form;
  rballpc_rec row{};
  if (opened) {
    openform(form);
    FileGetRow(rballpc_file, 1, key.c_str(), &row, nullptr, 0, 0);
    putfield(form, "price_category", code.c_str(), "description", row.description, 0);
  }
  // Each way out goes through this helper, so a form opened above is closed whatever the result.
  const auto done = [&](int result) {
    if (opened) closform(form);
    return result;
  };
  if (!AConfDel(FileHandle(rballpc_file, allowed_categories_write_instance), 0, "")) return done(0);
  char text[121];
  std::snprintf(text, sizeof text, "%s", key.c_str());
  if (!RowToDelete(rballpc_file, text, &row, true)) return done(0);
  // The use check comes after the row has been obtained for deletion, and a refusal must release
  // it because no delete follows.
  if (deletion_refused(owner, group, code)) {
    FileUnlock(rballpc_file, allowed_categories_write_instance);
    return done(0);
  }
  popup(fmsg("deleting_price_cat", 0), nullptr);
  // The result is kept until the progress window is down, so the failure message does not appear
  // beneath it.
  const bool deleted = FileDelete(rballpc_file, allowed_categories_write_instance) != 0;
  popdown();
  if (!deleted) {
    fpopmsg("allowed_cat_not_deleted", trimmed_right(code).c_str(), 0);
    return done(0);
  }
  int sequence = 0;
  // Reached only after a successful delete: the key is stored first, then the maintenance lock is
  // given up and taken again, in that order, before the log entry.
  RBAPKeyStore(text, "S", 0, &sequence);
  RBContractMaintLock('U', context, -1);
  RBContractMaintLock('L', context, -1);
  ContractDeletionLog("allowed_cat_deleted", "system_log_2", {{"coverage_contract", owner.c_str()},
                                              {"coverage_group", group.c_str()},
                                              {"price_category", code.c_str()}});
  return done(1);
}
