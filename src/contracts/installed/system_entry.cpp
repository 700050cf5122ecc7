// The maintenance screen of an installed system.
#include "src/contracts/installed/system_entry.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/run/features.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/contracts/charges/charge_enquiry.h"
#include "src/contracts/forms/deletion_log.h"
#include "src/contracts/forms/last_key_stores.h"
#include "src/contracts/forms/notes_marks.h"
#include "src/contracts/header/customer_windows.h"
#include "src/contracts/header/maint_locks.h"
#include "src/contracts/installed/component_delete.h"
#include "src/contracts/installed/component_entry.h"
#include "src/contracts/installed/component_renumber.h"
#include "src/contracts/forms/entry_keys.h"
#include "src/contracts/installed/system_delete_check.h"
#include "src/contracts/installed/system_form.h"
#include "src/contracts/keys/contract_counters.h"
#include "src/contracts/keys/contract_readers.h"
#include "src/contracts/records/record_defaults.h"
#include "src/contracts/tree/explosion_menu.h"
#include "src/contracts/tree/sections_display.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/settings/number_series.h"
#include "src/datafile/settings/using_da.h"

namespace {

// Runs the maintenance of one installed system as a switch between two forms: a head form listing
// its components and a full form with its fields. A SystemSession carries the state between them,
// and its row is the context's own, so edits reach the context at once. The system lock is settled
// first; the main loop then alternates field input and component list until a key, a termination
// or a lost lock ends it. At the end the lock is released only if it is this screen's to release.
// Choosing another number and deleting a system can also be called from outside.
constexpr const char* system_entry_full_form = "enter_system_full";
constexpr const char* head_form = "enter_system_head";
constexpr const char* system_entry_number_form = "another_system";

// State of one visit to the screen. The form member names the form now open, which decides the
// branch of the main loop and what is closed at the end. entry_status keeps the status found on
// entry (with DA0476), since the one in the row changes with the input.
struct SystemSession {
  contract_maint_ctx* context;
  rbinsys_rec& row;
  system_texts texts{};
  bool exists = false;
  char entry_status[2] = "";
  const char* form = system_entry_full_form;
  SelectionList list{};
};

bool entry_system_exists(const char* system) {
  rbinsys_rec row{};
  return FileGetRow(rbinsys_file, 1, fit_text(system, 10).c_str(), &row, nullptr, 0, 0) != 0;
}

// A count of zero or below is taken as no components.
bool has_components(const char* system) { return HowManyComponents("N", system) > 0; }

// Builds the keys from the present state, so a system saved during this visit gains F5 the next
// time. F5 needs a stored system and no contract in the context; an enquiry gets no look-up, F9 or
// deletion.
EntryKeys system_keys(const SystemSession& s) {
  const contract_maint_ctx* c = s.context;
  EntryKeys keys{{fkey::abandon, fmsg("f_abandon", 0)}, {fkey::f8, fmsg("f_cust_details", 0)}};
  if (!c->enquiry) {
    keys.emplace_back(fkey::lookup, fmsg("f_lookup", 0));
    keys.emplace_back(fkey::accept, fmsg("f_accept", 0));
    if (s.exists && blank_text(c->contract, 15)) keys.emplace_back(fkey::f5, fmsg("f_delete", 0));
  }
  if (c->actuals_allowed) keys.emplace_back(fkey::f12, fmsg("f_show_actuals", 0));
  if (NotesInUse()) keys.emplace_back(fkey::f14, fmsg("f_notes", 0));
  return keys;
}

// The full form's fields until F9 (validated), F8, F1 or a deletion (F1).
int system_field_loop(SystemSession& s) {
  contract_maint_ctx* c = s.context;
  int start = 1;
  for (;;) {
    const EntryKeys keys = system_keys(s);
    EntryKeysOffer(s.form, keys);
    const int count = system_fields_bind(s.form, &s.row, &s.texts, c->enquiry);
    // An enquiry only waits for a key; otherwise input begins at the field number in start.
    const int key = c->enquiry ? EntryKeysWait(keys, count) : newget(count, start, 1);
    // Remembers the field the cursor was on, so that input resumes there after a look-up or
    // window; zero or less falls back to the first field.
    start = *Getfieldnum() > 0 ? *Getfieldnum() : 1;
    // A key that was not offered leaves the form just as F1 does.
    if (key == fkey::abandon || !EntryKeysOffered(keys, key)) return fkey::abandon;
    if (key == fkey::lookup) {
      system_lookup(s.form, &s.row, &s.texts);
    } else if (key == fkey::f5) {
      // Answering F1 after a deletion keeps the main loop from saving the row that has just gone.
      if (system_delete_check(c, 'S') && system_delete(c)) return fkey::abandon;
    } else if (key == fkey::f8) {
      system_owner_window("confirm_owner", s.row.owner, s.row.location, s.row.system);
      useform(s.form);
    } else if (key == fkey::f12) {
      charge_enquiry_browse(1, 0, nullptr, "", "C", "", c->contract, "", "", "", "", c->system, "");
    } else if (key == fkey::f14) {
      NotesExistMark("A", s.form, rbinsys_file, 2, c->system);
    } else {
      // Only F9 gets here. A negative result hands F9 to the main loop, which saves; a result of 5
      // restarts the input at field 5, and 0 becomes field 1.
      const int failed = system_validate(&s.row, &s.texts, s.entry_status);
      if (failed < 0) return key;
      start = failed > 0 ? failed : 1;
    }
  }
}

// Writes the system (a taken number asks for another); relocks. False when
// nothing was written.
bool system_save(SystemSession& s) {
  contract_maint_ctx* c = s.context;
  // The stored row is read again with lock on instance 2 because the rewrite works on that same
  // instance; the copy read is not used otherwise.
  if (s.exists) {
    rbinsys_rec stored{};
    char key[121];
    std::snprintf(key, sizeof key, "%s", fit_text(c->system, 10).c_str());
    if (!FileRead(rbinsys_file, 2, "D", 1, key, 1, &stored, 0) || !FileRewrite(rbinsys_file, 2, &s.row)) {
      fpopmsg("system_not_written", c->system, 0);
      return false;
    }
  } else {
    // A duplicate means the number is taken, so the operator chooses another and the write is
    // tried again. Any other error, or giving up on a number, marks the context lost, which ends
    // the main loop.
    while (!FileWrite(rbinsys_file, 2, &s.row, 0)) {
      if (*Geterrcode() != dbstatus::duplicate) fpopmsg("system_not_written", c->system, 0);
      if (*Geterrcode() != dbstatus::duplicate || !another_system_number(c)) {
        c->lost = 1;
        c->lock_failure = -3;
        return false;
      }
      // another_system_number changes only the context, so the new number must be copied into the
      // row before the next write.
      std::snprintf(s.row.system, sizeof s.row.system, "%s", fit_text(c->system, 10).c_str());
    }
  }
  // Set before the locks are released and taken again, so that they include the system. For a new
  // system this is its first lock, as system_lock had cleared the flag.
  c->lock_system = 1;
  RBContractMaintLock('U', c, -1);
  RBContractMaintLock('L', c, -1);
  return true;
}

// The component list on the head form (the display blanks the fields it
// does not use), and the system above it.
void system_entry_explode(SystemSession& s, const char* mode) {
  ExplodeSystemComponents(head_form, s.context, &s.list, mode);
  putfield(head_form, "system_number", s.row.system, "system_description", s.row.description, 0);
  system_names_show(head_form, &s.row);
}

// The component list again, on the last component key stored when there is one.
void reload_components(SystemSession& s) {
  char key[121] = "";
  int sequence = 0;
  RBICKeyStore(key, "F", 0, &sequence);
  // The component number starts at offset 10 of the stored key: with "C01" there the list starts
  // again from "C01", padded to ten. A blank key reloads the list with mode "R" instead.
  if (blank_text(key, 20)) {
    system_entry_explode(s, "R");
    return;
  }
  std::memset(s.list.start_keys, 0, sizeof s.list.start_keys);
  std::snprintf(s.list.start_keys[0], sizeof s.list.start_keys[0], "%s", fit_text(key + 10, 10).c_str());
  system_entry_explode(s, "S");
}

// New components while the number entry asks again; false when the system
// still has none.
bool add_components(SystemSession& s) {
  do {
    component_number_entry(s.context);
    // After a lost lock the list is not reloaded, and the answer is false even if components
    // exist.
    if (s.context->lost) return false;
    reload_components(s);
  } while (*Getgotkey() == fkey::f4);
  return has_components(s.context->system);
}

// system_components_menu tests the same conditions again when a key arrives, so a change to one of
// them here needs the same change there.
void component_list_keys(const SystemSession& s) {
  const contract_maint_ctx* c = s.context;
  usekey(head_form, 0);
  if (UsingDA0476()) usekey(head_form, fkey::lookup, fmsg("f_assign_main", 0), 0);
  if (!c->enquiry) {
    usekey(head_form, fkey::f4, fmsg("f_add", 0), 0);
    if (blank_text(c->contract, 15)) usekey(head_form, fkey::f5, fmsg("f_delete", 0), 0);
  }
  usekey(head_form, fkey::f8, fmsg("f_system", 0), 0);
  if (c->actuals_allowed) usekey(head_form, fkey::f11, fmsg("f_system_actuals", 0), 0);
  if (NotesInUse()) usekey(head_form, fkey::f13, fmsg("f_system_notes", 0), 0);
}

// F5 on a component: shown on "delete_component" and deleted when allowed.
void component_level_delete(contract_maint_ctx* context) {
  openform("delete_component");
  putfield("delete_component", "system_number", context->system, "component_number", context->component, 0);
  // Relies on the component that system_components_menu has put into the context; the confirmation
  // is asked while the form shows its number.
  if (system_delete_check(context, 'C')) component_delete(context, 1);
  closform("delete_component");
}

// The head form's list of components until F1, F8 or a lost lock.
int system_components_menu(SystemSession& s) {
  contract_maint_ctx* c = s.context;
  c->component[0] = '\0';
  // Without components there is no list to work on: an enquiry says so and leaves, while otherwise
  // at least one must be entered or the screen is left as with F1.
  if (!has_components(c->system)) {
    if (c->enquiry) {
      fpopmsg("no_components", 0);
      return fkey::abandon;
    }
    if (!add_components(s)) return fkey::abandon;
  }
  for (;;) {
    component_list_keys(s);
    ExplosionMenu(&s.list);
    const int key = *Getgotkey();
    const char* cell = s.list.cells[s.list.current_row][0];
    // The cursor can rest on a row that holds no component. F9 and F5 need one and only ring the
    // bell there, while F4 goes ahead.
    const bool empty = !s.list.present[s.list.current_row][0] || blank_text(cell, 10);
    if (key == fkey::abandon || key == fkey::f8) return key;
    if ((key == fkey::accept || key == fkey::f5) && empty) {
      bell();
      continue;
    }
    if (key == fkey::f11 && c->actuals_allowed) {
      charge_enquiry_browse(1, 0, nullptr, "", "C", "", c->contract, "", "", "", "", c->system, "");
      continue;
    }
    if (key == fkey::f13 && NotesInUse()) {
      NotesExistMark("A", head_form, rbinsys_file, 2, c->system);
      continue;
    }
    // Set before the actions below, because component_level_delete reads the component from the
    // context.
    std::snprintf(c->component, sizeof c->component, "%s", fit_text(cell, 10).c_str());
    if (key == fkey::lookup && UsingDA0476()) {
      reassign_main_component(c->system, c->component);
    } else if (key == fkey::f4 && !c->enquiry) {
      add_components(s);
    } else if (key == fkey::f5 && !c->enquiry && blank_text(c->contract, 15)) {
      component_level_delete(c);
    } else if (key == fkey::accept) {
      component_maintain("", c);
    } else {
      // Keys without an action here, and F4 or F5 where they are not permitted, are handed to the
      // list display with mode "P".
      system_entry_explode(s, "P");
      continue;
    }
    // The actions may have used other forms, so the head form is made current again; a lost lock
    // then ends the menu before the list is reloaded.
    useform(head_form);
    if (c->lost) return key;
    reload_components(s);
  }
}

// Sets s.form together with opening the form, since the main loop and the final close go by it.
void open_head(SystemSession& s) {
  s.form = head_form;
  openform(head_form);
  useform(head_form);
  system_entry_explode(s, "I");
}

void open_full(SystemSession& s) {
  s.form = system_entry_full_form;
  openform(system_entry_full_form);
  useform(system_entry_full_form);
  if (s.exists) system_names_show(system_entry_full_form, &s.row);
  NotesExistMark("N", system_entry_full_form, rbinsys_file, 2, s.context->system);
}

// Takes the system lock, or finds the system new; false when another user
// holds it. *taken: the lock is this screen's to release on leaving (a new
// system's too, which its first save takes).
bool system_lock(SystemSession& s, bool* taken) {
  contract_maint_ctx* c = s.context;
  *taken = false;
  // When this succeeds the lock was there before: taken stays false, so the screen does not
  // release it on leaving.
  if (RBContractMaintLock('A', c, rbinsys_file)) {
    s.exists = true;
    return true;
  }
  // Each path below that ends without the lock clears this flag again, so it stays set only where
  // the lock was obtained.
  c->lock_system = 1;
  c->system_wait = 1;
  c->system_missing = 0;
  if (RBContractMaintLock('L', c, rbinsys_file)) {
    *taken = s.exists = true;
  } else if (*Geterrcode() == dbstatus::locked) {
    c->lock_system = 0;
    return false;
  } else if (!dbstatus::no_row(*Geterrcode())) {
    // A table that fails is not a new system.
    c->lock_system = 0;
    fpopmsg("system_not_read", c->system, 0);
    return false;
  } else {
    c->lock_system = 0;
    *taken = true;
    // The defaults are built from the customer, so a blank one is first filled from the customer
    // store.
    if (blank_text(c->customer, 8)) CustomerStore(c->customer, "F");
    SystemDefaults(c->system, c->customer, &s.row, system_entry_full_form);
  }
  c->system_wait = 3;
  c->system_missing = -1;
  c->lost = 0;
  return true;
}

}  // namespace

