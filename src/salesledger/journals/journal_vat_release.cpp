// Deferred VAT released by the items a journal settles.
#include "src/salesledger/journals/journal_vat_release.h"

#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/list/linked_list.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/salesledger/journals/journal_checks.h"
#include "src/tax/registers/deferred_vat.h"

namespace {

constexpr int journal_vat_release_item_instance = 2;

// Looks at the first character only, so both an empty and a space-filled item number count as an
// unused entry.
bool journal_vat_release_blank_item(const char* number) { return number[0] == '\0' || number[0] == ' '; }

// A code other than the two tested is logged as "invalid_pending". The not_stored error does not
// get here, because journal_vat_release returns before logging it.
void release_error_log(int error) {
  const char* text = error == deferred_vat_error::no_protocol_number ? "bad_vat_protocol"
                     : error == deferred_vat_error::vat_code          ? "invalid_vat_codes"
                                                                      : "invalid_pending";
  sl_posting_log("vat_protocol", "error_message", fmsg(text, 0));
}

}  // namespace

void vat_register_settings(journal_posting_settings* run) {
  run->vat_registers = true;
  const std::string mode = field_text(SysKeyValue("VATREGPART", "10"), 4);
  // A value outside the list leaves the default "NONE" in place, and so does an unknown rounding
  // below. The lengths 4 and 11 fit the longest accepted words, "PART" and "TRANSACTION".
  if (mode == "ALL" || mode == "PART" || mode == "END") run->vat_register_mode = mode;
  const std::string rounding = field_text(SysKeyValue("CEVATROUND", "10"), 11);
  if (rounding == "BASE" || rounding == "TRANSACTION") run->vat_rounding = rounding;
  run->vat_protocol_in_sequence = SysKeyYes("VATPROTSEQ", "10") != 0;
  run->pending_vat_account = field_text(SysKeyValue("CEPENDVAT", "10"), 16);
}

// Walks the items of one journal's rows and gathers their VAT lines in released, which
// journal_nominal_vat takes over. Refused means that nothing was released for these rows; failed
// means that the transaction cannot stand.
journal_vat_outcome journal_vat_release(const journal_posting_settings& run, const std::vector<slcash_rec>& rows,
                                        LinkedList* released) {
  if (!run.vat_registers) return journal_vat_outcome::released;
  bool released_before = false;  // an earlier item of these rows released VAT
  for (const slcash_rec& line : rows) {
    const sl_journal_common& row = journal_fields(line);
    const std::string account = field_text(row.key + 6, 8);
    const std::string currency = field_text(row.currency, 3);
    const std::string date = field_text(line.tail.text_8, 8);
    const std::string period = field_text(line.tail.text_2, 2);
    const std::string year = field_text(line.tail.text_4, 4);
    for (int i = 1; i <= journal_items_per_row; ++i) {
      if (journal_vat_release_blank_item(row.references[i])) continue;
      std::string key = journal_item_key(row.key + 6, row.references[i]);
      slitem_rec item{};
      slitem_xstruct extension{};
      FXSelect(slitem_file_no, -1);
      if (!FileReadx(slitem_file_no, journal_vat_release_item_instance, -1, "D", 1, key.data(), 0, &item, &extension, 0, 0, 0))
        return journal_vat_outcome::failed;  // checked a moment ago: the table failed
      // Only items whose extension has VAT basis 'P' hold VAT to release here; others are passed
      // over without an error.
      if (extension.vat_basis[0] != 'P') continue;
      const std::string reference = field_text(row.references[i], 10);
      const std::string item_currency = field_text(item.currency, 3);
      // An item without a currency is in base currency and takes the local decimals. This follows
      // the item's currency, which may differ from the journal's.
      const int item_decimals = item_currency.empty() ? run.local_decimals : currency_decimals(item_currency.c_str());
      int error = deferred_vat_error::none;
      const int released_now = deferred_vat_release(&item, row.reference_amounts[i], reference.c_str(), run.vat_register_mode.c_str(),
                           account.c_str(), currency.c_str(), "SL", run.local_decimals, item_decimals,
                           run.vat_protocol_in_sequence ? 1 : 0, date.c_str(), period.c_str(), year.c_str(),
                           run.pending_vat_account.c_str(), run.vat_rounding.c_str(), &error, released,
                           &extension, field_text(row.key, 6).c_str());
      // Noted before the error is examined, so a release made by this very item counts as well
      // when its error is judged below.
      if (released_now) released_before = true;
      if (error == deferred_vat_error::none) continue;
      // The transaction is marked failed already: nothing of it may stand.
      if (error == deferred_vat_error::not_stored) return journal_vat_outcome::failed;
      release_error_log(error);
      // Errors in the VAT code or the pending account are logged and the next item is tried; a
      // missing protocol number ends the journal. If item 1 lacks the number the journal is
      // refused, but if item 1 released VAT and item 2 lacks it, the whole run fails.
      if (error != deferred_vat_error::no_protocol_number) continue;
      // Refused after earlier items released their VAT: those releases
      // cannot be taken back alone, and kept they would stand for a payment
      // not posted (and be made again when it is). Nothing of the run stays.
      if (released_before) {
        document_failed("VAT released for a journal that is refused");
        return journal_vat_outcome::failed;
      }
      return journal_vat_outcome::refused;
    }
  }
  return journal_vat_outcome::released;
}

// Cuts the fixed-width key by position, skipping byte 0: currency at 1, account at 4, year at 20,
// period at 24 and reference at 26, ending at byte 35. Each offset is the previous one plus its
// width, so changing one width moves all that follow.
vat_line_key vat_line_key_of(const vat_nominal_line& entry) {
  return {field_text(entry.key + 1, 3), field_text(entry.key + 4, 16), field_text(entry.key + 20, 4),
          field_text(entry.key + 24, 2), field_text(entry.key + 26, 10)};
}
