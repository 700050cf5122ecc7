// The checks of a price category's key and of its fields.
#include "src/contracts/price_categories/price_category_checks.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/screen/field_input.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/contracts/categories/allowed_categories.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/keys/contract_readers.h"
#include "src/contracts/periods/period_checks.h"
#include "src/contracts/price_categories/period_fit.h"
#include "src/contracts/records/field_checks.h"
#include "src/datafile/access/row_locks.h"
#include "src/contracts/records/display_texts.h"
#include "src/datafile/validation.h"

namespace {

// Checks a price category in two stages: the code and start date when a period is added, and its
// typed fields before it is saved. Both stages use neighbours, which walks the stored periods of
// the code and takes their start dates from the row keys, to keep periods from overlapping. A
// check stops at its first failure and returns the name of the field to go back to, or an empty
// text when it passes. The field check writes values into the row as it goes, so a failure can
// leave earlier values already taken.
long period_start(const rbprcat_rec& row) { return std::atol(std::string(row.key + 45, keywidth::date).c_str()); }

// The periods of the context's category code just before and just after the
// date (missing ones left false).
struct Neighbours {
  bool has_previous = false, has_next = false;
  rbprcat_rec previous{}, next{};
};

// Relies on the periods arriving in date order: each earlier start replaces the one before, and
// the first later start ends the walk. For date 200 and starts 100, 150, 200, 300, the result is
// 150 and 300; the period that starts on the date itself is neither.
Neighbours neighbours(const contract_maint_ctx* c, long date) {
  Neighbours found;
  rbprcat_rec row{};
  const std::string code = fit_text(c->price_category, keywidth::category);
  for (int first = 1;
       PriceCategoryNext(1, c->coverage_contract, c->coverage_group, c->charge, code.c_str(), &row, &first);) {
    const long start = period_start(row);
    if (start < date) {
      found.previous = row;
      found.has_previous = true;
    } else if (start > date) {
      found.next = row;
      found.has_next = true;
      first = 1;
      break;
    }
  }
  return found;
}

const char* price_category_checks_refuse(const char* field, const char* message, const char* text = nullptr) {
  fpopmsg(message, text, nullptr);
  return field;
}

}  // namespace

const char* price_category_key_check(contract_maint_ctx* context) {
  rballpc_rec allowed{};
  // In a read-only group a period can be added only for a code the group does not have yet, so a
  // code with an allowed row is refused.
  if (context->group_read_only &&
      FileGetRow(rballpc_file, 1,
                 AllowedCategoryKey(context->coverage_contract, context->coverage_group, context->price_category),
                 &allowed, nullptr, 0, 0))
    return price_category_checks_refuse("price_category", "cat_already_allowed");
  if (blank_text(context->price_category, keywidth::category))
    return price_category_checks_refuse("price_category", "price_category_blank");
  if (context->price_category_date == 0) return price_category_checks_refuse("effective_from", "date_not_entered");
  if (allowed_category_check(context, 1) < 0) return "price_category";
  const Neighbours around = neighbours(context, context->price_category_date);
  // A previous period without an end date does not block a new one. One that ended on day 200
  // refuses a start of 200 and lets 201 pass.
  if (around.has_previous && around.previous.effective_to != 0 &&
      around.previous.effective_to >= context->price_category_date)
    return price_category_checks_refuse("effective_from", "before_last_eff_to", DayText(around.previous.effective_to).c_str());
  return "";
}

const char* price_category_field_check(const contract_maint_ctx* context, rbprcat_rec* category,
                                       price_category_texts* texts, long effective_to, int allowance_decimals) {
  int focus = 0;
  if (!valid_date_range(context->price_category_date, effective_to, "", "", &focus, 0)) return "effective_to";
  category->effective_to = static_cast<int>(effective_to);
  // An open end skips the comparison with the next period. A set end must lie before the next
  // start, as both days belong to their periods.
  if (effective_to != 0) {
    const Neighbours around = neighbours(context, context->price_category_date);
    if (around.has_next && effective_to >= period_start(around.next))
      return price_category_checks_refuse("effective_to", "after_next_eff_from", DayText(period_start(around.next)).c_str());
  }
  if (!CharCheck("BC", category->band_type[0], "band_type", 0)) return "band_type";
  if (!CharCheck("% ", category->allowance_type[0], "allowance_type", 0)) return "allowance_type";
  if (!AmountCheck(texts->free_allowance, &category->free_allowance, allowance_decimals, 2 | 8, "free_allowance"))
    return "free_allowance";
  // Blank and unlimited periods pass and leave a count of 0, which AllowanceFitsCharge then
  // accepts; a typed count of zero or below is refused.
  if (PeriodCheck("allow_period", "allow_period_mess", texts->allow_period.count, &category->allow_period.count,
                  texts->allow_period.unit, category->allow_period.unit,
                  periodopt::blank_allowed | periodopt::unlimited_allowed) != 0)
    return "allow_period";
  const contract_period& charge_period = context->charge_row.charge_period;
  if (!AllowanceFitsCharge(category->allow_period, charge_period))
    return price_category_checks_refuse("allow_period", "allow_charge_per_err");
  // A percentage allowance with a period is held to more than a multiple: against a charge period
  // of 1 month, 3 months passes the fit test above but is refused here, because unit and count
  // must both be equal.
  if (category->allowance_type[0] == '%' && !blank_text(category->allow_period.unit, 3) &&
      (std::strncmp(category->allow_period.unit, charge_period.unit, 3) != 0 ||
       category->allow_period.count != charge_period.count))
    return price_category_checks_refuse("allowance_type", "allowance_type_error");
  return "";
}
