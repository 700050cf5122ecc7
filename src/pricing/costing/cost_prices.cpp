// Exchange rates and conversions for costing order lines in the base
// currency, with the operator's retry on a missing rate.
#include "src/pricing/costing/cost_prices.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/conversion_build.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/currency/currency_text.h"

using currency_text::padded;

// Finds the rate between two currencies and applies it, or a percentage, to costs with optional
// rounding. Both rate look-ups work in a shared record, current_conversion or current_rate, and
// hand the result to the caller from there. When a rate is missing they loop through retry_prompt,
// which copies the message out before any pop-up and returns -1 only for the accept key. Modes 0
// and 3 therefore end the loop after one attempt.
int retry_prompt(const char* message, int mode, char* message_out) {
  if (message_out) std::strcpy(message_out, message);
  if (mode <= 0) return 0;
  std::string prompt;
  if (mode == 3) {
    prompt = fmsg("press_return", 0);
    allowkey(fkey::confirm, 0);
    poplist(message, prompt.c_str(), nullptr);
    return 0;
  }
  char line[64];
  if (mode == 1) {
    std::snprintf(line, sizeof line, "%-30.30s", join_msgs("f1_abandon", "f9_retry", nullptr));
    allowkey(fkey::abandon, fkey::accept, 0);
  } else {
    std::snprintf(line, sizeof line, "%-30.30s", fmsg("f9_retry", 0));
    allowkey(fkey::accept, 0);
  }
  return poplist(message, line, nullptr) == fkey::accept ? -1 : 0;
}

namespace {

// A blank currency code stands for the base currency. Both codes come out at the same width, which
// lets the callers compare them directly.
std::string or_base(const char* code, const char* base) { return blank(code) ? padded(base, 3) : padded(code, 3); }
std::string or_today(const char* date) { return blank(date) ? std::string(Getsysdate()) : std::string(date); }

std::string missing_rate(const std::string& from, const std::string& to, const char* period, const char* year,
                         const char* type) {
  return fmsg("missing_exch_rate", from.c_str(), to.c_str(), period, year, type, 0);
}

}  // namespace

int cost_rate_by_record(const char* from_code, const char* base, const char* to_code, currency_conversion* record,
                        const char* year, const char* type, const char* period, const char* date_text,
                        int retry_mode, char* message_out) {
  // The search overwrites the shared record, so its contents are kept here and put back below.
  const currency_conversion kept = current_conversion;
  const std::string from = or_base(from_code, base), to = or_base(to_code, base);
  const std::string date = or_today(date_text);
  bool found = false;
  for (;;) {
    if (currency_convert_dated(from.c_str(), to.c_str(), type, year, period, date.c_str(), "", 0, -1) == 0) {
      found = true;
      break;
    }
    if (retry_prompt(missing_rate(from, to, period, year, type).c_str(), retry_mode, message_out) != -1) break;
  }
  // For a conversion of a foreign currency into itself, both sides must carry the same number of
  // decimals, so the target's are used for the source.
  if (found && from == to && from != padded(base, 3)) current_conversion.source_decimals = current_conversion.target_decimals;
  // A caller that passes current_conversion itself wants the shared record changed, so it is not
  // put back after a success. After a failure it is put back in either case, and a separate
  // caller's record stays as it was.
  const bool other = record != &current_conversion;
  if (found && other) *record = current_conversion;
  if (!found || other) current_conversion = kept;
  return found ? 1 : 0;
}

