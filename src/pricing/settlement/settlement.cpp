// Settlement-discount terms: category reads, recalculation of the steps for
// ledger documents and orders, the check of typed terms, and the order
// header's fields.
#include "src/pricing/settlement/settlement.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/values/dates.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/core/output/messages.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/pricing/currency/currency_text.h"

using currency_text::padded;

namespace {

// The record is 51 bytes because the struct is packed: 3 for the category, 4 x 4 for the days and
// 4 x 8 for the rates. A changed field moves these offsets and breaks the asserts in settlement.h.
const dictionary::Registration cesett_table({kCesettFile, "cesett", "cesett.m", "CEFILESDD",
                                             "Settlement discount categories", 'S', 51,
                                             {DICTIONARY_FIELD_CHARS("category", 1, cesett_rec, category),
                                              {"category_end", 1, 2, 1},
                                              DICTIONARY_FIELD("days", 3, cesett_rec, days),
                                              DICTIONARY_FIELD("rates", 5, cesett_rec, rates)},
                                             {{"cesett_key", {"category"}, true}},
                                             {}});

// Rounds to six decimals first, so a remainder such as 0.0000004 left by a division counts as
// zero.
bool is_zero(double x) { return vemoround(x, 6, 0) == 0; }

// Day numbers of 0 or below stand for "no date" and give a blank field instead of reaching
// datconv.
void set_date(char* field, long day) {
  if (day <= 0)
    field[0] = '\0';
  else
    datconv(field, day);
}

// The date of a step D + days: blank when it equals D or is day 0.
void step_date(char* field, long d, int days) {
  // A step of 0 days is an unused step, so its date stays blank instead of repeating the document
  // date.
  const long day = d + days;
  if (day == d || day == 0)
    field[0] = '\0';
  else
    set_date(field, day);
}

// Clears the numbers and the date but not the texts; a screen shows the change after refresh_texts
// has run.
void empty_step(sett_disc_work* w, int i) {
  w->days[i] = 0;
  w->rates[i] = 0;
  w->amounts[i] = 0;
  w->dates[i][0] = '\0';
}

// Tells whether the terms in the record were worked out for this category. Padding makes "A" and
// "A " equal. It needs the old code still in w->category, so callers store the new one after
// recalculating.
bool same_category(const sett_disc_work* w, const char* category) {
  return padded(w->category, 2) == padded(category, 2);
}

}  // namespace

// A category table that cannot be read ends the run: no caller may take it
// for "no category" and store a document without its terms.
int sett_disc_read(const char* category, int handle, cesett_rec* row) {
  // The key is the code cut or padded to two characters, the form in which settlement_discount
  // stores it too.
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-2.2s", category);
  // A company without settlement categories (no cesett.m) has no terms for any.
  return optional_row_or_stop(ARead(handle, 1, key, 1, 0, row, sizeof *row), handle, "cesett.m") ? 1 : 0;
}

// Empties the terms but keeps the document's own data: dates of document and limit, value,
// decimals, account and handles.
void sett_disc_clear(sett_disc_work* w) {
  std::strcpy(w->category, "");
  for (int i = 0; i < 4; ++i) {
    w->dates[i][0] = '\0';
    w->rate_texts[i][0] = '\0';
    w->days_texts[i][0] = '\0';
    w->amount_texts[i][0] = '\0';
    w->rates[i] = 0;
    w->amounts[i] = 0;
    w->days[i] = 0;
  }
}

