// The VAT register rows of a sales-ledger invoice, from its analysis slots.
#include "src/tax/registers/vat_register_invoice.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/vat/vat_codes.h"
#include "src/salesledger/tables/slinv_table.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/row_access.h"
#include "src/tax/intphase.h"
#include "src/tax/registers/tax_registers.h"
#include "src/tax/registers/vat_register_document.h"

namespace {

constexpr int invoice_key_length = 24;

// The extended register's pair of the invoice (DA0370).
struct register_pair {
  std::string first, second, first_number, second_number, basis;
};

// Adds the line; with the extended register a reverse-charge goods line goes
// in twice (the pair in order, flag "C", then swapped, flag "N") and any
// other line takes its pair order from its VAT.
void add_line(vat_register_txn* txn, const std::string& nominal, char kind, const register_pair* pair) {
  if (!pair) {
    VatRegisterAdd(txn, nominal.c_str(), "");
    return;
  }
  if (kind == 'G' && pair->basis == "C") {
    for (const bool in_order : {true, false}) {
      const std::string& first = in_order ? pair->first : pair->second;
      const std::string& second = in_order ? pair->second : pair->first;
      const std::string& first_number = in_order ? pair->first_number : pair->second_number;
      const std::string& second_number = in_order ? pair->second_number : pair->first_number;
      std::snprintf(txn->register_code, sizeof txn->register_code, "%.3s", first.c_str());
      std::snprintf(txn->second_register, sizeof txn->second_register, "%.3s", second.c_str());
      std::snprintf(txn->reg_protno, sizeof txn->reg_protno, "%.10s", first_number.c_str());
      std::snprintf(txn->second_protno, sizeof txn->second_protno, "%.10s", second_number.c_str());
      txn->pair_flag = in_order ? 'C' : 'N';
      VatRegisterAdd(txn, nominal.c_str(), pair->basis.c_str());
    }
    return;
  }
  VatPairOrder(txn, pair->first.c_str(), pair->second.c_str(), pair->first_number.c_str(),
               pair->second_number.c_str());
  VatRegisterAdd(txn, nominal.c_str(), pair->basis.c_str());
}

// The register lines of one invoice row's slots. A goods slot under a code
// that has a substitute is registered again under the substitute; for an
// invoice of the extended register only a substitute of the sales ledger
// ("R ") is taken.
void add_slots(const slinv_rec& row, vat_register_txn* txn, bool credit_note, const register_pair* pair,
               bool extended_invoice) {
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
      // Only a substituted code's plain "S" type is scaled by its rate: a
      // contra code ("C") registers the goods amount as it stands.
      if (txn->vattype == 'S' && UsingDA0691()) {
        double rate = 0;
        vat_rate(txn->vatcode, &rate, 0);
        txn->nettran = vemoround(tran * rate / 100, 6, 0);
        txn->netbase = vemoround(base * rate / 100, 6, 0);
      }
    } else {
      txn->vattran = tran;
      txn->vatbase = base;
    }
    add_line(txn, nominal, kind, pair);
    if (substituted && kind == 'G') {
      char substitute[4], original[4];
      std::snprintf(substitute, sizeof substitute, "%s", txn->vatcode);
      vat_code_substitute(substitute, original, extended_invoice ? "R " : "");
      std::snprintf(txn->vatcode, sizeof txn->vatcode, "%s", substitute);
      txn->vattype = 'N';
      txn->nettran = tran;
      txn->netbase = base;
      txn->vattran = txn->vatbase = 0;
      add_line(txn, nominal, kind, pair);
    }
  }
}

// The invoice's register and its normal register (none for a blank register
// or basis "N") with the two protocol numbers given, and its VAT basis.
// False when the invoice's row or its registers cannot be read (the status
// code tells how).
bool invoice_pair(const slinv_rec& row, const char* protocol_number, const char* second_protocol_number,
                  register_pair& pair) {
  char key[121];
  std::snprintf(key, sizeof key, "%.30s", row.batch);
  slinv_rec base{};
  slinv_xstruct extension{};
  FXSelect(slinv_file, slinvg_file);
  // A row without its extension row has no register.
  if (!FileReadx(slinv_file, 1, -1, "D", 1, key, 0, &base, &extension, 0, sizeof base, sizeof extension) &&
      !dbstatus::no_row(*Geterrcode()))
    return false;
  pair.first = field_text(extension.vat_register, 3);
  pair.basis = field_text(extension.vat_basis, 1);
  if (!pair.first.empty() && pair.basis != "N") {
    char normal[4] = "";
    // Registers that cannot be read name no normal register: the rows
    // would be written without the pair.
    if (tax_register_normal(pair.first.c_str(), normal) < 0) return false;
    pair.second = field_text(normal, 3);
  }
  pair.first_number = protocol_number ? protocol_number : "";
  pair.second_number = second_protocol_number ? second_protocol_number : "";
  return true;
}

}  // namespace

int VatRegisterPostInvoice(const char* invoice_key, const char* year, const char* period, int branch_mode,
                           int slinv_handle, int extended_invoice, const char* protocol_number,
                           const char* second_protocol_number) {
  const bool extended = UsingDA0370() != 0;
  register_pair pair;
  char key[121];
  std::snprintf(key, sizeof key, "%-24.24s", invoice_key);
  // The invoice's key alone matches no row: the failed exact read places the
  // handle before its first row. Any other failure posts nothing.
  if (const int placed = dbi_read(slinv_handle, readmode::exact, key, 1, lockflag::none, nullptr, 0);
      placed < 0 && !dbstatus::no_row(placed))
    return 0;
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
      if (extended && !invoice_pair(row, protocol_number, second_protocol_number, pair)) return 0;
      std::snprintf(txn.year, sizeof txn.year, "%.2s", year);
      std::snprintf(txn.period, sizeof txn.period, "%.2s", period);
      std::snprintf(txn.source, sizeof txn.source, "SL");
      std::snprintf(txn.trantype, sizeof txn.trantype, "%s",
                    extended && extended_invoice ? "INV" : credit_note ? "CRN" : "INV");
      std::snprintf(txn.tranno, sizeof txn.tranno, "%.10s", key + 14);
      std::snprintf(txn.corscode, sizeof txn.corscode, "%.8s", key + 6);
      std::snprintf(txn.batno, sizeof txn.batno, "%.6s", key);
      txn.defer = 'N';
      txn.trannoind = ' ';
      std::snprintf(txn.trandate_s, sizeof txn.trandate_s, "%.8s", row.invoice_date);
      std::snprintf(txn.tcurrcode, sizeof txn.tcurrcode, "%.3s", row.currency);
      if (intphase_check()) std::snprintf(txn.tax_point, sizeof txn.tax_point, "%.8s", row.tax_point_date);
      if (extended) {
        txn.exchange_rate = row.rate;
        if (pair.basis == "P") txn.defer = 'Y';
      }
      VatRegisterStart(&txn, branch_mode);
    }
    add_slots(row, &txn, credit_note && !(extended && extended_invoice), extended ? &pair : nullptr,
              extended && extended_invoice);
  }
  if (!started) return 0;
  return VatRegisterFlush();
}
