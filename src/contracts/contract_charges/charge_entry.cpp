// The charge screen of a coverage group: a charge's fields, its check and
// save, its price categories afterwards, and the adding of charges.
#include "src/contracts/contract_charges/charge_entry.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/values/strings.h"
#include "platform/core/values/dates.h"
#include "platform/core/run/features.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/contracts/browses/reference_browses.h"
#include "src/contracts/charges/charge_enquiry.h"
#include "src/contracts/contract_charges/charge_checks.h"
#include "src/contracts/contract_charges/charge_price_categories.h"
#include "src/contracts/contract_charges/credit_charge_browse.h"
#include "src/contracts/coverage_groups/group_rows.h"
#include "src/contracts/forms/bound_fields.h"
#include "src/contracts/forms/context_fields.h"
#include "src/contracts/forms/entry_keys.h"
#include "src/contracts/forms/last_key_stores.h"
#include "src/contracts/forms/notes_marks.h"
#include "src/contracts/header/maint_locks.h"
#include "src/contracts/keys/contract_counters.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/periods/period_unit_pick.h"
#include "src/contracts/periods/period_units.h"
#include "src/contracts/price_categories/price_category_pick.h"
#include "src/contracts/records/contract_decimals.h"
#include "src/contracts/records/contract_lookups.h"
#include "src/contracts/records/display_texts.h"
#include "src/contracts/records/field_checks.h"
#include "src/contracts/records/record_defaults.h"
#include "src/contracts/tree/coverage_display.h"
#include "src/contracts/usage/usage_browses.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"