// Recalculates the steps of a ledger document. Dates and amounts already in the record win while
// the category is unchanged, and days and rates are derived from them; a changed category replaces
// them from the row. With a blank category the row is not read, so an empty one will do.
void sett_disc_ledger_terms(sett_disc_work* w, const cesett_rec* row, const char* category, const char* ledger) {
  const long d = datchk(w->document_date);
  const long limit = datchk(w->limit_date);
  const bool blank_category = blank(category);
  const bool same = same_category(w, category);
  bool limit_reached = false;
  for (int i = 0; i < 4; ++i) {
    if (blank_category || (!blank(w->dates[i]) && same)) {
      // The kept date decides: a document of 01/03 with a step date of 31/03 gives 30 days.
      w->days[i] = blank(w->dates[i]) ? 0 : static_cast<std::int32_t>(datchk(w->dates[i]) - d);
    } else {
      w->days[i] = row->days[i];
      step_date(w->dates[i], d, w->days[i]);
    }
    if (blank_category) {
      // Typed terms have no percentages, so the rates carry the amounts. sett_disc_check relies on
      // this when it compares the steps.
      w->rates[i] = w->amounts[i];
    } else if (padded(ledger, 2) == "PO" && same && is_zero(w->amounts[i]) && !is_zero(w->rates[0])) {
      // A purchase order that has rates but no amount yet keeps its own rates: 2.5 on a value of
      // 200 gives 5.00. This case must precede the next one, which would take the category's rates
      // instead.
      w->amounts[i] = vemoround(w->value * w->rates[i] / 100, w->decimals, 0);
    } else if (is_zero(w->amounts[i]) || !same) {
      w->rates[i] = row->rates[i];
      w->amounts[i] = vemoround(w->value * w->rates[i] / 100, w->decimals, 0);
    } else if (w->value != 0) {
      // The amount was kept, so the rate follows from it: 5 on a value of 200 gives 2.5. With a
      // value of 0 the old rate stays, which avoids a division by zero.
      w->rates[i] = w->amounts[i] / w->value * 100;
    }
    // A limit date that is blank or no date sets no limit.
    if (blank_category || limit <= 0) continue;
    // Taken before the date may be cut to the limit, so the test after the cut still sees the
    // original day.
    const long step_day = datchk(w->dates[i]);
    if (step_day > limit) {
      // The first step past the limit is shortened to it and later ones are emptied. With a limit
      // 20 days after the document, steps of 10, 30 and 60 days become 10, 20 and empty; a step of
      // exactly 20 also uses up the limit, so a following 30 is emptied.
      if (limit_reached) {
        empty_step(w, i);
      } else {
        w->days[i] = static_cast<std::int32_t>(limit - d);
        std::snprintf(w->dates[i], sizeof w->dates[i], "%s", w->limit_date);
      }
    }
    if (step_day >= limit) limit_reached = true;
  }
}

// Orders keep rates and days, so here dates and amounts are the derived side, the reverse of the
// ledger terms. A zero day count or rate is filled from the category even when the category is
// unchanged.
void sett_disc_order_terms(sett_disc_work* w, const cesett_rec* row, const char* category) {
  const long d = datchk(w->document_date);
  const long limit = datchk(w->limit_date);
  const bool same = same_category(w, category);
  for (int i = 0; i < 4; ++i) {
    if (w->days[i] == 0 || !same) {
      w->days[i] = row->days[i];
      step_date(w->dates[i], d, w->days[i]);
    } else {
      set_date(w->dates[i], d + w->days[i]);
    }
    if (is_zero(w->rates[i]) || !same) w->rates[i] = row->rates[i];
    w->amounts[i] = w->value * w->rates[i] / 100;
    // A step past the limit is dropped whole, not shortened as for ledger documents: with a limit
    // 20 days ahead, a 30-day step disappears.
    if (limit > 0 && datchk(w->dates[i]) > limit) empty_step(w, i);
  }
}

int settlement_discount(const char* ledger, sett_disc_work* w, const char* category) {
  ScopedApp application("sy", "settlement_discount");
  const std::string code = padded(ledger, 2);
  // Read before the screens below change the function-key value, as it decides whether a screen is
  // shown.
  const int last_key = *Getfnkey();
  if (blank(category)) {
    // Purchase documents may carry typed amounts without a category, so their terms survive a
    // blank one; other ledgers lose theirs. The result is -1 even when the amounts screen was
    // abandoned.
    if (code == "PL" || code == "PO") {
      w->category[0] = '\0';
      if (last_key == fkey::f10) sett_disc_amounts_entry(w, nullptr, category);
    } else {
      sett_disc_clear(w);
    }
    return -1;
  }
  cesett_rec row{};
  // Refused before anything is written, so the record keeps its former category and terms.
  if (!sett_disc_read(category, w->category_handle, &row)) {
    fpopmsg("invalid_setdisc", 0);
    return 0;
  }
  const bool ledger_document = code == "PL" || code == "SL" || code == "PO";
  const bool order = code == "OP" || code == "SO";
  if (ledger_document)
    sett_disc_ledger_terms(w, &row, category, ledger);
  else if (order)
    sett_disc_order_terms(w, &row, category);
  // A ledger code of neither group gets no recalculation and goes straight to the screen, whatever
  // the last key was.
  const bool screen = order ? last_key == fkey::f3 : (ledger_document ? last_key == fkey::f10 : true);
  if (!screen) {
    // Stored after the terms were worked out: an earlier copy would make same_category true and
    // hide the change of category.
    std::snprintf(w->category, sizeof w->category, "%-2.2s", category);
    return -1;
  }
  return sett_disc_terms_entry(ledger, w, category);
}