void installed_system_entry(contract_maint_ctx* context) {
  // Read before anything else, because the calls below can change the got-key.
  const bool full_first = *Getgotkey() == fkey::f8;
  SystemSession s{context, context->system_row};
  bool taken = false;
  if (!system_lock(s, &taken)) return;
  char empty[2] = "";
  int sequence = 0;
  RBICKeyStore(empty, "I", 0, &sequence);
  getinitval(system_entry_full_form, "warranty_term_mess", s.texts.warranty.unit, sizeof s.texts.warranty.unit);
  system_texts_fill(&s.row, &s.texts, !s.exists);
  // Stays blank for a new system, so that choosing T there counts as a fresh termination in
  // system_validate.
  if (UsingDA0476()) std::snprintf(s.entry_status, sizeof s.entry_status, "%s", s.exists ? s.row.system_status : "");
  // The head form is only useful with components to list, so a new system or one without any
  // starts on the full form.
  const bool full = !s.exists || full_first || !has_components(context->system);
  if (full)
    open_full(s);
  else
    open_head(s);
  // This value is left as the got-key if the loop never runs, as with a context that was already
  // lost.
  int key = -1;
  while (!context->lost) {
    if (s.form == head_form) {
      key = system_components_menu(s);
      // F8 swaps the list for the full form; any other key that ended the list ends the screen.
      if (key != fkey::f8 || context->lost) break;
      closform(head_form);
      open_full(s);
      continue;
    }
    key = system_field_loop(s);
    if (key == fkey::accept) {
      if (!system_save(s)) break;
      // From now on a save rewrites the row instead of adding it.
      s.exists = true;
    }
    if (key == fkey::abandon && (full_first || !s.exists)) break;
    // A terminated system is not worked on further: the screen is left.
    if (UsingDA0476() && s.row.system_status[0] == 'T') break;
    // F1 normally goes back to the component list, but leaves when there is none. After F9 the
    // head form is opened even then, and its menu asks for the first component.
    if (key == fkey::abandon && !has_components(context->system)) break;
    EntryKeysWithdraw(system_entry_full_form);
    closform(system_entry_full_form);
    open_head(s);
  }
  if (!context->enquiry && !context->lost && s.exists && UsingDA0476() && s.row.system_status[0] != 'T' &&
      !has_components(context->system))
    fpopmsg("no_components_warn", 0);
  EntryKeysWithdraw(s.form);
  closform(s.form);
  if (taken) {
    RBContractMaintLock('U', context, rbinsys_file);
    context->lock_system = 0;
  }
  *Getgotkey() = key;
}

