// The VAT register rows of a sales-ledger invoice, from its analysis slots.
#include "src/tax/registers/vat_register_invoice.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/dbi.h"
#include "platform/core/numbers.h"
#include "platform/core/strings.h"
#include "platform/globals/globals.h"
#include "src/datafile/combined_switches.h"
#include "src/datafile/using_da.h"
#include "src/pricing/vat_codes.h"
#include "src/salesledger/slinv_table.h"
#include "src/tax/intphase.h"
#include "src/tax/registers/vat_register_document.h"

namespace {

constexpr int invoice_key_length = 24;

// The register lines of one invoice row's slots.
void add_slots(const slinv_rec& row, vat_register_txn* txn, bool credit_note) {
  for (int slot = 0; slot < invoice_slots; ++slot) {
    const char kind = row.goods_vat[slot][0];
    const std::string nominal = field_text(row.nominal_code[slot], sizeof row.nominal_code[slot]);
    if ((UsingDA0460() && kind == 'T') || nominal.empty()) continue;
    std::snprintf(txn->vatcode, sizeof txn->vatcode, "%.3s", row.vat_code[slot]);
    const bool substituted = vat_code_substitute_b(txn->vatcode) != 0;
    txn->vattype = substituted ? (UsingDA0483() ? 'C' : 'S') : 'N';
    const double sign = credit_note ? -1.0 : 1.0;
    const double tran = sign * row.foreign_value[slot], base = sign * row.value[slot];
    txn->nettran = txn->netbase = txn->vattran = txn->vatbase = 0;
    if (kind == 'G') {
      txn->nettran = tran;
      txn->netbase = base;
      if (substituted && UsingDA0691()) {
        double rate = 0;
        vat_rate(txn->vatcode, &rate, 0);
        txn->nettran = vemoround(tran * rate / 100, 6, 0);
        txn->netbase = vemoround(base * rate / 100, 6, 0);
      }
    } else {
      txn->vattran = tran;
      txn->vatbase = base;
    }
    VatRegisterAdd(txn, nominal.c_str(), "");
    if (substituted && kind == 'G') {
      char substitute[4], original[4];
      std::snprintf(substitute, sizeof substitute, "%s", txn->vatcode);
      vat_code_substitute(substitute, original, "");
      std::snprintf(txn->vatcode, sizeof txn->vatcode, "%s", substitute);
      txn->vattype = 'N';
      txn->nettran = tran;
      txn->netbase = base;
      txn->vattran = txn->vatbase = 0;
      VatRegisterAdd(txn, nominal.c_str(), "");
    }
  }
}

}  // namespace

int VatRegisterPostInvoice(const char* invoice_key, const char* year, const char* period, int branch_mode,
                           int slinv_handle, int /*extended_invoice*/, const char* /*protocol_number*/,
                           const char* /*second_protocol_number*/) {
  char key[121];
  std::snprintf(key, sizeof key, "%-24.24s", invoice_key);
  dbi_read(slinv_handle, readmode::exact, key, 1, lockflag::none, nullptr, 0);
  slinv_rec row{};
  bool started = false;
  bool credit_note = false;
  vat_register_txn txn{};
  for (;;) {
    const int status = dbi_read(slinv_handle, readmode::next, nullptr, 1, lockflag::none, &row, sizeof row);
    if (status == dbstatus::end_of_file) break;
    // A failed read of the invoice is no end of it: nothing is posted.
    if (status < 0) return 0;
    if (std::memcmp(row.batch, key, invoice_key_length) != 0) break;
    if (!started) {
      started = true;
      credit_note = row.foreign_amount < 0;
      std::snprintf(txn.year, sizeof txn.year, "%.2s", year);
      std::snprintf(txn.period, sizeof txn.period, "%.2s", period);
      std::snprintf(txn.source, sizeof txn.source, "SL");
      std::snprintf(txn.trantype, sizeof txn.trantype, "%s", credit_note ? "CRN" : "INV");
      std::snprintf(txn.tranno, sizeof txn.tranno, "%.10s", key + 14);
      std::snprintf(txn.corscode, sizeof txn.corscode, "%.8s", key + 6);
      std::snprintf(txn.batno, sizeof txn.batno, "%.6s", key);
      txn.defer = 'N';
      txn.trannoind = ' ';
      std::snprintf(txn.trandate_s, sizeof txn.trandate_s, "%.8s", row.invoice_date);
      std::snprintf(txn.tcurrcode, sizeof txn.tcurrcode, "%.3s", row.currency);
      if (intphase_check()) std::snprintf(txn.tax_point, sizeof txn.tax_point, "%.8s", row.tax_point_date);
      VatRegisterStart(&txn, branch_mode);
    }
    add_slots(row, &txn, credit_note);
  }
  if (!started) return 0;
  return VatRegisterFlush();
}
