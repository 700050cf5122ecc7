// The fields that a VAT register row and an extended register row share,
// filled from a transaction, copied from a reversed row, and read back.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "src/tax/intphase.h"
#include "src/tax/registers/vat_register_txn.h"

// Shows "vat_reg_not_updated" for the document (once the open transaction
// is over), keeping the status. 0.
int vat_register_not_updated(const char* tranno);

// The key-1 fields of the row (its type given apart).
template <class Row>
void vat_row_key1(Row* row, const vat_register_txn& txn, const char* type) {
  vat_key_field(row->year, 2, txn.year);
  vat_key_field(row->period, 2, txn.period);
  vat_key_field(row->company, 8, txn.company);
  vat_key_field(row->vatcode, 3, txn.vatcode);
  vat_key_field(row->source, 2, txn.source);
  vat_key_field(row->trantype, 3, type);
  vat_key_field(row->tranno, 10, txn.tranno);
  vat_key_field(row->corscode, 8, txn.corscode);
  vat_key_field(row->tcurrcode, 3, txn.tcurrcode);
}

// Dates, batch, rate, type and the amounts negated, from the reversed row.
template <class Row>
void vat_row_reverse(Row* row, const Row& reversed) {
  row->trannoind = reversed.trannoind;
  row->trandate = reversed.trandate;
  std::memcpy(row->batno, reversed.batno, sizeof row->batno);
  std::memcpy(row->tax_point, reversed.tax_point, sizeof row->tax_point);
  row->vatrate = reversed.vatrate;
  row->vattype = reversed.vattype;
  row->netbase = -reversed.netbase;
  row->vatbase = -reversed.vatbase;
  row->nettran = -reversed.nettran;
  row->vattran = -reversed.vattran;
}

// Dates, batch, rate, amounts and type from the transaction; the tax point is
// the transaction's while intphase_check is true and it has one, else today.
template <class Row>
void vat_row_amounts(Row* row, const vat_register_txn& txn) {
  row->trannoind = txn.trannoind;
  row->trandate = static_cast<std::int32_t>(datchk(txn.trandate_s));
  std::snprintf(row->batno, sizeof row->batno, "%.8s", txn.batno);
  row->vatrate = txn.vatrate;
  row->netbase = txn.netbase;
  row->vatbase = txn.vatbase;
  row->nettran = txn.nettran;
  row->vattran = txn.vattran;
  row->vattype = txn.vattype;
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  if (intphase_check() && txn.tax_point[0] != '\0' && txn.tax_point[0] != ' ')
    std::snprintf(row->tax_point, sizeof row->tax_point, "%.8s", txn.tax_point);
  else
    std::snprintf(row->tax_point, sizeof row->tax_point, "%.8s", Getsysdate());
}

// Key 2 from key 1, the company name, defer flag and protocol number; the
// registration day is today.
template <class Row>
void vat_row_key2(Row* row, const vat_register_txn& txn) {
  std::memcpy(row->key2_year, row->year, 2);
  std::memcpy(row->key2_period, row->period, 2);
  vat_key_field(row->wdname, 8, txn.wdname);
  std::memcpy(row->key2_source, row->source, 2);
  std::memcpy(row->key2_trantype, row->trantype, 3);
  row->defer = txn.defer ? txn.defer : 'N';
  vat_key_field(row->protno, 6, txn.protno);
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  row->regdate = static_cast<std::int32_t>(datchk(Getsysdate()));
}

// The transaction of a stored row.
template <class Row>
void vat_row_to_txn(vat_register_txn* txn, const Row& row) {
  *txn = vat_register_txn{};
  auto copy = [](char* to, std::size_t size, const char* from, int width) {
    std::snprintf(to, size, "%s", field_text(from, width).c_str());
  };
  copy(txn->year, sizeof txn->year, row.year, 2);
  copy(txn->period, sizeof txn->period, row.period, 2);
  copy(txn->company, sizeof txn->company, row.company, 8);
  copy(txn->wdname, sizeof txn->wdname, row.wdname, 8);
  copy(txn->vatcode, sizeof txn->vatcode, row.vatcode, 3);
  copy(txn->source, sizeof txn->source, row.source, 2);
  copy(txn->trantype, sizeof txn->trantype, row.trantype, 3);
  copy(txn->tranno, sizeof txn->tranno, row.tranno, 10);
  copy(txn->corscode, sizeof txn->corscode, row.corscode, 8);
  copy(txn->tcurrcode, sizeof txn->tcurrcode, row.tcurrcode, 3);
  copy(txn->protno, sizeof txn->protno, row.protno, 6);
  copy(txn->batno, sizeof txn->batno, row.batno, 8);
  copy(txn->tax_point, sizeof txn->tax_point, row.tax_point, 8);
  txn->defer = row.defer;
  txn->trannoind = row.trannoind;
  txn->trandate = row.trandate;
  txn->regdate = row.regdate;
  datconv(txn->trandate_s, row.trandate);
  datconv(txn->regdate_s, row.regdate);
  txn->vatrate = row.vatrate;
  txn->netbase = row.netbase;
  txn->vatbase = row.vatbase;
  txn->nettran = row.nettran;
  txn->vattran = row.vattran;
  txn->vattype = row.vattype;
}
