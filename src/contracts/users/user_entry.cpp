// The screens that add an authorised user to a contract and change its
// bill-to customer.
#include "src/contracts/users/user_entry.h"

#include <cstdio>
#include <string>

#include "platform/core/run/features.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/contracts/browses/contract_browses.h"
#include "src/contracts/charges/charge_enquiry.h"
#include "src/contracts/forms/context_fields.h"
#include "src/contracts/forms/contract_prompts.h"
#include "src/contracts/forms/edited_rows.h"
#include "src/contracts/forms/entry_keys.h"
#include "src/contracts/forms/last_key_stores.h"
#include "src/contracts/forms/notes_marks.h"
#include "src/contracts/header/customer_windows.h"
#include "src/contracts/header/maint_locks.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/payments/payment_details.h"
#include "src/contracts/records/contract_lookups.h"
#include "src/contracts/records/record_defaults.h"
#include "src/contracts/users/user_checks.h"
#include "src/contracts/users/user_delete.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/reference/authorisation_lists.h"

namespace {

// Runs the entry of an authorised user: user_entry asks for a customer until one passes its
// checks, and leaves it in context->customer for user_maintain. That reads the user's row or
// starts a new one from defaults, lets user_fields edit the bill-to in place, and stores the row
// after a confirmed F9. The UserScreen carries the row, its key and the user's currency through
// these steps. context->lost ends the loops and stops the save, so a row is written only while the
// lock is held.
constexpr const char* user_form = "enter_user";
constexpr int user_entry_write_instance = 2;

// The user's row and what its screen shows beside it.
struct UserScreen {
  // Points to the caller's form name or to user_form.
  const char* form = nullptr;
  contract_maint_ctx* context = nullptr;
  rbcontu_rec row{};
  bool is_new = false;
  std::string user_currency;
  // Holds 32 characters and the terminator; a longer name is cut.
  char bill_to_name[33] = "";
  char key[121] = "";
};

// A blank bill-to blanks the name too, so the name of an earlier bill-to does not stay on the
// screen.
void user_entry_show_bill_to_name(UserScreen& s) {
  std::snprintf(s.bill_to_name, sizeof s.bill_to_name, "%s",
                blank_text(s.row.bill_to, 8) ? "" : CustomerName(s.row.bill_to, 0));
  putfield(s.form, "bill_to_name", s.bill_to_name, 0);
}

// The list is both what the screen offers and what user_fields accepts: a key missing here is
// dropped there, even if a branch handles it.
EntryKeys user_keys(const UserScreen& s) {
  const contract_maint_ctx* c = s.context;
  EntryKeys keys{{fkey::abandon, fmsg("f1_abandon", 0)}, {fkey::f8, fmsg("f8_cust_details", 0)}};
  if (!c->enquiry) {
    keys.emplace_back(fkey::lookup, fmsg("f2_customer_alpha", 0));
    keys.emplace_back(fkey::f3, fmsg("f3_customer_num", 0));
    keys.emplace_back(fkey::accept, fmsg("f9_accept", 0));
    // Deletion is offered only for a row that was read from the file; a new user has none yet.
    if (!s.is_new) keys.emplace_back(fkey::f5, fmsg("5", 0));
  }
  if (NotesInUse()) keys.emplace_back(fkey::f14, fmsg("f14_notes", 0));
  if (c->actuals_allowed) keys.emplace_back(fkey::f12, fmsg("f12_show_actuals", 0));
  if (c->enquiry && ContractPaymentsKept()) keys.emplace_back(fkey::f11, fmsg("f11_show_paydets", 0));
  return keys;
}

// The bill-to entry until F9 (checked), F1, a deletion (F1) or a lost lock.
int user_fields(UserScreen& s) {
  contract_maint_ctx* c = s.context;
  int key = -1;
  do {
    const EntryKeys keys = user_keys(s);
    EntryKeysOffer(s.form, keys);
    // The field edits the row itself, so after F1 the row may hold an unsaved bill-to; nothing may
    // write it then.
    AccessScreen(c->enquiry ? bindkind::display : bindkind::input, nullptr, nullptr, 1, "bill_to", 0, s.row.bill_to,
                 "S8", 0, 0);
    if (c->enquiry) {
      key = EntryKeysWait(keys, 1);
    } else {
      key = newget(1, 1, 1);
    }
    if (key == fkey::abandon) break;
    // Setting key to -1 means "stay on the field": it is neither accept nor abandon, so the loop
    // asks again.
    if (!EntryKeysOffered(keys, key)) {
      key = -1;
    } else if (key == fkey::lookup || key == fkey::f3) {
      // The check's result is not used here, because F9 makes the same check again before the
      // bill-to can be accepted.
      if (contract_customer_browse(s.row.bill_to, key == fkey::lookup ? 2 : 1, 0, 0, s.user_currency.c_str()))
        bill_to_currency_check(s.row.bill_to, s.user_currency.c_str(), false);
      key = -1;
    } else if (key == fkey::accept) {
      if (!bill_to_currency_check(s.row.bill_to, s.user_currency.c_str(), false)) key = -1;
    } else if (key == fkey::f5) {
      // A deletion is returned as F1, so user_maintain skips its confirmation and save; otherwise
      // it would store the deleted user again.
      key = user_delete_confirm("", c) ? fkey::abandon : -1;
    } else if (key == fkey::f8) {
      customer_details_window("confirm_auth_user", c->customer, s.row.bill_to, c->contract, rbcontu_file);
      key = -1;
    } else if (key == fkey::f11) {
      if (!blank_text(s.row.bill_to, keywidth::user))
        ContractPayerPaymentShow(s.key, fit_text(s.row.bill_to, keywidth::user).c_str());
      key = -1;
    } else if (key == fkey::f12) {
      charge_enquiry_browse(1, 0, nullptr, "", "C", "", c->contract, c->customer, "", "", "", "", "");
      key = -1;
    } else if (key == fkey::f14) {
      NotesExistMark("A", s.form, rbcontu_file, user_entry_write_instance, s.key);
      key = -1;
    }
    // Typing or a browse may have changed the bill-to, so its name is looked up again after each
    // key but F1.
    if (key != fkey::abandon) user_entry_show_bill_to_name(s);
  } while (key != fkey::accept && key != fkey::abandon && !c->lost);
  // Reached on every way out, including the break on F1, so no keys stay offered on the form.
  EntryKeysWithdraw(s.form);
  return key;
}

// The user's row written with, in the same transaction, the payment
// details chosen for its bill-to in place of the stored ones, or, when none
// were chosen and the row no longer names the bill-to they were for, those
// removed: all or none. False after the message.
bool user_row_stored(UserScreen& s, bool remove_payments, const held_terms* details) {
  const std::string customer = s.context->customer;
  return ContractRowStoredWithPayments(
      rbcontu_file, &s.row, s.is_new, s.key, remove_payments, details,
      {"user_not_written", customer, "user_paydets_not_deleted", trimmed_right(fit_text(customer.c_str(), keywidth::user))});
}

}  // namespace