namespace {

// Runs the charge screen over the charge row held in the context, for one given charge or after a
// prompt for a number. charge_entry lets start_screen load or default the row, charge_input loop
// over the keys until accept, abandon or a loss, and save write the result; on the full form the
// price-category list follows a successful save. ChargeScreen carries the state shared by these
// steps. Dates, quantities and periods are edited as texts beside the row and reach it through
// check, so save relies on a check that has passed.
constexpr const char* short_form = "enter_charge";
constexpr const char* full_form = "enter_charge_full";
constexpr const char* key_form = "enter_charge_key";
constexpr const char* categories_form = "explode_price_cats";
constexpr int charge_entry_write_instance = 2;

// What one run of the charge screen works with; the bound buffers stay in
// place while the form shows them.
struct ChargeScreen {
  // Borrowed from the caller and set before any helper runs. The edited row lives in it, not in
  // this struct.
  contract_maint_ctx* context = nullptr;
  std::string form;
  bool own_form = false;  // the form was opened here
  bool full = false;      // "enter_charge_full" is in use
  // Decides between rewriting and inserting in save, and whether check compares against stored.
  bool exists = false;
  bool has_actuals = false;
  // Copy of the row as read, taken before the input changes the context's row. It means something
  // just when exists is true.
  rbcharg_rec stored{};
  charge_texts texts{};
  // Eight characters for a D8 field and the terminator; check turns them back into day numbers.
  char effective_from[9] = "", effective_to[9] = "", cycle_date[9] = "";
  char credited_by[61] = "";
  // Kept for the whole run, because paging continues from the position the first explosion left in
  // it.
  SelectionList categories{};
  BoundFields fields;
};

// Returns the context's own row by reference, so whatever is typed or looked up is visible to the
// functions that get the context.
rbcharg_rec& charge(ChargeScreen& s) { return s.context->charge_row; }

// Builds the list that both offers the keys and decides which are obeyed: charge_input ignores a
// key that is not in it. It is rebuilt on each pass, since switching to the full form removes some
// keys.
EntryKeys screen_keys(const ChargeScreen& s) {
  const bool writable = !s.context->group_read_only;
  EntryKeys keys{{fkey::abandon, fmsg("f_abandon", 0)}, {fkey::accept, fmsg("f_accept", 0)}};
  if (writable) keys.emplace_back(fkey::lookup, fmsg("f_lookup", 0));
  // Deletion needs a stored row, so a new charge has no F5 until it has been saved and opened
  // again.
  if (writable && s.exists) keys.emplace_back(fkey::f5, fmsg("f_delete", 0));
  if (!s.full) keys.emplace_back(fkey::f8, fmsg("f_detail", 0));
  if (s.context->actuals_allowed) keys.emplace_back(fkey::f12, fmsg("f_show_actuals", 0));
  if (NotesInUse()) keys.emplace_back(fkey::f14, fmsg("f_notes", 0));
  if (!s.full) {
    // The paging keys get an empty caption: they work without being labelled. They go with the
    // price-category explosion, which the full form does not have.
    keys.emplace_back(fkey::f3, "");
    keys.emplace_back(fkey::f6, "");
    keys.emplace_back(fkey::f7, "");
  }
  return keys;
}

// The fields in input order; those frozen by actual charges, and all of them
// on a read-only group, are only shown.
int bind(ChargeScreen& s) {
  rbcharg_rec& c = charge(s);
  charge_texts& t = s.texts;
  const bool all_shown = s.context->group_read_only != 0;
  // Two levels of protection. With actual charges on a writable group, effectivefrom is shown and
  // description can still be typed; on a read-only group both are just shown.
  const bool frozen = all_shown || s.has_actuals;
  // Static, because the quantity fields receive a pointer to its characters and the input uses
  // them after this function has returned.
  static std::string usage_format;
  // The format follows the usage type in the row, so a changed type takes effect on the quantities
  // at the next bind.
  usage_format = UsageInputFormat(c.usage_type);
  useform(s.form.c_str());
  // Starting from an empty set keeps the field numbers the same on each pass. The loop depends on
  // that when it returns to a field by number or asks for the name of the current one.
  s.fields = BoundFields{};
  BoundFields& f = s.fields;
  f.add("effectivefrom", s.effective_from, "D8", 0, frozen);
  f.add("charge_period", t.charge_period.count, CountInputFormat(), 0, frozen);
  f.add("charge_period_mess", t.charge_period.unit, "S78", 0, frozen);
  f.add("price_period", t.price_period.count, CountInputFormat(), 0, frozen);
  f.add("price_period_mess", t.price_period.unit, "S78", 0, frozen);
  f.add("def_price_category", c.def_price_category, "S10", 0, frozen);
  f.add("charge_lag", t.charge_lag.count, CountInputFormat(), 0, frozen);
  f.add("charge_lag_mess", t.charge_lag.unit, "S78", 0, frozen);
  f.add("cycle_date_type", c.cycle_date_type, "U1", 0, frozen);
  f.add("charge_cycle_date", s.cycle_date, "D8", 0, frozen);
  f.add("equip_related", c.equip_related, "Y1", 0, frozen);
  f.add("debit_or_credit", c.debit_or_credit, "U1", 0, frozen);
  f.add("description", c.description, "S40", 0, all_shown);
  f.add("effective_to", s.effective_to, "D8", 0, all_shown);
  f.add("charge_term", t.charge_term.count, CountInputFormat(), 0, all_shown);
  f.add("charge_term_mess", t.charge_term.unit, "S78", 0, all_shown);
  f.add("charge_quantity", t.charge_quantity, usage_format.c_str(), 0, all_shown);
  f.add("minimum_quantity", t.minimum_quantity, usage_format.c_str(), 0, all_shown);
  f.add("maximum_quantity", t.maximum_quantity, usage_format.c_str(), 0, all_shown);
  f.add("usage_type", c.usage_type, "S10", 0, all_shown);
  f.add("pool_usage", c.pool_usage, "Y1", 0, all_shown);
  f.add("average_usage", c.average_usage, "Y1", 0, all_shown);
  f.add("discount_percent", t.discount_percent, PercentInputFormat(), 0, all_shown);
  f.add("price_formula_code", c.price_formula_code, "S3", 0, all_shown);
  f.add("charge_type", c.charge_type, "S10", 0, all_shown);
  f.add("invoice_lag", t.invoice_lag.count, CountInputFormat(), 0, all_shown);
  f.add("invoice_lag_mess", t.invoice_lag.unit, "S78", 0, all_shown);
  f.add("invoice_rel_to", c.invoice_rel_to, "U1", 0, all_shown);
  f.add("defer_gl_post", c.defer_gl_post, "Y1", 0, all_shown);
  f.add("analysis_code1", c.analysis_code[0], "S10", 0, all_shown);
  f.add("analysis_code2", c.analysis_code[1], "S10", 0, all_shown);
  f.add("analysis_code3", c.analysis_code[2], "S10", 0, all_shown);
  f.add("credit_charge_no", c.credit_charge_no, "S10", 0, all_shown);
  f.add("item_vat_type", c.item_vat_type, "S10", 0, all_shown);
  f.add("pro_rata", c.pro_rata, "Y1", 0, all_shown);
  f.add("pool_min_max", c.pool_min_max, "U1", 0, all_shown);
  f.add("pool_min_max_act", c.pool_min_max_act, "U1", 0, all_shown);
  f.add("pool_allowance", c.pool_allowance, "U1", 0, all_shown);
  f.add("gl_rule_code", c.gl_rule_code, "S10", 0, all_shown);
  // Shown but not typed into, whatever the state of the group: the text is made in start_screen
  // from another charge.
  f.add("credited_by_charge", s.credited_by, "S60", 0, true);
  return f.count();
}

// The form's context fields and notes marker, and the charge's explosion of
// price categories on the short form.
void show_form(ChargeScreen& s) {
  ContextKeyFields(s.form.c_str(), s.context);
  useform(s.form.c_str());
  NotesExistMark("N", s.form.c_str(), rbcharg_file, charge_entry_write_instance, charge(s).key);
}

void pick_unit(char* unit_text, int unlimited) {
  char code[4] = "";
  // The 79 bytes are the 78 characters of an S78 field plus the terminator. A pick that is given
  // up leaves the unit as it was.
  if (PeriodUnitPick(code, unlimited)) std::snprintf(unit_text, 79, "%s", PeriodUnitText(code));
}

// F2 by the field under the cursor.
void lookup(ChargeScreen& s, const std::string& field) {
  // Most picks go through code and are copied on success, so giving up keeps the field's value.
  // The usage type and the rule code are instead handed to their browses directly.
  rbcharg_rec& c = charge(s);
  charge_texts& t = s.texts;
  char code[11] = "";
  if (field == "def_price_category") {
    if (price_category_pick(s.context, code)) std::snprintf(c.def_price_category, 11, "%s", code);
  } else if (field == "charge_lag_mess") {
    pick_unit(t.charge_lag.unit, 0);
  } else if (field == "charge_term_mess") {
    // The second argument lets the pick offer an unlimited period. The charge term and the price
    // period pass 1, the two lags and the charge period pass 0.
    pick_unit(t.charge_term.unit, 1);
  } else if (field == "charge_period_mess") {
    pick_unit(t.charge_period.unit, 0);
  } else if (field == "price_period_mess") {
    pick_unit(t.price_period.unit, 1);
  } else if (field == "invoice_lag_mess") {
    pick_unit(t.invoice_lag.unit, 0);
  } else if (field == "usage_type") {
    usage_type_browse(c.usage_type);
  } else if (field == "charge_type") {
    // The present value goes in with the pick, unlike the picks that start from an empty code.
    std::snprintf(code, sizeof code, "%s", c.charge_type);
    if (contract_narrative_pick("028", code)) std::snprintf(c.charge_type, 11, "%s", code);
  } else if (field == "item_vat_type") {
    std::snprintf(code, sizeof code, "%s", c.item_vat_type);
    if (contract_narrative_pick("005", code)) std::snprintf(c.item_vat_type, 11, "%s", code);
  } else if (field == "credit_charge_no") {
    // The charge's own number is passed along with its group, so the browse knows which charge is
    // being credited.
    if (credit_charge_browse(s.context->coverage_contract, s.context->coverage_group, s.context->charge, code))
      std::snprintf(c.credit_charge_no, 11, "%s", code);
  } else if (field == "gl_rule_code") {
    gl_rule_browse(c.gl_rule_code, nullptr);
  } else {
    fpopmsg("no_browse", 0);
  }
}

// F8: the full form in place of the short one.
void switch_to_full(ChargeScreen& s) {
  // Both forms of the short layout go before the full one opens. The typed values survive, because
  // they are in the row and the texts and not in the form.
  closform(categories_form);
  closform(s.form.c_str());
  s.form = full_form;
  s.full = true;
  // From here the form belongs to this screen even if the caller supplied the first one, so
  // charge_entry closes it at the end.
  s.own_form = true;
  openform(full_form);
  show_form(s);
}

// Dates into the row, then the check; -1 when it passes.
int check(ChargeScreen& s) {
  rbcharg_rec& c = charge(s);
  // The dates are put in the row first because charge_check takes them from there, while it reads
  // numbers and periods from the texts. A failed check leaves them in the row, and the next accept
  // overwrites them from the texts.
  c.effective_from = static_cast<int>(DayOfText(s.effective_from));
  c.effective_to = static_cast<int>(DayOfText(s.effective_to));
  c.charge_cycle_date = static_cast<int>(DayOfText(s.cycle_date));
  // Null tells the check that the charge is new and has no earlier usage type or period to compare
  // with.
  return charge_check(&c, &s.texts, s.exists ? &s.stored : nullptr);
}

// The input of the charge until F1, F9 or a loss; the key.
int charge_input(ChargeScreen& s) {
  contract_maint_ctx* c = s.context;
  int start = 1;
  int key = -1;
  // The context can be lost inside any called screen, so it is tested before each new input. The
  // key returned then is just the last one pressed, and charge_entry tests the loss again before
  // saving.
  while (!c->lost) {
    const EntryKeys keys = screen_keys(s);
    EntryKeysOffer(s.form.c_str(), keys);
    // Bound anew on each pass, so values changed by a lookup and a changed usage format reach the
    // form.
    const int count = bind(s);
    if (c->group_read_only) {
      // A read-only group has no field to type in, so the screen waits for one of the offered keys
      // instead.
      key = EntryKeysWait(keys, count);
    } else {
      key = newget(count, start, 1);
    }
    // Keeps the cursor on the field where the key was pressed; without a positive number the
    // previous field stays.
    start = *Getfieldnum() > 0 ? *Getfieldnum() : start;
    // Tested before the offered keys, so F1 leaves in any state and without a check.
    if (key == fkey::abandon) break;
    if (!EntryKeysOffered(keys, key)) continue;
    if (key == fkey::accept) {
      // Accept on a read-only group simply leaves; charge_entry skips the save for the same
      // reason.
      if (c->group_read_only) break;
      const int failed = check(s);
      if (failed < 0) {
        // The default category becomes the context's current one, ready for the price categories
        // that follow the save.
        std::snprintf(c->price_category, sizeof c->price_category, "%s", charge(s).def_price_category);
        break;
      }
      // The check answers with a field number, so 12 puts the cursor on the twelfth bound field. A
      // 0 means the form has no such field, and input restarts at the first.
      start = failed > 0 ? failed : 1;
    } else if (key == fkey::lookup) {
      lookup(s, s.fields.name(start));
    } else if (key == fkey::f3 || key == fkey::f6 || key == fkey::f7) {
      ExplodeChargePriceCategories(categories_form, c, &s.categories, "P");
    } else if (key == fkey::f5) {
      if (charge_delete("", c)) {
        // A deleted charge ends the screen as if abandoned. Left as accept, the key would lead
        // charge_entry to write the row back.
        key = fkey::abandon;
        break;
      }
    } else if (key == fkey::f8) {
      switch_to_full(s);
    } else if (key == fkey::f12) {
      charge_enquiry_browse(1, 0, nullptr, " ", "C", "", contract_id_for_lock(c, c->coverage_contract), "",
                            c->coverage_group, c->charge, "", "", "");
    } else if (key == fkey::f14) {
      NotesExistMark("A", s.form.c_str(), rbcharg_file, charge_entry_write_instance, charge(s).key);
    }
  }
  usekey(s.form.c_str(), 0);
  setkeys(0);
  return key;
}

// Writes the checked charge new or over the stored row, keeps its key and
// takes the locks again; false when the row could not be written.
bool save(ChargeScreen& s) {
  contract_maint_ctx* c = s.context;
  rbcharg_rec& row = charge(s);
  // Blank and zero are the same once they are numbers, so the flags are taken from the typed
  // texts.
  std::snprintf(row.charge_quantity_blank, sizeof row.charge_quantity_blank, "%s", BlankFlag(s.texts.charge_quantity));
  std::snprintf(row.discount_blank, sizeof row.discount_blank, "%s", BlankFlag(s.texts.discount_percent));
  // The 35 characters are contract 15, group 10 and charge 10. An existing row is rewritten under
  // that key, a new one is inserted through the second file instance.
  const bool written = s.exists ? rewrite_contract_row(rbcharg_file, std::string(row.key, 35).c_str(), &row)
                                : FileWrite(rbcharg_file, charge_entry_write_instance, &row, 1) != 0;
  if (!written) {
    fpopmsg("charge_not_written", trimmed_right(fit_text(c->charge, 10)).c_str(), 0);
    // Returning before the key store and the locks leaves both as they were, and the false result
    // also keeps the price-category list from opening.
    return false;
  }
  char key[121];
  std::snprintf(key, sizeof key, "%.35s", row.key);
  int sequence = 0;
  RBCHKeyStore(key, "S", 0, &sequence);
  RBContractMaintLock('U', c, -1);
  RBContractMaintLock('L', c, -1);
  return true;
}

// Reads the charge, or sets up a new one on the full form; false after the
// message when the table fails (never taken for a new charge).
bool start_screen(ChargeScreen& s, const char* form) {
  contract_maint_ctx* c = s.context;
  rbcharg_rec& row = charge(s);
  // Read straight into the context's row, which the fields are bound to later.
  s.exists = FileGetRow(rbcharg_file, 1, ChargeKey(c->coverage_contract, c->coverage_group, c->charge), &row,
                        nullptr, 0, 0) != 0;
  // Just the no-row status makes a new charge. Any other error stops here, before a form is open,
  // so the caller has nothing to close.
  if (!s.exists && !dbstatus::no_row(*Geterrcode())) {
    fpopmsg("charge_not_read", trimmed_right(fit_text(c->charge, 10)).c_str(), 0);
    return false;
  }
  if (s.exists) {
    // Taken before the fields are bound; later the row holds the typed values and could not serve
    // as the comparison.
    s.stored = row;
    // A caller's form is used as it is and stays open afterwards. An empty or null name opens the
    // short form here.
    s.own_form = !(form && *form);
    s.form = s.own_form ? short_form : form;
    if (s.own_form) openform(short_form);
    std::snprintf(c->charge_usage_type, sizeof c->charge_usage_type, "%s", row.usage_type);
    openform(categories_form);
    ExplodeChargePriceCategories(categories_form, c, &s.categories, "I");
    ChargeTexts(&row, &s.texts, 0);
  } else {
    // A new charge starts on the full form, so it has no categories to show yet and reaches the
    // category list right after its save.
    s.form = full_form;
    s.full = true;
    s.own_form = true;
    ChargeDefaults(c->coverage_contract, c->coverage_group, c->charge, &row, full_form);
    openform(full_form);
    period_texts* units[] = {&s.texts.charge_lag, &s.texts.charge_term, &s.texts.charge_period,
                             &s.texts.price_period, &s.texts.invoice_lag};
    const char* fields[] = {"charge_lag_mess", "charge_term_mess", "charge_period_mess", "price_period_mess",
                            "invoice_lag_mess"};
    // The two arrays are paired by position, so they must be changed together: entry 1 puts the
    // initial text of charge_term_mess into the charge term's unit.
    for (int at = 0; at < 5; ++at) getinitval(full_form, fields[at], units[at]->unit, sizeof units[at]->unit);
    ChargeTexts(&row, &s.texts, 1);
  }
  std::snprintf(s.effective_from, sizeof s.effective_from, "%s", DayText(row.effective_from).c_str());
  std::snprintf(s.effective_to, sizeof s.effective_to, "%s", DayText(row.effective_to).c_str());
  std::snprintf(s.cycle_date, sizeof s.cycle_date, "%s", DayText(row.charge_cycle_date).c_str());
  // Asked just for a writable stored charge. A read-only group freezes all the fields anyway, and
  // a new charge has no actual charges.
  s.has_actuals = s.exists && !c->group_read_only &&
                  charge_in_use(c->coverage_contract, c->coverage_group, c->charge, nullptr, 0);
  char credited_by[11] = "";
  if (credited_by_charge(c->coverage_contract, c->coverage_group, c->charge, c->charge, credited_by))
    std::snprintf(s.credited_by, sizeof s.credited_by, "%s",
                  fmsg("credited_by_charge", trimmed_right(credited_by).c_str(), 0));
  show_form(s);
  return true;
}

}  // namespace

