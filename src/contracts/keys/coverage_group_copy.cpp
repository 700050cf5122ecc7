// Copy of a coverage group's subtree under a new coverage contract and code.
#include "src/contracts/keys/coverage_group_copy.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "src/contracts/keys/contract_fields.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/keys/contract_readers.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/directory/table_directory.h"

namespace {

// Copies a coverage group and the rows below it to a new key, reading on one instance and writing
// on another so that the writes do not use the instance the scans run on. CoverageGroupCopy reads
// the source group and settles who owns the transaction, then copy_subtree writes the group row,
// the activities, the charges and the allowed categories in that order. Each charge is followed at
// once by its price categories and their bands. Every write goes through write_copy, and its first
// false ends all the loops, leaving the rows already written to the transaction.
constexpr int read_instance = 1;
constexpr int coverage_group_copy_write_instance = 2;
// The write status that write_copy accepts as success, which lets a copy run over a partly filled
// target.
constexpr int row_exists = -3;

// Writes the row new under the key; a row already there is kept. False after
// any other failure, told once the copy's transaction has ended (a pop-up
// there would keep the rows written so far held while the operator reads).
template <class Row>
bool write_copy(int file, Row& row, const char* key) {
  // The key is the first field of the row, so this replaces just the key bytes, without a
  // terminator, and keeps the rest of the source row. The key must have its full width: a shorter
  // one would leave the tail of the old key in place.
  std::memcpy(reinterpret_cast<char*>(&row), key, std::strlen(key));
  if (FileWrite(file, coverage_group_copy_write_instance, &row, 0) || *Geterrcode() == row_exists) return true;
  // Saved before the message is prepared and put back afterwards, because the caller reads the
  // status from Geterrcode.
  const int status = *Geterrcode();
  char status_text[16];
  std::snprintf(status_text, sizeof status_text, "%d", status);
  tell_after_transaction("copy_row_failed", FileName(file), status_text, 0);
  *Geterrcode() = status;
  return false;
}

bool copy_charge_subtree(const char* from_contract, const char* from_group, const char* to_contract,
                         const char* to_group, const std::string& charge) {
  rbprcat_rec category{};
  // The empty category makes the reader return all categories and dates of this charge.
  for (int first = 1; PriceCategoryNext(read_instance, from_contract, from_group, charge.c_str(), "", &category,
                                        &first);) {
    const std::string code = ExtractPriceCat(category.key, rbprcat_file);
    const long date = ExtractPriceCatDate(category.key, rbprcat_file);
    rbprcat_rec copy = category;
    if (!write_copy(rbprcat_file, copy, PriceCategoryKey(to_contract, to_group, charge.c_str(), code.c_str(), date)))
      return false;
    rbprban_rec band{};
    // Reads the bands of exactly this category and date from the source. It shares the read
    // instance with the outer loop but walks a different table.
    for (int band_first = 1; PriceBandNext(read_instance, from_contract, from_group, charge.c_str(), code.c_str(),
                                           date, &band, &band_first);) {
      const std::string number = ExtractPriceBand(band.key, rbprban_file);
      if (!write_copy(rbprban_file, band,
                      PriceBandKey(to_contract, to_group, charge.c_str(), code.c_str(), date, number.c_str())))
        return false;
    }
  }
  return true;
}

bool copy_subtree(const char* from_contract, const char* from_group, const char* to_contract,
                  const char* to_group, rbcovgp_rec& group) {
  if (!write_copy(rbcovgp_file, group, CoverageGroupKey(to_contract, to_group))) return false;
  rbact_rec activity{};
  for (int first = 1; ActivityNext(read_instance, from_contract, from_group, &activity, &first);) {
    // Taken out as a string first, because write_copy overwrites the key in the row with the
    // target key.
    const std::string code = ExtractActivity(activity.key, rbact_file);
    if (!write_copy(rbact_file, activity, ActivityKey(to_contract, to_group, code.c_str()))) return false;
  }
  rbcharg_rec charge{};
  for (int first = 1; ChargeNext(read_instance, from_contract, from_group, &charge, &first);) {
    const std::string code = ExtractCharge(charge.key, rbcharg_file);
    if (!write_copy(rbcharg_file, charge, ChargeKey(to_contract, to_group, code.c_str()))) return false;
    // Uses the saved code together with the source contract and group, since charge.key already
    // holds the target key by now.
    if (!copy_charge_subtree(from_contract, from_group, to_contract, to_group, code)) return false;
  }
  rballpc_rec allowed{};
  for (int first = 1; AllowedCategoryNext(read_instance, from_contract, from_group, &allowed, &first);) {
    const std::string code = ExtractPriceCat(allowed.key, rballpc_file);
    if (!write_copy(rballpc_file, allowed, AllowedCategoryKey(to_contract, to_group, code.c_str()))) return false;
  }
  return true;
}

}  // namespace

int CoverageGroupCopy(const char* from_contract, const char* from_group, const char* to_contract,
                      const char* to_group) {
  rbcovgp_rec group{};
  char key[121];
  // Copied into a local buffer that holds 120 characters and the terminator.
  std::snprintf(key, sizeof key, "%s", CoverageGroupKey(from_contract, from_group));
  if (!FileRead(rbcovgp_file, read_instance, "D", 1, key, 0, &group, 0)) return 0;
  popup(fmsg("copy_coverage_group", 0), 0);
  // A negative answer is taken to mean that the transaction is not this function's own; it then
  // neither commits nor aborts, and reports a failure through dbi_failx instead.
  const bool own_transaction = dbi_beginx() >= 0;
  bool copied = copy_subtree(from_contract, from_group, to_contract, to_group, group);
  // Taken before the commit, abort and popdown calls, which could replace it, and restored at the
  // end.
  const int status = *Geterrcode();
  if (own_transaction) {
    if (copied)
      copied = dbi_commitx() >= 0;
    else
      dbi_abortx();
  } else if (!copied) {
    dbi_failx("the coverage group copy could not be completed");
  }
  popdown();
  *Geterrcode() = status;
  return copied ? -1 : 0;
}
