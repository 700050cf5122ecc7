// The payment method and terms of a posted document checked for the
// customer ledger.
#include "src/cheques/letters/ledgers/document_terms.h"

#include <cstring>
#include <string_view>

#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/cheques/details/payment_categories.h"
#include "src/cheques/held_table.h"
#include "src/cheques/terms/payment_terms_sets.h"
#include "src/cheques/terms/terms_ledger.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"

namespace {

// A null key, or one shorter than 16 characters, counts as no credit note, so its terms are
// checked like those of an ordinary document.
bool document_is_credit_note(const char* document_key) {
  return document_key && std::strlen(document_key) >= 16 && std::strncmp(document_key + 14, "CN", 2) == 0;
}

// What the method asks of its terms: whether it makes letters, and how
// many instalments its terms must have. False when it is not on file.
bool document_method(const paydet_block& block, bool cash_tables, bool& letters, int& instalments) {
  // The switch picks which method record is read; either way a flag other than 'N', a blank one
  // included, means the method makes letters.
  if (cash_tables) {
    paycat_rec category{};
    if (!read_paycat_short(block.method, lockflag::none, &category)) return false;
    letters = category.letters_flag != 'N';
    instalments = category.instalments;
    return true;
  }
  paymeth_rec method{};
  if (!read_paycat(block.method, lockflag::none, &method)) return false;
  letters = method.letters_flag != 'N';
  instalments = method.instalments;
  return true;
}

// Both tables are asked by the same three values. In the cash tables' key each is padded to its
// width, so "LC", "30D" and "S" give the 14 characters "LC  30D     S ".
bool document_terms_on_file(const paydet_block& block, bool cash_tables) {
  char set_key[32] = {};
  if (cash_tables) {
    std::snprintf(set_key, sizeof set_key, "%-4.4s%-8.8s%-2.2s", block.method, block.terms_class, block.sales_type);
    cm_payterms_rec row{};
    return PaymentTermsExist(set_key, lockflag::none, &row);
  }
  payterms_set_key(set_key, block.method, block.terms_class, block.sales_type);
  payterms_rec row{};
  return payterms_exists_sl(set_key, lockflag::none, &row) != 0;
}

}  // namespace

int document_terms_valid(const char* document_key, const paydet_block& block) {
  if (blank(block.method, 4) && blank(block.terms_class, 8) && blank(block.sales_type, 2)) return -1;
  if (std::strcmp(SysKeyValue("OPCRNCOP", "10"), "YES") != 0 && document_is_credit_note(document_key)) return -1;
  const bool cash_tables = UsingDA0417() != 0;
  held_table<paycat_handle, 0> methods;
  held_table<payterms_handle, 0> terms_sets;
  bool letters = false;
  int instalments = 0;
  if (!document_method(block, cash_tables, letters, instalments)) {
    fpopmsg("method_not_on_file", trimmed_right(std::string_view(block.method, strnlen(block.method, sizeof block.method))).c_str(), 0);
    return 0;
  }
  // Tested before the terms are looked up, so a method without letters passes even when its terms
  // set is not on file.
  if (!letters) return -1;
  if (!document_terms_on_file(block, cash_tables)) {
    fpopmsg("terms_not_on_file", 0);
    return 0;
  }
  // Without the cash tables a terms set on file is enough; the instalment count read from the
  // method only matters to the ledger check below.
  if (!cash_tables) return -1;
  return terms_ledger_valid('R', block.method, block.terms_class, block.sales_type, instalments);
}
