// Whether a coverage group, charge or price category is in use, and the
// deletion of a group, charge or price category with its dependants.
#include "src/contracts/coverage_groups/group_rows.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/common/general_text.h"
#include "src/contracts/equipment/coverage_checks.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/datafile/access/row_locks.h"
#include "src/contracts/keys/contract_readers.h"
#include "src/contracts/tables/contract_rows.h"
#include "src/contracts/tables/coverage_rows.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"

namespace {

// Deletes coverage data from the bottom up: the bands of a price category, the category row, the
// charge row, and the group row last. Each level gathers the keys of its dependants through a
// reader and then passes them on for deletion, so the first failure stops the work with the parent
// row still in place. The exported deletions fit their text arguments to key width, open a
// TransactionScope and end through finish. The in-use checks form a chain that ends in
// price_category_deletable.
constexpr int group_rows_write_instance = 2;

// Reads the row by its key with lock and deletes it; a missing row is no
// failure, a storage error is.
template <class Row>
bool delete_row(int file, const std::string& key) {
  char text[121];
  std::snprintf(text, sizeof text, "%s", key.c_str());
  // The read has to come first and on the same instance: FileDelete gets no key, so it works on
  // the row just read. When the read fails, the status decides: missing counts as done, anything
  // else as failure.
  Row row{};
  if (!FileRead(file, group_rows_write_instance, "D", 1, text, 1, &row, 0)) return *Geterrcode() == dbstatus::missing;
  return FileDelete(file, group_rows_write_instance) != 0;
}

// The keys a reader gives, gathered before any of them is deleted.
template <class Row, class Reader>
std::vector<std::string> keys_of(int length, Reader next) {
  // Copies the first length bytes of each row, so the key must stand at the start of Row and
  // length must be its full width. The reader gets first as 1 on its first call and may change it
  // through the pointer. The scan is over before the caller deletes anything, so deletions cannot
  // disturb it.
  std::vector<std::string> keys;
  Row row{};
  int first = 1;
  while (next(&row, &first)) keys.emplace_back(reinterpret_cast<const char*>(&row), static_cast<std::size_t>(length));
  return keys;
}

// The date is part of the category's identity: the same category code under another date is a
// different row, and this call leaves it alone.
bool category_rows_gone(const std::string& owner, const std::string& group, const std::string& charge,
                        const std::string& category, long date) {
  const auto bands = keys_of<rbprban_rec>(54, [&](rbprban_rec* row, int* first) {
    return PriceBandNext(3, owner.c_str(), group.c_str(), charge.c_str(), category.c_str(), date, row, first);
  });
  for (const std::string& key : bands)
    if (!delete_row<rbprban_rec>(rbprban_file, key)) return false;
  return delete_row<rbprcat_rec>(
      rbprcat_file, PriceCategoryKey(owner.c_str(), group.c_str(), charge.c_str(), category.c_str(), date));
}

// Both the category code and its date are cut from each stored key, so a category held under
// several dates is deleted once for each date.
bool charge_rows_gone(const std::string& owner, const std::string& group, const std::string& charge) {
  const auto categories = keys_of<rbprcat_rec>(51, [&](rbprcat_rec* row, int* first) {
    return PriceCategoryNext(3, owner.c_str(), group.c_str(), charge.c_str(), "", row, first);
  });
  // The 51-byte key is 35 bytes of charge key, 10 of category and 6 of date. A date part of
  // "000042" becomes 42. The part must hold digits, because std::stol throws when it finds none.
  for (const std::string& key : categories)
    if (!category_rows_gone(owner, group, charge, key.substr(35, 10), std::stol(key.substr(45, 6)))) return false;
  return delete_row<rbcharg_rec>(rbcharg_file, ChargeKey(owner.c_str(), group.c_str(), charge.c_str()));
}

// A failed commit also comes back as false, so true means that both the deletions and the commit
// succeeded.
bool finish(TransactionScope& rows, bool done, const char* why) {
  if (!done) {
    rows.fail(why);
    return false;
  }
  return rows.commit();
}

}  // namespace

bool group_in_use(const char* coverage_contract, const char* group, char* contract, int include_reversed) {
  return charge_in_use(coverage_contract, group, "", contract, include_reversed);
}

