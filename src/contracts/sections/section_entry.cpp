// The section screen: a user's coverage by one coverage group, entered,
// checked and written.
#include "src/contracts/sections/section_entry.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/date_texts.h"
#include "platform/core/values/dates.h"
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
#include "src/contracts/browses/reference_browses.h"
#include "src/contracts/categories/allowed_categories.h"
#include "src/contracts/charges/actual_readers.h"
#include "src/contracts/charges/charge_enquiry.h"
#include "src/contracts/equipment/coverage_checks.h"
#include "src/contracts/forms/bound_fields.h"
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
#include "src/contracts/records/contract_decimals.h"
#include "src/contracts/records/contract_lookups.h"
#include "src/contracts/records/field_checks.h"
#include "src/contracts/records/record_defaults.h"
#include "src/contracts/sections/section_delete.h"
#include "src/contracts/users/user_checks.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/validation.h"

namespace {

// Takes one section row from reading to writing. section_maintain reads the row or builds a new
// one, then repeats section_fields until its result is confirmed. section_fields binds the
// buffers, waits for a key and lets accept through once section_validate returns -1; write_section
// then stores the row with its payment details. Dates and discount are edited as texts, so
// fill_texts must follow the read and section_validate must precede the write to carry them back
// into the row. A SectionScreen holds the state of one run, while contract, customer and coverage
// group come from the caller's context. section_display separately shows a stored section.
constexpr const char* section_form = "enter_live_section";
constexpr int section_entry_write_instance = 2;

// The result serves as the field to go back to. A 0 still counts as a failed check, and
// section_fields then resumes on field 1.
int section_entry_field(const char* name) { return getfieldno(name, 0); }

// Blank text and text for which valdat gives no positive day both become 0, the row's value for a
// date not set. The later checks skip a 0 or put the contract's date in its place.
int section_entry_day_of(const char* text) {
  const long day = blank_text(text, 8) ? 0 : valdat(text);
  return day > 0 ? static_cast<int>(day) : 0;
}

void fill_texts(const rbconts_rec& row, section_texts* texts) {
  std::snprintf(texts->coverage_start, sizeof texts->coverage_start, "%s", date_text(row.coverage_start).c_str());
  std::snprintf(texts->coverage_end, sizeof texts->coverage_end, "%s", date_text(row.coverage_end).c_str());
  // discount_blank goes with the number because a zero alone cannot tell an empty discount from an
  // entered 0. Any flag but 'N' asks for a zero to be shown blank.
  std::snprintf(texts->discount_percent, sizeof texts->discount_percent, "%s",
                FormatBlankZero(PercentFormat(), row.discount_percent, row.discount_blank[0] != 'N'));
}

// The section and its screen.
struct SectionScreen {
  const char* form = nullptr;
  contract_maint_ctx* context = nullptr;
  // Entry fields are bound straight to buffers in row and texts, so the object must stay in place
  // while entry runs, and values typed before an abandon are already in it.
  rbconts_rec row{};
  section_texts texts{};
  bool is_new = false;
  bool start_protected = false;
  // Narrows the bill-to look-up. section_validate fetches the currency again for its own check and
  // does not use this copy.
  std::string user_currency;
  // Copied once from SectionKey, so that the notes, the payment details, the write and the
  // last-key store all work with the same key.
  char key[121] = "";
  char bill_to_name[33] = "";
  BoundFields bound;
};

// Called at the top of each pass of the entry loop, so the name follows a changed bill-to. A blank
// bill-to puts out an empty name, which clears the one shown before.
void show_bill_to_name(SectionScreen& s) {
  std::snprintf(s.bill_to_name, sizeof s.bill_to_name, "%s",
                blank_text(s.row.bill_to, 8) ? "" : CustomerName(s.row.bill_to, 0));
  putfield(s.form, "bill_to_name", s.bill_to_name, 0);
}

// Binds the fields in entry order; with actual charges the start and the
// price category are shown first and entry numbers the others from 1. The
// number of fields entered.
int section_entry_bind_fields(SectionScreen& s) {
  s.bound.start(s.context->enquiry);
  // The two display bindings use numbers 1 and 2, which the entry fields take again below, so
  // newput must put them out before the first bind.
  if (s.start_protected) {
    AccessScreen(bindkind::display, nullptr, nullptr, 1, "coverage_start", 0, s.texts.coverage_start, "D8", 0, 0);
    AccessScreen(bindkind::display, nullptr, nullptr, 2, "price_category", 0, s.row.price_category, "S10", 0, 0);
    newput(2);
  }
  const auto bind = [&](const char* name, char* buffer, const char* format) { s.bound.add(name, buffer, format); };
  if (!s.start_protected) {
    bind("coverage_start", s.texts.coverage_start, "D8");
    bind("price_category", s.row.price_category, "S10");
  }
  bind("bill_to", s.row.bill_to, "S8");
  bind("coverage_end", s.texts.coverage_end, "D8");
  bind("discount_percent", s.texts.discount_percent, PercentInputFormat());
  bind("analysis_code1", s.row.analysis_code[0], "S10");
  bind("analysis_code2", s.row.analysis_code[1], "S10");
  bind("analysis_code3", s.row.analysis_code[2], "S10");
  bind("estimates_allowed", s.row.estimates_allowed, "Y1");
  bind("gl_rule_code", s.row.gl_rule_code, "S10");
  // Ten fields are bound, or eight when the start and price category are protected; bill_to is
  // then number 1 instead of 3.
  return s.bound.count();
}

// The same list offers the keys and later filters the key pressed. Enquiry gets neither accept nor
// F5, so it ends with abandon; a new section gets no F5 because it has no stored row to delete.
EntryKeys section_keys(const SectionScreen& s) {
  const contract_maint_ctx* c = s.context;
  EntryKeys keys{{fkey::f8, fmsg("f8_cust_details", 0)}};
  if (NotesInUse()) keys.emplace_back(fkey::f14, fmsg("f14_notes", 0));
  if (c->actuals_allowed) {
    keys.emplace_back(fkey::f11, fmsg("f11_section_actuals", 0));
    keys.emplace_back(fkey::f12, fmsg("f12_show_actuals", 0));
  }
  keys.emplace_back(fkey::abandon, fmsg("f1_abandon", 0));
  if (!c->enquiry) {
    keys.emplace_back(fkey::lookup, fmsg("2", 0));
    if (!s.is_new) keys.emplace_back(fkey::f5, fmsg("5", 0));
    keys.emplace_back(fkey::accept, fmsg("f9_accept", 0));
  }
  // F7 belongs to enquiry. In maintenance the payment details come up after the confirmation, in
  // section_maintain.
  if (c->enquiry && ContractPaymentsKept()) keys.emplace_back(fkey::f7, fmsg("f7_show_paydets", 0));
  return keys;
}

// F2 on the field: its look-up, else "no_browse".
void section_entry_lookup(SectionScreen& s, int field_no) {
  contract_maint_ctx* c = s.context;
  // Going by name keeps the look-ups right when protection shifts the numbers: field 1 is
  // coverage_start normally but bill_to when the start is protected.
  const std::string name = s.bound.name(field_no);
  if (name == "price_category") {
    allowed_category_browse(c->coverage_contract, c->coverage_group, s.row.price_category);
  } else if (name == "gl_rule_code") {
    gl_rule_browse(s.row.gl_rule_code, nullptr);
  } else if (name == "bill_to") {
    contract_customer_browse(s.row.bill_to, -1, 0, 0, s.user_currency.c_str());
  } else {
    fpopmsg("no_browse", 0);
  }
}

// The field entry until F9 (valid), F1 or a deletion (F5).
int section_fields(SectionScreen& s) {
  contract_maint_ctx* c = s.context;
  int start = 1;
  int key = -1;
  do {
    const EntryKeys keys = section_keys(s);
    EntryKeysOffer(s.form, keys);
    show_bill_to_name(s);
    const int count = section_entry_bind_fields(s);
    if (c->enquiry) {
      key = EntryKeysWait(keys, count);
    } else {
      key = newget(count, start, 1);
    }
    // A current field number of zero or less is read as 1. Keeping it in start brings the user
    // back to the same field after a look-up or window.
    const int at = *Getfieldnum() > 0 ? *Getfieldnum() : 1;
    start = at;
    if (key == fkey::abandon) break;
    // -1 is the value that keeps the loop going. A key outside the offered list is turned into it
    // here, before the branches below can act on it.
    if (!EntryKeysOffered(keys, key)) {
      key = -1;
    } else if (key == fkey::lookup) {
      section_entry_lookup(s, at);
      key = -1;
    } else if (key == fkey::f5) {
      // A refused deletion returns to the fields. After a real one the key stays F5, which ends
      // the loop and makes section_maintain pass over the confirmation and the write.
      if (!section_delete(c)) key = -1;
    } else if (key == fkey::f8) {
      customer_details_window("confirm_live_section", c->customer, s.row.bill_to, c->contract, rbconts_file);
      key = -1;
    } else if (key == fkey::f7) {
      if (!blank_text(s.row.bill_to, keywidth::user))
        ContractPayerPaymentShow(s.key, fit_text(s.row.bill_to, keywidth::user).c_str());
      key = -1;
    } else if (key == fkey::f11 || key == fkey::f12) {
      charge_enquiry_browse(1, key == fkey::f11, nullptr, "", "C", "", c->contract, c->customer, c->coverage_group, "",
                            "", "", "");
      key = -1;
    } else if (key == fkey::f14) {
      NotesExistMark("A", s.form, rbconts_file, section_entry_write_instance, s.key);
      key = -1;
    } else if (key == fkey::accept) {
      // Besides checking, this moves the dates and discount from the texts into the row. -1 lets
      // accept end the loop; any result from 0 up sends the user back to a field.
      const int failed = section_validate(c, &s.row, &s.texts, s.is_new, s.start_protected);
      if (failed >= 0) {
        start = failed > 0 ? failed : 1;
        key = -1;
      }
    }
  } while (key != fkey::accept && key != fkey::abandon && key != fkey::f5);
  // The loop has no return inside it, so the keys offered on each pass are withdrawn here
  // whichever key ended the entry.
  EntryKeysWithdraw(s.form);
  return key;
}

// The section's dates against the contract's, the charges made and the
// covered equipment.
int section_dates_validate(contract_maint_ctx* c, const rbconts_rec& row, int is_new) {
  const rbconth_rec& h = c->header;
  // A start of 0 is not compared, since it stands for the contract's own start. The end check
  // below likewise skips a 0 on either side, as an open contract sets no limit.
  if (row.coverage_start != 0 && row.coverage_start < h.effective_from) {
    fpopmsg("start_too_early", date_text(h.effective_from).c_str(), 0);
    return section_entry_field("coverage_start");
  }
  if (row.coverage_end != 0 && h.effective_to != 0 && row.coverage_end > h.effective_to) {
    fpopmsg("end_too_late", date_text(h.effective_to).c_str(), 0);
    return section_entry_field("coverage_end");
  }
  // The remaining checks compare with the stored dates, which a new section does not have.
  if (is_new) return -1;
  rbconts_rec stored{};
  // A stored section that cannot be read is not a missing one: the checks
  // of charged and covered dates would be passed over.
  if (!file_row_or_stop(FileGetRow(rbconts_file, 1, row.key, &stored, nullptr, 0, 0), FileName(rbconts_file)))
    return -1;
  // The days go in by value: a conditional over two fields of packed rows binds one by reference.
  const auto or_header_day = [](long own, long header) { return own != 0 ? own : header; };
  // Comparing the days in effect keeps a mere change of notation from counting as a change: if the
  // contract starts on day 100, a stored 0 and an entered 100 both give 100.
  const long old_start = or_header_day(stored.coverage_start, h.effective_from);
  const long new_start = or_header_day(row.coverage_start, h.effective_from);
  const long old_end = or_header_day(stored.coverage_end, h.effective_to);
  const long new_end = or_header_day(row.coverage_end, h.effective_to);
  // An unchanged end is not tested again, and an open end cannot fall before a charge. With
  // charges up to day 500, a new end of 480 is refused and 500 passes.
  if (new_end != old_end && new_end != 0) {
    const long charged = latest_charged_to(c->contract, c->customer, c->coverage_group);
    if (charged > new_end) {
      fpopmsg("end_before_latest", date_text(charged).c_str(), 0);
      return section_entry_field("coverage_end");
    }
  }
  // True when the new span drops days the old one had: a later start, an earlier end, or an end
  // where there was none. From 100-300 to 100-250 is narrower, while 90-400 is not, so the covered
  // equipment need not be checked.
  const bool narrower = new_start > old_start || (new_end != 0 && (old_end == 0 || new_end < old_end));
  if (!narrower) return -1;
  char focus[21] = "";
  if (covered_dates_fit_check(rbconts_file, c->contract, c->customer, c->coverage_group, new_start, new_end, focus))
    return -1;
  // The check leaves the name of the field at fault in focus. If that gives no positive number,
  // the user goes to coverage_start.
  const int at = section_entry_field(focus);
  return at > 0 ? at : section_entry_field("coverage_start");
}

// Writes the row new or over the stored one with, in the same
// transaction, the payment details chosen for its bill-to in place of the
// stored ones, or, when none were chosen and the row no longer names the
// bill-to they were for, those removed: all or none. False after the
// message.
bool write_section(SectionScreen& s, bool remove_payments, const held_terms* details) {
  // Must be set before the store, from the text and not the number; fill_texts reads it when the
  // section is next opened.
  std::snprintf(s.row.discount_blank, sizeof s.row.discount_blank, "%s", BlankFlag(s.texts.discount_percent));
  const char* group = s.context->coverage_group;
  return ContractRowStoredWithPayments(
      rbconts_file, &s.row, s.is_new, s.key, remove_payments, details,
      {"section_not_written", group, "section_paydets_not_deleted", trimmed_right(fit_text(group, keywidth::group))});
}

}  // namespace

