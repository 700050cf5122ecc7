// The screens of settlement-discount terms: the terms of a category with
// their rates and days, typed amounts and dates, and the category browse.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/numbers.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "src/datafile/captions.h"
#include "src/pricing/currency/currency_text.h"
#include "src/pricing/settlement/settlement.h"

namespace {

constexpr const char* kTermsForm = "sett_disc";
constexpr const char* kAmountsForm = "amounts_and_dates";

bool settlement_entry_is_zero(double x) { return vemoround(x, 6, 0) == 0; }

// The rate, days and amount texts of the steps as the screens show them.
void refresh_texts(sett_disc_work* w) {
  for (int i = 0; i < 4; ++i) {
    // Near-zero rates get a plain "0", which also avoids a text such as "-0.00".
    if (settlement_entry_is_zero(w->rates[i]))
      std::strcpy(w->rate_texts[i], "0");
    else
      std::snprintf(w->rate_texts[i], sizeof w->rate_texts[i], "%-2.2f", w->rates[i]);
    // Zero needs its own case: with precision 0 the format prints no digit for it, and the field
    // would look blank.
    if (w->days[i] == 0)
      std::strcpy(w->days_texts[i], "0");
    else
      std::snprintf(w->days_texts[i], sizeof w->days_texts[i], "%-2.0d", w->days[i]);
    if (settlement_entry_is_zero(w->amounts[i]))
      std::strcpy(w->amount_texts[i], "0");
    else
      std::snprintf(w->amount_texts[i], sizeof w->amount_texts[i], "%-20.*f", w->decimals, w->amounts[i]);
  }
}

void show_amounts_and_dates(const sett_disc_work* w) {
  for (int i = 0; i < 4; ++i) {
    // Here the step number is part of the field name, "amount1" to "ddate4", while the input
    // fields share a name and differ by occurrence.
    const std::string amount = "amount" + std::to_string(i + 1), date = "ddate" + std::to_string(i + 1);
    putfield(kTermsForm, amount.c_str(), w->amount_texts[i], date.c_str(), w->dates[i], 0);
  }
}

// The input list's field the check names, the first when it names none.
int cursor_field(const sett_disc_field& field) {
  const int number = getfieldno(field.name, field.occurrence);
  return number > 0 ? number : 1;
}

void wait_keys() {
  // Set up again before each input round, because sett_disc_check may have called allowkey for its
  // own question in between.
  setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
  const std::string abandon = fmsg("1", 0), accept = fmsg("f9_accept", 0);
  fkeys(abandon.c_str(), accept.c_str(), 0);
  WRecordSourceLocation("VALIDGET", "settlement_discount", 1);
}

}  // namespace

// Edits the rate and days texts inside the record and lets sett_disc_check turn them into numbers,
// until the check passes or the operator abandons. Abandoning does not restore the record: the new
// category, the typed texts and what a refused check calculated remain, so a caller must heed the
// 0.
int sett_disc_terms_entry(const char* ledger, sett_disc_work* w, const char* category) {
  std::snprintf(w->category, sizeof w->category, "%-2.2s", category);
  refresh_texts(w);
  openform(kTermsForm);
  int result = 0;
  int start = 1;
  for (;;) {
    // Repeated each round because a refused check may already have moved some step dates.
    show_amounts_and_dates(w);
    wait_keys();
    getarray(kTermsForm, 1, start, "rate", 1, w->rate_texts[0], "N5.2", "days", 1, w->days_texts[0], "S3",
             "rate", 2, w->rate_texts[1], "N5.2", "days", 2, w->days_texts[1], "S3", "rate", 3, w->rate_texts[2],
             "N5.2", "days", 3, w->days_texts[2], "S3", "rate", 4, w->rate_texts[3], "N5.2", "days", 4,
             w->days_texts[3], "S3", 0);
    // The key value is reset so that the caller does not act on the abandon key a second time.
    if (*Getfnkey() == fkey::abandon) {
      *Getfnkey() = 0;
      break;
    }
    // Other keys that end the input reopen it with the typed texts kept.
    if (*Getfnkey() != fkey::accept) continue;
    sett_disc_field field;
    if (sett_disc_check(ledger, w, &field) == -1) {
      result = 1;
      break;
    }
    // The next round starts at the refused field; days of step 2, for example, is the fourth in
    // the input list.
    start = cursor_field(field);
  }
  fkeys(0);
  closform(kTermsForm);
  return result;
}