bool charge_in_use(const char* coverage_contract, const char* group, const char* charge, char* contract,
                   int include_reversed) {
  return price_category_in_use(coverage_contract, group, charge, "", contract, include_reversed);
}

bool price_category_in_use(const char* coverage_contract, const char* group, const char* charge,
                           const char* category, char* contract, int include_reversed) {
  // The check gets its own 16-byte buffer, so a caller that doesn't want the contract may pass
  // null. A buffer that is passed must hold 16 bytes.
  char linking[16] = "";
  const bool in_use = !price_category_deletable(coverage_contract, group, charge, category, linking, include_reversed);
  if (contract) std::snprintf(contract, 16, "%s", linking);
  return in_use;
}

bool coverage_group_delete_rows(int file, const char* coverage_contract, const char* group) {
  const std::string owner = fit_text(coverage_contract, keywidth::contract), code = fit_text(group, keywidth::group);
  // For these two files a group row that is not found ends the call before a transaction is opened
  // and before any charge is touched: true if it is missing, false on another status. For other
  // files the dependants are deleted even when the group row itself is absent.
  rbcovgp_rec group_row{};
  if ((file == rbconth_file || file == rbcontc_file) &&
      !FileGetRow(rbcovgp_file, 1, CoverageGroupKey(owner.c_str(), code.c_str()), &group_row, nullptr, 0, 0))
    return *Geterrcode() == dbstatus::missing;
  TransactionScope rows;
  const auto charges = keys_of<rbcharg_rec>(35, [&](rbcharg_rec* row, int* first) {
    return ChargeNext(3, owner.c_str(), code.c_str(), row, first);
  });
  // The charge code is bytes 25 to 34 of the 35-byte key, after the contract and group.
  for (const std::string& key : charges)
    if (!charge_rows_gone(owner, code, key.substr(25, 10)))
      return finish(rows, false, "a charge of the coverage group could not be deleted");
  const auto activities = keys_of<rbact_rec>(45, [&](rbact_rec* row, int* first) {
    return ActivityNext(3, owner.c_str(), code.c_str(), row, first);
  });
  for (const std::string& key : activities)
    if (!delete_row<rbact_rec>(rbact_file, key))
      return finish(rows, false, "an activity of the coverage group could not be deleted");
  const auto allowed = keys_of<rballpc_rec>(35, [&](rballpc_rec* row, int* first) {
    return AllowedCategoryNext(3, owner.c_str(), code.c_str(), row, first);
  });
  for (const std::string& key : allowed)
    if (!delete_row<rballpc_rec>(rballpc_file, key))
      return finish(rows, false, "an allowed price category could not be deleted");
  // The group row goes last, after everything that carries its key has been deleted.
  return finish(rows, delete_row<rbcovgp_rec>(rbcovgp_file, CoverageGroupKey(owner.c_str(), code.c_str())),
                "the coverage group could not be deleted");
}

bool charge_delete_rows(const char* coverage_contract, const char* group, const char* charge) {
  // The scope must be declared first: the deletion runs while finish's arguments are evaluated,
  // and so inside the scope and before the commit.
  TransactionScope rows;
  return finish(rows,
                charge_rows_gone(fit_text(coverage_contract, keywidth::contract), fit_text(group, keywidth::group),
                                 fit_text(charge, keywidth::charge)),
                "the charge could not be deleted");
}

bool price_category_delete_rows(const char* coverage_contract, const char* group, const char* charge,
                                const char* category, long date) {
  TransactionScope rows;
  return finish(rows,
                category_rows_gone(fit_text(coverage_contract, keywidth::contract), fit_text(group, keywidth::group),
                                   fit_text(charge, keywidth::charge), fit_text(category, keywidth::category), date),
                "the price category could not be deleted");
}

bool rewrite_contract_row(int file, const char* key, const void* row) {
  char text[121];
  std::snprintf(text, sizeof text, "%s", key);
  // Only receives the row that the read brings in. Its content is not compared with the new row,
  // so whatever was stored before is replaced. The read is still needed, since FileRewrite is
  // given no key.
  std::vector<char> stored(1024);
  return FileRead(file, group_rows_write_instance, "D", 1, text, 1, stored.data(), 0) &&
         FileRewrite(file, group_rows_write_instance, row) != 0;
}
