// The price category screen: one period of a category code with its band
// table, the key screen that adds a period, and the deletion of a period.
#include "src/contracts/price_categories/price_category_entry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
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
#include "src/contracts/categories/allowed_categories.h"
#include "src/contracts/charges/charge_enquiry.h"
#include "src/contracts/forms/edited_rows.h"
#include "src/contracts/coverage_groups/group_rows.h"
#include "src/contracts/forms/bound_fields.h"
#include "src/contracts/forms/context_fields.h"
#include "src/contracts/forms/contract_prompts.h"
#include "src/contracts/forms/entry_keys.h"
#include "src/contracts/forms/last_key_stores.h"
#include "src/contracts/forms/notes_marks.h"
#include "src/contracts/header/maint_locks.h"
#include "src/contracts/keys/contract_counters.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/periods/period_unit_pick.h"
#include "src/contracts/periods/period_units.h"
#include "src/contracts/price_categories/price_bands.h"
#include "src/contracts/price_categories/price_category_checks.h"
#include "src/contracts/price_categories/price_category_pick.h"
#include "src/contracts/records/contract_decimals.h"
#include "src/contracts/records/contract_lookups.h"
#include "src/contracts/records/display_texts.h"
#include "src/contracts/records/record_defaults.h"
#include "src/contracts/forms/deletion_log.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/access/transaction_scope.h"

