// Cross-references from a journal, cash or refund line to the items it
// settles.
#include "src/salesledger/journals/journal_xref.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/common/general_text.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/salesledger/tables/slitem_table.h"
#include "src/salesledger/tables/slxref_table.h"
#include "src/salesledger/xref_multi_currency.h"
#include "src/tables/cash_book/sales_cash_layout.h"

namespace {

constexpr int xref_instance = 2;
constexpr int xref_journal_key_length = 24;  // batch, account and journal item

template <std::size_t N>
void journal_xref_put(char (&to)[N], const char* from, std::size_t width = N - 1) {
  std::snprintf(to, N, "%.*s", static_cast<int>(width < N - 1 ? width : N - 1), from);
}

// Writes the row: a plain row, or under DA0167 the next sequenced one.
bool xref_write(const slxref_rec& xref, int* sequence) {
  if (!sequence) return FileWrite(slxref_file_no, xref_instance, &xref, 1) != 0;
  slxrefr_rec sequenced{};
  xref_to_xrefr(xref, &sequenced, ++*sequence);
  return FileWrite(slxrefr_file_no, xref_instance, &sequenced, 1) != 0;
}

// With multi-currency items (DA0659 with DA0814) a journal's cross-reference
// is in the journal's currency: an amount taken in base goes over at the
// settled item's own rate (its currency value to its base value).
void journal_currency_amount(const sl_journal_common& row, const slitem_rec& settled, slxref_rec* xref) {
  journal_xref_put(xref->currency, row.currency, 3);
  const std::string currency = field_text(row.currency, 3);
  if (is_base_curr(currency.c_str()) || settled.base_value == 0) return;
  xref->amount = vemoround(xref->amount * settled.amount / settled.base_value, currency_decimals(currency.c_str()), 0);
}

// The kind of batch, from the first two characters of its number.
enum class xref_batch_kind { journal, cash, refund };
xref_batch_kind xref_batch_kind_of(const char* key) {
  if (std::strncmp(key, "SC", 2) == 0) return xref_batch_kind::cash;
  if (std::strncmp(key, "SR", 2) == 0) return xref_batch_kind::refund;
  return xref_batch_kind::journal;
}

// Where a cash line's extension record keeps what the cross-references
// need: the per-item flags of DA0688 (two bytes for each of items 0 to
// 30), and under DA0659 with DA0814 the transaction currency and the
// allocations of items 0 to 30 in it and in the item's own currency.
constexpr int cash_advance_flags_at = 83;
constexpr int cash_transaction_currency_at = 213;
constexpr int cash_transaction_allocations_at = 309;
constexpr int cash_original_allocations_at = 557;

}  // namespace

int journal_xref_write(int journal_table, const char* first_row_key) {
  const xref_batch_kind kind = xref_batch_kind_of(first_row_key);
  const bool sequenced = UsingProject("DA0167") != 0;
  const bool multi_currency = UsingDA0659And0814() != 0;
  const bool in_journal_currency = kind == xref_batch_kind::journal && multi_currency;
  const bool cash_currencies = kind != xref_batch_kind::journal && multi_currency;
  // A cash line under DA0688 flags each item it has cross-referenced, so
  // that a second posting of the line writes none twice.
  const bool advance_flags = kind == xref_batch_kind::cash && UsingDA0688();
  const bool with_extension = advance_flags || cash_currencies;
  const int refunds = kind == xref_batch_kind::refund ? 1 : 0;
  int sequence = sequenced ? xref_last_sequence(first_row_key + 6, first_row_key + 14) : 0;
  if (sequence < 0) return 0;
  char key[121];
  std::snprintf(key, sizeof key, "%s", first_row_key);
  slcash_rec line{};
  char extension[slcash_x_size] = {};
  const int lock = advance_flags ? 1 : 0;
  int status = slcash_AReadD(journal_table, key, lock, &line, with_extension ? extension : nullptr, refunds);
  while (status >= 0 && std::strncmp(line.common.key, first_row_key, xref_journal_key_length) == 0) {
    const sl_journal_common& row = journal_fields(line);
    bool line_changed = false;
    for (int i = 1; i <= journal_items_per_row; ++i) {
      if (row.references[i][0] == '\0' || row.references[i][0] == ' ') continue;
      if (advance_flags) {
        char* flag = extension + cash_advance_flags_at + 2 * i;
        if (flag[0] == 'Y') continue;
        flag[0] = 'Y';
        flag[1] = '\0';
        line_changed = true;
      }
      char item_key[121];
      std::snprintf(item_key, sizeof item_key, "%-8.8s%-10.10s", row.key + 6, row.references[i]);
      slitem_rec settled{};
      slitem_xstruct settled_extension{};
      if (multi_currency) FXSelect(slitem_file_no, -1);
      if (!(multi_currency ? FileReadx(slitem_file_no, xref_instance, -1, "D", 1, item_key, 0, &settled,
                                       &settled_extension, 0, 0, 0)
                           : FileRead(slitem_file_no, xref_instance, "D", 1, item_key, 0, &settled, 0)))
        return 0;
      slxref_rec xref{};
      char owner[sizeof xref.owner + 1];
      std::snprintf(owner, sizeof owner, "%-8.8s%-10.10s", row.key + 6, row.key + 14);
      std::memcpy(xref.owner, owner, sizeof xref.owner);
      journal_xref_put(xref.settled_item, row.references[i], 10);
      journal_xref_put(xref.date, row.date, 8);
      journal_xref_put(xref.reference, row.narrative, 11);
      journal_xref_put(xref.item_type, settled.item_type, 3);
      if (row.amounts[journal_rate] != 0) journal_xref_put(xref.currency, row.currency, 3);
      journal_xref_put(xref.posting_date, Getsysdate(), 8);
      xref.amount = row.reference_amounts[i];
      if (in_journal_currency) journal_currency_amount(row, settled, &xref);
      if (!xref_write(xref, sequenced ? &sequence : nullptr)) return 0;
      if (multi_currency) {
        xref_mc_line mc;
        mc.currency = row.currency;
        mc.amount = row.reference_amounts[i];
        char transaction_currency[4] = {};
        if (cash_currencies) {
          std::memcpy(transaction_currency, extension + cash_transaction_currency_at, 3);
          mc.transaction_currency = transaction_currency;
          std::memcpy(&mc.transaction_amount, extension + cash_transaction_allocations_at + 8 * i, sizeof(double));
          std::memcpy(&mc.second_amount, extension + cash_original_allocations_at + 8 * i, sizeof(double));
        }
        if (!xref_mc_write(sequenced, in_journal_currency, sequence, mc, row.key + 6, row.key + 14, settled,
                           settled_extension, xref.amount))
          return 0;
      }
    }
    if (line_changed && slcash_ARewrite(journal_table, &line, extension, refunds) < 0) return 0;
    status = slcash_AReadN(journal_table, key, lock, &line, with_extension ? extension : nullptr, refunds);
  }
  if (status < 0 && status != -4 && status != -2) return 0;
  std::snprintf(key, sizeof key, "%s", first_row_key);
  return slcash_AReadD(journal_table, key, 0, &line, nullptr, refunds) >= 0 ? -1 : 0;
}
