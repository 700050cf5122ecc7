// Entering the cover of a system or component under a contract section.
#include "src/contracts/equipment/covered_entry.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/run/features.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/contracts/browses/contract_browses.h"
#include "src/contracts/browses/reference_browses.h"
#include "src/contracts/categories/allowed_categories.h"
#include "src/contracts/charges/charge_enquiry.h"
#include "src/contracts/equipment/covered_checks.h"
#include "src/contracts/equipment/covered_texts.h"
#include "src/contracts/equipment/covered_validate.h"
#include "src/contracts/equipment/first_readings.h"
#include "src/contracts/forms/bound_fields.h"
#include "src/contracts/forms/context_fields.h"
#include "src/contracts/forms/last_key_stores.h"
#include "src/contracts/forms/notes_marks.h"
#include "src/contracts/header/customer_windows.h"
#include "src/contracts/header/maint_locks.h"
#include "src/contracts/forms/entry_keys.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/payments/payment_details.h"
#include "src/contracts/periods/period_unit_pick.h"
#include "src/contracts/periods/period_units.h"
#include "src/contracts/records/contract_decimals.h"
#include "src/contracts/records/contract_lookups.h"
#include "src/contracts/records/field_checks.h"
#include "src/contracts/records/record_defaults.h"
#include "src/contracts/usage/usage_browses.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/access/transaction_scope.h"

