// The price-category list of one charge, reached after the charge is saved.
#include "src/contracts/contract_charges/charge_price_categories.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/contracts/forms/last_key_stores.h"
#include "src/contracts/keys/contract_counters.h"
#include "src/contracts/price_categories/price_category_entry.h"
#include "src/contracts/tree/coverage_display.h"
#include "src/contracts/tree/explosion_menu.h"

namespace {

// Shows the price categories of the context's charge as a list and lets them be added, opened and
// deleted. charge_price_categories first asks for a category if there is none, then loops over the
// list's keys until F1, a lost context or an empty list. Each action sets the category in the
// context, calls the entry code, and then has refresh rebuild the list around the row last stored.
constexpr const char* list_form = "explode_price_cats2";

bool has_categories(const contract_maint_ctx* c) {
  return HowManyPriceCategories("N", c->coverage_contract, c->coverage_group, c->charge, "") > 0;
}

// The list again, on the price band or price category stored last, else
// from the top.
void refresh(contract_maint_ctx* c, SelectionList* list) {
  char band_key[121] = "", category_key[121] = "";
  int band_sequence = -1, category_sequence = -1;
  // Both stores return a sequence with their key, which is how the later of the two is known.
  const int band = RBPBKeyStore(band_key, "F", 0, &band_sequence);
  const int category = RBPCKeyStore(category_key, "F", 0, &category_sequence);
  if (band != 1 && category != 1) {
    ExplodeChargePriceCategories(list_form, c, list, "R");
    return;
  }
  // The later store wins and a tie goes to the band: band 7 against category 5 takes the band key,
  // band 4 against 5 the category key. With one key found, that one is used.
  const std::string key = band == 1 && (category != 1 || band_sequence >= category_sequence) ? band_key : category_key;
  std::memset(list->start_keys, 0, sizeof list->start_keys);
  // A price key begins with the 35 characters of the charge key, followed by category 10 and date
  // 6. So 16 characters from position 35 are the list's start key, and a key under 51 characters
  // gives none.
  std::snprintf(list->start_keys[0], sizeof list->start_keys[0], "%s",
                key.size() >= 51 ? key.substr(35, 16).c_str() : "");
  ExplodeChargePriceCategories(list_form, c, list, "S");
}

void list_keys(const contract_maint_ctx* c) {
  // Empties the form's keys first, so what is offered matches the present state of the context.
  usekey(list_form, 0);
  if (!c->group_read_only) usekey(list_form, fkey::f5, fmsg("f_delete", 0), 0);
  if (!c->enquiry && (c->contract[0] != '\0' || blank_text(c->coverage_contract, 15)))
    usekey(list_form, fkey::f4, fmsg("f_add", 0), 0);
}

}  // namespace

void charge_price_categories(contract_maint_ctx* context) {
  openform(list_form);
  SelectionList list{};
  // An enquiry does not ask for a first category; the loop below then ends at once.
  if (!has_categories(context) && !context->enquiry) {
    price_category_add(context);
    useform(list_form);
  }
  ExplodeChargePriceCategories(list_form, context, &list, "I");
  if (has_categories(context)) refresh(context, &list);
  // Counted again on each pass, so deleting the last category closes the list.
  while (!context->lost && has_categories(context)) {
    list_keys(context);
    ExplosionMenu(&list);
    const int key = *Getgotkey();
    if (key == fkey::abandon) break;
    if (key == fkey::f3 || key == fkey::f6 || key == fkey::f7) {
      ExplodeChargePriceCategories(list_form, context, &list, "P");
      // Paging has already moved the list; refresh would throw it back to the stored row.
      continue;
    }
    const char* cell = list.cells[list.current_row][0];
    // The row count is tested before the cell is read, and a blank category means the cursor is on
    // an empty line.
    const bool on_row = list.rows > 0 && !blank_text(cell, 10);
    if (key == fkey::f4) {
      // No category is preset for an addition.
      context->price_category[0] = '\0';
      price_category_add(context);
    } else if (key == fkey::f5 && !context->group_read_only && on_row) {
      std::snprintf(context->price_category, sizeof context->price_category, "%.10s", cell);
      // The cell holds the category in its first ten characters and the date as a day number in
      // the next six: "STD" padded to ten and then 019800 gives 19800. It must be at least ten
      // characters long for substr.
      context->price_category_date = std::atoi(std::string(cell).substr(10, 6).c_str());
      price_category_delete("delete_price_cat", context);
    } else if (key == fkey::accept && on_row) {
      std::snprintf(context->price_category, sizeof context->price_category, "%.10s", cell);
      context->price_category_date = std::atoi(std::string(cell).substr(10, 6).c_str());
      price_category_entry("", context);
    } else {
      bell();
      // Nothing has changed, so the list is not rebuilt.
      continue;
    }
    // The entry code worked on its own forms, so the list form is made current again before the
    // refresh.
    useform(list_form);
    if (!context->lost) refresh(context, &list);
  }
  usekey(list_form, 0);
  closform(list_form);
}
