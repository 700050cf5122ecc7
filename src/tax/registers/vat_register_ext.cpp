// The extended VAT register of DA0370: rows with a register pair and its
// protocol numbers, first-registered VAT and the document's exchange rate.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/row_access.h"
#include "src/tax/registers/vat_protocol_numbering.h"
#include "src/tax/registers/vat_register_fill.h"
#include "src/tax/registers/vat_register_txn.h"

namespace {

// Turns a transaction into an extended register row with its extension, and such a row back into a
// transaction. VatPairOrder settles which register of the pair comes first; its result must be in
// the transaction before VatRegisterWriteExt, as the first register and its number are part of the
// row's key 1. The write looks for earlier rows of the same document to tell a reversal, then
// takes the amounts from the row found or from the transaction. VatRegisterFromExtRow goes the
// opposite way.
constexpr int vat_register_ext_write_instance = 2;

void ext_key1(cevatrg_rec* row, const vat_register_txn& txn, const char* type) {
  vat_row_key1(row, txn, type);
  vat_key_field(row->register_code, 3, txn.register_code);
  vat_key_field(row->reg_protno, 10, txn.reg_protno);
}

std::string key1_text(const cevatrg_rec& row) {
  // Key 1 is the leading bytes of the row, so its fields must stay together at the start of the
  // structure and be filled before this is called.
  return std::string(reinterpret_cast<const char*>(&row), vat_ext_key1_length);
}

bool read_by_key1(const std::string& key, cevatrg_rec* row) {
  char buffer[121];
  std::snprintf(buffer, sizeof buffer, "%s", key.c_str());
  return FileRead(cevatrg_file, vat_register_ext_write_instance, "D", 1, buffer, 0, row, 0) != 0;
}

bool source_is_sales(const vat_register_txn& txn) { return std::strncmp(txn.source, "SL", 2) == 0; }

}  // namespace

void VatPairOrder(vat_register_txn* txn, const char* register_code, const char* second_register,
                  const char* protocol_number, const char* second_protocol_number) {
  // The registers keep their given order when an "IN" type has negative VAT or a "CR" type
  // positive VAT, with "COP" counted as an invoice. Otherwise, also for a VAT of 0, they are
  // swapped. With registers A and B, an "INV" of -20 gives flag "C" and A first; one of 20 gives
  // "N" and B first. The protocol numbers move with their registers.
  const char* type = std::strncmp(txn->trantype, "COP", 3) == 0 ? "INV" : txn->trantype;
  const bool in_order = (std::strncmp(type, "IN", 2) == 0 && txn->vattran < 0) ||
                        (std::strncmp(type, "CR", 2) == 0 && txn->vattran > 0);
  txn->pair_flag = in_order ? 'C' : 'N';
  const char* first = in_order ? register_code : second_register;
  const char* second = in_order ? second_register : register_code;
  const char* first_number = in_order ? protocol_number : second_protocol_number;
  const char* second_number = in_order ? second_protocol_number : protocol_number;
  std::snprintf(txn->register_code, sizeof txn->register_code, "%.3s", first ? first : "");
  std::snprintf(txn->second_register, sizeof txn->second_register, "%.3s", second ? second : "");
  std::snprintf(txn->reg_protno, sizeof txn->reg_protno, "%.10s", first_number ? first_number : "");
  std::snprintf(txn->second_protno, sizeof txn->second_protno, "%.10s", second_number ? second_number : "");
}

