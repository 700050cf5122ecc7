// The run's list of amounts shown in their own or the alternative currency.
#include "src/purchasing/alt_currency/alt_currency_value.h"

#include <cstdio>
#include <cstring>
#include <list>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/conversion_build.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/purchasing/supplier_table.h"
#include "src/salesledger/tables/slcust_table.h"

namespace {

// Keeps a process-wide list of form amounts, each with its value in an account's alternative
// currency, and switches what the form shows between the two. Registering looks up the account's
// currency, converts the amount and stores both figures in the entry; it hands the text back to
// the caller and writes nothing to the form. Switching writes to the form from the stored figures
// without converting again, so an amount must be registered first, and registered again when its
// value or rate changes. The list and the answer for the last account are static and outlive each
// call.
constexpr int slcusteu_file = 891;
constexpr int plsuppeu_file = 921;
constexpr std::size_t plsupp_x_size = 305;
// Byte offset of the currency code in the supplier's raw extension buffer: the three bytes read,
// 241 to 243, lie within its 305.
constexpr std::size_t plsupp_alt_currency_at = 241;

struct entry {
  std::string form;
  std::string field;
  int element = 0;
  double value = 0;
  int decimals_mode = 0;
  std::string currency;
  double alt_value = 0;
  std::string alt_currency;
  std::string currency_field;
  // 1 shows the entry's own currency, 2 the alternative. State 2 occurs only while status is 0.
  int state = 1;
  int show_flag = 0;
  int put_method = 0;
  int attribute = 0;
  int field_sequence = 0;
  std::string type_code;
  int currency_field_sequence = 0;
  int status = 0;  // 0 converted, -1 no alternative currency, -2 no rate
};

std::list<entry>& entries() {
  static std::list<entry> list;
  return list;
}

// The last account asked about and its answer.
struct account_cache {
  std::string account;
  // No ledger has kind -1, so the first lookup misses the cache and reads the file.
  int kind = -1;
  std::string currency;
};

account_cache& cache() {
  static account_cache kept;
  return kept;
}

// A null pointer counts as empty text; building a std::string from it directly would be undefined.
std::string given(const char* text) { return text ? text : ""; }
// Form and field names are cut to 20 characters both when stored and when compared, so a longer
// name still finds its entry. Changing the width in one place only would break the match.
std::string cut(const char* text, std::size_t width) { return given(text).substr(0, width); }

bool arguments_valid(int action, int kind, const char* account, const char* form, const char* field, int element,
                     const char* currency_type, int choice, int put_method) {
  switch (action) {
    case alt_currency_action::register_value:
      return kind >= 0 && kind <= 2 && !blank(account) && !blank(form) && !blank(field) && !blank(currency_type) &&
             element >= 0 && put_method >= 0 && put_method <= 4;
    case alt_currency_action::remove:
      // A field without a form is refused because matches ignores the field when the form is null:
      // the call would remove every entry. With both null, clearing the whole list is intended.
      return !(field && !form);
    case alt_currency_action::switch_display:
      return !(field && !form) && choice >= 0 && choice <= 2;
    case alt_currency_action::list:
      return true;
    default:
      return false;
  }
}

// The account's own alternative currency, else the ledger's default; empty
// when it has none.
std::string account_alt_currency(int kind, const char* account) {
  // Kind 2 has no alternative currency and no ledger default, so its entries are registered with
  // status -1 and stay in their own currency.
  if (kind == 2) return "";
  const std::string code = cut(account, 19);
  // One answer is kept, so many amounts of one account cost a single read, while accounts asked in
  // the order A, B, A are read three times. The kind is compared too, as a customer and a supplier
  // may share a code.
  if (cache().kind == kind && cache().account == code) return cache().currency;
  char key[121];
  std::snprintf(key, sizeof key, "%s", code.c_str());
  std::string found;
  bool read = false;
  if (kind == 0) {
    slcust_rec customer{};
    slcust_xstruct extension{};
    FXSelect(slcust_file_no, slcusteu_file);
    read = FileReadx(slcust_file_no, 1, -1, "D", 1, key, 0, &customer, &extension, 0, sizeof customer,
                     sizeof extension) != 0;
    if (read) found = trimmed_right(std::string(extension.alt_currcode, strnlen(extension.alt_currcode, 3)));
  } else {
    plsupp_rec supplier{};
    char extension[plsupp_x_size] = {};
    FXSelect(plsupp_file, plsuppeu_file);
    read = FileReadx(plsupp_file, 1, -1, "D", 1, key, 0, &supplier, extension, 0, sizeof supplier,
                     sizeof extension) != 0;
    if (read)
      found = trimmed_right(std::string(extension + plsupp_alt_currency_at, strnlen(extension + plsupp_alt_currency_at, 3)));
  }
  // An account that could not be read may have a currency of its own: the
  // ledger's default is no answer for it, and nothing is kept.
  if (!read && *Geterrcode() != dbstatus::missing) return "";
  // Reached by an account without a code of its own and by one that is not on file; both take the
  // ledger's default. An empty result is cached as well.
  if (found.empty()) found = trimmed_right(SysKeyValue(kind == 0 ? "SLALTCURR" : "PLALTCURR", "00")).substr(0, 3);
  cache() = {code, kind, found};
  return found;
}

// The value in the alternative currency through a conversion of its own; the
// run's shared conversion is left as it was. False when there is no rate.
bool convert_to_alt_currency(double value, const std::string& currency, const char* type, const char* year,
                             const char* date, const char* period, int decimals_mode, const std::string& alternative,
                             double* converted, bool popups) {
  // A blank currency stands for the base currency.
  const std::string source = blank(currency.c_str()) ? trimmed_right(SysKeyValue("BASECURR", "01")) : currency;
  const currency_conversion saved = current_conversion;
  bool ok = currency_convert_dated(alternative.c_str(), source.c_str(), type, year, period, date, "", popups ? 1 : 0,
                                   popups ? 1 : 0) == 0;
  *converted = 0;
  // Zero skips the conversion because a zero result is taken as failure below: an amount of 0
  // would otherwise look like a missing rate. The dated lookup above must still succeed for it.
  if (ok && value != 0) {
    *converted = currency_convert(value, &current_conversion, decimals_mode);
    ok = *converted != 0;
  }
  if (!ok && popups) fpopmsg("alt_curr_invalid", alternative.c_str(), 0);
  // Restored on success and failure alike; a return added above this line would leave the
  // alternative conversion in force for the rest of the run.
  current_conversion = saved;
  return ok;
}

bool convert_entry(entry& e, int kind, const char* account, const char* type, const char* year, const char* date,
                   const char* period, bool popups) {
  // Reset before anything can fail, so that an entry registered again does not keep the converted
  // figure of its former value.
  e.status = 0;
  e.alt_value = 0;
  e.alt_currency = account_alt_currency(kind, account);
  if (e.alt_currency.empty()) {
    e.status = -1;
    return false;
  }
  if (!convert_to_alt_currency(e.value, e.currency, type, year, date, period, e.decimals_mode, e.alt_currency,
                               &e.alt_value, popups)) {
    // The alternative currency stays in the entry although no rate was found, since switch_display
    // names it in its message.
    e.status = -2;
    return false;
  }
  return true;
}

std::string formatted(double value, const std::string& currency, int decimals_mode) {
  char text[64];
  std::snprintf(text, sizeof text, currency_format(currency.c_str(), decimals_mode), value);
  return text;
}

// The text and currency the entry shows in its state.
void shown_texts(const entry& e, std::string* text, std::string* currency) {
  // The show flag governs the own currency only. With the flag at 0 an entry alternates between
  // nothing and the alternative amount, not between two amounts.
  if (e.state == 2) {
    *text = formatted(e.alt_value, e.alt_currency, e.decimals_mode);
    *currency = e.alt_currency;
  } else if (e.show_flag) {
    *text = formatted(e.value, e.currency, e.decimals_mode);
    *currency = e.currency;
  } else {
    text->clear();
    currency->clear();
  }
}

// The text goes on the screen without its leading blanks, so that an
// amount fits a field narrower than its format.
void put_alt_currency_field(const entry& e, const std::string& field, const std::string& formatted_text,
                            int sequence) {
  const int element = e.element == 0 ? 1 : e.element;
  // Method 3 keeps the leading blanks of the format; the other methods lose them.
  const std::string text = e.put_method == 3 ? formatted_text : trimmed_left(formatted_text);
  switch (e.put_method) {
    case 0:
      putfield(e.form.c_str(), field.c_str(), text.c_str(), 0);
      break;
    case 1:
      putarray(e.form.c_str(), field.c_str(), e.element, text.c_str(), 0);
      break;
    case 2:
      PutArrayWithAttribute(e.form.c_str(), field.c_str(), e.element, e.attribute, text.c_str());
      break;
    case 3:
      // usefield takes no form argument, so the form has to be selected first.
      useform(e.form.c_str());
      usefield(sequence, field.c_str(), e.element, text.c_str(), e.type_code.c_str());
      break;
    case 4:
      // The bound field of the caller's input list shows the text; binding
      // it to a buffer of this list would outlive the entry.
      useform(e.form.c_str());
      // An entry registered with element 0 goes to array element 1 here; methods 1 to 3 pass the
      // element on as registered.
      putarray(e.form.c_str(), field.c_str(), element, text.c_str(), 0);
      break;
    default:
      break;
  }
}

// A null form matches every entry and a null field every field of the form. The element is not
// compared, so all elements of an array field are switched or removed together.
bool matches(const entry& e, const char* form, const char* field) {
  if (!form) return true;
  if (e.form != cut(form, 20)) return false;
  return !field || e.field == cut(field, 20);
}

// Form, field and element together identify an entry. A second registration overwrites it in
// place, so it keeps its position in the list and its display state.
void register_value(int kind, const char* account, const char* form, const char* field, int element, double value,
                    int decimals_mode, const char* currency_field, const char* currency, const char* type,
                    const char* year, const char* date, const char* period, int show_flag, int put_method,
                    int attribute, int field_sequence, const char* type_code, int currency_field_sequence,
                    std::string* text, std::string* currency_shown, int* state) {
  std::list<entry>& list = entries();
  auto found = list.begin();
  while (found != list.end() && !(found->form == cut(form, 20) && found->field == cut(field, 20) &&
                                  found->element == element))
    ++found;
  const bool is_new = found == list.end();
  if (is_new) found = list.insert(list.end(), entry{});
  entry& e = *found;
  e.form = cut(form, 20);
  e.field = cut(field, 20);
  e.element = element;
  e.value = value;
  e.currency = cut(currency, 3);
  e.currency_field = cut(currency_field, 20);
  e.show_flag = show_flag;
  e.put_method = put_method;
  e.attribute = attribute;
  e.field_sequence = field_sequence;
  e.type_code = cut(type_code, 9);
  e.currency_field_sequence = currency_field_sequence;
  e.decimals_mode = decimals_mode;
  // Only the first entry of the list may pop up messages: ten amounts without a rate then give the
  // messages of one, not of ten.
  const bool converted = convert_entry(e, kind, account, type, year, date, period, &e == &list.front());
  // A new entry starts in its own currency. One registered again keeps its state, so an amount
  // shown in the alternative currency stays so with its new figure, unless the conversion failed.
  if (!converted || is_new) e.state = 1;
  shown_texts(e, text, currency_shown);
  *state = e.state;
}

// The outputs are overwritten by each matching entry, so the caller gets those of the last one.
// When nothing matches they keep the values the caller set.
void switch_display(const char* form, const char* field, int choice, std::string* text, std::string* currency,
                    int* state) {
  std::list<entry>& list = entries();
  for (entry& e : list) {
    if (!matches(e, form, field)) continue;
    if (e.status == 0) {
      // Choice 1 or 2 sets the state; choice 0 flips each entry from its own state, so entries in
      // states 1 and 2 become 2 and 1.
      e.state = choice == 1 || choice == 2 ? choice : (e.state == 1 ? 2 : 1);
      shown_texts(e, text, currency);
      const std::string& code = e.state == 2 ? e.alt_currency : e.currency;
      // In state 1 with the show flag at 0, a blank replaces both the amount and its currency, so
      // that the alternative figures do not stay on the form.
      const bool blanked = e.state == 1 && !e.show_flag;
      put_alt_currency_field(e, e.field, blanked ? " " : *text, e.field_sequence);
      if (!blank(e.currency_field.c_str()))
        put_alt_currency_field(e, e.currency_field, blanked ? " " : code, e.currency_field_sequence);
    } else {
      // An entry without a conversion is not written to the form. Only the list's first entry
      // gives the reason, so one switch shows at most one message.
      if (&e == &list.front()) {
        if (e.status == -1)
          fpopmsg("alt_curr_not_avail", e.alt_currency.c_str(), 0);
        else
          fpopmsg("no_rate_source_targ", e.currency.c_str(), e.alt_currency.c_str(), 0);
      }
      e.state = 1;
      shown_texts(e, text, currency);
    }
    *state = e.state;
  }
}

// Shows five lines and a rule for each entry, in the order of the struct's fields; the last number
// of the fourth line is the entry's position, counted from 1.
void list_entries() {
  int index = 0;
  for (const entry& e : entries()) {
    char line[5][160];
    std::snprintf(line[0], sizeof line[0], "%s %s %d %f", e.form.c_str(), e.field.c_str(), e.element, e.value);
    std::snprintf(line[1], sizeof line[1], "%d %s %f", e.decimals_mode, e.currency.c_str(), e.alt_value);
    std::snprintf(line[2], sizeof line[2], "%s %s %d", e.alt_currency.c_str(), e.currency_field.c_str(), e.state);
    std::snprintf(line[3], sizeof line[3], "%d %d %d %d", e.show_flag, e.put_method, e.attribute, ++index);
    std::snprintf(line[4], sizeof line[4], "%d %s", e.field_sequence, e.type_code.c_str());
    for (const char* text : line) pop_a(text, nullptr);
    pop_a("--------------------------------", nullptr);
  }
}

}  // namespace

