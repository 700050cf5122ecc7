// Building a currency conversion from the rate tables or from given rates,
// and reporting why one could not be built.
#include "src/pricing/currency/conversion_build.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/printlog.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/unaligned.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/currency/currency_pairs.h"
#include "src/pricing/currency/currency_tables.h"
#include "src/pricing/currency/currency_text.h"
#include "src/pricing/currency/exchange_rate.h"
#include "src/pricing/periods/periods.h"

using currency_text::padded;

// A company without a currency table (cencur.m, or a table of the currency
// codes) keeps its amounts in its base currency: a read of a table it lacks
// finds no currency (optional_row_or_stop); one that fails ends the run.
namespace {

// One leg's indicators from pair columns at the conversion day.
struct Leg {
  int digits = 0;
  char fixed[2] = "N";
  char sub[2] = "N";
};
// Only the fixed indicator depends on the day: with a fixed date of 45000 and a day of 44999 the
// leg reads N, and from 45000 on it takes the stored indicator. Digits and sub-denomination apply
// whatever the date.
Leg leg_of(const currency_pair& p, long day) {
  Leg leg;
  leg.digits = p.significant_digits;
  std::snprintf(leg.fixed, sizeof leg.fixed, "%s", p.fixed_date > day ? "N" : field_text(p.fixed_indicator, 2).c_str());
  std::snprintf(leg.sub, sizeof leg.sub, "%s", field_text(p.sub_denomination, 2).c_str());
  return leg;
}

// An empty result means a direct conversion at that day, either because the pair names no cross
// currency or because its cross date is still ahead. A cross date equal to the day already counts.
std::string cross_at(const currency_pair& p, long day) {
  if (blank(p.cross_currency) || p.cross_date > day) return "";
  return field_text(p.cross_currency, 4);
}

bool decimals_in(const CurrencyTables& t, const char* code, int& decimals) {
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-3.3s", code);
  // A currency that cannot be read ends the run rather than pass for one
  // that is not there: the conversion would fall back to a rate of 1.
  if (CurrencyCodeTables()) {
    cecucod_rec row{};
    if (!row_or_stop(ARead(t.cecucod(), 1, key, 1, 0, &row, sizeof row), "cecucod.m")) return false;
    decimals = row.decimals;
    return true;
  }
  cencur_rec row{};
  if (!optional_row_or_stop(ARead(t.cencur(), 1, key, 2, 0, &row, sizeof row), t.cencur(), "cencur.m")) return false;
  decimals = row.decimals;
  return true;
}

// A rate row found for (a, b): the row in the cencur.m layout, its pair
// columns, whether it was stored as (b, a), and for a separate-table pair
// that runs through its cross currency, no row at all.
struct RateRow {
  cencur_rec row{};
  currency_pair pair{};
  bool inverted = false;
  bool through_cross = false;
};

// The operator record for (a, b) or (b, a) that the rate rows use.
bool rate_direction(const CurrencyTables& t, const char* a, const char* b, const char* type, int year,
                    cecuop_rec& out) {
  auto read = [&](const char* x, const char* y, cecuop_rec& rec) {
    return code_pair_read(kCecuopFile, t.cecuop(), x, y, &rec, sizeof rec) == 1;
  };
  cecuop_rec forward{}, backward{};
  const bool has_forward = read(a, b, forward);
  const bool has_backward = read(b, a, backward);
  if (!has_forward) {
    if (!has_backward) return false;
    out = backward;
    return true;
  }
  // The rates decide between the two directions. This key is the first ten characters of a rate
  // key: currency, two-digit year, currency and type, such as USD24EUR followed by a two-character
  // type.
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-3.3s%02d%-3.3s%-2.2s", a, year, b, type);
  cerate_rec rate{};
  const std::string prefix = key;
  bool rates = ARead(t.cerate(), 1, key, 1, 0, &rate, sizeof rate) >= 0;
  // This read can return a row other than the one asked for, so its first ten characters must
  // equal the prefix before it counts as a rate for this pair, year and type.
  if (!rates && ARead(t.cerate(), 2, key, 1, 0, &rate, sizeof rate) >= 0)
    rates = std::string(rate.key, 10) == prefix;
  // The reverse record wins here only when (a, b) has no rates for this year and type and (b, a)
  // exists.
  out = rates || !has_backward ? forward : backward;
  return true;
}

// 0 when found, else the failure number.
int rate_row_find(const CurrencyTables& t, const char* a, const char* b, const char* type, int year, long day,
                  int stage, RateRow& out) {
  // The stage is 3 for target and source, 5 for cross and source, 7 for cross and target, and the
  // failure number is built from it: the stage itself when cencur.m has no row, plus 7 for no pair
  // record, plus 8 for no operator record. A missing pair at stage 5 thus returns 12. An unknown
  // type returns 9 whatever the stage.
  char key[121] = {};
  if (!CurrencyCodeTables()) {
    for (int pass = 0; pass < 2; ++pass) {
      const char* x = pass ? b : a;
      const char* y = pass ? a : b;
      std::snprintf(key, sizeof key, "%-3.3s%02d%-3.3s%-2.2s", x, year, y, type);
      // A rate row or its pair columns that cannot be read end the run: the
      // pair would otherwise convert by the row stored the other way round,
      // or directly where it runs through its cross currency.
      if (!optional_row_or_stop(ARead(t.cencur(), 1, key, 1, 0, &out.row, sizeof out.row), t.cencur(), "cencur.m"))
        continue;
      out.inverted = pass == 1;
      cencure_rec ext{};
      if (t.cencure() >= 0 && row_or_stop(ARead(t.cencure(), 1, key, 1, 0, &ext, sizeof ext), "cencure.m")) {
        std::memset(&out.pair, 0, sizeof out.pair);
        out.pair.significant_digits = ext.ext.significant_digits;
        std::memcpy(out.pair.cross_currency, ext.ext.cross_currency, 4);
        out.pair.cross_date = ext.ext.cross_date;
        std::memcpy(out.pair.fixed_indicator, ext.ext.fixed_indicator, 2);
        out.pair.fixed_date = ext.ext.fixed_date;
        std::memcpy(out.pair.sub_denomination, ext.ext.sub_denomination, 2);
      }
      return 0;
    }
    return stage;
  }
  std::snprintf(key, sizeof key, "%-2.2s", type);
  cecutyp_rec kind{};
  if (ARead(t.cecutyp(), 1, key, 1, 0, &kind, sizeof kind) < 0) return 9;
  if (!pair_record_find(t, a, b, &out.pair)) return stage + 7;
  // Only the target and source pair may branch to a cross currency; the legs themselves, stages 5
  // and 7, are taken as direct. Returning here means a crossed pair needs no operator record of
  // its own.
  if (stage == 3 && !cross_at(out.pair, day).empty()) {
    out.through_cross = true;
    return 0;
  }
  cecuop_rec op{};
  if (!rate_direction(t, a, b, type, year, op)) return stage + 8;
  std::memset(&out.row, 0, sizeof out.row);
  // The key takes the currencies in the order of the operator record, since the rates are looked
  // up under that order. Asked for USD and EUR with a record for EUR and USD, the key begins with
  // EUR and inverted becomes true.
  std::snprintf(out.row.key, sizeof out.row.key, "%-3.3s%02d%-3.3s%-2.2s", op.currency1, year, op.currency2, type);
  out.row.currency_operator[0] = op.currency_operator[0];
  std::memcpy(out.row.type_description, kind.description, sizeof out.row.type_description);
  std::memcpy(out.row.frequency, kind.frequency, sizeof out.row.frequency);
  out.inverted = padded(op.currency1, 3) != padded(a, 3);
  return 0;
}

// The rate of a rate row for the period or date; false when none.
bool rate_value_find(const CurrencyTables& t, const RateRow& r, const char* period, const char* date,
                     unaligned_ptr<double> rate, char& op) {
  // The frequency decides which part of the rate key is filled: S the date, P the period, anything
  // else neither. Unused parts stay blank, so the key is 10 + 8 + 2 = 20 characters long.
  const char freq = r.row.frequency[0];
  char date_part[16] = "", period_part[8] = "";
  if (freq == 'S') std::snprintf(date_part, sizeof date_part, "%8ld", datchk(date));
  if (freq == 'P') std::snprintf(period_part, sizeof period_part, "%-2.2s", period);
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-10.10s%-8.8s%-2.2s", r.row.key, date_part, period_part);
  op = r.row.currency_operator[0];
  cerate_rec found{};
  if (ARead(t.cerate(), 1, key, 1, 0, &found, sizeof found) >= 0) {
    *rate = found.rate;
    return true;
  }
  if (freq != 'S' && freq != 'P') return false;
  char year[3] = {};
  if (rate_history_find(key, r.row.frequency, t.cerate(), rate, year) == -1) return false;
  // With separate tables the operator came from a record read without a year, so it holds for
  // earlier rates too. The cencur.m rows are kept per year, so there only a rate of the same year
  // keeps the operator already set.
  if (CurrencyCodeTables() || std::string(year) == std::string(r.row.key + 3, 2)) return true;
  // A rate of an earlier year takes the operator of that year's rate row.
  char row_key[121] = {};
  // Only the two year characters of the ten-character key change, USD24EUR becoming USD23EUR with
  // the type kept behind it. If that year's row is missing the result is false although the rate
  // has been filled, so callers must test the result first.
  std::snprintf(row_key, sizeof row_key, "%-3.3s%-2.2s%-5.5s", r.row.key, year, r.row.key + 5);
  cencur_rec earlier{};
  if (ARead(t.cencur(), 1, row_key, 1, 0, &earlier, sizeof earlier) < 0) return false;
  op = earlier.currency_operator[0];
  return true;
}

void set_op(char* field, char op, bool invert) {
  const char text[2] = {op, '\0'};
  operator_copy(field, text, invert ? 1 : 0);
}

// Indexed by failure number: the first key serves when a type was given, the second when the
// caller brought the rates. The rows must stay in step with the numbers that rate_row_find and
// conversion_build return.
const char* const kMessages[16][2] = {
    {"", ""},
    {"no_curr_target", "no_curr_target"},
    {"no_curr_source", "no_curr_source"},
    {"no_curr_source_targ", "no_curr_source_targ2"},
    {"no_rate_source_targ", "no_rate_source_targ"},
    {"no_curr_source_cross", "no_curr_source_cros2"},
    {"no_rate_source_cross", "no_rate_source_cross"},
    {"no_curr_cross_target", "no_curr_cross_targ2"},
    {"no_rate_cross_target", "no_rate_cross_target"},
    {"no_curr_type", "no_curr_type"},
    {"no_pair_source_target", "no_pair_source_target"},
    {"no_op_source_target", "no_op_source_target"},
    {"no_pair_source_cross", "no_pair_source_cross"},
    {"no_op_source_cross", "no_op_source_cross"},
    {"no_pair_cross_target", "no_pair_cross_target"},
    {"no_op_cross_target", "no_op_cross_target"},
};

// The message's two currency arguments by failure number.
void message_arguments(int number, const std::string& target, const std::string& source, const std::string& cross,
                       const std::string& type, std::string& first, std::string& second) {
  switch (number) {
    case 1: first = target; break;
    case 2: first = source; break;
    case 9: first = type; break;
    case 5: case 6: case 12: case 13: first = source; second = cross; break;
    case 7: case 8: case 14: case 15: first = cross; second = target; break;
    default: first = source; second = target; break;
  }
}

// Runs last on success as well as on failure, on the record already placed in current_conversion.
// A null type marks given rates and selects the message form without type and year.
int conversion_error(int number, int popup_flag, int log_flag, const std::string& target, const std::string& source,
                     const std::string& cross, const char* type, const char* year) {
  currency_conversion& c = current_conversion;
  // A first rate of 0 becomes 1 even when the conversion succeeded, so a caller's zero does not
  // reach later arithmetic. An operator of * or / is kept; anything else becomes *.
  if (c.exchange_rate1 == 0) {
    c.exchange_rate1 = 1;
    if (c.operator1[0] != '*' && c.operator1[0] != '/') std::strcpy(c.operator1, "*");
  }
  if (number < 1 || number > 15) return number;
  const bool typed = type != nullptr;
  const char* key = kMessages[number][typed ? 0 : 1];
  std::string first, second;
  message_arguments(number, target, source, cross, typed ? type : "", first, second);
  std::string text = typed ? fmsg(key, first.c_str(), second.c_str(), type, year, 0)
                           : fmsg(key, first.c_str(), second.c_str(), 0);
  // Stored after conversion_fallback has cleared the record; the other order would wipe the text.
  currency_text::put(c.error_text, sizeof c.error_text, text);
  // Met inside the run transaction, the pop-up waits for its end (a key
  // asked there would keep the document's rows locked while it stood), told
  // once however many of the document's steps meet the same rate.
  if (popup_flag) {
    if (typed)
      tell_once_after_transaction(key, first.c_str(), second.c_str(), type, year, 0);
    else
      tell_once_after_transaction(key, first.c_str(), second.c_str(), 0);
  }
  if (log_flag) {
    const std::string head = fmsg("currency_conv_error", 0);
    printlog(head.c_str(), text.c_str(), 0);
  }
  return number;
}

}  // namespace

