// The transaction from which one VAT register row is written, and the
// routines that write a row and read one back into a transaction.
#pragma once

#include <cstdint>

#include <functional>

#include "src/tax/registers/vat_register_ext_rows.h"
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
  // The extended register (DA0370).
  double nonrec;         // non-recoverable VAT
  double vatbase_first;  // VAT as first registered
  double vattran_first;
  double exchange_rate;  // of the document
  char register_code[4];
  char second_register[4];
  char reg_protno[11];
  char second_protno[11];
  char pair_flag;        // "C" or "N"
  char own_year[3];      // the transaction's own year and period (key 4); empty: year and period
  char own_period[3];
  char register_text1[11];
  char register_text2[11];
  char vat_basis[3];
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

// The same on the extended register (DA0370), VatRegisterWrite's road there.
int VatRegisterWriteExt(vat_register_txn* txn);
void VatRegisterFromExtRow(vat_register_txn* txn, const cevatrg_rec* row, const cevatrg_xstruct* extension);
// Stores the register pair and its protocol numbers: in the order given with
// the ledger-pair flag "C" for an invoice (or "COP") of negative VAT or a
// credit of positive VAT; otherwise swapped with the flag "N".
void VatPairOrder(vat_register_txn* txn, const char* register_code, const char* second_register,
                  const char* protocol_number, const char* second_protocol_number);

// The generations of the types "CR0", "IN0", "RC0" and "RI0": type becomes
// the first generation whose search type is not registered (the document's
// own type, or for a reversal "RC"/"RI" the reversed "CR"/"IN"); for a
// reversal the generation before, whose row reversed receives. Other types
// stay, reversed empty. True for a reversal.
bool vat_generation_types(char* type, char* reversed, const std::function<bool(const char*)>& registered);
// Copies text into a key field, blank-padded and cut to its width.
void vat_key_field(char* field, int width, const char* text);
