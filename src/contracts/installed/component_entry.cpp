// The component screens of an installed system: number entry, maintenance,
// keys and saving with the component's history.
#include "src/contracts/installed/component_entry.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/features.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/contracts/browses/installed_browses.h"
#include "src/contracts/charges/charge_enquiry.h"
#include "src/contracts/forms/context_fields.h"
#include "src/contracts/forms/last_key_stores.h"
#include "src/contracts/forms/notes_marks.h"
#include "src/contracts/header/maint_locks.h"
#include "src/contracts/installed/component_delete.h"
#include "src/contracts/installed/component_form.h"
#include "src/contracts/installed/component_history.h"
#include "src/contracts/installed/component_numbers.h"
#include "src/contracts/installed/component_usage.h"
#include "src/contracts/forms/entry_keys.h"
#include "src/contracts/installed/system_delete_check.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/records/contract_lookups.h"
#include "src/contracts/records/record_defaults.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"

namespace {

constexpr const char* default_form = "enter_component";

// One maintenance of a component.
struct ComponentSession {
  contract_maint_ctx* context;
  const char* form;
  rbincom_rec row{};
  component_texts texts{};
  component_change change{};
  // Set by component_load. It decides which keys are offered, whether component_save rewrites or
  // inserts, and whether the history is written as that of a new component.
  bool exists = false;
};

// The list serves twice: it is shown on the form, and component_field_loop ignores a key that is
// not in it. A key added here therefore needs its own branch there, or it would be handled as F9.
EntryKeys component_keys(const ComponentSession& s) {
  const contract_maint_ctx* c = s.context;
  EntryKeys keys{{fkey::abandon, fmsg("f1_abandon", 0)}};
  if (!c->enquiry) {
    keys.emplace_back(fkey::lookup, fmsg("f_lookup", 0));
    keys.emplace_back(fkey::accept, fmsg("f9_accept", 0));
    // Deletion is offered only for a stored component and only while the context names no
    // contract.
    if (s.exists && blank_text(c->contract, 15)) keys.emplace_back(fkey::f5, fmsg("f_delete", 0));
  }
  if (s.exists) {
    keys.emplace_back(fkey::f3, fmsg("f3_history", 0));
    keys.emplace_back(fkey::f4, fmsg("f4_usage_history", 0));
  }
  if (c->actuals_allowed) keys.emplace_back(fkey::f12, fmsg("f12_show_actuals", 0));
  if (NotesInUse()) keys.emplace_back(fkey::f14, fmsg("f14_notes", 0));
  return keys;
}

// The fields until F9 (validated), F1 or F5 (deleted).
int component_field_loop(ComponentSession& s) {
  contract_maint_ctx* c = s.context;
  int start = 1;
  for (;;) {
    const EntryKeys keys = component_keys(s);
    EntryKeysOffer(s.form, keys);
    const int count = component_fields_bind(&s.row, &s.texts, c->enquiry);
    // In enquiry no field takes input and only a key is awaited; otherwise input begins at the
    // field in start.
    const int key = c->enquiry ? EntryKeysWait(keys, count) : newget(count, start, 1);
    // The next pass resumes at the field where the key was pressed, or at field 1 when none is
    // reported. A lookup or a failed validation below may choose another field.
    start = *Getfieldnum() > 0 ? *Getfieldnum() : 1;
    if (key == fkey::abandon) return key;
    if (!EntryKeysOffered(keys, key)) continue;
    if (key == fkey::lookup) {
      if (const int go_to = component_lookup(s.form, &s.row, &s.texts); go_to > 0) start = go_to;
    } else if (key == fkey::f3) {
      component_history_browse(c->system, c->component);
    } else if (key == fkey::f4) {
      component_usage_history(c, &s.row);
    } else if (key == fkey::f5) {
      // The deletion runs only when the check allows it. If either one fails, the loop goes on and
      // the component stays on the form.
      if (system_delete_check(c, 'C') && component_delete(c, 1)) return fkey::f5;
    } else if (key == fkey::f12) {
      charge_enquiry_browse(1, 0, nullptr, "", "C", "", c->contract, "", "", "", "", c->system, c->component);
    } else if (key == fkey::f14) {
      NotesExistMark("A", s.form, rbincom_file, 2, SystemComponentKey(c->system, c->component));
    } else {
      // The filter above leaves only F9 for this branch. A negative result means the fields are
      // valid and ends the loop; 4 would restart input at field 4, and 0 at field 1.
      const int failed = component_validate(&s.row, &s.texts, &s.change);
      if (failed < 0) return key;
      start = failed > 0 ? failed : 1;
    }
  }
}

// The key columns of the row as the keys compare them: blank-padded, the
// byte between model and serial a blank.
void pad_key_columns(rbincom_rec* row) {
  // Exactly the column width is copied, without a terminator. A model "AB12" becomes those four
  // characters and six blanks in bytes 0 to 9, and byte 10 is then set to a blank.
  std::memcpy(row->model_number, fit_text(row->model_number, 10).c_str(), 10);
  row->model_number[10] = ' ';
  std::memcpy(row->serial_number, fit_text(row->serial_number, 20).c_str(), 20);
  std::memcpy(row->asset_no, fit_text(row->asset_no, 14).c_str(), 14);
}

// The row and its history in one transaction; false after the message.
bool component_save(ComponentSession& s, int history) {
  pad_key_columns(&s.row);
  // Each failing path below calls rows.fail before its message; keep that order in a new path, so
  // the failure is settled before the operator is told.
  TransactionScope rows;
  char key[121];
  std::snprintf(key, sizeof key, "%s", SystemComponentKey(s.context->system, s.context->component));
  rbincom_rec stored{};
  // FileRewrite needs the row read on instance 2 first. That read goes into a buffer of its own,
  // because reading into s.row would replace the operator's changes with the stored values.
  const bool written = s.exists ? FileRead(rbincom_file, 2, "D", 1, key, 1, &stored, 0) &&
                                      FileRewrite(rbincom_file, 2, &s.row)
                                : FileWrite(rbincom_file, 2, &s.row, 0) != 0;
  if (!written) {
    rows.fail("the component could not be written");
    // WriteComponentHistory is not reached on this path, so the rbmodsr_file row is released here
    // when history was wanted.
    if (history) FileUnlock(rbmodsr_file, 2);
    fpopmsg("component_not_written", s.context->system, s.context->component, 0);
    return false;
  }
  if (history && !WriteComponentHistory(&s.row, &s.change, !s.exists)) {
    rows.fail("the component's history could not be written");
    fpopmsg("history_not_written", s.context->system, s.context->component, 0);
    return false;
  }
  const char* asset = nullptr;
  // The result is the name of the message to show, or null when the links were stored; asset
  // receives the number that the message names.
  if (const char* failure = component_asset_links_store(s.context, &s.row, &s.change, &asset)) {
    rows.fail("the asset link could not be stored");
    fpopmsg(failure, trimmed_right(fit_text(asset, 14)).c_str(), 0);
    return false;
  }
  if (!rows.commit()) {
    fpopmsg("component_not_written", s.context->system, s.context->component, 0);
    return false;
  }
  return true;
}

void show_existing(const ComponentSession& s) {
  putfield(s.form, "component_number", s.context->component, "code_description",
           ProductDescription(s.row.product, 0), 0);
}

// Reads the component, or sets up a new one from its system; false after
// the message when the table fails (never taken for a new component).
bool component_load(ComponentSession& s) {
  contract_maint_ctx* c = s.context;
  char key[121];
  std::snprintf(key, sizeof key, "%s", SystemComponentKey(c->system, c->component));
  s.exists = FileRead(rbincom_file, 2, "D", 1, key, 0, &s.row, 0) != 0;
  if (!s.exists && !dbstatus::no_row(*Geterrcode())) {
    fpopmsg("component_not_read", c->system, c->component, 0);
    return false;
  }
  if (!s.exists) {
    // The defaults draw on the context's system row, which LockMaintSystem reads, so the system
    // must be locked before a new component is loaded.
    ComponentDefaults(c->system, c->component, &s.row, &c->system_row, s.form);
    openform(s.form);  // taking the form's defaults closed it
  }
  ComponentChangeStart(&s.row, &s.change);
  // For a new component the status and asset in the row are only defaults. Emptying the old values
  // keeps them from passing for an earlier state of the component.
  if (!s.exists) s.change.old_status[0] = s.change.old_asset[0] = '\0';
  component_texts_fill(&s.row, &s.texts);
  return true;
}

void component_edit(ComponentSession& s) {
  contract_maint_ctx* c = s.context;
  // A key of -1 means that the fields are to be edited again; F9 stays in key only while no step
  // of saving has failed.
  int key = -1;
  while (key != fkey::accept && key != fkey::abandon && key != fkey::f5 && !c->lost) {
    key = component_field_loop(s);
    if (key != fkey::accept) break;
    if (s.change.renumbered) {  // the old main component is stored under its free number already
      RBContractMaintLock('U', c, -1);
      RBContractMaintLock('L', c, -1);
      break;
    }
    // The warranty is copied from the model only when no start date was entered. The texts are
    // then refilled, so they agree with the row if the save fails and the fields come up again.
    if (s.row.warranty_start_date == 0 && !blank_text(s.row.model_number, 10) && model_warranty_copy(&s.row))
      component_texts_fill(&s.row, &s.texts);
    const int history = component_history_decision(c, &s.row, &s.change, !s.exists);
    // A negative decision returns to the fields with nothing saved. A lost lock also sets -1, but
    // there the loop condition ends the editing.
    if (history < 0 || c->lost) key = -1;
    if (history >= 0 && !c->lost && !component_save(s, history)) key = -1;
    if (key == fkey::accept) {
      char stored[121];
      std::snprintf(stored, sizeof stored, "%s", SystemComponentKey(c->system, c->component));
      int sequence = 0;
      RBICKeyStore(stored, "S", s.exists ? 0 : 1, &sequence);
      // The release must come first. With its key still held, LockMaintSystem would return without
      // reading the system row again, and the other two tables would warn of a previous lock.
      RBContractMaintLock('U', c, -1);
      RBContractMaintLock('L', c, -1);
    }
  }
  *Getgotkey() = key;
}

}  // namespace

