// The open item of a posted invoice.
#include "src/salesledger/invoice_posting/invoice_item.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/using_da.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/pricing/currency/currency_pairs.h"

namespace {

// Builds the open item of an invoice, with its extension, and writes it to the ledger unless the
// terms say it is only needed in memory. invoice_item_write starts from a zeroed item, fills
// single fields from the row and the run's settings, and moves groups of adjacent fields as byte
// spans. invoice_is_credit decides the item type, and invoice_item_vat reads back the VAT that the
// writer stored in the settlement field.
constexpr int item_instance = 2;

// Byte spans of the invoice row copied whole into the item.
struct copied_span {
  // Offsets count from the start of each record, so a span holds only while both layouts keep
  // these fields adjacent and in the same order.
  int item_at;
  int row_at;
  int length;
};
// Analysis codes 1 to 5, the text and the code.
constexpr copied_span analysis_span{172, 1082, 63};
// The customer's reference and short code.
constexpr copied_span reference_span{302, 1218, 26};
// Posting date, period, year and settlement terms (normal period mode).
constexpr copied_span posting_span{328, 1244, 20};
// The three further amounts and their dates.
constexpr copied_span tiers_span{348, 1264, 51};

// Copies raw bytes, terminators included. For example, reference_span moves row bytes 1218 to 1243
// to item bytes 302 to 327, just short of posting_span at 328.
void copy_span(slitem_rec* item, const slinv_rec& row, const copied_span& span) {
  std::memcpy(reinterpret_cast<char*>(item) + span.item_at, reinterpret_cast<const char*>(&row) + span.row_at,
              span.length);
}

template <std::size_t N>
void put(char (&to)[N], const char* from, std::size_t width = N - 1) {
  // The precision limits how much is read as well as written, so a source field without a
  // terminator is fine, and the target is terminated within its N bytes.
  std::snprintf(to, N, "%.*s", static_cast<int>(width < N - 1 ? width : N - 1), from);
}

}  // namespace

bool invoice_is_credit(const slinv_rec& row) {
  if (row.foreign_amount < 0) return true;
  return UsingDA0432() && row.foreign_amount == 0 && std::strncmp(row.reference, "CN", 2) == 0;
}

double invoice_item_vat(const slitem_rec& item) { return item.settlement_discount; }

int invoice_item_write(invoice_posting& run, const slinv_rec& row, double vat_total,
                       const invoice_protocol& protocol, const invoice_item_terms& terms, slitem_rec* out,
                       slitem_xstruct* out_ext) {
  slitem_rec item{};
  // Fills two adjacent fields in one call, each padded with blanks to its full width. The
  // terminator lands on the byte after the reference, so the two fields must stay next to each
  // other.
  std::snprintf(item.account, sizeof item.account + sizeof item.reference + 1, "%-8.8s%-10.10s", row.customer,
                row.invoice);
  put(item.item_reference, row.reference, 11);
  put(item.invoice_date, row.invoice_date, 9);
  put(item.due_date, row.due_date, 9);
  put(item.item_type, invoice_is_credit(row) ? "CRN" : "INV");
  item.base_value = row.amount;
  item.amount = row.foreign_amount;
  item.original_amount = row.amount;
  item.outstanding_amount = row.foreign_amount;
  // The posting keeps the invoice's VAT where the item's settlement share
  // otherwise stands.
  item.settlement_discount = vemoround(vat_total, run.settings.local_decimals, 0);
  // A settled item keeps its base value and amount; only the original and outstanding amounts go
  // to zero.
  if (terms.settled) item.original_amount = item.outstanding_amount = 0;
  // Rounding to six decimals keeps a residue such as 0.0000001 from holding a zero invoice open.
  const bool closed = terms.settled || (run.settings.close_zero && vemoround(row.foreign_amount, 6, 0) == 0);
  put(item.open_indicator, closed ? "C" : "O");
  put(item.unused_122, terms.terms_text.c_str(), 10);
  put(item.flag_98, " ");
  put(item.currency, row.currency, 3);
  item.amount_104 = row.discount;
  std::memcpy(item.text_112, row.settlement_date, sizeof item.text_112);
  copy_span(&item, row, analysis_span);
  std::memcpy(item.customer, row.customer, sizeof item.customer);
  std::snprintf(item.day_number, sizeof item.day_number, "%8ld", datchk(field_text(row.invoice_date, 9).c_str()));
  put(item.group_number, run.group_number.c_str());
  copy_span(&item, row, reference_span);
  copy_span(&item, row, tiers_span);
  // Outside period mode these posting fields and the control account stay zero.
  if (run.settings.period_mode) {
    copy_span(&item, row, posting_span);
    put(item.control_account, row.control_account, 16);
    if (UsingDA0659()) {
      const std::string fixed = currency_pair_fixed(BaseCurr(), field_text(row.currency, 3).c_str(),
                                                    field_text(row.tax_point_date, 8).c_str());
      put(item.fixed_rate, fixed == "Y" ? "F" : " ");
    }
  }
  slitem_xstruct extension{};
  if (!protocol.vat_register.empty()) {
    put(extension.vat_register, protocol.vat_register.c_str());
    extension.vat_basis[0] = protocol.kind;
    put(extension.vat_protocol, protocol.number.c_str());
  }
  if (UsingDA0659() && terms.invoice_extension) {
    for (int i = 0; i < 2; ++i) {
      extension.exchange_rates[i] = terms.invoice_extension->exchange_rates[i];
      std::memcpy(extension.rate_operators[i], terms.invoice_extension->rate_operators[i], 2);
    }
  }
  *out_ext = extension;
  // Returns 1 just as a real write does, so the result alone does not tell the caller that the
  // item is on file.
  if (!terms.to_ledger) {
    *out = item;
    return 1;
  }
  FXSelect(slitem_file_no, -1);
  // Error -3 means the item already exists and becomes 0. On either failure the caller's item is
  // left untouched, though its extension has been filled.
  if (!FileWritex(slitem_file_no, item_instance, -1, &item, &extension, 1, 0, 0))
    return *Geterrcode() == -3 ? 0 : -1;
  *out = item;
  return 1;
}
