// The activity screens of a coverage group.
#include "src/contracts/activities/activity_entry.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/run/features.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/contracts/browses/installed_browses.h"
#include "src/contracts/browses/reference_browses.h"
#include "src/contracts/forms/context_fields.h"
#include "src/contracts/forms/deletion_log.h"
#include "src/contracts/forms/edited_rows.h"
#include "src/contracts/forms/entry_keys.h"
#include "src/contracts/forms/last_key_stores.h"
#include "src/contracts/forms/notes_marks.h"
#include "src/contracts/header/maint_locks.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/records/contract_decimals.h"
#include "src/contracts/records/contract_lookups.h"
#include "src/contracts/records/field_checks.h"
#include "src/contracts/records/record_defaults.h"
#include "src/contracts/usage/usage_browses.h"
#include "src/contracts/usage/usage_checks.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/nominal/narratives.h"

namespace {

// Lets the operator add, change, view and delete the activities of a coverage group.
// activity_entry obtains a number, typed or picked from a browse, and leaves it in the context for
// activity_maintain, which reads the row or prepares a new one, runs the field loop and stores the
// row on accept. Deletion is reached from that loop or directly with a form of its own. The
// contract_maint_ctx is shared throughout: its contract, group and activity form the row key,
// group_read_only shuts off changes, and lost ends the input loops.
constexpr const char* activity_form = "enter_activity";
// Used both to browse narratives and to fetch a description, so a number picked in the browse is
// looked up under the same type.
constexpr const char* activity_type = "040";
constexpr int write_instance = 2;
constexpr int by_product = 2, by_alpha = 3;

bool installed(const char* key) { return fit_text(SysKeyValue(key, "00"), 3) == "YES"; }

// The description a new activity takes from the stock product, the service
// or the activity narrative of its number.
std::string new_activity_description(const char* number) {
  std::string text = ProductDescription(number, 0);
  // A later source is asked only while the text is still blank, so a product's description wins
  // over that of a service with the same number.
  if (blank_text(text.c_str(), static_cast<int>(text.size()))) text = ServiceDescription(number, 0);
  if (blank_text(text.c_str(), static_cast<int>(text.size()))) {
    char fitted[41];
    // Pads or cuts the narrative to exactly 40 characters, the width of the description field.
    std::snprintf(fitted, sizeof fitted, "%-*.*s", 40, 40, narrative_description(activity_type, number));
    text = fitted;
  }
  return text;
}

struct ActivityScreen {
  const char* form = nullptr;
  contract_maint_ctx* context = nullptr;
  rbact_rec row{};
  bool is_new = false;
  // The quantity as the operator edits it. It is filled from row.quantity before the fields are
  // shown, and goes back through AmountCheck on accept.
  char quantity[21] = "";
  char key[121] = "";
};

// A read-only group is offered only F1 and, where notes are in use, F14. A new activity gets no
// F5, as there is no stored row to delete yet.
EntryKeys activity_keys(const ActivityScreen& s) {
  EntryKeys keys{{fkey::abandon, fmsg("f1_abandon", 0)}};
  if (!s.context->group_read_only) {
    keys.emplace_back(fkey::lookup, fmsg("2", 0));
    keys.emplace_back(fkey::accept, fmsg("f9_accept", 0));
    if (!s.is_new) keys.emplace_back(fkey::f5, fmsg("5", 0));
  }
  if (NotesInUse()) keys.emplace_back(fkey::f14, fmsg("f14_notes", 0));
  return keys;
}

// -1 when the usage type and quantity hold, else the field to go back to.
int activity_validate(ActivityScreen& s) {
  // The usage type comes first because its decimals are then used to check the quantity.
  if (!usage_type_check(s.row.usage_type, 2, nullptr)) return getfieldno("usage_type", 0);
  if (!AmountCheck(s.quantity, &s.row.quantity, UsageTypeDecimals(s.row.usage_type), 10, "quantity"))
    return getfieldno("quantity", 0);
  return -1;
}

int activity_fields(ActivityScreen& s) {
  contract_maint_ctx* c = s.context;
  const bool read_only = c->group_read_only != 0;
  int start = 1;
  // Inside the loop -1 means another round. Only accept, abandon or a lost context ends it; in the
  // last case the key can be any value, so activity_maintain tests lost again before it writes.
  int key = -1;
  do {
    // Built anew each round and offered again, since a browse, the notes or a deletion may have
    // run in between.
    const EntryKeys keys = activity_keys(s);
    EntryKeysOffer(s.form, keys);
    const int kind = read_only ? bindkind::display : bindkind::input;
    AccessScreen(kind, nullptr, nullptr, 1, "description", 0, s.row.description, "S40", 0, 0);
    AccessScreen(kind, nullptr, nullptr, 2, "usage_type", 0, s.row.usage_type, "S10", 0, 0);
    AccessScreen(kind, nullptr, nullptr, 3, "quantity", 0, s.quantity, "S20", 0, 0);  // checked on accept
    if (read_only) {
      key = EntryKeysWait(keys, 3);
    } else {
      key = newget(3, start, 1);
    }
    // Keeps the cursor in the field the operator was in; without a positive field number it goes
    // to the first.
    start = *Getfieldnum() > 0 ? *Getfieldnum() : 1;
    if (key == fkey::abandon) break;
    // Keys that were not offered are dropped here. This is what stops F9 in a read-only group or
    // F5 on a new activity from reaching the branches below.
    if (!EntryKeysOffered(keys, key)) {
      key = -1;
    } else if (key == fkey::lookup) {
      if (start == getfieldno("usage_type", 0))
        usage_type_browse(s.row.usage_type);
      else
        fpopmsg("no_browse", 0);
      key = -1;
    } else if (key == fkey::f5) {
      // The empty form name makes the deletion use the screen already open. After a deletion the
      // key becomes abandon, so that activity_maintain does not write the erased row back.
      key = activity_delete_confirm("", c) ? fkey::abandon : -1;
    } else if (key == fkey::f14) {
      NotesExistMark("A", s.form, rbact_file, write_instance, s.key);
      key = -1;
    } else if (key == fkey::accept) {
      const int failed = activity_validate(s);
      // Only -1 means valid. A field number of 0 is still a failure and puts the cursor on field
      // 1.
      if (failed >= 0) {
        start = failed > 0 ? failed : 1;
        key = -1;
      }
    }
  } while (key != fkey::accept && key != fkey::abandon && !c->lost);
  EntryKeysWithdraw(s.form);
  return key;
}

}  // namespace

