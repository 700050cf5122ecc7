// The maintenance program of one service contract's header.
#include "src/contracts/header/header_program.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/run/features.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/globals/status.h"
#include "platform/core/values/strings.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/contracts/charges/actual_readers.h"
#include "src/contracts/charges/charge_enquiry.h"
#include "src/contracts/forms/contract_prompts.h"
#include "src/contracts/forms/entry_keys.h"
#include "src/contracts/forms/last_key_stores.h"
#include "src/contracts/forms/notes_marks.h"
#include "src/contracts/header/customer_windows.h"
#include "src/contracts/header/header_checks.h"
#include "src/contracts/header/header_delete.h"
#include "src/contracts/header/header_fields.h"
#include "src/contracts/header/header_write.h"
#include "src/contracts/header/maint_locks.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/keys/contract_readers.h"
#include "src/contracts/payments/payment_details.h"
#include "src/contracts/keys/row_scan.h"
#include "src/contracts/records/contract_lookups.h"
#include "src/contracts/records/field_checks.h"
#include "src/contracts/records/record_defaults.h"
#include "src/contracts/tree/contract_trees.h"
#include "src/contracts/upper_calls.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/salesledger/tables/slcust_table.h"

namespace {

constexpr const char* summary_form = "enter_contract_head";
constexpr const char* header_program_entry_form = "enter_contract_head2";

// What one run of the program works with.
struct HeaderSession {
  contract_maint_ctx* context;
  bool exists = false;
  bool has_actuals = false;
  std::string entry_status;
  contract_header_texts texts{};
  contract_header_dates dates{};
  SelectionList tree{};
};

bool has_coverage_groups(const char* contract) {
  rbcontc_rec row{};
  return CountRows("N", [&](int* first) { return ContractCoverageNext(3, contract, &row, first); }) > 0;
}

// The "RBNOLETTER" warning, until a run has seen the key set.
void no_letter_warning() {
  static bool warn = true;
  if (!warn) return;
  if (!blank_text(fit_text(SysKeyValue("RBNOLETTER", "10"), 10).c_str(), 10))
    warn = false;
  else
    fpopmsg("warn_blank_no_letter", 0);
}

void reformat(HeaderSession& s) {
  contract_header_texts_fill(&s.context->header, &s.texts, !s.exists);
  contract_header_dates_fill(&s.context->header, &s.dates);
}

// The keys the header field entry offers, with their captions.
EntryKeys header_keys(const HeaderSession& s) {
  const contract_maint_ctx* c = s.context;
  EntryKeys keys{{fkey::abandon, fmsg("f_abandon", 0)},
                                                {fkey::f8, fmsg("f_cust_details", 0)}};
  if (!c->enquiry) {
    keys.emplace_back(fkey::lookup, fmsg("f_lookup", 0));
    keys.emplace_back(fkey::accept, fmsg("f_accept", 0));
    if (s.exists) keys.emplace_back(fkey::f5, fmsg("f_delete", 0));
  }
  if (NotesInUse()) keys.emplace_back(fkey::f14, fmsg("f_notes", 0));
  if (c->actuals_allowed && s.exists) keys.emplace_back(fkey::f12, fmsg("f_show_actuals", 0));
  if (c->enquiry && ContractPaymentsKept()) keys.emplace_back(fkey::f11, fmsg("f_show_paydets", 0));
  return keys;
}

int bind_fields(HeaderSession& s, int display) {
  return contract_header_bind(header_program_entry_form, !s.exists, &s.context->header, &s.texts, &s.dates,
                              s.entry_status.c_str(), s.has_actuals, display, s.context->enquiry);
}

// Who pays the contract: its bill-to, else the customer's own bill-to
// account, else the customer; empty when the customer table failed.
std::string paying_customer(const rbconth_rec& header) {
  if (!blank_text(header.default_bill_to, keywidth::user)) return fit_text(header.default_bill_to, keywidth::user);
  slcust_rec customer{};
  const CustomerRead read = contracts_upper_calls().read_customer_on_instance(
      1, fit_text(header.customer, keywidth::user).c_str(), &customer, nullptr, -1);
  if (read == CustomerRead::failed) return "";
  if (read == CustomerRead::found && !blank_text(customer.customer_inv, keywidth::user))
    return fit_text(customer.customer_inv, keywidth::user);
  return fit_text(header.customer, keywidth::user);
}

// The payment-details window for the contract's payer, before the header is
// saved: it holds what the operator enters in memory, and the save stores
// it with the header. Starts from the stored instalments, or with none when
// the payer changed (the previous payer's go with the save). The payer is
// the header's as it is to be saved (empty when the customer table failed).
// The details to store when the window ended with F9, else none.
held_terms_ptr contract_payment_details(const contract_maint_ctx* c, const rbconth_rec& header,
                                        const std::string& payer, bool payer_changed) {
  char key[81] = {};
  std::snprintf(key, sizeof key, "%s", c->contract);
  if (!payer.empty()) return ContractPayerPaymentChoice(key, payer.c_str(), !payer_changed);
  fpopmsg("bill_to_not_read", trimmed_right(fit_text(header.customer, keywidth::user)).c_str(), 0);
  return nullptr;
}

// The stored header rewritten with the payment details chosen (when given)
// in place of the stored ones, or, when its payer changed, the previous
// payer's payment details removed: all or none. False after the message.
bool contract_header_rewrite(const contract_maint_ctx* c, bool payer_changed, const held_terms* details) {
  TransactionScope save;
  char key[81] = {};
  std::snprintf(key, sizeof key, "%s", c->contract);
  if (!details && payer_changed && !ContractPaymentsDelete(key)) {
    save.fail("the payment details of the contract's previous payer could not be removed");
    fpopmsg("contract_paydets_not_deleted", trimmed_right(fit_text(c->contract, keywidth::contract)).c_str(), 0);
    return false;
  }
  if (details && !ContractPaymentsStore(key, *details)) {
    save.fail("the payment details of the contract could not be written");
    fpopmsg("contract_not_written", c->contract, 0);
    return false;
  }
  if (!FileRewrite(rbconth_file, 2, &c->header) || !save.commit()) {
    save.fail("the contract header could not be written");
    fpopmsg("contract_not_written", c->contract, 0);
    return false;
  }
  return true;
}

// The stored payment details of the contract's payer, display-only.
void show_contract_payment_details(const contract_maint_ctx* c) {
  const std::string payer = paying_customer(c->header);
  char key[81] = {};
  std::snprintf(key, sizeof key, "%s", c->contract);
  if (!payer.empty())
    ContractPayerPaymentShow(key, payer.c_str());
  else
    fpopmsg("bill_to_not_shown", trimmed_right(fit_text(c->header.customer, keywidth::user)).c_str(), 0);
}

void customer_details(const HeaderSession& s) {
  const rbconth_rec& h = s.context->header;
  customer_details_window("confirm_contract", h.customer, h.default_bill_to, h.contract, rbconth_file);
}

// The field entry of the header until F9, F1 or a paging key; the header is
// validated before any key that leaves the entry for the confirmation.
int contract_header_fields(HeaderSession& s) {
  contract_maint_ctx* c = s.context;
  int start = 1;
  int key = -1;
  do {
    const auto keys = header_keys(s);
    EntryKeysOffer(header_program_entry_form, keys);
    const int count = bind_fields(s, 0);
    if (c->enquiry) {
      key = EntryKeysWait(keys, count);
    } else {
      key = newget(count, start, 1);
    }
    start = *Getfieldnum() > 0 ? *Getfieldnum() : 1;
    if (key == fkey::abandon) break;
    if (key == fkey::lookup && EntryKeysOffered(keys, key)) {
      const int go_to = contract_header_lookup(header_program_entry_form, &c->header, &s.texts);
      if (go_to > 0) start = go_to;
      key = -1;
    } else if (key == fkey::f5 && EntryKeysOffered(keys, key)) {
      key = contract_delete_confirm(c) ? fkey::abandon : -1;
    } else if (key == fkey::f8) {
      customer_details(s);
      key = -1;
    } else if (key == fkey::f11 && EntryKeysOffered(keys, key)) {
      show_contract_payment_details(c);
      key = -1;
    } else if (key == fkey::f12 && EntryKeysOffered(keys, key)) {
      charge_enquiry_browse(1, 0, nullptr, "", "C", "", c->contract, "", "", "", "", "", "");
      key = -1;
    } else if (key == fkey::f14 && EntryKeysOffered(keys, key)) {
      NotesExistMark("A", header_program_entry_form, rbconth_file, 2, c->contract);
      key = -1;
    } else if (key == fkey::accept || key == fkey::f3 || key == fkey::f6 || key == fkey::f7) {
      const int failed =
          contract_header_validate(!s.exists, c, &c->header, &s.texts, &s.dates, s.entry_status.c_str());
      if (failed >= 0) {
        start = failed > 0 ? failed : 1;
        key = -1;
      }
    } else {
      key = -1;
    }
  } while (key != fkey::accept && key != fkey::abandon && key != fkey::f3 && key != fkey::f6 &&
           key != fkey::f7);
  EntryKeysWithdraw(header_program_entry_form);
  return key;
}

// Entry, confirmation and the write of the header; the key that ended it.
int contract_header_edit(HeaderSession& s) {
  contract_maint_ctx* c = s.context;
  // The payer of the header as stored, whose payment details go when the
  // saved header names another.
  const bool payments = ContractPaymentsKept();
  const std::string payer_before = payments && s.exists ? paying_customer(c->header) : "";
  for (;;) {
    const int key = contract_header_fields(s);
    if (key == fkey::abandon) return key;
    contract_header_summary(header_program_entry_form, &c->header);
    newput(contract_header_bind(header_program_entry_form, 1, &c->header, &s.texts, &s.dates, s.entry_status.c_str(),
                                s.has_actuals, 0, 1));
    int answer = ConfirmCustomer();
    while (answer == fkey::f8) {
      customer_details(s);
      answer = ConfirmCustomer();
    }
    if (answer == fkey::abandon) continue;
    std::snprintf(c->header.discount_blank, sizeof c->header.discount_blank, "%s", BlankFlag(s.texts.discount_percent));
    int result = fkey::accept;
    const std::string payer_after = payments ? paying_customer(c->header) : "";
    const bool payer_changed =
        !blank_text(payer_before.c_str(), keywidth::user) && !payer_after.empty() && payer_before != payer_after;
    const held_terms_ptr details =
        payments ? contract_payment_details(c, c->header, payer_after, payer_changed) : nullptr;
    const held_terms* to_store = details.get();
    if (!s.exists) {
      if (contract_header_write_new(c, to_store))
        s.exists = true;
      else
        result = fkey::abandon;
    } else {
      if (!contract_header_rewrite(c, payer_changed, to_store)) result = fkey::abandon;
    }
    RBContractMaintLock('U', c, -1);
    if (!RBContractMaintLock('L', c, -1)) result = fkey::abandon;
    return result;
  }
}

// The contract's trees in place of the header summary; F8 goes to header
// entry, F1 leaves.
int header_overview(HeaderSession& s) {
  closform(summary_form);
  const int key = contract_cg_tree(s.context, &s.tree);
  openform(summary_form);
  useform(summary_form);
  contract_header_summary(summary_form, &s.context->header);
  return key;
}

// Header entry on its own form: the key it ended with, or 0 when the
// order's customer cannot be read for a new contract.
int header_entry(HeaderSession& s, const char* customer) {
  contract_maint_ctx* c = s.context;
  openform(header_program_entry_form);
  useform(header_program_entry_form);
  if (!s.exists && !blank_text(customer, 8)) {
    CustomerName(customer, 0);
    if (*Geterrcode() < 0) {
      closform(header_program_entry_form);
      return 0;
    }
    std::snprintf(c->header.customer, sizeof c->header.customer, "%s", fit_text(customer, 8).c_str());
  }
  contract_header_summary(header_program_entry_form, &c->header);
  NotesExistMark("N", header_program_entry_form, rbconth_file, 2, c->contract);
  const int key = contract_header_edit(s);
  closform(header_program_entry_form);
  return key;
}

// A new contract: the form's defaults and unit texts.
void new_contract_defaults(HeaderSession& s) {
  contract_maint_ctx* c = s.context;
  c->lost = 0;
  ContractDefaults(c->contract, &c->header, header_program_entry_form);
  *Geterrcode() = openform(header_program_entry_form);
  getinitval(header_program_entry_form, "renewal_term_mess", s.texts.renewal_term_unit, sizeof s.texts.renewal_term_unit);
  getinitval(header_program_entry_form, "renewal_notice_mess", s.texts.renewal_notice_unit, sizeof s.texts.renewal_notice_unit);
  getinitval(header_program_entry_form, "effective_unit_mess", s.texts.effective_term_unit, sizeof s.texts.effective_term_unit);
  closform(header_program_entry_form);
}

}  // namespace