// Needs context->customer set first, since the row's key is built from it.
int user_maintain(const char* form, contract_maint_ctx* context) {
  // The form is closed here only if it was opened here; user_entry passes its own open form and
  // closes it itself.
  const bool opened = !form || !*form;
  UserScreen s;
  s.form = opened ? user_form : form;
  s.context = context;
  if (opened) openform(s.form);
  std::snprintf(s.key, sizeof s.key, "%s", AuthUserKey(context->contract, context->customer));
  int key = fkey::abandon;
  const EditedRead read = EditedRowRead(rbcontu_file, s.key, &s.row, "user_not_read", context->customer);
  if (read == EditedRead::failed) {
    if (opened) closform(s.form);
    return key;
  }
  if (read == EditedRead::missing) {
    s.is_new = true;
    AuthUserDefaults(context->contract, context->customer, &s.row, user_form);
    openform(s.form);  // reading the initial values closed it
    useform(s.form);
  }
  s.user_currency = fit_text(CustomerCurrency(context->customer, 0), 3);
  ContextKeyFields(s.form, context);
  user_entry_show_bill_to_name(s);
  NotesExistMark("N", s.form, rbcontu_file, user_entry_write_instance, s.key);
  // With the payment letters the user's bill-to pays by its payment
  // details: the window holds what is entered in memory before the save,
  // which stores it with the row; those of the bill-to as read go when the
  // saved row names another.
  const bool payments = ContractPaymentsKept();
  // Must be taken before user_fields, which overwrites the bill-to in the row. If the stored
  // bill-to is A1 and B2 is entered, this keeps A1 while the row holds B2. It is empty for a new
  // user.
  const std::string bill_to_before = payments && !s.is_new ? fit_text(s.row.bill_to, keywidth::user) : "";
  do {
    key = user_fields(s);
    if (key == fkey::abandon) break;
    // The answer replaces the field's key, so anything but F9 here, even F1, goes back to the
    // bill-to entry.
    key = ConfirmReenter();
  } while (key != fkey::accept && !context->lost);
  // The lock is tested again because the loop also ends when it is lost, possibly with F9 as the
  // last key.
  if (key == fkey::accept && !context->enquiry && !context->lost) {
    bool remove = false;
    // The pointer owns the chosen details until the write below has used them.
    const held_terms_ptr details = ContractBillToPaymentChoice(s.key, payments, bill_to_before,
                                                               fit_text(s.row.bill_to, keywidth::user), &remove);
    if (user_row_stored(s, remove, details.get())) EditedRowStored(RBAUKeyStore, s.key, s.is_new, context);
  }
  clearsub(s.form, "bill_to");
  if (opened) closform(s.form);
  return key;
}