// Replaces the whole of current_conversion, including any earlier error text. Rates the caller
// gave survive the failure; with a null operator1 the result is 1 with *, which leaves amounts
// unconverted.
void conversion_fallback(const char* target, const char* source, double rate1, const char* operator1, double rate2,
                         const char* operator2) {
  currency_conversion& c = current_conversion;
  std::memset(&c, 0, sizeof c);
  std::snprintf(c.target_currency, sizeof c.target_currency, "%-3.3s", target);
  std::snprintf(c.source_currency, sizeof c.source_currency, "%-3.3s", source);
  if (operator1) {
    c.exchange_rate1 = rate1;
    std::snprintf(c.operator1, sizeof c.operator1, "%.1s", operator1);
    c.exchange_rate2 = rate2;
    std::snprintf(c.operator2, sizeof c.operator2, "%.1s", operator2 ? operator2 : "");
  } else {
    c.exchange_rate1 = 1;
    std::strcpy(c.operator1, "*");
  }
  // The currency rows may be the very thing that was not found, so both sides take their decimals
  // from the LOCALDEC setting.
  const int local = SysKeyInt("LOCALDEC", "00");
  c.target_decimals = local;
  c.source_decimals = local;
  std::strcpy(c.fixed_indicator1, "N");
  std::strcpy(c.sub_denomination1, "N");
  if (c.exchange_rate2 != 0) {
    std::strcpy(c.fixed_indicator2, "N");
    std::strcpy(c.sub_denomination2, "N");
  }
}

