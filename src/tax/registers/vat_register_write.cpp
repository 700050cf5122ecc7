// Writing one VAT register row from a transaction, with the generations of
// repeated postings and reversals, and reading a row back.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/dates.h"
#include "platform/core/strings.h"
#include "platform/core/times.h"
#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "src/datafile/combined_switches.h"
#include "src/datafile/row_access.h"
#include "src/tax/intphase.h"
#include "src/tax/registers/vat_protocol_numbering.h"
#include "src/tax/registers/vat_register_txn.h"

namespace {

constexpr int write_instance = 2;

// The generation types whose last character counts the postings of a document.
bool counts_generations(const char* type) {
  for (const char* counted : {"CR0", "IN0", "RC0", "RI0"})
    if (std::strncmp(type, counted, 3) == 0) return true;
  return false;
}

// Copies a text into a key field, blank-padded and cut to its width.
void put_field(char* field, int width, const char* text) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%-*.*s", width, width, text ? text : "");
  std::memcpy(field, buffer, width);
}

void put_key1(cevatreg_rec* row, const vat_register_txn& txn, const char* type) {
  put_field(row->year, 2, txn.year);
  put_field(row->period, 2, txn.period);
  put_field(row->company, 8, txn.company);
  put_field(row->vatcode, 3, txn.vatcode);
  put_field(row->source, 2, txn.source);
  put_field(row->trantype, 3, type);
  put_field(row->tranno, 10, txn.tranno);
  put_field(row->corscode, 8, txn.corscode);
  put_field(row->tcurrcode, 3, txn.tcurrcode);
}

std::string key1_text(const cevatreg_rec& row) {
  return std::string(reinterpret_cast<const char*>(&row), vat_register_key1_length);
}

// The row of a key 1 text, read without lock; false when there is none.
bool read_by_key1(const std::string& key, cevatreg_rec* row) {
  char buffer[121];
  std::snprintf(buffer, sizeof buffer, "%s", key.c_str());
  return FileRead(cevatreg_file, write_instance, "D", 1, buffer, 0, row, 0) != 0;
}

}  // namespace

int VatRegisterWrite(vat_register_txn* txn) {
  cevatreg_rec row{};
  char type[4];
  std::snprintf(type, sizeof type, "%-3.3s", txn->trantype);
  put_key1(&row, *txn, type);
  const bool reversal = counts_generations(type) && type[0] == 'R';
  bool copied = false;
  if (counts_generations(type)) {
    // The type of the document that a reversal reverses ("RC" of "CR", "RI" of "IN").
    cevatreg_rec search{};
    char search_type[4] = {type[0], type[1], type[2], '\0'};
    if (reversal) {
      search_type[0] = type[1] == 'C' ? 'C' : 'I';
      search_type[1] = type[1] == 'C' ? 'R' : 'N';
    }
    cevatreg_rec found{};
    do {
      ++search_type[2];
      ++type[2];
      put_key1(&search, *txn, search_type);
    } while (type[2] < '9' && read_by_key1(key1_text(search), &found));
    if (reversal) {
      --search_type[2];
      --type[2];
      put_key1(&search, *txn, search_type);
      if (read_by_key1(key1_text(search), &found)) {
        row.trannoind = found.trannoind;
        row.trandate = found.trandate;
        std::memcpy(row.batno, found.batno, sizeof row.batno);
        std::memcpy(row.tax_point, found.tax_point, sizeof row.tax_point);
        row.vatrate = found.vatrate;
        row.vattype = found.vattype;
        row.netbase = -found.netbase;
        row.vatbase = -found.vatbase;
        row.nettran = -found.nettran;
        row.vattran = -found.vattran;
        copied = true;
      }
    }
    put_field(row.trantype, 3, type);
  }
  if (!copied) {
    row.trannoind = txn->trannoind;
    row.trandate = static_cast<std::int32_t>(datchk(txn->trandate_s));
    std::snprintf(row.batno, sizeof row.batno, "%.8s", txn->batno);
    row.vatrate = txn->vatrate;
    row.netbase = txn->netbase;
    row.vatbase = txn->vatbase;
    row.nettran = txn->nettran;
    row.vattran = txn->vattran;
    row.vattype = txn->vattype;
    gettime(Getsyspdate(), Getsystime(), Getsysdate());
    if (intphase_check() && txn->tax_point[0] != '\0' && txn->tax_point[0] != ' ')
      std::snprintf(row.tax_point, sizeof row.tax_point, "%.8s", txn->tax_point);
    else
      std::snprintf(row.tax_point, sizeof row.tax_point, "%.8s", Getsysdate());
  }
  std::memcpy(row.key2_year, row.year, 2);
  std::memcpy(row.key2_period, row.period, 2);
  put_field(row.wdname, 8, txn->wdname);
  std::memcpy(row.key2_source, row.source, 2);
  std::memcpy(row.key2_trantype, row.trantype, 3);
  row.defer = txn->defer ? txn->defer : 'N';
  put_field(row.protno, 6, txn->protno);
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  row.regdate = static_cast<std::int32_t>(datchk(Getsysdate()));
  if (MasterOrDA0651() && txn->protno[0] != '\0' && txn->protno[0] != ' ')
    VatRunListAdd(key1_text(row).c_str());
  if (!FileWrite(cevatreg_file, write_instance, &row, 0) || *Geterrcode() < 0) {
    const int status = *Geterrcode();
    fpopmsg("vat_reg_not_updated", field_text(row.tranno, 10).c_str(), 0);
    *Geterrcode() = status;
    return 0;
  }
  return -1;
}

void VatRegisterFromRow(vat_register_txn* txn, const cevatreg_rec* row) {
  *txn = vat_register_txn{};
  auto copy = [](char* to, std::size_t size, const char* from, int width) {
    std::snprintf(to, size, "%s", field_text(from, width).c_str());
  };
  copy(txn->year, sizeof txn->year, row->year, 2);
  copy(txn->period, sizeof txn->period, row->period, 2);
  copy(txn->company, sizeof txn->company, row->company, 8);
  copy(txn->wdname, sizeof txn->wdname, row->wdname, 8);
  copy(txn->vatcode, sizeof txn->vatcode, row->vatcode, 3);
  copy(txn->source, sizeof txn->source, row->source, 2);
  copy(txn->trantype, sizeof txn->trantype, row->trantype, 3);
  copy(txn->tranno, sizeof txn->tranno, row->tranno, 10);
  copy(txn->corscode, sizeof txn->corscode, row->corscode, 8);
  copy(txn->tcurrcode, sizeof txn->tcurrcode, row->tcurrcode, 3);
  copy(txn->protno, sizeof txn->protno, row->protno, 6);
  copy(txn->batno, sizeof txn->batno, row->batno, 8);
  copy(txn->tax_point, sizeof txn->tax_point, row->tax_point, 8);
  txn->defer = row->defer;
  txn->trannoind = row->trannoind;
  txn->trandate = row->trandate;
  txn->regdate = row->regdate;
  datconv(txn->trandate_s, row->trandate);
  datconv(txn->regdate_s, row->regdate);
  txn->vatrate = row->vatrate;
  txn->netbase = row->netbase;
  txn->vatbase = row->vatbase;
  txn->nettran = row->nettran;
  txn->vattran = row->vattran;
  txn->vattype = row->vattype;
}
