// The lists of a coverage group after it is saved: its charges with their
// price categories, its activities and its allowed price categories.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/contracts/activities/activity_entry.h"
#include "src/contracts/categories/allowed_categories.h"
#include "src/contracts/categories/allowed_category_entry.h"
#include "src/contracts/contract_charges/charge_entry.h"
#include "src/contracts/coverage_groups/coverage_group_entry.h"
#include "src/contracts/forms/last_key_stores.h"
#include "src/contracts/keys/contract_counters.h"
#include "src/contracts/price_categories/price_category_entry.h"
#include "src/contracts/tree/coverage_display.h"
#include "src/contracts/tree/explosion_menu.h"
#include "src/datafile/settings/syskeys.h"

namespace {

// Lets the user move among a group's charges, activities and allowed price categories and work on
// each. coverage_group_lists remembers which list is showing and calls its action function, which
// offers the keys, runs the menu, handles one key and returns either a key that switches lists or
// -1 to stay. The chosen cell reaches the entry and delete screens through the context's charge,
// price category and activity fields. The forms must be open on entry; they are closed around the
// entry screens and opened again afterwards. A lost context stops the loop and the redrawing.
constexpr const char* group_lists_activities_form = "explode_activities";
constexpr const char* group_lists_allowed_form = "explode_allowed_pcs";

enum class Showing { charges, activities, allowed };

// Governs deletion and whether an empty list can be switched to; adding follows the separate rules
// below.
bool writable(const contract_maint_ctx* c) { return !c->group_read_only; }
// Whether charges may be added here: not in enquiry, and a contract in the
// context or a shared group.
bool may_add_here(const contract_maint_ctx* c) {
  // Inside a contract charges may be added even to a shared group; outside one, a private group is
  // refused.
  return !c->enquiry && (c->contract[0] != '\0' || blank_text(c->coverage_contract, 15));
}

// Whether the group is maintained here: not in enquiry, and a private group
// inside its contract or a shared group outside any contract.
bool owned_here(const contract_maint_ctx* c) {
  const bool in_contract = !blank_text(c->contract, 15), shared = blank_text(c->coverage_contract, 15);
  // The two flags must differ. Contract with private group: true and false, allowed. No contract
  // with shared group: false and true, allowed. Contract with shared group: both true, refused.
  return !c->enquiry && in_contract != shared;
}

// This and the two tests below ask for the count on each call, so a test made after an add or a
// deletion doesn't rely on an earlier answer.
bool has_charges(const contract_maint_ctx* c) {
  return HowManyCharges("N", c->coverage_contract, c->coverage_group) > 0;
}
bool has_activities(const contract_maint_ctx* c) {
  return HowManyActivities("N", c->coverage_contract, c->coverage_group) > 0;
}
bool has_allowed(const contract_maint_ctx* c) {
  return HowManyAllowedCategories("N", c->coverage_contract, c->coverage_group) > 0;
}

// The charges list again, on the band, category or charge stored last (ties
// keep the earlier of band, category, charge), else from the top.
void charges_refresh(contract_maint_ctx* c, CoverageGroupLists* lists) {
  char band_key[121] = "", category_key[121] = "", charge_key[121] = "";
  int band_at = -1, category_at = -1, charge_at = -1;
  const bool band = RBPBKeyStore(band_key, "F", 0, &band_at) == 1;
  const bool category = RBPCKeyStore(category_key, "F", 0, &category_at) == 1;
  const bool charge = RBCHKeyStore(charge_key, "F", 0, &charge_at) == 1;
  SelectionList& list = lists->charges;
  if (!band && !category && !charge) {
    ExplodeCoverageGroupCharges(lists->charges_form.c_str(), c, &list, "R");
    return;
  }
  std::string key = band ? band_key : category ? category_key : charge_key;
  int newest = band ? band_at : category ? category_at : charge_at;
  // Only a strictly later position wins. With band 4, category 7 and charge 7, the category
  // replaces the band and the charge does not replace the category.
  if (category && category_at > newest) key = category_key, newest = category_at;
  if (charge && charge_at > newest) key = charge_key;
  std::memset(list.start_keys, 0, sizeof list.start_keys);
  // Positions 0 to 24 hold the contract (15) and group (10), 25 to 34 the charge, and 35 to 50 the
  // price category (10) with its date (6). A key of 35 characters thus sets only the charge to
  // start on; the cleared second start key stays empty.
  if (key.size() >= 35) std::snprintf(list.start_keys[0], sizeof list.start_keys[0], "%s", key.substr(25, 10).c_str());
  if (key.size() >= 51) std::snprintf(list.start_keys[1], sizeof list.start_keys[1], "%s", key.substr(35, 16).c_str());
  ExplodeCoverageGroupCharges(lists->charges_form.c_str(), c, &list, "S");
}

void reopen(CoverageGroupLists* lists, bool open) {
  for (const char* form : {lists->charges_form.c_str(), group_lists_activities_form, group_lists_allowed_form}) {
    if (open)
      openform(form);
    else
      closform(form);
  }
}

// One action on the charges list; the key that switches lists, else -1.
int charges_action(contract_maint_ctx* c, CoverageGroupLists* lists) {
  const char* form = lists->charges_form.c_str();
  SelectionList& list = lists->charges;
  const bool may_add = may_add_here(c);
  // Clears the form's keys first, so that none offered on an earlier pass remains when the group's
  // state has changed.
  usekey(form, 0);
  // A read-only group offers a switch only to a list that has rows; a writable one also to an
  // empty list, where adding may begin.
  if (writable(c) || has_activities(c)) usekey(form, fkey::lookup, fmsg("f_activities", 0), 0);
  if (writable(c) || has_allowed(c)) usekey(form, fkey::f11, fmsg("f_allowed_pcs", 0), 0);
  if (writable(c)) usekey(form, fkey::f5, fmsg("f_delete", 0), 0);
  if (may_add) usekey(form, fkey::f4, fmsg("f_add", 0), 0);
  // F4 is preset, so an empty list that allows adding goes straight to the add screen without a
  // menu.
  int key = fkey::f4;
  if (has_charges(c)) {
    ExplosionMenu(&list);
    key = *Getgotkey();
  } else if (!may_add) {
    // With nothing to show or add, the charges list ends the whole navigation, whereas the other
    // two lists return F8 to come back here.
    return fkey::abandon;
  }
  if (key == fkey::abandon || key == fkey::lookup || key == fkey::f11) return key;
  if (key == fkey::f3 || key == fkey::f6 || key == fkey::f7) {
    ExplodeCoverageGroupCharges(form, c, &list, "P");
    return -1;
  }
  // Column 0 is the charge, the others its price categories. An empty list counts as column 0, so
  // F4 adds a charge there.
  const int column = has_charges(c) ? list.current_column : 0;
  const char* cell = has_charges(c) ? list.cells[list.current_row][column] : "";
  // Maintaining and deleting need a filled cell; adding does not.
  if ((key == fkey::accept || key == fkey::f5) && blank_text(cell, 10)) {
    bell();
    return -1;
  }
  if ((key == fkey::f4 && !may_add) || (key == fkey::f5 && !writable(c))) return -1;
  if (has_charges(c)) {
    std::snprintf(c->charge, sizeof c->charge, "%.10s", list.cells[list.current_row][0]);
    const std::string category = list.cells[list.current_row][1];
    std::snprintf(c->price_category, sizeof c->price_category, "%.10s", category.c_str());
    // The category cell holds ten characters of code and six of date: with 240131 in positions 10
    // to 15 the date becomes 240131. A cell shorter than 16 characters gives date 0.
    c->price_category_date = category.size() >= 16 ? std::atoi(category.substr(10, 6).c_str()) : 0;
  }
  // Deletions run with the lists still open; only adding and maintaining close them, and the same
  // condition opens them again below.
  if (key == fkey::f4 || key == fkey::accept) reopen(lists, false);
  if (column == 0) {
    if (key == fkey::f4) {
      // The add screen returns F4 to ask for another charge.
      while (charge_add(c) == fkey::f4 && !c->lost) {
      }
    } else if (key == fkey::f5) {
      charge_delete("delete_charge", c);
    } else if (key == fkey::accept) {
      charge_entry("", c);
    }
  } else {
    if (key == fkey::f4) {
      c->price_category[0] = '\0';
      price_category_add(c);
    } else if (key == fkey::f5) {
      price_category_delete("delete_price_cat", c);
    } else if (key == fkey::accept) {
      price_category_entry("", c);
    }
    // A charge is not left without a price category: after work in a category column, the add
    // screen returns until the charge has one. The loop otherwise ends only when the context is
    // lost, the group is not writable or it has no charges.
    while (!c->lost && writable(c) && has_charges(c) &&
           HowManyPriceCategories("N", c->coverage_contract, c->coverage_group, c->charge, "") == 0)
      price_category_add(c);
  }
  if (key == fkey::f4 || key == fkey::accept) reopen(lists, true);
  if (!c->lost) {
    charges_refresh(c, lists);
    ExplodeActivities(group_lists_activities_form, c, &lists->activities, "R");
    ExplodeAllowedPriceCategories(group_lists_allowed_form, c, &lists->allowed, "R");
  }
  return -1;
}

bool adds_allowed_by_hand(const contract_maint_ctx* c) {
  // Only the value YES turns adding by hand off; with anything else, a blank included, ownership
  // alone decides.
  return owned_here(c) && trimmed_right(SysKeyValue("RBADDALLPC", "10")) != "YES";
}

// One add, deletion or maintenance of the activities or allowed-category
// list, with the lists' forms closed while its screen runs.
template <typename Action>
void on_own_screen(CoverageGroupLists* lists, Action action) {
  reopen(lists, false);
  action();
  reopen(lists, true);
}

// The activities list: switching keys, F4 adds (also on entry to an empty
// list), F5 deletes, F9 maintains; the key that switches lists, else -1.
int activities_action(contract_maint_ctx* c, CoverageGroupLists* lists) {
  SelectionList& list = lists->activities;
  // Stricter than for charges: a shared group seen from inside a contract may take charges but no
  // activities.
  const bool may_add = owned_here(c);
  usekey(group_lists_activities_form, 0);
  usekey(group_lists_activities_form, fkey::f8, fmsg("f_charges", 0), 0);
  if (writable(c) || has_allowed(c)) usekey(group_lists_activities_form, fkey::f11, fmsg("f_allowed_pcs", 0), 0);
  if (writable(c)) usekey(group_lists_activities_form, fkey::f5, fmsg("f_delete", 0), 0);
  if (may_add) usekey(group_lists_activities_form, fkey::f4, fmsg("f_add", 0), 0);
  int key = fkey::f4;
  if (has_activities(c)) {
    ExplosionMenu(&list);
    key = *Getgotkey();
  } else if (!may_add) {
    return fkey::f8;
  }
  if (key == fkey::abandon || key == fkey::f8 || key == fkey::f11) return key;
  if (key == fkey::f3 || key == fkey::f6 || key == fkey::f7) {
    ExplodeActivities(group_lists_activities_form, c, &list, "P");
    return -1;
  }
  // With no rows the cell is empty, so F5 and F9 fall through to the bell.
  const char* cell = has_activities(c) ? list.cells[list.current_row][0] : "";
  if (key == fkey::f4 && may_add) {
    on_own_screen(lists, [&] {
      while (activity_entry(c) == fkey::f4 && !c->lost) {
      }
    });
  } else if (key == fkey::f5 && writable(c) && !blank_text(cell, 20)) {
    std::snprintf(c->activity, sizeof c->activity, "%.20s", cell);
    activity_delete_confirm("delete_activity", c);
  } else if (key == fkey::accept && !blank_text(cell, 20)) {
    std::snprintf(c->activity, sizeof c->activity, "%.20s", cell);
    on_own_screen(lists, [&] { activity_maintain("", c); });
  } else {
    bell();
    return -1;
  }
  if (!c->lost) ExplodeActivities(group_lists_activities_form, c, &list, "R");
  // When the last activity is gone, or none was added, control goes back to the charges. Staying
  // would meet the empty list with F4 preset and open the add screen again.
  return has_activities(c) ? -1 : fkey::f8;
}

// The allowed price categories list: switching keys, F4 adds by hand
// (also on entry to an empty list) unless "RBADDALLPC" says the charges'
// categories are the only ones, F5 deletes, F9 maintains; the key that
// switches lists, else -1.
int allowed_action(contract_maint_ctx* c, CoverageGroupLists* lists) {
  SelectionList& list = lists->allowed;
  const bool may_add = adds_allowed_by_hand(c);
  usekey(group_lists_allowed_form, 0);
  usekey(group_lists_allowed_form, fkey::f8, fmsg("f_charges", 0), 0);
  if (writable(c)) usekey(group_lists_allowed_form, fkey::f5, fmsg("f_delete", 0), 0);
  if (writable(c) || has_activities(c)) usekey(group_lists_allowed_form, fkey::lookup, fmsg("f_activities", 0), 0);
  if (may_add) usekey(group_lists_allowed_form, fkey::f4, fmsg("f_add", 0), 0);
  int key = fkey::f4;
  if (has_allowed(c)) {
    ExplosionMenu(&list);
    key = *Getgotkey();
  } else if (!may_add) {
    return fkey::f8;
  }
  if (key == fkey::abandon || key == fkey::f8 || key == fkey::lookup) return key;
  if (key == fkey::f3 || key == fkey::f6 || key == fkey::f7) {
    ExplodeAllowedPriceCategories(group_lists_allowed_form, c, &list, "P");
    return -1;
  }
  const char* cell = has_allowed(c) ? list.cells[list.current_row][0] : "";
  if (key == fkey::f4 && may_add) {
    // Each F4 runs a single add, unlike the activities, where the entry screen can ask for the
    // next one.
    on_own_screen(lists, [&] { allowed_category_add(c); });
  } else if (key == fkey::f5 && writable(c) && !blank_text(cell, 10)) {
    std::snprintf(c->price_category, sizeof c->price_category, "%.10s", cell);
    allowed_category_delete("delete_allowed_cat", c);
  } else if (key == fkey::accept && !blank_text(cell, 10)) {
    std::snprintf(c->price_category, sizeof c->price_category, "%.10s", cell);
    on_own_screen(lists, [&] { allowed_category_entry("", c); });
  } else {
    bell();
    return -1;
  }
  if (!c->lost) ExplodeAllowedPriceCategories(group_lists_allowed_form, c, &list, "R");
  // As with the activities, an emptied list returns to the charges so that the add screen doesn't
  // reopen by itself.
  return has_allowed(c) ? -1 : fkey::f8;
}

}  // namespace

void coverage_group_lists(contract_maint_ctx* context, CoverageGroupLists* lists) {
  // A read-only group without charges shows no lists at all, even if it has activities or allowed
  // categories.
  if (context->group_read_only && !has_charges(context)) return;
  Showing showing = Showing::charges;
  while (!context->lost) {
    const int key = showing == Showing::charges     ? charges_action(context, lists)
                    : showing == Showing::activities ? activities_action(context, lists)
                                                     : allowed_action(context, lists);
    if (key == fkey::abandon) break;
    // A result of -1 matches none of these keys, so the same list runs again with its keys and
    // rights worked out afresh.
    if (key == fkey::f8) showing = Showing::charges;
    if (key == fkey::lookup) showing = Showing::activities;
    if (key == fkey::f11) showing = Showing::allowed;
  }
  // Takes the function keys off all three forms, also after a lost context, but leaves the forms
  // open for the caller.
  for (const char* form : {lists->charges_form.c_str(), group_lists_activities_form, group_lists_allowed_form}) usekey(form, 0);
}