int activity_number_browse(char* number) {
  std::vector<const char*> kinds{"activity_browse"};
  if (installed("ST_INSTAL")) {
    kinds.push_back("product_browse");
    kinds.push_back("alpha_browse");
  }
  if (installed("OP_INSTAL")) kinds.push_back("service_browse");
  std::string kind = kinds.front();
  if (kinds.size() > 1) {
    std::vector<std::string> texts;
    for (const char* each : kinds) texts.emplace_back(fmsg(each, 0));
    std::vector<const char*> options;
    // The pointers are taken only after texts has its final size, because a growing vector would
    // move its strings.
    for (const std::string& text : texts) options.push_back(text.c_str());
    const int answer = pcselbrw_list(options);
    // The first option answers 2. With all four kinds offered, 2 gives the activity browse and 5
    // the service browse, while 1 or 6 counts as abandon.
    if (answer < 2 || answer - 2 >= static_cast<int>(kinds.size())) return fkey::abandon;
    kind = kinds[static_cast<std::size_t>(answer - 2)];
  }
  int chosen = 0;
  if (kind == "activity_browse") {
    // This browse reports a choice by -1, whereas the others report it by any value but 0.
    chosen = contract_narrative_pick(activity_type, number) == -1;
  } else if (kind == "product_browse" || kind == "alpha_browse") {
    chosen = contract_product_browse(number, kind == "product_browse" ? by_product : by_alpha) != 0;
  } else {
    chosen = service_code_browse(number) != 0;
  }
  return chosen ? fkey::accept : fkey::abandon;
}

int activity_maintain(const char* form, contract_maint_ctx* context) {
  // Without a form name the function opens and closes its own form; a caller's form stays open for
  // the caller to close.
  const bool opened = !form || !*form;
  ActivityScreen s;
  s.form = opened ? activity_form : form;
  s.context = context;
  if (opened) openform(s.form);
  std::snprintf(s.key, sizeof s.key, "%s",
                ActivityKey(context->coverage_contract, context->coverage_group, context->activity));
  int key = fkey::abandon;
  const EditedRead read = EditedRowRead(rbact_file, s.key, &s.row, "activity_not_read", context->activity);
  // After a failed read nothing is edited, and the caller gets abandon. Only a row known to be
  // missing is treated as new.
  if (read == EditedRead::failed) {
    if (opened) closform(s.form);
    return key;
  }
  if (read == EditedRead::missing) {
    s.is_new = true;
    ActivityDefaults(context->coverage_contract, context->coverage_group, context->activity, &s.row, activity_form);
    openform(s.form);  // reading the initial values closed it
    useform(s.form);
    // Set after the defaults, so the description found for the number replaces the one they gave.
    std::snprintf(s.row.description, sizeof s.row.description, "%s",
                  new_activity_description(fit_text(context->activity, 20).c_str()).c_str());
  }
  // Done after both paths have filled the row, because the format depends on its usage type.
  std::snprintf(s.quantity, sizeof s.quantity, "%s",
                FormatBlankZero(UsageFormat(s.row.usage_type), s.row.quantity, 1));
  ContextKeyFields(s.form, context);
  NotesExistMark("N", s.form, rbact_file, write_instance, s.key);
  key = activity_fields(s);
  // The key store is updated only when the row was really written. Accept alone is not enough, as
  // the context may have been lost during the input.
  if (key == fkey::accept && !context->group_read_only && !context->lost &&
      EditedRowWrite(rbact_file, &s.row, s.is_new, "activity_not_written", context->activity))
    EditedRowStored(RBACKeyStore, s.key, s.is_new, context);
  clearsub(s.form, "description");
  if (opened) closform(s.form);
  return key;
}