// Stops at the first failure, but values already moved into the row stay there, so a refused row
// is changed in memory. The dates are converted first because the range check needs them; the
// comparison with stored data comes last, after the checks of the entered fields.
int section_validate(contract_maint_ctx* context, rbconts_rec* row, section_texts* texts, int is_new,
                     int start_protected) {
  row->coverage_start = section_entry_day_of(texts->coverage_start);
  row->coverage_end = section_entry_day_of(texts->coverage_end);
  int focus = 0;
  // A protected start is not bound for entry, so the user is sent to the end date, the one of the
  // two that can still be changed.
  if (!valid_date_range(row->coverage_start, row->coverage_end, "", "", &focus, 0))
    return section_entry_field(start_protected ? "coverage_end" : "coverage_start");
  if (!YesNoCheck(row->estimates_allowed, "estimates_allowed", 2)) return section_entry_field("estimates_allowed");
  // The rule is optional, but a code that is entered must be found among the posting rules. The
  // row read serves just for this test.
  if (!blank_text(row->gl_rule_code, 10)) {
    rbgar_rec rule{};
    if (!FileGetRow(rbgar_file, 1, fit_text(row->gl_rule_code, 10).c_str(), &rule, nullptr, -1, 0))
      return section_entry_field("gl_rule_code");
  }
  const std::string user_currency = fit_text(CustomerCurrency(context->customer, 0), 3);
  if (!bill_to_currency_check(row->bill_to, user_currency.c_str(), true)) return section_entry_field("bill_to");
  if (!AmountCheck(texts->discount_percent, &row->discount_percent, PercentDecimals(), 26, "discount_percent"))
    return section_entry_field("discount_percent");
  // allowed_category_check receives the context and not the row, so the entered category must be
  // copied there before the call.
  std::snprintf(context->price_category, sizeof context->price_category, "%s", row->price_category);
  if (!blank_text(row->price_category, 10) && allowed_category_check(context, 0) != 1)
    return section_entry_field("price_category");
  return section_dates_validate(context, *row, is_new);
}