int user_entry(contract_maint_ctx* context) {
  openform(user_form);
  std::snprintf(context->customer, sizeof context->customer, "%s", "");
  const std::string contract_currency = fit_text(context->header.currency, 3);
  const EntryKeys keys{{fkey::abandon, fmsg("f1_abandon", 0)},
                       {fkey::lookup, fmsg("f2_customer_alpha", 0)},
                       {fkey::f3, fmsg("f3_customer_num", 0)},
                       {fkey::accept, fmsg("f9_accept", 0)}};
  // Returned as it stands when the lock is already lost on entry.
  int key = fkey::abandon;
  while (!context->lost) {
    ContextKeyFields(user_form, context);
    EntryKeysOffer(user_form, keys);
    AccessScreen(bindkind::input, nullptr, nullptr, 1, "customer", 0, context->customer, "S8", 0, 0);
    key = newget(1, 1, 1);
    // Withdrawn at once, before user_maintain offers its own keys on the same form.
    EntryKeysWithdraw(user_form);
    if (key == fkey::abandon) break;
    if (key == fkey::lookup || key == fkey::f3) {
      // A browse left without a choice asks again; a chosen customer goes through the same checks
      // below as a typed one. The flag is set when the contract has no currency.
      if (!contract_customer_browse(context->customer, key == fkey::lookup ? 2 : 1, 0,
                                    blank_text(contract_currency.c_str(), 3), contract_currency.c_str()))
        continue;
    } else if (key != fkey::accept) {
      continue;
    }
    // The lookup is made only with the setting on; a customer found in it is then refused.
    if (UsingDA0555() && !slcustz_absent(context->customer)) {
      fpopmsg("not_auth_cust", context->customer, 0);
      continue;
    }
    if (!user_currency_check(context->customer, contract_currency.c_str())) continue;
    // The returned key is not used: F4 follows whether the user was saved or abandoned.
    user_maintain(user_form, context);
    std::snprintf(context->customer, sizeof context->customer, "%s", "");
    key = fkey::f4;
    break;
  }
  closform(user_form);
  return key;
}