// Works on its own buffer and changes the context only once a free number is accepted, so F1
// leaves the old number in place.
int another_system_number(contract_maint_ctx* context) {
  static char number[11];
  number[0] = '\0';
  openform(system_entry_number_form);
  useform(system_entry_number_form);
  int result = 0;
  for (;;) {
    const int key = NumberFieldInput(system_entry_number_form, "system_number", number, "S10", "f_next_system");
    if (key == fkey::abandon) break;
    if (key == fkey::f6) {
      char next[11] = "";
      // When the series yields no number the input is simply asked again.
      if (!NextFormatSeqKey("RBLASTSYS", "RBFORMSYS", next, 10)) continue;
      std::snprintf(number, sizeof number, "%s", next);
      newput(1);
    }
    if (blank_text(number, 10)) continue;
    // Typed and generated numbers both pass this check. It cannot rule out that another user
    // writes the number in the meantime, so system_save still handles a duplicate.
    if (entry_system_exists(number)) {
      fpopmsg("system_used", number, 0);
      continue;
    }
    std::snprintf(context->system, sizeof context->system, "%s", fit_text(number, 10).c_str());
    result = 1;
    break;
  }
  EntryKeysWithdraw(system_entry_number_form);
  closform(system_entry_number_form);
  return result;
}

