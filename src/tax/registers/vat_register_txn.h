// The transaction from which one VAT register row is written, and the
// routines that write a row and read one back into a transaction.
#pragma once

#include <cstdint>

#include "src/tax/registers/vat_register_rows.h"

struct vat_register_txn {
  char year[3];
  char period[3];
  char company[9];
  char wdname[9];
  char vatcode[4];
  char source[3];
  char trantype[4];
  char tranno[11];
  char corscode[9];
  char tcurrcode[4];
  char defer;
  char protno[7];
  char trannoind;
  std::int32_t trandate;
  char trandate_s[9];
  std::int32_t regdate;
  char regdate_s[9];
  char batno[9];
  double vatrate;
  double netbase;
  double vatbase;
  double nettran;
  double vattran;
  char vattype;
  char tax_point[9];
};

// Writes the row of the transaction (file 10, instance 2). The types "CR0",
// "IN0", "RC0" and "RI0" take the next free generation of their document;
// a reversal ("RC", "RI") copies the reversed generation's dates, batch,
// rate and type and its amounts with the sign changed. -1 written, 0 not
// ("vat_reg_not_updated" shown).
int VatRegisterWrite(vat_register_txn* txn);
// Fills the transaction from a stored row: texts, and dates both as day
// numbers and as texts (empty for day 0).
void VatRegisterFromRow(vat_register_txn* txn, const cevatreg_rec* row);
