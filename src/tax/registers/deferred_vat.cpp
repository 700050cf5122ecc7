// Release of deferred VAT on payments of sales-ledger items.
#include "src/tax/registers/deferred_vat.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/vat/rounding_rules.h"
#include "src/pricing/vat/vat_codes.h"
#include "src/tax/locked_reads.h"
#include "src/tax/registers/protocol_numbers.h"
#include "src/tax/registers/vat_register_ext_rows.h"
#include "src/tax/registers/vat_register_txn.h"
#include "src/tax/registers/vat_release_postings.h"

namespace {

// Moves the VAT that a payment makes due out of deferred register rows into new release rows. The
// keys of the item's deferred rows are gathered first; then each row is locked, its share worked
// out, a release row written and the deferred row lowered, together with the letter's pairing row
// for "COP" items under DA0370. All releases of one call share one protocol number, while each row
// has its own TransactionScope. The posting list receives a row's amounts only after its commit.
// Refusals are worded from the shared status code, so that status must survive any unlock made in
// between.
constexpr int search_instance = 1;
constexpr int lock_instance = 2;
constexpr int cecpvat_instance = 2;
constexpr int own_key_no = 4;

// Key 4 up to the customer; the currency, register and protocol number follow.
constexpr int key4_currency = 35;
constexpr int key4_register = 38;

// The key-1 texts of the deferred rows of the key-4 text, read beforehand so
// that the rows written meanwhile do not join the walk. With conversions
// through the shared record the rows of every currency belong to the item.
bool deferred_row_keys(const std::string& own_key, bool any_currency, std::vector<std::string>* keys) {
  // With any_currency the search text ends before the currency, so a single walk meets the item's
  // rows in every currency; otherwise the full key text must match.
  const int lead = any_currency ? key4_currency : vat_ext_key4_length;
  char key[121];
  std::snprintf(key, sizeof key, "%.*s", lead, own_key.c_str());
  cevatrg_rec row{};
  for (int found = FileReadFrom(cevatrg_file, search_instance, own_key_no, key, &row); found;
       found = FileRead(cevatrg_file, search_instance, "N", own_key_no, key, 0, &row, 0)) {
    // Rows come in key order, so the first one with a different lead ends the walk with a complete
    // list.
    if (std::memcmp(row.key4, own_key.data(), lead) != 0) return true;
    // The lead stops at byte 35, so register and protocol number are compared separately from byte
    // 38 on. Only the three currency bytes between them may differ, and a mismatch skips the row
    // without ending the walk.
    if (any_currency && std::memcmp(row.key4 + key4_register, own_key.data() + key4_register,
                                    vat_ext_key4_length - key4_register) != 0)
      continue;
    keys->emplace_back(reinterpret_cast<const char*>(&row), vat_ext_key1_length);
  }
  // Running out of rows is a complete list, even an empty one. Any other status gives false, so
  // that the caller refuses the release instead of working from a partial list.
  return dbstatus::no_row(*Geterrcode());
}

// A deferred row the release cannot take - held by another user past the
// wait, or its table failing - is never passed over as if it had nothing
// deferred: the payment's transaction is marked failed, so that the
// payment is not posted with its VAT left deferred.
int release_refused(int* error, const std::string& what, int released) {
  // Taken before document_failed is called, because the wording depends on the status that the
  // failed read left behind.
  const bool held = *Geterrcode() == dbstatus::locked;
  document_failed(what + (held ? " is held by another user" : " could not be read"));
  *error = deferred_vat_error::not_stored;
  return released;
}

bool settled_by(const slitem_rec& item, double amount_paid, int base_decimals) {
  // Settled means that nothing remains after rounding to base decimals: with two decimals, 100.00
  // outstanding and 100.00 paid is settled, while 99.99 paid leaves 0.01 and is not.
  return vemoround(item.outstanding_amount - amount_paid, base_decimals, 0) == 0;
}

}  // namespace