int system_delete(contract_maint_ctx* context) {
  const std::string system = fit_text(context->system, 10);
  std::vector<std::string> components;
  rbincom_rec component{};
  // The numbers are gathered before the first deletion, so the walk does not run over rows that
  // are being deleted.
  int first = 1;
  while (ComponentNext(3, system.c_str(), &component, &first)) components.emplace_back(component.key + 10, 10);
  bool deleted = true;
  {
    TransactionScope rows;
    for (const std::string& number : components) {
      // component_delete receives its component through the context, which is blanked after the
      // loop so that it does not go on naming a deleted one.
      std::snprintf(context->component, sizeof context->component, "%s", number.c_str());
      if (!component_delete(context, 0)) deleted = false;
      if (!deleted) break;
    }
    context->component[0] = '\0';
    rbinsys_rec stored{};
    char key[121];
    std::snprintf(key, sizeof key, "%s", system.c_str());
    // After a failed component the system row is not touched and the commit is skipped, so the
    // transaction is committed only when all deletions succeeded.
    deleted = deleted && FileRead(rbinsys_file, 2, "D", 1, key, 1, &stored, 0) && FileDelete(rbinsys_file, 2);
    if (!deleted || !rows.commit()) {
      rows.fail("the system could not be deleted");
      deleted = false;
    }
  }
  if (!deleted) {
    fpopmsg("system_not_deleted", system.c_str(), 0);
    return 0;
  }
  // The flag is cleared between release and re-lock, so that the locks taken again no longer
  // include the deleted system.
  RBContractMaintLock('U', context, -1);
  context->lock_system = 0;
  RBContractMaintLock('L', context, -1);
  ContractDeletionLog("system_deleted", {{"system_number", system.c_str()}});
  return 1;
}