void sett_disc_amounts_entry(sett_disc_work* w, const cesett_rec* /*row: typed terms use none*/,
                             const char* category) {
  // A full copy is needed because each accepted round writes to the record before it is checked;
  // abandoning after a refusal must undo that too.
  const sett_disc_work kept = *w;
  char format[16];
  // With 2 decimals the format becomes "N15.2", so the input matches the precision of the amounts.
  std::snprintf(format, sizeof format, "N15.%d", w->decimals);
  // The operator types into these copies, which also keep the entries as typed when the check
  // refuses them.
  char amounts[4][21] = {}, dates[4][10] = {};
  for (int i = 0; i < 4; ++i) {
    std::snprintf(amounts[i], sizeof amounts[i], "%-20.*f", w->decimals, w->amounts[i]);
    std::snprintf(dates[i], sizeof dates[i], "%s", w->dates[i]);
  }
  openform(kAmountsForm);
  int start = 1;
  for (;;) {
    wait_keys();
    getarray(kAmountsForm, 1, start, "amount", 1, amounts[0], format, "date", 1, dates[0], "D8", "amount", 2,
             amounts[1], format, "date", 2, dates[1], "D8", "amount", 3, amounts[2], format, "date", 3, dates[2],
             "D8", "amount", 4, amounts[3], format, "date", 4, dates[3], "D8", 0);
    if (*Getfnkey() == fkey::abandon) {
      *w = kept;
      break;
    }
    if (*Getfnkey() != fkey::accept) continue;
    for (int i = 0; i < 4; ++i) {
      double amount = 0;
      numchk(amounts[i], &amount, w->decimals);
      w->amounts[i] = amount;
      std::snprintf(w->dates[i], sizeof w->dates[i], "%s", trimmed_right(dates[i]).c_str());
    }
    const cesett_rec no_row{};
    // With a blank category this derives days from the typed dates and copies the amounts into the
    // rates; the empty row is not used. It must run before the check, which reads both.
    sett_disc_ledger_terms(w, &no_row, "", "");
    refresh_texts(w);
    // Blanked before the check, which otherwise would read the rate and days texts and overwrite
    // the typed amounts.
    w->category[0] = '\0';
    sett_disc_field field;
    // A passed check leaves the record with the new terms and no category.
    if (sett_disc_check(category, w, &field) == -1) break;
    start = cursor_field(field);
  }
  fkeys(0);
  closform(kAmountsForm);
}

namespace {

// The browse's description column: the category's terms as text.
void terms_column(char* text, char* row) {
  // The browse hands over the raw row, readable as a cesett_rec because the struct is packed to
  // the table's layout. The text is cut or padded to the 59 characters of the column.
  char terms[BROWSE_TEXT_SIZE] = {};
  sett_disc_terms_text(terms, reinterpret_cast<const cesett_rec*>(row));
  std::snprintf(text, BROWSE_TEXT_SIZE, "%-59.59s", terms);
}

}  // namespace

// The code is both input and output: it supplies the starting key and receives the choice, so it
// needs room for 3 bytes.
int sett_disc_browse(char* code, int handle) {
  cesett_rec shown{};
  char description[64] = {};
  // Held in named strings so that the pointers given to BrFormat stay valid while the browse runs.
  const std::string category_heading = code_msg("cat"), description_heading = code_msg("description");
  BrTitle(fmsg("sett_disc_cats", 0));
  BrFormat(1, category_heading.c_str(), 'S', 2, 0, shown.category, 0);
  BrFormat(2, description_heading.c_str(), 'S', 59, 0, description, 0);
  brfmtfld(2, terms_column);
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-2.2s", code);
  browse(2, handle, key, 3, 1, reinterpret_cast<char*>(&shown), sizeof shown);
  // Without a choice the caller's code is left unchanged.
  if (*Getfnkey() != 9) return 0;
  std::snprintf(code, 3, "%s", field_text(shown.category, 2).c_str());
  return 1;
}