int activity_entry(contract_maint_ctx* context) {
  if (context->group_read_only) {
    fpopmsg("cannot_add_activity", 0);
    return fkey::abandon;
  }
  openform(activity_form);
  ContextKeyFields(activity_form, context);
  context->activity[0] = '\0';
  const EntryKeys keys{{fkey::abandon, fmsg("f1_abandon", 0)},
                       {fkey::lookup, fmsg("2", 0)},
                       {fkey::accept, fmsg("f9_accept", 0)}};
  int key = fkey::abandon;
  while (!context->lost) {
    EntryKeysOffer(activity_form, keys);
    AccessScreen(bindkind::input, nullptr, nullptr, 1, "activity_number", 0, context->activity, "S20", 0, 0);
    key = newget(1, 1, 1);
    // Withdrawn before going on, because activity_maintain offers its own keys on this same form.
    EntryKeysWithdraw(activity_form);
    if (key == fkey::abandon) break;
    // A number picked in the browse goes straight on as if accepted; leaving the browse asks for
    // the number again.
    if (key == fkey::lookup && activity_number_browse(context->activity) != fkey::accept) continue;
    if (key != fkey::lookup && key != fkey::accept) continue;
    if (blank_text(context->activity, 20)) {
      fpopmsg("activity_blank", 0);
      continue;
    }
    // The open form is passed on, so activity_maintain leaves it open and it is closed once, at
    // the end.
    activity_maintain(activity_form, context);
    context->activity[0] = '\0';
    // Returned whichever key ended activity_maintain, so the caller can tell a handled activity
    // from an abandoned number entry.
    key = fkey::f4;
    break;
  }
  closform(activity_form);
  return key;
}

int activity_delete_confirm(const char* form, contract_maint_ctx* context) {
  // Copies of the key parts, so the row key, the messages and the log name the same activity
  // whatever happens to the context meanwhile.
  const std::string owner = fit_text(context->coverage_contract, 15), group = fit_text(context->coverage_group, 10),
                    number = fit_text(context->activity, 20);
  char key[121];
  std::snprintf(key, sizeof key, "%s", ActivityKey(owner.c_str(), group.c_str(), number.c_str()));
  // Unlike in activity_maintain, an empty name here means that no form is opened at all.
  const bool opened = form && *form;
  rbact_rec row{};
  if (opened) {
    openform(form);
    ContextKeyFields(form, context);
    // This read only fills the screen. Its result is not tested, and the deletion depends on
    // RowToDelete below.
    FileGetRow(rbact_file, 1, key, &row, nullptr, 0, 0);
    putfield(form, "activity_number", number.c_str(), "description", row.description, "usage_type", row.usage_type, 0);
  }
  // Each exit from here on goes through done, which closes the form only if it was opened here.
  const auto done = [&](int result) {
    if (opened) closform(form);
    return result;
  };
  // The operator is asked first; a refusal ends before RowToDelete or FileDelete is called.
  if (!AConfDel(FileHandle(rbact_file, write_instance), 0, "")) return done(0);
  // FileDelete takes no key, so it relies on this call having set up the row just before it.
  if (!RowToDelete(rbact_file, key, &row, true)) return done(0);
  popup(fmsg("deleting_activity", 0), nullptr);
  const bool deleted = FileDelete(rbact_file, write_instance) != 0;
  popdown();
  if (!deleted) {
    fpopmsg("activity_not_deleted", trimmed_right(number).c_str(), 0);
    return done(0);
  }
  // The key store and the deletion log are touched only once the row is gone; a failed deletion
  // returns above with 0.
  EditedRowStored(RBACKeyStore, key, false, context);
  ContractDeletionLog("activity_deleted", {{"coverage_contract", owner.c_str()},
                                           {"coverage_group", group.c_str()},
                                           {"activity_number", number.c_str()}});
  return done(1);
}