namespace {

// Runs the price category screen for one period and its bands, and the key screen and deletion
// around it. price_category_add settles the code and date in the context and calls
// price_category_entry, which loads the rows, lets category_input handle the keys and saves on F9.
// The CategoryScreen holds the edited texts beside a copy of what was loaded, and form fields
// point straight into it. Category, allowed code and bands are written in one transaction, and the
// maintenance locks are renewed afterwards.
constexpr const char* price_entry_category_form = "enter_price_category";
constexpr int price_category_entry_write_instance = 2;
// The largest page a form may show; it also sizes the spare rows in price_category_entry_bind.
constexpr int page_capacity = 24;

// What the operator edits besides the bands, compared on F1 with what was read.
struct CategoryTexts {
  // Compared as raw bytes by changed, so a new member must be filled before the copy into read is
  // taken.
  rbprcat_rec row;
  price_category_texts numbers;
  char effective_to[9];
};

// One run of the screen; the bound buffers stay in place while the form
// shows them.
struct CategoryScreen {
  contract_maint_ctx* context = nullptr;
  std::string form;
  // True when this run opened the form itself and so has to close it.
  bool own_form = false;
  bool exists = false;
  bool has_actuals = false;
  bool shown_only = false;  // an existing category of a read-only group
  // Locks the allowance period's count and unit while the other fields stay open.
  bool period_frozen = false;
  // Pages count from 1, table rows from 0.
  int page = 1, page_size = 0;
  BandDecimals decimals{};
  int allowance_decimals = 2;
  CategoryTexts edit{}, read{};
  // Each table holds 999 rows of 63 bytes, about 63 KB, so both are kept on the heap rather than
  // in the screen object.
  std::unique_ptr<PriceBandTable> bands = std::make_unique<PriceBandTable>();
  std::unique_ptr<PriceBandTable> stored_bands = std::make_unique<PriceBandTable>();
  char page_text[11] = "", currency[4] = "";
  // Number of the page's first minimum_quantity field, 0 until the fields are bound; band fields
  // follow it in threes.
  int first_band_field = 0;
  BoundFields fields;
};

// With 10 rows to a page, page 3 begins at table row 20.
int first_row(const CategoryScreen& s) { return (s.page - 1) * s.page_size; }

std::string input_format(int decimals) { return "N20." + std::to_string(decimals); }

// The band row of the page under the cursor, -1 when the cursor is not on a band.
int band_row(const CategoryScreen& s, int field_no) {
  // Three fields make a row: if the bands start at field 10, field 14 gives (14 - 10) / 3 = 1, the
  // second row of the page. Fields before the bands, or beyond the page, give -1.
  if (s.first_band_field == 0 || field_no < s.first_band_field) return -1;
  const int row = (field_no - s.first_band_field) / 3;
  return row < s.page_size ? row : -1;
}

// The offer follows the state that category_input tests, so a condition changed in one must be
// changed in the other. F6 and F7 carry no text of their own, since F3's message stands for the
// three. F5 is labelled for the category once it is stored, and for a band before that.
EntryKeys price_category_entry_screen_keys(const CategoryScreen& s) {
  const bool writable = !s.shown_only;
  EntryKeys keys{{fkey::abandon, fmsg("f1_abandon", 0)}, {fkey::f3, fmsg("f3_f6_f7", 0)}, {fkey::f6, ""}, {fkey::f7, ""}};
  if (writable) keys.emplace_back(fkey::f8, fmsg("f8_bands", 0));
  if (s.context->actuals_allowed) keys.emplace_back(fkey::f12, fmsg("f12_show_actuals", 0));
  if (NotesInUse()) keys.emplace_back(fkey::f14, fmsg("f14_notes", 0));
  keys.emplace_back(fkey::accept, writable ? fmsg("f9_accept", 0) : "");
  if (writable) {
    keys.emplace_back(fkey::lookup, fmsg("2", 0));
    keys.emplace_back(fkey::f4, fmsg("f4_add_band", 0));
    keys.emplace_back(fkey::f5, fmsg(s.exists ? "f5_delete_pc" : "f5_delete_band", 0));
  }
  return keys;
}

int price_category_entry_bind(CategoryScreen& s) {
  // Static, because the fields are given pointers into these strings and are used after this
  // function has returned.
  static std::string quantity_format, price_format, per_format, allowance_format, count_format;
  quantity_format = input_format(s.decimals.quantity);
  price_format = input_format(s.decimals.price);
  per_format = input_format(s.decimals.price_per);
  allowance_format = input_format(s.allowance_decimals);
  count_format = UsageInputFormat(s.context->charge_row.usage_type);
  rbprcat_rec& row = s.edit.row;
  const bool shown = s.shown_only;
  useform(s.form.c_str());
  // The binding starts afresh on each call, because the band fields must point at the rows of the
  // current page.
  s.fields = BoundFields{};
  BoundFields& f = s.fields;
  f.add("allow_period", s.edit.numbers.allow_period.count, count_format.c_str(), 0, shown || s.period_frozen);
  f.add("allow_period_mess", s.edit.numbers.allow_period.unit, "S78", 0, shown || s.period_frozen);
  f.add("effective_to", s.edit.effective_to, "D8", 0, shown);
  f.add("description", row.description, "S40", 0, shown);
  f.add("allowance_type", row.allowance_type, "S1", 0, shown);
  f.add("free_allowance", s.edit.numbers.free_allowance, allowance_format.c_str(), 0, shown);
  f.add("band_type", row.band_type, "S1", 0, shown);
  f.add("price_basis_code", row.price_basis_code, "S3", 0, shown);
  std::snprintf(s.page_text, sizeof s.page_text, "%d", s.page);
  f.add("page_no", s.page_text, "S5", 0, true);
  s.first_band_field = f.count() + 1;
  static PriceBandRow beyond[page_capacity];
  for (int at = 0; at < s.page_size; ++at) {
    const int index = first_row(s) + at;
    PriceBandRow& band = index < band_capacity ? s.bands->rows[index] : (beyond[at] = PriceBandRow{});
    const bool out = shown || index >= band_capacity;
    f.add("minimum_quantity", band.minimum_quantity, quantity_format.c_str(), at + 1, out);
    f.add("price", band.price, price_format.c_str(), at + 1, out);
    f.add("price_per", band.price_per, per_format.c_str(), at + 1, out);
  }
  return f.count();
}

// Any differing byte counts, so a number retyped in another form is a change even if its value is
// the same. The tables are compared by their rows alone; the last index is left out, as a recount
// may alter it.
bool changed(const CategoryScreen& s) {
  if (std::memcmp(&s.edit, &s.read, sizeof s.edit) != 0) return true;
  return std::memcmp(s.bands->rows, s.stored_bands->rows, sizeof s.bands->rows) != 0;
}

// The fields, then the bands of the page; 0 when they pass, else the field
// number to go back to.
int price_category_entry_check(CategoryScreen& s) {
  const char* failed = price_category_field_check(s.context, &s.edit.row, &s.edit.numbers,
                                                  DayOfText(s.edit.effective_to), s.allowance_decimals);
  // At least 1 is returned, because 0 would tell the caller that the check passed.
  if (*failed) return std::max(1, s.fields.number(failed));
  const BandFailure band = BandPageCheck(s.bands.get(), first_row(s), s.page_size, s.decimals);
  if (band.row < 0) return 0;
  // Turns to the page of the refused band, then works out its field. With 10 rows to a page and
  // bands from field 10, row 23 is on page 3 at position 3, so its quantity is field 10 + 9 = 19
  // and its price field 20.
  s.page = band.row / s.page_size + 1;
  const int offset = std::strcmp(band.field, "price") == 0 ? 1 : std::strcmp(band.field, "price_per") == 0 ? 2 : 0;
  return s.first_band_field + (band.row % s.page_size) * 3 + offset;
}

void price_category_entry_pick_unit(char* unit_text) {
  // An empty code starts the list at its first unit, and the flag of 0 leaves the unlimited unit
  // out of the choice.
  char code[4] = "";
  if (PeriodUnitPick(code, 0)) std::snprintf(unit_text, 79, "%s", PeriodUnitText(code));
}

// F4 on a band row; the field to go to.
int add_band(CategoryScreen& s, int row, int field_no) {
  if (row < 0) {
    fpopmsg("not_price_band_field", 0);
    return field_no;
  }
  const int index = first_row(s) + row;
  // After the page's last row the new band lands on the next page. The current page must pass its
  // check before it is left, and the cursor then goes to the first band field of the new page.
  if (row == s.page_size - 1) {
    if (price_category_entry_check(s) != 0) return field_no;
    if (!BandInsertAfter(s.bands.get(), index)) return field_no;
    ++s.page;
    return s.first_band_field;
  }
  if (!BandInsertAfter(s.bands.get(), index)) return field_no;
  // Three fields further on is the same column of the new row.
  return field_no + 3;
}

// F5 on a band row; the field to go to.
int delete_band(CategoryScreen& s, int row, int field_no) {
  const int index = first_row(s) + row;
  // Must be found before the deletion, which changes the last index.
  const bool was_last = index == BandTableRecount(s.bands.get());
  if (!BandDelete(s.bands.get(), index)) return field_no;
  // The deleted band was the only one on its page, so the cursor returns to the last row of the
  // page before.
  if (was_last && row == 0 && s.page > 1) {
    --s.page;
    return s.first_band_field + (s.page_size - 1) * 3;
  }
  return field_no;
}

// The keys of the screen until one leaves it; the key.
int category_input(CategoryScreen& s) {
  // Each turn rebuilds the key offer and the field bindings, since a key may have changed the page
  // or the rows. Leaving by F9 means that the shown page has passed its check, or that the screen
  // was for viewing only; saving is left to the caller.
  contract_maint_ctx* c = s.context;
  int start = 1;
  for (;;) {
    const EntryKeys keys = price_category_entry_screen_keys(s);
    EntryKeysOffer(s.form.c_str(), keys);
    const int count = price_category_entry_bind(s);
    // With nothing to edit, the screen waits for one of the offered keys instead of taking field
    // input.
    const int key = s.shown_only ? EntryKeysWait(keys, count) : newget(count, start, 1);
    const int field_no = *Getfieldnum() > 0 ? *Getfieldnum() : start;
    start = field_no;
    const int row = band_row(s, field_no);
    // Once the context is marked lost the screen ends at once, without the question about changes,
    // and the caller does not save.
    if (c->lost) return fkey::abandon;
    if (key == fkey::abandon) {
      // Asks before dropping edits, and only when something differs from what was loaded.
      if (!changed(s) || s.shown_only) return key;
      if (poplist(fmsg("changes_made", 0), "", fmsg("confirm_abandon", 0)) == fkey::accept) return key;
      continue;
    }
    if (key == fkey::lookup && !s.shown_only) {
      if (s.fields.name(field_no) == "allow_period_mess")
        price_category_entry_pick_unit(s.edit.numbers.allow_period.unit);
      else
        fpopmsg("no_browse", 0);
    } else if (key == fkey::f4 && !s.shown_only) {
      start = add_band(s, row, field_no);
    } else if (key == fkey::f5 && !s.shown_only) {
      // On a band row F5 deletes the band; elsewhere it deletes the whole category, which must
      // already be stored.
      if (row >= 0) {
        start = delete_band(s, row, field_no);
      } else if (!s.exists) {
        bell();
      } else if (price_category_delete("", c)) {
        // The category is gone, so the loop ends with a key other than F9 and the caller saves
        // nothing.
        return fkey::f5;
      }
    } else if (key == fkey::f8 && !s.shown_only) {
      start = s.first_band_field;
    } else if (key == fkey::accept && s.shown_only) {
      return key;
    } else if (key == fkey::accept || key == fkey::f3 || key == fkey::f6 || key == fkey::f7) {
      // Paging runs the same check as F9, because a check covers only the page shown: a page has
      // to pass before it can be left, and F9 then needs to test just the current one. The check
      // also squeezes blank rows and refreshes the last index used below.
      const int failed = price_category_entry_check(s);
      if (failed != 0) {
        start = failed;
        continue;
      }
      if (key == fkey::accept) return key;
      if (key == fkey::f3) s.page = 1;
      // The next page opens only when this one is filled to its last row: with 10 rows to a page,
      // page 1 needs a last index of at least 9.
      if (key == fkey::f6 && s.bands->last >= first_row(s) + s.page_size - 1) ++s.page;
      if (key == fkey::f7 && s.page > 1) --s.page;
      start = s.first_band_field;
    } else if (key == fkey::f12 && c->actuals_allowed) {
      charge_enquiry_browse(1, 0, nullptr, " ", "C", "", contract_id_for_lock(c, c->coverage_contract), "",
                            c->coverage_group, c->charge, c->price_category, "", "");
    } else if (key == fkey::f14 && NotesInUse()) {
      NotesExistMark("A", s.form.c_str(), rbprcat_file, price_category_entry_write_instance, s.edit.row.key);
    }
  }
}

// The allowed-category row of a new category's code, when the group has none.
bool allow_code(const contract_maint_ctx* c, const rbprcat_rec& row) {
  // Returns true when the code is already allowed or its row was written. A read error other than
  // a missing row is a failure, so that no row is added on the strength of a bad read.
  rballpc_rec allowed{};
  const char* key = AllowedCategoryKey(c->coverage_contract, c->coverage_group, c->price_category);
  if (FileGetRow(rballpc_file, 1, key, &allowed, nullptr, 0, 0)) return true;
  if (!dbstatus::no_row(*Geterrcode())) return false;
  AllowedCategoryDefaults(c->coverage_contract, c->coverage_group, c->price_category, &allowed);
  // Follows the defaults, so that the category's typed description is the one stored.
  std::memcpy(allowed.description, row.description, sizeof allowed.description);
  return FileWrite(rballpc_file, price_category_entry_write_instance, &allowed, 1) != 0;
}

// Writes the category (a new one with its allowed code) and its bands in
// one transaction, then keeps the key and takes the locks again.
void price_category_entry_save(CategoryScreen& s) {
  contract_maint_ctx* c = s.context;
  rbprcat_rec& row = s.edit.row;
  bool written;
  bool duplicate = false;  // another user added the period meanwhile
  {
    TransactionScope rows;
    if (s.exists) {
      // The first 51 characters of the row key identify the period; its last six are the start
      // date.
      written = rewrite_contract_row(rbprcat_file, std::string(row.key, 51).c_str(), &row);
    } else {
      written = allow_code(c, row);
      if (written) {
        written = FileWrite(rbprcat_file, price_category_entry_write_instance, &row, 1) != 0;
        // The error code is taken straight after the write, before another file call can replace
        // it.
        duplicate = !written && *Geterrcode() == dbstatus::duplicate;
      }
    }
    // The bands join the transaction opened above, so a band that fails also undoes the category
    // row and the allowed code. They are not touched when the category itself was not written.
    written = written && BandTableSave(*s.bands, c->coverage_contract, c->coverage_group, c->charge,
                                       c->price_category, c->price_category_date, s.decimals);
    if (written)
      written = rows.commit();
    else
      rows.fail("the price category could not be written");
  }
  // Told once the rows are given up, never while their transaction holds them.
  if (!written) {
    if (duplicate)
      fpopmsg("price_cat_exists", 0);
    else
      fpopmsg("price_cat_not_written", trimmed_right(fit_text(c->price_category, 10)).c_str(), 0);
    return;
  }
  char key[121];
  std::snprintf(key, sizeof key, "%.51s", row.key);
  int sequence = 0;
  // Reached only after the commit, so the key store does not receive the key of a period that was
  // given up.
  RBPCKeyStore(key, "S", 0, &sequence);
  RBContractMaintLock('U', c, -1);
  RBContractMaintLock('L', c, -1);
}

// The texts of the category's numbers: the allowance in percent decimals for
// a new category or a percentage, else the usage type's.
void format_numbers(CategoryScreen& s, bool unit_texts) {
  const char* usage = s.context->charge_row.usage_type;
  rbprcat_rec& row = s.edit.row;
  PriceCategoryTexts(&row, &s.edit.numbers, usage, unit_texts ? 0 : 1);
  s.allowance_decimals = (!s.exists || row.allowance_type[0] == '%') ? PercentDecimals() : UsageTypeDecimals(usage);
  // This last write settles the allowance text, whatever PriceCategoryTexts put there; two
  // decimals build the format "%-20.2f".
  std::snprintf(s.edit.numbers.free_allowance, sizeof s.edit.numbers.free_allowance, "%s",
                FormatBlankZero(("%-20." + std::to_string(s.allowance_decimals) + "f").c_str(), row.free_allowance, 1));
}

// False after the message when the table fails (never taken for a new
// price category).
bool price_category_entry_start_screen(CategoryScreen& s, const char* form) {
  contract_maint_ctx* c = s.context;
  // The charge row comes first because its usage type decides the decimals and formats used below.
  FileGetRow(rbcharg_file, 1, ChargeKey(c->coverage_contract, c->coverage_group, c->charge), &c->charge_row,
             nullptr, 0, 0);
  rbprcat_rec& row = s.edit.row;
  s.exists = FileGetRow(rbprcat_file, 1,
                        PriceCategoryKey(c->coverage_contract, c->coverage_group, c->charge, c->price_category,
                                         c->price_category_date),
                        &row, nullptr, 0, 0) != 0;
  // A missing row means a new period, but any other error must stop here: treating it as new would
  // offer an empty screen over a category that may exist. The form is not open yet, so the caller
  // has nothing to close.
  if (!s.exists && !dbstatus::no_row(*Geterrcode())) {
    fpopmsg("price_category_not_read", trimmed_right(fit_text(c->price_category, 10)).c_str(), 0);
    return false;
  }
  if (!s.exists) {
    // The defaults are read from the form, which is opened and closed for it.
    PriceCategoryDefaults(c->coverage_contract, c->coverage_group, c->charge, c->price_category,
                          c->price_category_date, &row, price_entry_category_form);
    // Falls back to the description that the key check may have left in the context for a code not
    // yet allowed.
    if (blank_text(row.description, 40))
      std::snprintf(row.description, sizeof row.description, "%s", c->default_description);
  }
  s.own_form = !(form && *form);
  s.form = s.own_form ? price_entry_category_form : form;
  openform(s.form.c_str());
  // The quantity column sets the page size, and the other two columns are held to it, because the
  // field arithmetic assumes three fields in each row.
  s.page_size = ArraySizeCheck(s.form.c_str(), "minimum_quantity", page_capacity, -1);
  ArraySizeCheck(s.form.c_str(), "price", page_capacity, s.page_size);
  ArraySizeCheck(s.form.c_str(), "price_per", page_capacity, s.page_size);
  const char* usage = c->charge_row.usage_type;
  s.decimals = {UsageOrTimeDecimals(usage), ValueDecimals(), UsageTypeDecimals(usage)};
  ContextKeyFields(s.form.c_str(), c);
  std::snprintf(s.currency, sizeof s.currency, "%s",
                CoverageGroupCurrency(c->coverage_contract, c->coverage_group, 0));
  putfield(s.form.c_str(), "currency", s.currency, 0);
  format_numbers(s, s.exists || !blank_text(row.allow_period.unit, 3));
  // A new category without a default unit takes the unit text from the form's initial value.
  if (!s.exists && blank_text(row.allow_period.unit, 3))
    getinitval(price_entry_category_form, "allow_period_mess", s.edit.numbers.allow_period.unit,
               sizeof s.edit.numbers.allow_period.unit);
  std::snprintf(s.edit.effective_to, sizeof s.edit.effective_to, "%s", DayText(row.effective_to).c_str());
  s.shown_only = s.exists && c->group_read_only;
  s.has_actuals = s.exists && !c->group_read_only &&
                  price_category_in_use(c->coverage_contract, c->coverage_group, c->charge, c->price_category,
                                        nullptr, 0);
  const int periods = HowManyPriceCategories("M", c->coverage_contract, c->coverage_group, c->charge,
                                             c->price_category);
  // The allowance period can change only while no charges use the code and no other period of it
  // exists. One stored period is open when it is the one being edited, but closed to change when a
  // second is being added.
  s.period_frozen = s.has_actuals || periods > 1 || (periods == 1 && !s.exists);
  BandTableLoad(s.bands.get(), c->coverage_contract, c->coverage_group, c->charge, c->price_category,
                c->price_category_date, s.decimals);
  *s.stored_bands = *s.bands;
  // Taken after the defaults and formatting are done, so that these do not count as the operator's
  // changes.
  s.read = s.edit;
  NotesExistMark("N", s.form.c_str(), rbprcat_file, price_category_entry_write_instance, row.key);
  return true;
}

}  // namespace