// The buffers are static and keep the last section shown, so the row is cleared before the read.
// fill_texts has to run between the read and putfield.
void section_display(contract_maint_ctx* context, const char* form) {
  static rbconts_rec row;
  static section_texts texts;
  row = rbconts_rec{};
  FileGetRow(rbconts_file, 1, SectionKey(context->contract, context->customer, context->coverage_group), &row,
             nullptr, 0, 0);
  fill_texts(row, &texts);
  ContextKeyFields(form, context);
  putfield(form, "coverage_start", texts.coverage_start, "coverage_end", texts.coverage_end, "price_category",
           row.price_category, "bill_to", row.bill_to, "discount_percent", texts.discount_percent, 0);
}

// The returned key tells how the entry ended, not whether the row was stored: accept also comes
// back when the write fails.
int section_maintain(const char* form, contract_maint_ctx* context) {
  // A form passed in stays open for the caller; one opened here is closed on both ways out.
  const bool opened = !form || !*form;
  SectionScreen s;
  s.form = opened ? section_form : form;
  s.context = context;
  if (opened) openform(s.form);
  // The context may still hold the description of another group, which must not show if this
  // group's row is not found.
  context->coverage_group_row.description[0] = '\0';
  FileGetRow(rbcovgp_file, 1, CoverageGroupKey(context->coverage_contract, context->coverage_group),
             &context->coverage_group_row, nullptr, 0, 0);
  std::snprintf(s.key, sizeof s.key, "%s", SectionKey(context->contract, context->customer, context->coverage_group));
  // A failed read returns this value, so the caller sees the same result as for an abandoned
  // entry.
  int key = fkey::abandon;
  const EditedRead read = EditedRowRead(rbconts_file, s.key, &s.row, "section_not_read", context->coverage_group);
  if (read == EditedRead::failed) {
    if (opened) closform(s.form);
    return key;
  }
  if (read == EditedRead::missing) {
    s.is_new = true;
    SectionDefaults(context->contract, context->customer, context->coverage_group, &s.row, section_form);
    openform(s.form);  // reading the initial values closed it
    useform(s.form);
  }
  fill_texts(s.row, &s.texts);
  ContextKeyFields(s.form, context);
  s.user_currency = fit_text(CustomerCurrency(context->customer, 0), 3);
  NotesExistMark("N", s.form, rbconts_file, section_entry_write_instance, s.key);
  // Reversed charges do not count here, as the last argument is 0. Charges are looked up just for
  // a stored section under maintenance; a new one, or an enquiry, skips the read.
  s.start_protected = !context->enquiry && !s.is_new &&
                      !section_has_no_actuals(context, context->customer, context->coverage_group, 0);
  // With the payment letters the section's bill-to pays by its payment
  // details: the window holds what is entered in memory before the save,
  // which stores it with the row; those of the bill-to as read go when the
  // saved row names another.
  const bool payments = ContractPaymentsKept();
  // Taken before the entry, which overwrites row.bill_to in place. It stays empty for a new
  // section or when payment details are not kept.
  const std::string bill_to_before = payments && !s.is_new ? fit_text(s.row.bill_to, keywidth::user) : "";
  do {
    key = section_fields(s);
    if (key == fkey::abandon || key == fkey::f5) break;
    // An answer other than accept returns to the fields with the entered values kept. A lost
    // context also ends the loop, and the test below then prevents the write.
    key = ConfirmReenter();
  } while (key != fkey::accept && !context->lost);
  bool written = false;
  if (key == fkey::accept && !context->enquiry && !context->lost) {
    bool remove = false;
    // details owns the chosen terms until the block ends; write_section just borrows them. remove
    // is filled in by the same call and has to reach the write with them.
    const held_terms_ptr details = ContractBillToPaymentChoice(s.key, payments, bill_to_before,
                                                               fit_text(s.row.bill_to, keywidth::user), &remove);
    written = write_section(s, remove, details.get());
  }
  // Reached with F5 only after section_delete reported a deletion, so a failed write or an
  // abandoned entry leaves the last-key store alone.
  if (written || key == fkey::f5) EditedRowStored(RBLSKeyStore, s.key, s.is_new, context);
  clearsub(s.form, "coverage_start");
  if (opened) closform(s.form);
  return key;
}