namespace {

constexpr const char* entry_form = "enter_covered_equip";
// Rows are written, and re-read for rewriting, on this instance, while plain look-ups here use
// instance 1.
constexpr int covered_entry_write_instance = 2;

// State of one entry, from load to save. The form edits row and texts directly through the bound
// fields: texts holds dates, numbers and units as typed, row the values to be stored. exists is
// set at load and later chooses between rewriting and adding the row.
struct CoveredSession {
  contract_maint_ctx* context;
  rbcoveq_rec row{};
  covered_equipment_texts texts{};
  bool exists = false;
  bool charged = false;  // coverage start and price category stay as they are
  BoundFields bound;
};

// The load, the notes, the rewrite and the last-key store all build the key here, so they refer to
// the same row.
std::string item_key(const contract_maint_ctx* c) {
  return CoveredEquipmentKey(c->contract, c->customer, c->coverage_group, c->system, c->component);
}

// The list is both what the form shows and what the field loop accepts: a key left out here ends
// the loop as if F1 had been pressed. Look-up, accept and delete are therefore absent in an
// enquiry, and delete also for a row not stored yet.
EntryKeys covered_equipment_keys(const CoveredSession& s) {
  const contract_maint_ctx* c = s.context;
  EntryKeys keys{{fkey::abandon, fmsg("f_abandon", 0)}, {fkey::f8, fmsg("f_cust_details", 0)}};
  if (!c->enquiry) {
    keys.emplace_back(fkey::lookup, fmsg("f_lookup", 0));
    keys.emplace_back(fkey::accept, fmsg("f_accept", 0));
    if (s.exists) keys.emplace_back(fkey::f5, fmsg("f_delete", 0));
  }
  if (c->actuals_allowed) keys.emplace_back(fkey::f12, fmsg("f_show_actuals", 0));
  if (NotesInUse()) keys.emplace_back(fkey::f14, fmsg("f_notes", 0));
  if (c->enquiry && ContractPaymentsKept()) keys.emplace_back(fkey::f11, fmsg("f_show_paydets", 0));
  return keys;
}

// Run again on each pass of the field loop, because some formats depend on values the user can
// change there. Returns the number of fields, which the input call needs.
int covered_equipment_fields_bind(CoveredSession& s) {
  s.bound.start(s.context->enquiry);
  const auto add = [&](const char* name, char* buffer, const char* format, bool display_only = false) {
    s.bound.add(name, buffer, format, 0, display_only);
  };
  rbcoveq_rec& r = s.row;
  covered_equipment_texts& t = s.texts;
  // Once actual charges exist, the start date and price category are display-only, so that the
  // charges keep the basis they were made on.
  add("coverage_start", t.coverage_start, "D8", s.charged);
  add("price_category", r.price_category, "S10", s.charged);
  add("coverage_end", t.coverage_end, "D8");
  add("discount_percent", t.discount_percent, PercentInputFormat());
  add("buy_period", t.buy_period.count, CountInputFormat());
  add("buy_period_mess", t.buy_period.unit, "S78");
  // The format follows the usage type now in the row; a newly picked type takes effect at the next
  // binding.
  add("buy_usage", t.buy_usage, UsageInputFormat(r.buy_usage_type));
  add("buy_usage_type", r.buy_usage_type, "S10");
  add("analysis_code1", r.analysis_code[0], "S10");
  add("analysis_code2", r.analysis_code[1], "S10");
  add("analysis_code3", r.analysis_code[2], "S10");
  add("territory", r.territory, "S10");
  add("district", r.district, "S10");
  add("price_term", t.price_term.count, CountInputFormat());
  add("price_unit_mess", t.price_term.unit, "S78");
  add("number_of_periods", t.number_of_periods, "N20.");
  add("minimum_quantity", t.minimum_quantity, UsageInputFormat(r.usage_type));
  add("maximum_quantity", t.maximum_quantity, UsageInputFormat(r.usage_type));
  add("usage_type", r.usage_type, "S10");
  add("bill_to", r.bill_to, "S8");
  return s.bound.count();
}

// The form shows the unit's text, not its code, so the picked code is turned into text here. The
// buffer must hold 79 bytes, 78 characters and the zero, matching the "S78" fields.
void covered_entry_pick_unit(char* unit_text) {
  char code[4] = "";
  // When nothing is picked the unit already in the field stays.
  if (PeriodUnitPick(code, 0)) std::snprintf(unit_text, 79, "%s", PeriodUnitText(code));
}

void covered_equipment_lookup(CoveredSession& s) {
  const std::string name = s.bound.current();
  contract_maint_ctx* c = s.context;
  // With charges present this test fails and no later name matches, so the look-up ends in the
  // "no_browse" message and the frozen category cannot be changed by browsing.
  if (name == "price_category" && !s.charged) {
    allowed_category_browse(c->coverage_contract, c->coverage_group, s.row.price_category);
  } else if (name == "buy_period_mess") {
    covered_entry_pick_unit(s.texts.buy_period.unit);
  } else if (name == "price_unit_mess") {
    covered_entry_pick_unit(s.texts.price_term.unit);
  } else if (name == "buy_usage_type") {
    usage_type_browse(s.row.buy_usage_type);
  } else if (name == "usage_type") {
    usage_type_browse(s.row.usage_type);
  } else if (name == "territory") {
    contract_narrative_pick("027", s.row.territory);
  } else if (name == "district") {
    contract_narrative_pick("034", s.row.district);
  } else if (name == "bill_to") {
    contract_customer_browse(s.row.bill_to, 1, 0, 0, CustomerCurrency(c->customer, 0));
  } else {
    fpopmsg("no_browse", 0);
  }
}

// Runs until the entry is abandoned, deleted or passes validation, and returns F1, F5 or the
// accept key for these. Every other key does its work and comes back to the form. Nothing of the
// entry is saved here; covered_equipment_entry does that after the accept key.
int covered_equipment_field_loop(CoveredSession& s) {
  contract_maint_ctx* c = s.context;
  const std::string key_text = item_key(c);
  NotesExistMark("N", entry_form, rbcoveq_file, covered_entry_write_instance, key_text.c_str());
  int start = 1;
  for (;;) {
    // Keys and fields are rebuilt on each pass, so that changes made by the last key show in both.
    const EntryKeys keys = covered_equipment_keys(s);
    EntryKeysOffer(entry_form, keys);
    const int count = covered_equipment_fields_bind(s);
    // An enquiry has no input to take, so it only waits for one of the offered keys.
    const int key = c->enquiry ? EntryKeysWait(keys, count) : newget(count, start, 1);
    // Remembers the field the cursor was in, so that a look-up or window returns to it; without a
    // valid number it falls back to field 1.
    start = *Getfieldnum() > 0 ? *Getfieldnum() : 1;
    if (!EntryKeysOffered(keys, key) || key == fkey::abandon) return fkey::abandon;
    if (key == fkey::lookup) {
      covered_equipment_lookup(s);
    } else if (key == fkey::f5) {
      // A deletion that is declined or refused leaves the user in the form with the entry
      // unchanged.
      if (CoveredEquipmentDeleteCheck(c)) return fkey::f5;
    } else if (key == fkey::f8) {
      customer_details_window("", c->customer, s.row.bill_to, c->contract, rbcoveq_file);
    } else if (key == fkey::f11) {
      CoveredEquipmentPaymentShow(&s.row);
    } else if (key == fkey::f12) {
      charge_enquiry_browse(1, 0, nullptr, "", "C", "", c->contract, c->customer, c->coverage_group, "", "",
                            c->system, c->component);
    } else if (key == fkey::f14) {
      NotesExistMark("A", entry_form, rbcoveq_file, covered_entry_write_instance, key_text.c_str());
    } else if (key == fkey::accept) {
      // A negative result means the entry is valid. A positive one is the field to correct: 7
      // restarts input at field 7, while 0 restarts at field 1.
      const int failed = covered_equipment_validate(c, &s.row, &s.texts, !s.exists, s.charged);
      if (failed < 0) return key;
      start = failed > 0 ? failed : 1;
    }
  }
}

// The first readings, a missing section row and the covered row in one
// transaction, with the payment details chosen for its bill-to in place of
// the stored ones, or, when none were chosen and asked, those of a previous
// bill-to removed: all or none. False after the message.
bool covered_equipment_save(CoveredSession& s, const std::vector<rbuhist_rec>& readings, bool remove_payments,
                            const held_terms* details) {
  contract_maint_ctx* c = s.context;
  // Each failure below calls fail before its message, so that the rows are given up before the
  // user is kept waiting.
  TransactionScope rows;
  bool written = true;
  const std::string row_key(s.row.key, strnlen(s.row.key, sizeof s.row.key));
  if (details && !ContractPaymentsStore(row_key.c_str(), *details)) {
    rows.fail("the payment details of the covered equipment's bill-to could not be written");
    fpopmsg("cov_equip_not_written", c->system, c->component, 0);
    return false;
  }
  if (!details && remove_payments && !ContractPaymentsDelete(row_key.c_str())) {
    rows.fail("the payment details of the previous bill-to could not be removed");
    fpopmsg("cov_paydets_not_deleted", trimmed_right(fit_text(c->system, keywidth::system)).c_str(),
            trimmed_right(fit_text(c->component, keywidth::component)).c_str(), 0);
    return false;
  }
  // After one failed reading the flag skips the remaining readings, the section row and the
  // covered row.
  for (const rbuhist_rec& reading : readings)
    if (written && !FileWrite(rbuhist_file, covered_entry_write_instance, &reading, 0)) {
      // Said once the rows written so far are given up, not while held.
      tell_after_transaction("error_writing_rbuh", 0);
      written = false;
    }
  rbconts_rec section{};
  const std::string section_key = SectionKey(c->contract, c->customer, c->coverage_group);
  bool new_section = false;
  // The section is created from the defaults of its own form. As it shares the transaction, a
  // covered row that cannot be written leaves no empty section behind.
  if (written && !FileGetRow(rbconts_file, 1, section_key.c_str(), &section, nullptr, 0, 0)) {
    SectionDefaults(c->contract, c->customer, c->coverage_group, &section, "enter_live_section");
    written = FileWrite(rbconts_file, covered_entry_write_instance, &section, 0) != 0;
    new_section = written;
  }
  if (written) {
    if (s.exists) {
      char key[121];
      std::snprintf(key, sizeof key, "%s", item_key(c).c_str());
      rbcoveq_rec stored{};
      // The read places the write instance on the stored row, which the rewrite then replaces with
      // the session's row. The contents read into stored are not used.
      written = FileRead(rbcoveq_file, covered_entry_write_instance, "D", 1, key, 1, &stored, 0) &&
                FileRewrite(rbcoveq_file, covered_entry_write_instance, &s.row);
    } else {
      written = FileWrite(rbcoveq_file, covered_entry_write_instance, &s.row, 0) != 0;
    }
  }
  // A failed commit is handled like a failed write: the caller gets false and returns to the form.
  if (!written || !rows.commit()) {
    rows.fail("the covered equipment could not be written");
    fpopmsg("cov_equip_not_written", c->system, c->component, 0);
    return false;
  }
  // The section's key is remembered only after the commit, so that a section which was given up is
  // not recorded as the last one.
  if (new_section) {
    char key[121];
    std::snprintf(key, sizeof key, "%s", section_key.c_str());
    int sequence = 0;
    RBLSKeyStore(key, "S", 1, &sequence);
  }
  return true;
}

// False after the message when the table fails (never taken for new
// covered equipment).
bool covered_equipment_load(CoveredSession& s) {
  contract_maint_ctx* c = s.context;
  s.exists = FileGetRow(rbcoveq_file, 1, item_key(c).c_str(), &s.row, nullptr, 0, 0) != 0;
  if (!s.exists && !dbstatus::no_row(*Geterrcode())) {
    covered_equipment_not_read(c);
    return false;
  }
  if (!s.exists) {
    // The defaults come first, then the units from the reopened form, then the category, because
    // covered_equipment_display below builds the texts from the finished row.
    EquipmentDefaults(c->contract, c->customer, c->coverage_group, c->system, c->component, &s.row, entry_form);
    openform(entry_form);  // taking the form's defaults closed it
    getinitval(entry_form, "buy_period_mess", s.texts.buy_period.unit, sizeof s.texts.buy_period.unit);
    getinitval(entry_form, "price_unit_mess", s.texts.price_term.unit, sizeof s.texts.price_term.unit);
    // The category of the context replaces whatever the defaults put there, even when it is empty.
    std::snprintf(s.row.price_category, sizeof s.row.price_category, "%s", c->price_category);
  }
  covered_equipment_display(&s.row, &s.texts, !s.exists);
  // Only an existing row outside an enquiry is searched for charges: a new row has no frozen
  // fields and an enquiry is not editable anyway.
  s.charged = s.exists && !c->enquiry && !NoActualCharges(c, c->customer, c->coverage_group, c->system, c->component, 0);
  return true;
}

}  // namespace