void price_category_entry(const char* form, contract_maint_ctx* context) {
  CategoryScreen s;
  s.context = context;
  if (!price_category_entry_start_screen(s, form)) return;
  const int key = category_input(s);
  usekey(s.form.c_str(), 0);
  setkeys(0);
  // Saves only on F9 with an editable category and a context that still holds; F1, F5 and a lost
  // context fall through to the clean-up.
  if (key == fkey::accept && !s.shown_only && !context->lost) price_category_entry_save(s);
  clearsub(s.form.c_str(), "description");
  if (s.own_form) closform(s.form.c_str());
}

namespace {

// Does nothing for a group that can already be edited. For a read-only one it asks for the group
// lock, and gives up only when the call fails with error -8, after clearing the lock flag again.
bool group_lock_taken_here(contract_maint_ctx* c) {
  if (!c->group_read_only) return true;
  c->lock_group = 1;
  c->group_wait = 1;
  c->group_missing = -1;
  if (!RBContractMaintLock('L', c, 108) && *Geterrcode() == -8) {
    c->lock_group = 0;
    return false;
  }
  c->group_wait = 3;
  c->group_missing = -1;
  return true;
}

// Counterpart of group_lock_taken_here, with the same read-only test so that the two stay paired.
// A loss with failure -2 is cleared first and the group is still unlocked; any other loss leaves
// the locks alone.
void group_lock_release(contract_maint_ctx* c) {
  if (!c->group_read_only) return;
  if (c->lost && c->lock_failure == -2) c->lost = 0;
  if (c->lost) return;
  RBContractMaintLock('U', c, 108);
  c->lock_group = 0;
}

// The charge's default category and effective-from date into the context.
void take_default(contract_maint_ctx* c) {
  std::snprintf(c->price_category, sizeof c->price_category, "%s", c->charge_row.def_price_category);
  c->price_category_date = c->charge_row.effective_from;
}

}  // namespace