namespace {

// Leaves the field for the caller's cursor, shows the message and returns the 0 that
// sett_disc_check passes on.
int settlement_refuse(sett_disc_field* field, const char* name, int occurrence, const char* message) {
  field->name = name;
  field->occurrence = occurrence;
  fpopmsg(message, 0);
  return 0;
}

}  // namespace

// Checks the steps in order and writes to the record as it goes, so after a refusal the earlier
// steps are already updated. With a category the days and rate texts are the input; without one,
// days and rates must have been set by sett_disc_ledger_terms, the rates holding amounts.
int sett_disc_check(const char* ledger, sett_disc_work* w, sett_disc_field* field) {
  const long d = datchk(w->document_date);
  const long limit = datchk(w->limit_date);
  // The longest run of days a step may have, 20 when the limit is 20 days after the document. It
  // means something only when limited is true.
  const long span = limit - d;
  const bool limited = limit > 0;  // a limit date that is blank or no date sets no limit
  const bool with_category = !blank(w->category);
  for (int i = 0; i < 4; ++i) {
    const int n = i + 1;
    if (with_category) {
      w->days[i] = std::atoi(w->days_texts[i]);
      double rate = 0;
      numchk(w->rate_texts[i], &rate, -1);
      w->rates[i] = rate;
      w->amounts[i] = vemoround(w->value * w->rates[i] / 100, w->decimals, 0);
    }
    const double rate = w->rates[i];
    const int days = w->days[i];
    // A discount needs a day count; days without a discount pass.
    if (days == 0 && !is_zero(rate)) return settlement_refuse(field, with_category ? "days" : "date", n, "enter_details");
    if (!with_category && (days < 0 || (limited && days > span))) return settlement_refuse(field, "date", n, "invalid_date");
    // For this ledger a first step past the limit is put to the operator instead of being refused.
    // Later steps past the limit are still refused below.
    if (i == 0 && padded(ledger, 2) == "OP" && !is_zero(rate) && days != 0 && days > span && limited) {
      const std::string question = fmsg("blank_days", 0);
      const std::string choices = fmsg("list_19c", 0);
      allowkey(fkey::abandon, fkey::accept, 0);
      if (poplist(question.c_str(), choices.c_str(), nullptr) == fkey::abandon) {
        field->name = "days";
        field->occurrence = 1;
        return 0;
      }
    }
    // Steps must end later than the one before: 30 days after 30 is refused, 31 passes.
    if (i > 0 && !is_zero(rate) && days != 0 && (days <= w->days[i - 1] || (days > span && limited)))
      return settlement_refuse(field, with_category ? "days" : "date", n, with_category ? "invalid_days" : "invalid_date");
    // The discount may not grow from step to step, so 2.5 then 3 is refused. After a rate of 0 the
    // later ones must be 0 as well, so the used steps stand together at the front.
    if (i > 0 && (std::fabs(rate) > std::fabs(w->rates[i - 1]) || (rate > 0 && w->rates[i - 1] < 0)))
      return settlement_refuse(field, with_category ? "rate" : "amount", i, with_category ? "invalid_rate" : "invalid_amount");
    const char* amount_field = with_category ? "rate" : "amount";
    const double amount = w->amounts[i];
    // Compared in the direction of the value's sign: on -100 a discount of -120 is too much, -100
    // is not.
    if ((w->value >= 0 && amount > w->value) || (w->value < 0 && amount < w->value))
      return settlement_refuse(field, amount_field, i, "invalid_discount1");
    if (w->value != 0 && amount != 0 && (amount > 0) != (w->value > 0))
      return settlement_refuse(field, amount_field, i, "invalid_discount2");
    if (blank(w->dates[i]) && amount != 0)
      std::snprintf(w->dates[i], sizeof w->dates[i], "%s", w->document_date);
    if (!blank(w->dates[i]) && datchk(w->dates[i]) < 0)
      return settlement_refuse(field, "date", n, "disc_date_invalid");
    // The days have the last word: the date is rebuilt from them, so days typed on the terms
    // screen also move the dates.
    if (days == 0)
      w->dates[i][0] = '\0';
    else
      set_date(w->dates[i], d + days);
  }
  return -1;
}

// Writes "rate days" pairs joined by ", " up to the last step with days; an empty step between
// used ones is kept in the text. The output buffer must hold the whole text, as the copy has no
// limit.
void sett_disc_terms_text(char* output, const cesett_rec* row) {
  int steps = 0;
  for (int i = 0; i < 4; ++i)
    if (row->days[i] != 0) steps = i + 1;
  std::string text;
  for (int i = 0; i < steps; ++i) {
    if (i) text += ", ";
    text += std::string(encnum(row->rates[i])) + " " + std::to_string(row->days[i]);
  }
  std::strcpy(output, text.c_str());
}