void component_maintain(const char* form, contract_maint_ctx* context) {
  // When the caller already holds this system, the lock is neither taken nor released here and
  // stays the caller's.
  const bool held = RBContractMaintLock('A', context, rbinsys_file) != 0;
  if (!held) {
    // The lock call below names its file and would work without this flag. The flag is for the
    // later 'L' calls with -1, which would otherwise leave the system unlocked after a save.
    context->lock_system = 1;
    context->system_wait = 1;
    context->system_missing = -1;
    if (!RBContractMaintLock('L', context, rbinsys_file)) {
      context->lock_system = 0;
      return;
    }
  }
  // These values apply when the locks are retaken during editing, and they stay in the context
  // after the return.
  context->system_wait = 3;
  context->system_missing = -1;
  // A form passed in must already be open and is left open; only the default form used for a null
  // or empty name is opened and closed here.
  const bool own_form = !form || !*form;
  ComponentSession s{context, own_form ? default_form : form};
  if (own_form) openform(s.form);
  useform(s.form);
  // A component that cannot be loaded is reported to the caller as F1.
  int key = fkey::abandon;
  if (component_load(s)) {
    ContextKeyFields(s.form, context);
    if (s.exists) show_existing(s);
    NotesExistMark("N", s.form, rbincom_file, 2, SystemComponentKey(context->system, context->component));
    component_edit(s);
    key = *Getgotkey();
  }
  rbincom_rec blank{};
  component_texts blank_texts{};
  // The fields are bound to a blank row and shown, so a form that stays open no longer displays
  // this component.
  newput(component_fields_bind(&blank, &blank_texts, 1));
  EntryKeysWithdraw(s.form);
  if (own_form) closform(s.form);
  if (!held) {
    RBContractMaintLock('U', context, rbinsys_file);
    context->lock_system = 0;
  }
  *Getgotkey() = key;
}

void component_number_entry(contract_maint_ctx* context) {
  openform(default_form);
  useform(default_form);
  ContextKeyFields(default_form, context);
  context->component[0] = '\0';
  static char number[11];
  number[0] = '\0';
  int key = fkey::abandon;
  for (;;) {
    key = NumberFieldInput(default_form, "component_number", number, "S10", "f6_next_component");
    if (key == fkey::abandon) break;
    if (key == fkey::f6) {
      if (!next_component_number(context->system, number, 1)) continue;
      // Unlike in another_contract_number, the number fetched with F6 is used at once, without
      // waiting for F9.
      newput(1);
    }
    if (blank_text(number, 10)) {
      fpopmsg("component_blank", 0);
      continue;
    }
    std::snprintf(context->component, sizeof context->component, "%s", fit_text(number, 10).c_str());
    // Because the form is named, component_maintain leaves it open, and it is closed at the end of
    // this function.
    component_maintain(default_form, context);
    number[0] = '\0';
    newput(1);
    // F4 is reported after a maintenance whatever key ended it, so the caller can tell it from F1,
    // where no number was entered.
    key = fkey::f4;
    break;
  }
  EntryKeysWithdraw(default_form);
  closform(default_form);
  *Getgotkey() = key;
}