// Asks for a code and start date until they pass, then hands over to price_category_entry on the
// same form. A charge that has no category yet must get one: its defaults are tried first without
// asking, and F1 is refused while none exists.
void price_category_add(contract_maint_ctx* context) {
  if (!group_lock_taken_here(context)) return;
  FileGetRow(rbcharg_file, 1, ChargeKey(context->coverage_contract, context->coverage_group, context->charge),
             &context->charge_row, nullptr, 0, 0);
  const auto none_yet = [&] {
    return HowManyPriceCategories("N", context->coverage_contract, context->coverage_group, context->charge, "") == 0;
  };
  if (blank_text(context->price_category, keywidth::category)) take_default(context);
  bool at_once = false;
  if (none_yet()) {
    take_default(context);
    // Skips the key screen on the first turn when the charge supplies a start date.
    at_once = context->price_category_date != 0;
  }
  // A read-only group accepts only codes it does not have, so the code is left for the operator to
  // enter.
  if (context->group_read_only) context->price_category[0] = '\0';
  openform(price_entry_category_form);
  char date[9] = "";
  std::snprintf(date, sizeof date, "%s", DayText(context->price_category_date).c_str());
  int start = 1;
  for (;;) {
    if (context->lost) break;
    int key = fkey::accept;
    BoundFields fields;
    if (!at_once) {
      usekey(price_entry_category_form, 0);
      usekey(price_entry_category_form, fkey::abandon, fmsg("f1_abandon", 0), fkey::lookup, fmsg("2", 0), fkey::accept,
             fmsg("f9_accept", 0), 0);
      ContextKeyFields(price_entry_category_form, context);
      useform(price_entry_category_form);
      fields.add("price_category", context->price_category, "S10");
      fields.add("effective_from", date, "D8");
      key = newget(fields.count(), start, 1);
      start = *Getfieldnum() > 0 ? *Getfieldnum() : 1;
    }
    // Cleared after one use, so defaults that fail the check lead to the key screen instead of
    // being tried again.
    at_once = false;
    if (key == fkey::lookup) {
      if (fields.name(start) == "price_category")
        price_category_pick(context, context->price_category);
      else
        fpopmsg("no_browse", 0);
      continue;
    }
    if (key == fkey::accept) {
      // Brings the code to its key width before it is checked and used in keys.
      std::snprintf(context->price_category, sizeof context->price_category, "%s",
                    fit_text(context->price_category, keywidth::category).c_str());
      context->price_category_date = static_cast<int>(DayOfText(date));
      const char* failed = price_category_key_check(context);
      if (*failed) {
        start = std::max(1, fields.number(failed));
        continue;
      }
      usekey(price_entry_category_form, 0);
      price_category_entry(price_entry_category_form, context);
      context->price_category_date = 0;
      break;
    }
    if (key == fkey::abandon) {
      // Counted again here, since leaving is allowed only if the charge has a category by now.
      // Otherwise the date returns to the charge's start and the screen asks once more.
      if (!none_yet()) break;
      fpopmsg("must_enter_price_cat", 0);
      std::snprintf(date, sizeof date, "%s", DayText(context->charge_row.effective_from).c_str());
    }
  }
  usekey(price_entry_category_form, 0);
  closform(price_entry_category_form);
  // The exits of the loop meet here, so a group lock taken at the start is given back on each of
  // them.
  group_lock_release(context);
}

