// Writing a new contract header with its first authorised user.
#include "src/contracts/header/header_write.h"

#include <cstdio>
#include <cstring>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/contracts/payments/payment_details.h"
#include "src/contracts/records/record_defaults.h"
#include "src/datafile/settings/number_series.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/access/transaction_scope.h"

namespace {

constexpr const char* header_write_number_form = "another_contract";

// The row read is thrown away; only whether it was found counts. A read that fails for another
// reason also gives false, so the write in write_rows is what settles whether the number is free.
bool header_exists(const char* contract) {
  rbconth_rec row{};
  return FileGetRow(rbconth_file, 1, fit_text(contract, 15).c_str(), &row, nullptr, 0, 0) != 0;
}

// The header, its customer as the first user and the payment details:
// all or none. 1 written, 0 when the number is taken, -1 when a write
// failed otherwise (nothing written).
int write_rows(contract_maint_ctx* context, const held_terms* payment_details) {
  TransactionScope rows;
  if (!FileWrite(rbconth_file, 2, &context->header, 0)) {
    // The error code is taken before rows.fail, since ending the transaction may itself change the
    // code and hide the duplicate.
    const bool taken = *Geterrcode() == dbstatus::duplicate;
    rows.fail("the contract header could not be written");
    return taken ? 0 : -1;
  }
  rbcontu_rec user{};
  AuthUserDefaults(context->contract, context->header.customer, &user, nullptr);
  // An empty string printed to a width of 8 gives eight blanks, so the user starts with a blank
  // bill_to rather than an empty one.
  std::snprintf(user.bill_to, sizeof user.bill_to, "%8s", "");
  if (!FileWrite(rbcontu_file, 2, &user, 1)) {
    rows.fail("the first authorised user could not be written");
    return -1;
  }
  if (payment_details && !ContractPaymentsStore(context->contract, *payment_details)) {
    rows.fail("the payment details of a new contract could not be written");
    return -1;
  }
  return rows.commit() ? 1 : -1;
}

}  // namespace

int another_contract_number(char* contract) {
  // The buffer bound to the field is static and therefore keeps the number of an earlier call; it
  // is emptied here before the form shows it.
  static char number[16];
  number[0] = '\0';
  openform(header_write_number_form);
  useform(header_write_number_form);
  int result = 0;
  for (;;) {
    usekey(header_write_number_form, 0);
    usekey(header_write_number_form, fkey::f6, fmsg("f_next_contract", 0), 0);
    setkeys(fkey::abandon, 1, fkey::f6, 1, fkey::accept, 1, 0);
    AccessScreen(bindkind::input, nullptr, nullptr, 1, "contract_number", 0, number, "S15", 0, 0);
    int key = newget(1, 1, 1);
    if (key == fkey::abandon) break;
    if (key == fkey::f6) {
      char next[16] = "";
      if (NextFormatSeqKey("RBLASTCONT", "RBFORMCONT", next, 15)) {
        std::snprintf(number, sizeof number, "%s", next);
        // The next number is only put in the field. The loop then waits again, so the operator can
        // still change it before accepting it with F9.
        newput(1);
        continue;
      }
    }
    if (blank_text(number, 15)) continue;
    // This check reserves nothing. Another user can still take the number before the header is
    // written; write_rows then returns 0 and contract_header_write_new asks once more.
    if (header_exists(number)) {
      fpopmsg("contract_used", number, 0);
      continue;
    }
    std::snprintf(contract, 16, "%s", fit_text(number, 15).c_str());
    result = 1;
    break;
  }
  usekey(header_write_number_form, 0);
  setkeys(0);
  closform(header_write_number_form);
  return result;
}

int contract_header_write_new(contract_maint_ctx* context, const held_terms* payment_details) {
  for (;;) {
    const int written = write_rows(context, payment_details);
    if (written > 0) return 1;
    if (written < 0) {
      // Only a number taken asks for another; any other failure is told.
      fpopmsg("contract_not_written", context->contract, 0);
      return 0;
    }
    char number[16] = "";
    if (!another_contract_number(number)) return 0;
    // Both copies of the number must change together: the header row is written from
    // header.contract, while the first user and the payment details take context->contract. With
    // only one changed, the rows of one contract would stand under two numbers.
    std::snprintf(context->contract, sizeof context->contract, "%s", number);
    std::snprintf(context->header.contract, sizeof context->header.contract, "%s", number);
  }
}