// The result is gathered in the local rec and copied to current_conversion only when complete, so
// a failure half way leaves no mixed record: the fallback goes there instead. The first check that
// fails decides the number returned.
int conversion_build(const char* target, const char* source, const char* type, const char* year_text,
                     const char* period, double rate1, const char* operator1, double rate2, const char* operator2,
                     const char* date, const char* company, int popup_flag, int log_flag) {
  const long day = datchk(date);
  const bool given = operator1 != nullptr;
  currency_conversion rec{};
  CurrencyTables tables(company);
  const std::string tgt = padded(target, 3), src = padded(source, 3);
  std::string cross;
  const char* year_arg = year_text ? year_text : "";
  // The cross currency is captured by reference, so a failure on a leg names the one found by
  // then. The fallback must come before conversion_error, which adds its text to that record.
  auto fail = [&](int number) {
    conversion_fallback(target, source, rate1, operator1, rate2, operator2);
    return conversion_error(number, popup_flag, log_flag, tgt, src, cross, given ? nullptr : type, year_arg);
  };
  std::snprintf(rec.target_currency, sizeof rec.target_currency, "%-3.3s", target);
  std::snprintf(rec.source_currency, sizeof rec.source_currency, "%-3.3s", source);
  int decimals = 0;
  if (!decimals_in(tables, target, decimals)) return fail(1);
  rec.target_decimals = decimals;
  // Equal codes need no rate, so given rates are ignored and the result is 1 with *. The code must
  // still exist, since the target check has already run.
  if (tgt == src) {
    rec.source_decimals = decimals;
    rec.exchange_rate1 = 1;
    std::strcpy(rec.operator1, "*");
    pair_same_currency(&rec.significant_digits1, rec.fixed_indicator1, nullptr, rec.sub_denomination1);
  } else {
    if (!decimals_in(tables, source, decimals)) return fail(2);
    rec.source_decimals = decimals;
    const bool separate = CurrencyCodeTables();
    if (given) {
      rec.exchange_rate1 = rate1;
      std::snprintf(rec.operator1, sizeof rec.operator1, "%.1s", operator1);
      rec.exchange_rate2 = rate2;
      std::snprintf(rec.operator2, sizeof rec.operator2, "%.1s", operator2 ? operator2 : "");
      currency_pair pair{};
      // Given rates still need the pair record: it supplies the significant digits, the indicators
      // and the cross currency, none of which the caller passes.
      if (!pair_record_find(tables, target, source, &pair)) return fail(separate ? 10 : 3);
      cross = cross_at(pair, day);
      Leg first = leg_of(pair, day), second;
      if (!cross.empty()) {
        currency_pair leg{};
        if (!pair_record_find(tables, cross.c_str(), source, &leg)) return fail(separate ? 12 : 5);
        first = leg_of(leg, day);
        if (!pair_record_find(tables, cross.c_str(), target, &leg)) return fail(separate ? 14 : 7);
        second = leg_of(leg, day);
        rec.significant_digits2 = second.digits;
        std::strcpy(rec.fixed_indicator2, second.fixed);
        std::strcpy(rec.sub_denomination2, second.sub);
      }
      rec.significant_digits1 = first.digits;
      std::strcpy(rec.fixed_indicator1, first.fixed);
      std::strcpy(rec.sub_denomination1, first.sub);
    } else {
      const int year = std::atoi(year_arg);
      RateRow direct;
      if (int failure = rate_row_find(tables, target, source, type, year, day, 3, direct)) return fail(failure);
      // Both table sets lead here. The cross is worked out with the same day rate_row_find used,
      // so a pair it returned without a row takes the cross branch and rate_value_find is not
      // called on the empty row.
      cross = cross_at(direct.pair, day);
      char op = 0;
      if (cross.empty()) {
        if (!rate_value_find(tables, direct, period, date, &rec.exchange_rate1, op)) return fail(4);
        set_op(rec.operator1, op, direct.inverted);
        const Leg leg = leg_of(direct.pair, day);
        rec.significant_digits1 = leg.digits;
        std::strcpy(rec.fixed_indicator1, leg.fixed);
        std::strcpy(rec.sub_denomination1, leg.sub);
      } else {
        RateRow first, second;
        if (int failure = rate_row_find(tables, cross.c_str(), source, type, year, day, 5, first)) return fail(failure);
        if (!rate_value_find(tables, first, period, date, &rec.exchange_rate1, op)) return fail(6);
        set_op(rec.operator1, op, first.inverted);
        if (int failure = rate_row_find(tables, cross.c_str(), target, type, year, day, 7, second)) return fail(failure);
        if (!rate_value_find(tables, second, period, date, &rec.exchange_rate2, op)) return fail(8);
        // Both legs are looked up with the cross currency first, but the second converts from
        // cross to target, so the flag is turned round: a row stored as (cross, target) needs its
        // operator reversed, one stored as (target, cross) is used as it stands.
        set_op(rec.operator2, op, !second.inverted);
        const Leg a = leg_of(first.pair, day), b = leg_of(second.pair, day);
        rec.significant_digits1 = a.digits;
        std::strcpy(rec.fixed_indicator1, a.fixed);
        std::strcpy(rec.sub_denomination1, a.sub);
        rec.significant_digits2 = b.digits;
        std::strcpy(rec.fixed_indicator2, b.fixed);
        std::strcpy(rec.sub_denomination2, b.sub);
      }
    }
    std::snprintf(rec.cross_currency, sizeof rec.cross_currency, "%-3.3s", cross.c_str());
  }
  current_conversion = rec;
  // Number 0 adds no message but still passes through the replacement of a zero rate.
  return conversion_error(0, popup_flag, log_flag, tgt, src, cross, given ? nullptr : type, year_arg);
}