// Returns 1 when the period was deleted and 0 otherwise. A form name makes it open that form and
// show the description; the category screen passes an empty one because its own form is already
// open. The confirmation, the read of the row and the test for use all come before anything is
// deleted.
int price_category_delete(const char* form, contract_maint_ctx* context) {
  const std::string key = PriceCategoryKey(context->coverage_contract, context->coverage_group, context->charge,
                                           context->price_category, context->price_category_date);
  rbprcat_rec row{};
  if (form && *form) {
    openform(form);
    FileGetRow(rbprcat_file, 1, key.c_str(), &row, nullptr, 0, 0);
    putfield(form, "description", row.description, 0);
  }
  // Each return below goes through this, so that a form opened here does not stay open.
  const auto done = [&](int result) {
    if (form && *form) closform(form);
    return result;
  };
  if (!AConfDel(FileHandle(rbprcat_file, price_category_entry_write_instance), 0, "")) return done(0);
  if (!RowToDelete(rbprcat_file, key.c_str(), &row, false)) return done(0);
  char linking[16] = "";
  if (price_category_in_use(context->coverage_contract, context->coverage_group, context->charge,
                            context->price_category, linking, 1)) {
    // A blank contract is refused with the text that price_category_in_use wrote to linking; a
    // real one gets the message about charges raised.
    if (blank_text(context->coverage_contract, keywidth::contract))
      fpopmsg("nd_attached", trimmed_right(linking).c_str(), 0);
    else
      fpopmsg("nd_charges_raised_pc", 0);
    return done(0);
  }
  popup(fmsg("deleting_price_cat", 0), nullptr);
  const bool deleted = price_category_delete_rows(context->coverage_contract, context->coverage_group,
                                                  context->charge, context->price_category,
                                                  context->price_category_date);
  popdown();
  if (!deleted) {
    fpopmsg("price_cat_not_deleted", trimmed_right(fit_text(context->price_category, 10)).c_str(), 0);
    return done(0);
  }
  char stored[121];
  std::snprintf(stored, sizeof stored, "%s", key.c_str());
  int sequence = 0;
  RBPCKeyStore(stored, "S", 0, &sequence);
  // The locks are dropped and taken again once the rows are gone, as after a save.
  RBContractMaintLock('U', context, -1);
  RBContractMaintLock('L', context, -1);
  // The log is written only after a successful deletion. The start date is cut from the key, where
  // it fills the six characters from position 45.
  const std::string owner = fit_text(context->coverage_contract, 15), group = fit_text(context->coverage_group, 10),
                    charge = fit_text(context->charge, 10), category = fit_text(context->price_category, 10),
                    from = key.substr(45, 6);
  ContractDeletionLog("price_cat_deleted", "system_log_2",
                      {{"coverage_contract", owner.c_str()},
                       {"coverage_group", group.c_str()},
                       {"charge_number", charge.c_str()},
                       {"price_category", category.c_str()},
                       {"effective_from", from.c_str()}});
  return done(1);
}
