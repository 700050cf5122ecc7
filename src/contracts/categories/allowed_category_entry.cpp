// The screens of one allowed price category of a coverage group.
#include "src/contracts/categories/allowed_category_entry.h"

#include <cstdio>
#include <string>

#include "platform/core/run/features.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/contracts/browses/reference_browses.h"
#include "src/contracts/categories/allowed_categories.h"
#include "src/contracts/charges/charge_enquiry.h"
#include "src/contracts/forms/context_fields.h"
#include "src/contracts/forms/edited_rows.h"
#include "src/contracts/forms/entry_keys.h"
#include "src/contracts/forms/last_key_stores.h"
#include "src/contracts/forms/notes_marks.h"
#include "src/contracts/header/maint_locks.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/records/record_defaults.h"
#include "src/datafile/access/row_access.h"

namespace {

// Adds, changes and deletes one allowed price category on a form. Adding asks for a code, by
// typing or look-up, checks it, and passes it through the context to the entry screen, which finds
// out for itself whether the row exists. The entry screen loops until F1, F9, a completed F5 or a
// lost context, and writes only on F9. Both share the context's price category and the description
// left there by the check.
constexpr const char* category_form = "enter_allowed_pc";
constexpr const char* allowed_entry_category_type = "032";
constexpr int allowed_category_entry_write_instance = 2;

// One list serves both for showing the keys and for testing the answer. An existing row that may
// be changed, with actuals but no notes, gives F1, F9, F5 and F12; the same row in a read-only
// group gives F1 and F12.
EntryKeys category_keys(const contract_maint_ctx& c, bool is_new) {
  EntryKeys keys{{fkey::abandon, fmsg("f1_abandon", 0)}};
  if (!c.group_read_only) {
    keys.emplace_back(fkey::accept, fmsg("f9_accept", 0));
    // A new row has nothing stored to delete, so F5 is left out.
    if (!is_new) keys.emplace_back(fkey::f5, fmsg("5", 0));
  }
  if (c.actuals_allowed) keys.emplace_back(fkey::f12, fmsg("f12_show_actuals", 0));
  if (NotesInUse()) keys.emplace_back(fkey::f14, fmsg("f14_notes", 0));
  return keys;
}

}  // namespace

int allowed_category_entry(const char* form, contract_maint_ctx* context) {
  // True when no form was named, so this function opens its own. Only then does it close one,
  // which leaves the caller's form open on return.
  const bool opened = !form || !*form;
  const char* shown = opened ? category_form : form;
  if (opened) openform(shown);
  ContextKeyFields(shown, context);
  char key[121];
  std::snprintf(key, sizeof key, "%s",
                AllowedCategoryKey(context->coverage_contract, context->coverage_group, context->price_category));
  rballpc_rec row{};
  const EditedRead read = EditedRowRead(rballpc_file, key, &row, "allowed_cat_not_read", context->price_category);
  // A failed read must be kept apart from a missing row, or an error would lead to creating a row
  // that may already exist. It ends like F1.
  if (read == EditedRead::failed) {
    if (opened) closform(shown);
    return fkey::abandon;
  }
  const bool is_new = read == EditedRead::missing;
  if (is_new) {
    AllowedCategoryDefaults(context->coverage_contract, context->coverage_group, context->price_category, &row);
    // The defaults are set first and the description then replaced with the one the category check
    // left in the context.
    std::snprintf(row.description, sizeof row.description, "%s", context->default_description);
  }
  NotesExistMark("N", shown, rballpc_file, allowed_category_entry_write_instance, key);
  const bool read_only = context->group_read_only != 0;
  int answer = -1;
  // Keys and field are set up again on each turn. The text is bound to the same row, so it remains
  // there after the enquiry or the notes.
  do {
    const EntryKeys keys = category_keys(*context, is_new);
    EntryKeysOffer(shown, keys);
    AccessScreen(read_only ? bindkind::display : bindkind::input, nullptr, nullptr, 1, "description", 0,
                 row.description, "S40", 0, 0);
    if (read_only) {
      answer = EntryKeysWait(keys, 1);
    } else {
      answer = newget(1, 1, 1);
    }
    EntryKeysWithdraw(shown);
    // A key that was not offered is turned into -1 and the loop goes on; this is what stops F5 on
    // a new row or F9 in a read-only group.
    if (!EntryKeysOffered(keys, answer)) {
      answer = -1;
    } else if (answer == fkey::f5) {
      // A deletion refused or not confirmed returns to the screen; a completed one leaves the
      // answer at F5 and ends the loop.
      if (!allowed_category_delete("", context)) answer = -1;
    } else if (answer == fkey::f12) {
      charge_enquiry_browse(1, 0, nullptr, " ", "C", "", contract_id_for_lock(context, context->coverage_contract),
                            "", context->coverage_group, "", context->price_category, "", "");
      answer = -1;
    } else if (answer == fkey::f14) {
      NotesExistMark("A", shown, rballpc_file, allowed_category_entry_write_instance, key);
      answer = -1;
    }
  } while (answer != fkey::accept && answer != fkey::abandon && answer != fkey::f5 && !context->lost);
  // The key store is updated only after the write succeeds. A context lost during input blocks the
  // write even when F9 was pressed.
  if (answer == fkey::accept && !read_only && !context->lost &&
      EditedRowWrite(rballpc_file, &row, is_new, "allowed_cat_not_written", context->price_category))
    EditedRowStored(RBAPKeyStore, key, is_new, context);
  clearsub(shown, "description");
  if (opened) closform(shown);
  return answer;
}

void allowed_category_add(contract_maint_ctx* context) {
  // The refusal comes before the form is opened, so there is nothing to close on this way out.
  if (context->group_read_only) {
    fpopmsg("cannot_add_allowedpc", 0);
    *Getgotkey() = fkey::abandon;
    return;
  }
  openform(category_form);
  ContextKeyFields(category_form, context);
  context->price_category[0] = '\0';
  const EntryKeys keys{{fkey::abandon, fmsg("f1_abandon", 0)}, {fkey::lookup, fmsg("2", 0)},
                       {fkey::accept, fmsg("f9_accept", 0)}};
  while (!context->lost) {
    EntryKeysOffer(category_form, keys);
    AccessScreen(bindkind::input, nullptr, nullptr, 1, "price_category", 0, context->price_category, "S10", 0, 0);
    const int key = newget(1, 1, 1);
    EntryKeysWithdraw(category_form);
    if (key == fkey::abandon) break;
    // A look-up result of -1 means a code was picked, and it goes straight on to the checks as if
    // F9 had been pressed. Any other result asks again.
    if (key == fkey::lookup && contract_narrative_pick(allowed_entry_category_type, context->price_category) != -1) continue;
    if (key != fkey::lookup && key != fkey::accept) continue;
    if (blank_text(context->price_category, 10)) {
      fpopmsg("price_cat_blank", 0);
      continue;
    }
    // Both 1 (already allowed) and 0 (can be created) go on to the entry screen; a negative result
    // has shown its message and asks for another code.
    if (allowed_category_check(context, 1) < 0) continue;
    allowed_category_entry(category_form, context);
    // The code is cleared once the entry screen ends, and one category is handled per call
    // whatever key ended it.
    context->price_category[0] = '\0';
    break;
  }
  closform(category_form);
}