void contract_header_entry(contract_maint_ctx* context, const char* customer) {
  HeaderSession s;
  s.context = context;
  if (!context->enquiry) no_letter_warning();
  context->lock_contract = 1;
  context->contract_wait = 1;
  context->contract_missing = 0;
  s.exists = RBContractMaintLock('L', context, -1) != 0;
  if (!s.exists) {
    if (*Geterrcode() == -8) return;
    // A table that fails is not a new contract.
    if (!dbstatus::no_row(*Geterrcode())) {
      fpopmsg("contract_not_read", trimmed_right(fit_text(context->contract, 15)).c_str(), 0);
      return;
    }
    new_contract_defaults(s);
  }
  context->contract_wait = 3;
  context->contract_missing = -1;
  openform(summary_form);
  header("", Get_wdname(), fmsg("contract_entry_title", 0), "");
  int sequence = 0;
  char empty[2] = "";
  RBCCKeyStore(empty, "I", 0, &sequence);
  RBCHKeyStore(empty, "I", 0, &sequence);
  RBPCKeyStore(empty, "I", 0, &sequence);
  RBPBKeyStore(empty, "I", 0, &sequence);
  reformat(s);
  bool show_tree = s.exists && has_coverage_groups(context->contract);
  bool had_groups = show_tree;
  s.has_actuals = s.exists && !context->enquiry && ActualChargesExist(context->contract, "", "", "", "", "", "", 0, 0);
  s.entry_status = s.exists ? context->header.contract_status : "";
  NotesExistMark("C", summary_form, rbconth_file, 2, context->contract);
  int key = -1;
  while (key != fkey::abandon && !context->lost) {
    NotesExistMark("N", summary_form, rbconth_file, 2, context->contract);
    if (show_tree) {
      key = header_overview(s);
      if (context->lost) break;
      // The contract's first coverage group keeps the program on its tree,
      // whichever key left the group's own screen.
      if (!had_groups && has_coverage_groups(context->contract)) {
        had_groups = true;
        key = -1;
      }
    }
    if (!show_tree || key == fkey::f8) {
      key = header_entry(s, customer);
      if (key == 0) break;
      if (!(key == fkey::abandon && !has_coverage_groups(context->contract))) {
        if (key == fkey::abandon) {
          // The header as stored again; a table that fails ends the run
          // rather than leave the abandoned entry shown as stored.
          file_row_or_stop(FileGetRow(rbconth_file, 1, context->contract, &context->header, nullptr, 0, 0),
                           FileName(rbconth_file));
          reformat(s);
        }
        key = -1;
      }
    }
    show_tree = true;
  }
  closform(summary_form);
}