// Loads or defaults the row, then alternates between the field loop and the save until one save
// succeeds or the user leaves by F1 or F5. After a failed save the typed values are still in the
// session, so the user can try again.
void covered_equipment_entry(contract_maint_ctx* context) {
  openform(entry_form);
  CoveredSession s{};
  s.context = context;
  if (!covered_equipment_load(s)) {
    closform(entry_form);
    return;
  }
  useform(entry_form);
  ContextKeyFields(entry_form, context);
  // The bill-to as stored: one the saved row changes takes its payment
  // details away. The payment-details window holds what is entered in
  // memory before the save, which stores it with the row.
  const bool payments = ContractPaymentsKept();
  // Stays empty for a new row or when payments are not kept, which also keeps the removal below
  // from being asked for.
  const std::string bill_to_before = payments && s.exists ? fit_text(s.row.bill_to, keywidth::user) : "";
  int key = fkey::abandon;
  for (;;) {
    key = covered_equipment_field_loop(s);
    if (key != fkey::accept) break;
    // Readings and payment details are gathered before the save opens its transaction, so no rows
    // are held while they are being entered.
    const std::vector<rbuhist_rec> readings = first_readings(context, &s.row);
    // Taken from the typed text, because the number alone cannot tell a blank percentage from 0.
    std::snprintf(s.row.discount_blank, sizeof s.row.discount_blank, "%s", BlankFlag(s.texts.discount_percent));
    // A stored bill-to "A1" changed to "B2" or cleared gives true, so A1's details go. An
    // unchanged bill-to, or one that was blank before, gives false.
    const bool remove = !blank_text(bill_to_before.c_str(), keywidth::user) &&
                        bill_to_before != fit_text(s.row.bill_to, keywidth::user);
    // With a changed bill-to the window starts from the new customer's defaults, as the stored
    // details belong to the previous one.
    const held_terms_ptr details = payments ? CoveredEquipmentPaymentDetails(&s.row, !remove) : nullptr;
    if (covered_equipment_save(s, readings, remove, details.get())) break;
  }
  // Only a save or a deletion changes data, so leaving by F1 touches neither the last key nor the
  // locks.
  if (key == fkey::accept || key == fkey::f5) {
    char stored[121];
    std::snprintf(stored, sizeof stored, "%s", item_key(context).c_str());
    int sequence = 0;
    // The third argument is 1 only for a newly added row. After F5 it is 0, since F5 is offered
    // only for a row that exists.
    RBCEKeyStore(stored, "S", s.exists ? 0 : 1, &sequence);
    RBContractMaintLock('U', context, -1);
    RBContractMaintLock('L', context, -1);
  }
  // The got-key is set last, after the form is withdrawn and closed, so that the caller sees the
  // key that ended the entry.
  EntryKeysWithdraw(entry_form);
  closform(entry_form);
  *Getgotkey() = key;
}