void charge_entry(const char* form, contract_maint_ctx* context) {
  ChargeScreen s;
  s.context = context;
  // Nothing has been opened when this fails, so returning without the closing steps below is
  // right.
  if (!start_screen(s, form)) return;
  const int key = charge_input(s);
  bool saved = false;
  // All three conditions matter: the loop can also end by abandoning, by accepting on a read-only
  // group, or by a loss after the last key.
  if (key == fkey::accept && !context->group_read_only && !context->lost) saved = save(s);
  // The short form already showed the categories, so the separate list follows a save on the full
  // form, which means a new charge or one switched with F8.
  if (s.full && saved && !context->lost) charge_price_categories(context);
  closform(categories_form);
  clearsub(s.form.c_str(), "description");
  // Closes whichever form is current, the full one after F8. A caller's form stays open with its
  // description cleared by the line above.
  if (s.own_form) closform(s.form.c_str());
}

// Prompts for a number and hands it to charge_entry, which also accepts a number that exists and
// then maintains that charge. One call ends after one number with F4, or with F1; the caller calls
// again for another. The key is returned and also left as the last key pressed.
int charge_add(contract_maint_ctx* context) {
  if (context->group_read_only) {
    fpopmsg("cannot_add_charge", 0);
    *Getgotkey() = fkey::abandon;
    return fkey::abandon;
  }
  openform(key_form);
  int key = -1;
  do {
    usekey(key_form, 0);
    usekey(key_form, fkey::abandon, fmsg("f_abandon", 0), fkey::accept, fmsg("f_accept", 0), 0);
    // Cleared before the context fields are shown, so the previous charge does not appear with the
    // prompt.
    context->charge[0] = '\0';
    ContextKeyFields(key_form, context);
    useform(key_form);
    char number[11] = "";
    BoundFields fields;
    fields.add("charge_number", number, "S10");
    key = newget(fields.count(), 1, 1);
    if (key == fkey::accept) {
      if (blank_text(number, 10)) {
        fpopmsg("charge_no_blank", 0);
        // -1 matches neither closing key, so the loop asks again.
        key = -1;
      } else {
        // Padded to the ten characters that the charge key gives the number.
        std::snprintf(context->charge, sizeof context->charge, "%s", fit_text(number, 10).c_str());
        closform(key_form);
        charge_entry("", context);
        // The key form was closed to make room for the charge screen. It is opened again so that
        // the closing after the loop matches an open form.
        openform(key_form);
        context->charge[0] = '\0';
        // F4 is set whether or not the charge was saved, which also skips the test for an empty
        // group below.
        key = fkey::f4;
      }
    }
    // A group without charges cannot be left with F1: the message is shown and the prompt returns.
    // With one charge or more, F1 passes.
    if (key != -1 && key != fkey::f4 && HowManyCharges("N", context->coverage_contract, context->coverage_group) == 0) {
      fpopmsg("must_enter_charge", 0);
      key = -1;
    }
  } while (key != fkey::abandon && key != fkey::f4 && !context->lost);
  usekey(key_form, 0);
  closform(key_form);
  *Getgotkey() = key;
  return key;
}