int VatRegisterWriteExt(vat_register_txn* txn) {
  cevatrg_rec row{};
  cevatrg_xstruct extension{};
  char type[4], reversed_type[4];
  std::snprintf(type, sizeof type, "%-3.3s", txn->trantype);
  // The callback answers whether a row of this document already exists under a given type. The
  // row's own key is built after this call, with the type as the call leaves it.
  const bool reversal = vat_generation_types(type, reversed_type, [&](const char* search_type) {
    cevatrg_rec search{}, found{};
    ext_key1(&search, *txn, search_type);
    return read_by_key1(key1_text(search), &found);
  });
  ext_key1(&row, *txn, type);
  cevatrg_rec found{};
  bool copied = false;
  if (reversal) {
    cevatrg_rec search{};
    ext_key1(&search, *txn, reversed_type);
    // If no row is found under the reversed type, the transaction's own amounts are used as for an
    // ordinary row.
    copied = read_by_key1(key1_text(search), &found);
  }
  if (copied) {
    vat_row_reverse(&row, found);
    // The first-registered amounts change sign, so 20 becomes -20 and cancels the earlier row; the
    // exchange rate is taken over unchanged.
    row.vatbase_first = -found.vatbase_first;
    row.vattran_first = -found.vattran_first;
    row.exchange_rate = found.exchange_rate;
    row.nonrec = source_is_sales(*txn) ? 0 : found.nonrec;
  } else {
    vat_row_amounts(&row, *txn);
    // A positive net amount takes the sign of a negative VAT amount.
    if (row.vattran < 0 && row.nettran > 0) row.nettran = -row.nettran;
    // A VAT of -20 with a net of 100 gives a net of -100; a VAT of 0 leaves the net as it is.
    if (row.vatbase < 0 && row.netbase > 0) row.netbase = -row.netbase;
    row.vatbase_first = txn->vatbase_first;
    row.vattran_first = txn->vattran_first;
    row.exchange_rate = txn->exchange_rate;
    row.nonrec = source_is_sales(*txn) ? 0 : txn->nonrec;
  }
  vat_row_key2(&row, *txn);
  std::snprintf(row.second_register, sizeof row.second_register, "%.3s", txn->second_register);
  std::snprintf(row.second_protno, sizeof row.second_protno, "%.10s", txn->second_protno);
  char own[vat_ext_key4_length + 1];
  // Key 4 is 51 characters padded to fixed widths, which the own_ fields of the dictionary
  // definition address by offset. An empty own year or period falls back to that of the register,
  // so these places are filled from the transaction either way.
  std::snprintf(own, sizeof own, "%-2.2s%-2.2s%-8.8s%-2.2s%-3.3s%-10.10s%-8.8s%-3.3s%-3.3s%-10.10s",
                txn->own_year[0] ? txn->own_year : txn->year, txn->own_period[0] ? txn->own_period : txn->period,
                txn->company, txn->source, type, txn->tranno, txn->corscode, txn->tcurrcode, txn->register_code,
                txn->reg_protno);
  std::memcpy(row.key4, own, vat_ext_key4_length);
  row.pair_flag[0] = txn->pair_flag ? txn->pair_flag : 'N';
  std::snprintf(extension.trans_item, sizeof extension.trans_item, "%.10s", txn->register_text1);
  std::snprintf(extension.second_ref, sizeof extension.second_ref, "%.10s", txn->register_text2);
  // A row without a protocol number has nothing to renumber and is not listed. The key text is
  // taken once the row's key is complete, because renumbering finds the row by it.
  if (MasterOrDA0651() && txn->protno[0] != '\0' && txn->protno[0] != ' ')
    VatRunListAdd(key1_text(row).c_str());
  FXSelect(cevatrg_file, -1);
  if (!FileWritex(cevatrg_file, vat_register_ext_write_instance, -1, &row, &extension, 0, 0, sizeof extension) ||
      *Geterrcode() < 0)
    return vat_register_not_updated(row.tranno);
  return -1;
}

void VatRegisterFromExtRow(vat_register_txn* txn, const cevatrg_rec* row, const cevatrg_xstruct* extension) {
  vat_row_to_txn(txn, *row);
  txn->nonrec = row->nonrec;
  txn->vatbase_first = row->vatbase_first;
  txn->vattran_first = row->vattran_first;
  txn->exchange_rate = row->exchange_rate;
  // The key fields are read by width, as they run into each other without a terminator, while the
  // second register and its number were written with one.
  std::snprintf(txn->register_code, sizeof txn->register_code, "%s", field_text(row->register_code, 3).c_str());
  std::snprintf(txn->reg_protno, sizeof txn->reg_protno, "%s", field_text(row->reg_protno, 10).c_str());
  std::snprintf(txn->second_register, sizeof txn->second_register, "%s", row->second_register);
  std::snprintf(txn->second_protno, sizeof txn->second_protno, "%s", row->second_protno);
  txn->pair_flag = row->pair_flag[0];
  // Year and period are the first four characters of key 4, so a row written with the fallback
  // gives back the register's year and period here, not empty texts.
  std::snprintf(txn->own_year, sizeof txn->own_year, "%.2s", row->key4);
  std::snprintf(txn->own_period, sizeof txn->own_period, "%.2s", row->key4 + 2);
  // Without an extension both register texts keep what the transaction already held.
  if (extension) {
    std::snprintf(txn->register_text1, sizeof txn->register_text1, "%s", extension->trans_item);
    std::snprintf(txn->register_text2, sizeof txn->register_text2, "%s", extension->second_ref);
  }
}