int deferred_vat_release(const slitem_rec* item, double amount_paid, const char* item_reference, const char* mode,
                         const char* account, const char* currency, const char* ledger, int base_decimals,
                         int transaction_decimals, int date_check, const char* posting_date, const char* period,
                         const char* year, const char* default_deferred_account, const char* rounding_rule,
                         int* error, LinkedList* vat_posting_list, const slitem_xstruct* item_extension,
                         const char* batch) {
  *error = deferred_vat_error::none;
  const bool converted = UsingDA0659() != 0;
  std::optional<current_conversion_kept> kept;
  // Constructed only under DA0659 and held until the function returns by whichever path, which is
  // what keeps the run's current conversion unchanged for the caller.
  if (converted) kept.emplace();
  const std::string release_mode = field_text(mode, 4);
  // Any other mode, "NONE" included, releases nothing and reports no error.
  if (release_mode != "ALL" && release_mode != "PART" && release_mode != "END") return 0;
  if (std::strncmp(ledger, "SL", 2) != 0) return 0;
  const std::string type = field_text(item->item_type, 3);
  const std::string item_register = field_text(item_extension->vat_register, 3);
  const bool paired_letters = UsingDA0370() && type == "COP";

  // The invoice whose VAT the payment releases: the item itself, or for a
  // "COP" item the invoice of its first deferred-VAT row.
  std::string invoice = field_text(item_reference, 10);
  if (paired_letters) {
    char key[121];
    std::snprintf(key, sizeof key, "%-10.10s", item_reference);
    cecpvat_rec first{};
    bool found = false;
    // The item's reference alone matches no row: the table is placed before its first row.
    file_row_or_stop(FileFindKey(cecpvat_file, search_instance, "D", 1, key), FileName(cecpvat_file));
    while (file_row_or_stop(FileRead(cecpvat_file, search_instance, "N", 1, key, 0, &first, 0),
                            FileName(cecpvat_file))) {
      // Rows of one document stand together in key order, so a different reference ends the
      // search; a row of another ledger is merely passed over.
      if (std::strncmp(first.document_ref, item_reference, 10) != 0) break;
      if (std::strncmp(first.ledger, ledger, 2) == 0) {
        found = true;
        break;
      }
    }
    if (!found) return 0;
    invoice = field_text(first.invoice_ref, 10);
  }

  char own_key[vat_ext_key4_length + 1];
  const std::string item_year = field_text(item->year, 4);
  // The widths 2, 2, 8, 2, 3, 10 and 8 put the currency at byte 35 and the register at byte 38, as
  // key4_currency and key4_register expect. Only the last two digits of the year go in, so "2024"
  // becomes "24".
  std::snprintf(own_key, sizeof own_key, "%-2.2s%-2.2s%-8.8s%-2.2s%-3.3s%-10.10s%-8.8s%-3.3s%-3.3s%-10.10s",
                item_year.size() > 2 ? item_year.c_str() + item_year.size() - 2 : item_year.c_str(), item->period,
                Get_wdname(), ledger, type.c_str(), invoice.c_str(), account, currency, item_register.c_str(),
                item_extension->vat_protocol);
  std::vector<std::string> row_keys;
  if (!deferred_row_keys(own_key, converted, &row_keys)) return release_refused(error, FileName(cevatrg_file), 0);

  const bool settled = settled_by(*item, amount_paid, base_decimals);
  // An amount that rounds to zero at six decimals counts as zero, which keeps the division below
  // from running on a zero or vanishing total. The fraction carries no sign: -25 paid on -100
  // gives 0.25.
  const double total = vemoround(item->amount, 6, 0) == 0 ? 0 : item->amount;
  const double fraction = total == 0 ? 0 : std::fabs(amount_paid / total);
  char number[11] = "";
  bool numbered = false, released_any = false;
  for (const std::string& row_key : row_keys) {
    char key[121];
    std::snprintf(key, sizeof key, "%s", row_key.c_str());
    // The release row carries the deferred row's extension texts along.
    cevatrg_rec row{};
    cevatrg_xstruct row_extension{};
    FXSelect(cevatrg_file, -1);
    if (!FileLockRow(cevatrg_file, lock_instance, key, &row, &row_extension, lockwait::bounded, 0)) {
      // Saved and put back around the unlock, since release_refused reads the status code to tell
      // a held row from a failed read.
      const int status = *Geterrcode();
      if (status == dbstatus::missing) continue;  // gone since the walk
      // A row found whose extension could not be read is still held.
      FileUnlock(cevatrg_file, lock_instance);
      *Geterrcode() = status;
      return release_refused(error, "deferred VAT row " + field_text(key, vat_ext_key1_length),
                             released_any ? 1 : 0);
    }
    const std::string row_currency = field_text(row.tcurrcode, 3);
    // Without DA0659 the caller's decimals hold for every row. With it, a row without a currency
    // is in base currency, and any other row uses the decimals of its own currency.
    const int tran_decimals = !converted            ? transaction_decimals
                              : row_currency.empty() ? base_decimals
                                                     : currency_decimals(row_currency.c_str());
    const std::string code = field_text(row.vatcode, 3);
    cevat_rec vat{};
    cevat_xstruct vat_extension{};
    // A code that cannot be read skips just this row; the error stays set while later rows are
    // still tried, so a result of 1 can come with an error.
    if (!vat_code_read(code.c_str(), &vat, 0, 0, "R ", &vat_extension)) {
      *error = deferred_vat_error::vat_code;
      FileUnlock(cevatrg_file, lock_instance);
      continue;
    }
    // The VAT code's own pending account goes before the caller's default. A row with neither is
    // skipped, as its posting would lack one side.
    std::string deferred_account = field_text(vat_extension.pending_account, 16);
    if (deferred_account.empty()) deferred_account = field_text(default_deferred_account, 16);
    if (deferred_account.empty()) {
      *error = deferred_vat_error::no_deferred_account;
      FileUnlock(cevatrg_file, lock_instance);
      continue;
    }
    const std::string vat_account = field_text(vat.nominal_account, 16);

    // The pairing row of a payment letter measures what is left.
    cecpvat_rec letter{};
    bool paired = false;
    if (paired_letters) {
      char letter_key[121];
      std::snprintf(letter_key, sizeof letter_key, "%-10.10s%-3.3s%-2.2s", item_reference, code.c_str(), ledger);
      // The pairing row is locked as well, because its remaining amounts are lowered further down.
      // If it is missing, this VAT code has nothing to release for the letter; any other failure
      // refuses the release.
      paired = FileReadLockedRetrying(cecpvat_file, cecpvat_instance, 1, letter_key, &letter) != 0;
      if (!paired) {
        const int status = *Geterrcode();
        FileUnlock(cevatrg_file, lock_instance);
        *Geterrcode() = status;
        if (status == dbstatus::missing) continue;
        return release_refused(error, "payment letter VAT row " + field_text(letter_key, 15), released_any ? 1 : 0);
      }
    }
    const double left_base = paired ? letter.vat_left_base : row.vatbase;
    const double left_tran = paired ? letter.vat_left_tran : row.vattran;
    double share_base = 0, share_tran = 0;
    // "ALL" needs only a non-zero payment and "END" a settling one. If neither applies, the shares
    // stay zero and the row is left alone below.
    if (release_mode == "ALL" ? amount_paid != 0 : release_mode == "END" ? settled : false) {
      share_base = left_base;
      share_tran = left_tran;
    } else if (release_mode == "PART") {
      // Parts are measured on the first amounts, not on what is left, so equal payments release
      // equal shares: with 40.00 at first, each payment of a quarter releases 10.00.
      const double first_base = paired ? letter.vat_first_base : row.vatbase_first;
      const double first_tran = paired ? letter.vat_first_tran : row.vattran_first;
      share_base = std::fabs(first_base * fraction);
      share_tran = std::fabs(first_tran * fraction);
      // The shares were made positive above and now take the sign of the first amounts again, so
      // negative VAT is released as negative.
      if (first_tran < 0) share_tran = -share_tran;
      if (first_base < 0) share_base = -share_base;
      double rate = row.exchange_rate == 0 ? 1 : row.exchange_rate;
      apply_rounding_rule(&share_tran, &share_base, field_text(vat_extension.round_rule, 3).c_str(), rate,
                          base_decimals, tran_decimals, rounding_rule, currency);
      share_base = vemoround(share_base, base_decimals, 0);
      share_tran = vemoround(share_tran, tran_decimals, 0);
      // The settling payment takes all that is left, so no rounding remainder stays deferred:
      // 10.00 paid in thirds releases 3.33, 3.33 and then 3.34. If either share exceeds its
      // remainder, both are replaced, which keeps the base and transaction amounts in step.
      if (settled || std::fabs(share_base) > std::fabs(left_base) || std::fabs(share_tran) > std::fabs(left_tran)) {
        share_base = left_base;
        share_tran = left_tran;
      }
    }
    const bool releases = share_base != 0 || share_tran != 0;
    if (!releases) {
      FileUnlock(cevatrg_file, lock_instance);
      if (paired) FileUnlock(cecpvat_file, cecpvat_instance);
      continue;
    }
    // One protocol number for the payment, taken by the first row that
    // releases something.
    if (!numbered) {
      // Asked for only once a share is known to be non-zero, so a payment that releases nothing
      // uses no number. Returning 0 is exact here, as no row can have been released before the
      // number exists.
      if (tax_register_next_number(number, item_register.c_str(), posting_date, date_check) != 1) {
        FileUnlock(cevatrg_file, lock_instance);
        if (paired) FileUnlock(cecpvat_file, cecpvat_instance);
        *error = deferred_vat_error::no_protocol_number;
        return 0;
      }
      numbered = true;
    }
    vat_register_txn release{};
    VatRegisterFromExtRow(&release, &row, &row_extension);
    // Only the remaining amounts are lowered; vatbase_first and vattran_first stay as the measure
    // for later part payments. For a paired letter the same share comes off both rows.
    row.vatbase = vemoround(row.vatbase - share_base, base_decimals, 0);
    row.vattran = vemoround(row.vattran - share_tran, tran_decimals, 0);
    if (paired) {
      letter.vat_left_base = vemoround(letter.vat_left_base - share_base, base_decimals, 0);
      letter.vat_left_tran = vemoround(letter.vat_left_tran - share_tran, tran_decimals, 0);
    }
    const std::size_t year_length = std::strlen(year);
    std::snprintf(release.year, sizeof release.year, "%s", year + (year_length > 2 ? year_length - 2 : 0));
    std::snprintf(release.period, sizeof release.period, "%.2s", period);
    std::snprintf(release.tax_point, sizeof release.tax_point, "%.8s", posting_date);
    std::snprintf(release.batno, sizeof release.batno, "%.8s", batch);
    std::snprintf(release.reg_protno, sizeof release.reg_protno, "%s", field_text(number, 10).c_str());
    release.pair_flag = 'N';
    release.vatbase = share_base;
    release.vattran = share_tran;
    release.nettran = vemoround(std::fabs(row.nettran * fraction), tran_decimals, 0);
    const bool foreign = !row_currency.empty();
    const double rate = row.exchange_rate == 0 ? 1 : row.exchange_rate;
    // A row without a currency needs no conversion. A foreign one goes through current_conversion
    // under DA0659 and is otherwise divided by the row's rate, so 500.00 at 1.25 gives 400.00.
    const double net_base = !foreign   ? release.nettran
                            : converted ? currency_convert(release.nettran, &current_conversion, -5)
                                        : release.nettran / rate;
    release.netbase = vemoround(net_base, base_decimals, 0);
    // The release row and the lowered rows stand or fall together: a
    // deferred row is lowered only by what a written release row holds, and
    // a release row never stands beside a deferred row left as it was.
    TransactionScope together;
    bool stored = VatRegisterWrite(&release) != 0;
    // The short circuit skips the remaining writes once one has failed, but the unlocks run in
    // either case.
    stored = stored && FileRewrite(cevatrg_file, lock_instance, &row);
    FileUnlock(cevatrg_file, lock_instance);
    if (paired) {
      stored = stored && FileRewrite(cecpvat_file, cecpvat_instance, &letter);
      FileUnlock(cecpvat_file, cecpvat_instance);
    }
    if (!stored || !together.commit()) {
      // Ends the whole release, not just this row; the result still tells whether earlier rows
      // were released.
      together.fail("a deferred VAT release could not be stored");
      *error = deferred_vat_error::not_stored;
      return released_any ? 1 : 0;
    }
    // Credit notes are posted with the opposite sign: a share of 10.00 on a "CRN" row enters the
    // list as -10.00.
    const double sign = std::strncmp(row.trantype, "CRN", 3) == 0 ? -1 : 1;
    vat_posting_add(vat_posting_list, code.c_str(), sign * share_base, sign * share_tran, deferred_account.c_str(),
                    vat_account.c_str(), currency);
    released_any = true;
  }
  return released_any ? 1 : 0;
}