int cost_rate_by_table(const char* from_code, const char* base, const char* to_code, exchange_rate_block* block,
                       const char* year, const char* type, const char* period, const char* date_text,
                       int retry_mode, char* message_out) {
  const exchange_rate_block kept = current_rate;
  const std::string from = or_base(from_code, base), to = or_base(to_code, base);
  bool found = false;
  if (from != to) {
    const std::string date = or_today(date_text);
    for (;;) {
      if (exchange_rate_read(from.c_str(), year, to.c_str(), type, period, date.c_str(), "") == 0) {
        // A rate of zero is taken as 1: amounts then pass unchanged, and cost_currency_convert can
        // divide by the rate.
        if (current_rate.rate == 0) current_rate.rate = 1;
        found = true;
        break;
      }
      if (retry_prompt(missing_rate(from, to, period, year, type).c_str(), retry_mode, message_out) != -1) break;
    }
  } else {
    // Equal currencies need no table row, so no prompt can arise here. Only the decimals differ:
    // the base currency takes them from "LOCALDEC", another currency from its own code.
    current_rate.rate = 1;
    std::strcpy(current_rate.currency_operator, "*");
    current_rate.decimals = to != padded(base, 3) ? currency_decimals(to.c_str()) : SysKeyInt("LOCALDEC", "00");
    found = true;
  }
  const bool other = block != &current_rate;
  if (found && other) *block = current_rate;
  if (!found || other) current_rate = kept;
  return found ? -1 : 0;
}

namespace {

double round_cost(const exchange_rate_block* block, double value, int currency_decimals_flag, int round_flag,
                  int decimals) {
  if (!round_flag) return value;
  // The block's decimals apply only when both the flag and "OPCURECDEC" say so; otherwise the
  // caller's decimals do.
  if (currency_decimals_flag && SysKeyYes("OPCURECDEC", "00")) return vemoround(value, block->decimals, 0);
  return vemoround(value, decimals, 0);
}

}  // namespace

double cost_currency_convert(const exchange_rate_block* block, double value, int to_base, int currency_decimals_flag,
                             int round_flag, int decimals, currency_conversion* record) {
  if (UsingDA0659()) {
    // The record route works from record alone and ignores block and decimals. The rounding flags
    // are folded into one mode: -1 for no rounding, -3 for rounding with the currency decimals
    // flag, -2 for rounding without it.
    const int mode = round_flag == 0 ? -1 : (currency_decimals_flag ? -3 : -2);
    return to_base ? currency_unconvert(value, record, mode) : currency_convert(value, record, mode);
  }
  if (block->rate != 1) {
    const bool star = block->currency_operator[0] == '*';
    // The operator describes the way out of the cost currency. With "*" and a rate of 4, 100
    // becomes 400, and to_base divides 400 back to 100; with "/" the two directions swap.
    const bool divide = (star && to_base) || (block->currency_operator[0] == '/' && !to_base);
    value = divide ? value / block->rate : value * block->rate;
  }
  return round_cost(block, value, currency_decimals_flag, round_flag, decimals);
}

double apply_percentage(const exchange_rate_block* block, double value, double percentage, int add_flag,
                        int currency_decimals_flag, int round_flag, int decimals) {
  if (percentage == 0) return value;
  // A value of 200 at 10 percent gives 220 with add_flag and 180 without it. A negative percentage
  // turns the direction round.
  value = value * (100 + (add_flag ? percentage : -percentage)) / 100;
  return round_cost(block, value, currency_decimals_flag, round_flag, decimals);
}

int cost_keys_both_yes() { return SysKeyYes("OPAMENDCST", "00") && SysKeyYes("OPTRCOST", "00") ? -1 : 0; }

int cost_keys_check() {
  if (cost_keys_both_yes()) {
    fpopmsg("both_cost_keys_yes", 0);
    return -1;
  }
  return 0;
}

const char* order_cost_date(const void* header) {
  // The returned pointer refers to this one string, which the next call overwrites, so a caller
  // that needs the date for longer must copy it.
  static std::string date;
  const char* row = static_cast<const char*>(header);
  date = Getsysdate();
  for (int offset : {262, 519, 252}) {
    const std::string text = field_text(row + offset, 8);
    if (!blank(text.c_str())) {
      date = text;
      break;
    }
  }
  return date.c_str();
}