int currency_convert_dated(const char* target, const char* source, const char* type, const char* year_text,
                           const char* period, const char* date, const char* company, int popup_flag, int log_flag) {
  char year[3] = {};
  std::snprintf(year, sizeof year, "%-2.2s", year_text ? year_text : "");
  char cal_period[3] = {}, cal_year[3] = {};
  // A type with frequency S finds its rate by date, so the year must be that of the period holding
  // the date, not the one passed in. If no period is found the passed year stays. The period
  // argument is left alone, as rate_value_find does not use it for S.
  if (std::string(currency_type_frequency(type)) == "S" && period_of_date(date, cal_period, cal_year))
    std::strcpy(year, cal_year);
  return conversion_build(target, source, type, year, period, 0, nullptr, 0, nullptr, date, company, popup_flag,
                          log_flag);
}

int currency_convert_rates(const char* target, const char* source, double rate1, const char* operator1, double rate2,
                           const char* operator2, const char* date, const char* company, int popup_flag,
                           int log_flag) {
  // A null operator1 is turned into an empty one, because null would make conversion_build read
  // the tables, here with an empty type and year.
  return conversion_build(target, source, "", "", "", rate1, operator1 ? operator1 : "", rate2, operator2, date,
                          company, popup_flag, log_flag);
}