int alt_currency_value(int action, int ledger_kind, const char* account, const char* form, const char* field,
                       int element, double value, int decimals_mode, const char* currency_field,
                       const char* currency, const char* currency_type, const char* year, const char* date,
                       const char* period, int display_choice, int show_flag, int put_method, int attribute,
                       int field_sequence, const char* type_code, int currency_field_sequence, char* text_out,
                       char* currency_out, int* state_out) {
  // Without the feature the call succeeds and leaves the output arguments untouched, so the caller
  // must set them beforehand.
  if (!UsingDA0659()) return 0;
  if (!arguments_valid(action, ledger_kind, account, form, field, element, currency_type, display_choice,
                       put_method)) {
    fpopmsg("invalid_parameters", 0);
    return 1;
  }
  std::string text, shown_currency;
  int state = 1;
  if (action == alt_currency_action::register_value) {
    register_value(ledger_kind, account, form, field, element, value, decimals_mode, currency_field, currency,
                   currency_type, year, date, period, show_flag, put_method, attribute, field_sequence, type_code,
                   currency_field_sequence, &text, &shown_currency, &state);
  } else if (action == alt_currency_action::list) {
    list_entries();
    return 0;
  } else if (entries().empty()) {
    // Tested after registering, which may start from an empty list. Only removing and switching
    // need an entry; without one the user is told, yet the answer is still 0.
    fpopmsg("missing_entry", 0);
    return 0;
  } else if (action == alt_currency_action::remove) {
    entries().remove_if([&](const entry& e) { return matches(e, form, field); });
    return 0;
  } else {
    switch_display(form, field, display_choice, &text, &shown_currency, &state);
  }
  // The text comes from a 64-byte buffer in formatted, so text_out needs room for up to 63
  // characters and the terminator; currency_out needs 4 bytes.
  if (text_out) std::strcpy(text_out, text.c_str());
  if (currency_out) std::snprintf(currency_out, 4, "%s", shown_currency.c_str());
  if (state_out) *state_out = state;
  return 0;
}
