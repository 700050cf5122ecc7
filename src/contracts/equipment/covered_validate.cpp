// The checks of covered equipment before it is saved.
#include "src/contracts/equipment/covered_validate.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/date_texts.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/contracts/categories/allowed_categories.h"
#include "src/contracts/charges/actual_readers.h"
#include "src/contracts/equipment/covered_checks.h"
#include "src/contracts/installed/date_fields.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/keys/contract_readers.h"
#include "src/contracts/periods/period_checks.h"
#include "src/contracts/records/contract_decimals.h"
#include "src/contracts/records/contract_lookups.h"
#include "src/contracts/records/field_checks.h"
#include "src/contracts/usage/usage_checks.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/settings/using_da.h"
#include "src/datafile/validation.h"
#include "src/pricing/nominal/narratives.h"
#include "src/pricing/reference/authorisation_lists.h"

namespace w = keywidth;

namespace {

// Checks a covered-equipment row before it is saved, giving -1 when a check passes or the number
// of the form field to go back to. covered_equipment_validate sets the order and stops at the
// first failure. The form's texts are taken into the row early, because the later checks on dates,
// pooled items and charge limits read the row and not the texts. The bounds from coverage_bounds
// stand in for an item's start or end when that is zero.
int covered_validate_field(const char* name) { return getfieldno(name, 0); }

// Row keys are fixed-width texts, so the offsets must follow their layout. In a covered-equipment
// key contract 15, customer 8 and group 10 put the system at 33; its 10 characters put the
// component at 43, and the key ends at 53.
std::string covered_validate_part(const char* key, int at, int width) { return fit_text(key + at, width); }

// The charges of the group whose usage is pooled, while an actual charge
// of the contract, customer and group exists; whether their periods differ.
struct PooledCharge {
  std::string charge;
  std::string default_category;
  contract_period period;
};

// Nothing is converted between units: a count of 12 in one unit and 1 in another differ even if
// they span the same time.
bool period_differs(const contract_period& a, const contract_period& b) {
  return a.count != b.count || fit_text(a.unit, 3) != fit_text(b.unit, 3);
}

// Sets differing to true when a pooled charge has a price period unlike its charge period, and
// otherwise leaves it alone, so the caller must start it at false.
std::vector<PooledCharge> pooled_charges(const contract_maint_ctx* context, bool* differing) {
  std::vector<PooledCharge> charges;
  // Actual charges are looked up under the contract and customer, but the charge rows below under
  // the coverage contract. Without an actual charge the list stays empty and no period is
  // compared.
  if (!ActualChargesExist(context->contract, context->customer, context->coverage_group, context->charge, "", "", "",
                          0, 0))
    return charges;
  rbcharg_rec row{};
  int first = 1;
  while (ChargeNext(3, context->coverage_contract, context->coverage_group, &row, &first)) {
    if (row.pool_usage[0] != 'Y') continue;
    charges.push_back({covered_validate_part(row.key, 25, w::charge), fit_text(row.def_price_category, w::category), row.charge_period});
    // A blank price period unit means there is no separate price period to compare.
    if (!blank_text(row.price_period.unit, 3) && period_differs(row.price_period, row.charge_period))
      *differing = true;
  }
  return charges;
}

// A price-category row of a pooled charge whose allowance period differs
// from the charge's period.
bool allowance_differs(const contract_maint_ctx* context, const PooledCharge& charge, const char* category) {
  // An item without a price category is looked up under the charge's default category.
  const std::string code = blank_text(category, w::category) ? charge.default_category : fit_text(category, w::category);
  rbprcat_rec row{};
  int first = 1;
  while (PriceCategoryNext(3, context->coverage_contract, context->coverage_group, charge.charge.c_str(),
                           code.c_str(), &row, &first)) {
    if (!blank_text(row.allow_period.unit, 3) && period_differs(row.allow_period, charge.period)) {
      first = 1;
      return true;
    }
  }
  return false;
}

// A blank bill-to passes. Otherwise it must be a permitted customer with the same currency as the
// contract's customer.
int bill_to_check(const contract_maint_ctx* context, const rbcoveq_rec* row) {
  if (blank_text(row->bill_to, 8)) return -1;
  if (UsingDA0555() && !slcustz_absent(row->bill_to)) {
    fpopmsg("not_auth_cust", row->bill_to, 0);
    return covered_validate_field("bill_to");
  }
  const std::string bill_to_currency = CustomerCurrency(row->bill_to, -1);
  // The error code is tested before the next currency look-up, which could replace it.
  if (*Geterrcode() < 0) return covered_validate_field("bill_to");
  const std::string currency = CustomerCurrency(context->customer, 0);
  if (bill_to_currency != currency) {
    fpopmsg("bill_to_diff_curr", currency.c_str(), bill_to_currency.c_str(), 0);
    return covered_validate_field("bill_to");
  }
  return -1;
}

// The numbers of the form into the row; -1 or the field.
int numbers_check(rbcoveq_rec* row, covered_equipment_texts* texts) {
  if (!AmountCheck(texts->discount_percent, &row->discount_percent, PercentDecimals(), 2 | 8 | 16,
                   "discount_percent"))
    return covered_validate_field("discount_percent");
  // PeriodCheck reports success with 0, unlike this method, which passes with -1; a non-zero
  // result is already the field number to return.
  if (const int failed = PeriodCheck("buy_period", "buy_period_mess", texts->buy_period.count, &row->buy_period.count,
                                     texts->buy_period.unit, row->buy_period.unit, 2))
    return failed;
  if (!usage_type_check(row->buy_usage_type, 2, nullptr)) return covered_validate_field("buy_usage_type");
  if (!AmountCheck(texts->buy_usage, &row->buy_usage, UsageTypeDecimals(row->buy_usage_type), 2 | 8, "buy_usage"))
    return covered_validate_field("buy_usage");
  if (const int failed = PeriodCheck("price_term", "price_unit_mess", texts->price_term.count, &row->price_term.count,
                                     texts->price_term.unit, row->price_term.unit, 2))
    return failed;
  if (!AmountCheck(texts->number_of_periods, &row->number_of_periods, 0, 2, "number_of_periods"))
    return covered_validate_field("number_of_periods");
  // A number of periods has no length without the price term's unit, so 4 periods with a blank
  // unit are refused. The price term must therefore be checked first.
  if (row->number_of_periods > 0 && blank_text(row->price_term.unit, 3)) {
    fpopmsg("no_guarantee_period", 0);
    return covered_validate_field("number_of_periods");
  }
  if (!usage_type_check(row->usage_type, 2, nullptr)) return covered_validate_field("usage_type");
  // The decimals depend on the usage type, so the type is checked before either quantity is read
  // with them.
  const int decimals = UsageTypeDecimals(row->usage_type);
  if (!AmountCheck(texts->minimum_quantity, &row->minimum_quantity, decimals, 2 | 8, "minimum_quantity"))
    return covered_validate_field("minimum_quantity");
  if (!AmountCheck(texts->maximum_quantity, &row->maximum_quantity, decimals, 2 | 8, "maximum_quantity"))
    return covered_validate_field("maximum_quantity");
  // A zero maximum sets no upper limit here: minimum 10 with maximum 0 passes, minimum 10 with
  // maximum 5 is refused.
  if (row->maximum_quantity > 0 && row->maximum_quantity < row->minimum_quantity) {
    fpopmsg("min_greater_max", 0);
    return covered_validate_field("minimum_quantity");
  }
  // The usage type may stay blank only while both quantities are zero, which is known only after
  // both have been read.
  if ((row->minimum_quantity > 0 || row->maximum_quantity > 0) && blank_text(row->usage_type, 10)) {
    fpopmsg("ut_blank", 0);
    return covered_validate_field("usage_type");
  }
  return -1;
}

}  // namespace

bool coverage_bounds(const contract_maint_ctx* context, long* lower, long* upper) {
  *lower = context->header.effective_from;
  *upper = context->header.effective_to;
  rbconts_rec section{};
  if (!FileGetRow(rbconts_file, 1, SectionKey(context->contract, context->customer, context->coverage_group),
                  &section, nullptr, 0, 0)) {
    // With no section row the contract's dates already set above stand as the bounds.
    if (dbstatus::no_row(*Geterrcode())) return true;
    fpopmsg("section_not_read", trimmed_right(fit_text(context->coverage_group, w::group)).c_str(), 0);
    return false;
  }
  // Each side is replaced on its own: a section with only an end keeps the contract's start as the
  // lower bound.
  if (section.coverage_start) *lower = section.coverage_start;
  if (section.coverage_end) *upper = section.coverage_end;
  return true;
}

void covered_equipment_not_read(const contract_maint_ctx* context) {
  std::string item = trimmed_right(fit_text(context->system, w::system));
  if (!blank_text(context->component, w::component))
    item += " " + trimmed_right(fit_text(context->component, w::component));
  fpopmsg("equipment_not_read", item.c_str(), 0);
}

int coverage_dates_check(int new_row, const contract_maint_ctx* context, const rbcoveq_rec* row) {
  long lower = 0, upper = 0;
  if (!coverage_bounds(context, &lower, &upper)) return covered_validate_field("coverage_start");
  // A zero start is not compared, since such an item starts at the lower bound.
  if (row->coverage_start && row->coverage_start < lower) {
    fpopmsg("start_too_early", date_text(lower).c_str(), 0);
    return covered_validate_field("coverage_start");
  }
  // A zero upper bound means no end limit, and a zero coverage end passes because it takes the
  // bound itself.
  if (upper && row->coverage_end > upper) {
    fpopmsg("end_too_late", date_text(upper).c_str(), 0);
    return covered_validate_field("coverage_end");
  }
  // The remaining checks compare with the stored row, which a new item does not have.
  if (new_row) return -1;
  rbcoveq_rec stored{};
  if (!FileGetRow(rbcoveq_file, 1, std::string(row->key, 53).c_str(), &stored, nullptr, 0, 0)) {
    if (dbstatus::no_row(*Geterrcode())) return -1;  // gone meanwhile: the save says so
    covered_equipment_not_read(context);
    return covered_validate_field("coverage_start");
  }
  const std::string system = covered_validate_part(row->key, 33, w::system), component = covered_validate_part(row->key, 43, w::component);
  // Kept as a call so that the charges are searched only when the start has really changed.
  const auto charged = [&] {
    return item_charges_exist(context->contract, context->customer, context->coverage_group, system.c_str(),
                              component.c_str());
  };
  // Zero dates are replaced by the bound before comparing, so writing out the date that already
  // applied is no change: with lower bound 100, a stored 0 and a new 100 are equal.
  const long old_start = stored.coverage_start ? stored.coverage_start : lower;
  const long new_start = row->coverage_start ? row->coverage_start : lower;
  if (old_start != new_start && charged()) {
    fpopmsg("charges_raised", 0);
    return covered_validate_field("coverage_start");
  }
  const long old_end = stored.coverage_end ? stored.coverage_end : upper;
  const long new_end = row->coverage_end ? row->coverage_end : upper;
  // An end that becomes open cannot cut off a charged period, so only a changed, non-zero end is
  // compared with the charges.
  if (old_end != new_end && new_end != 0) {
    const long latest = latest_charged_to(context->contract, context->customer, context->coverage_group,
                                          system.c_str(), component.c_str());
    // The new end may fall on the last charged date but not before it: charged to 300, an end of
    // 300 passes and 250 is refused.
    if (latest > new_end) {
      fpopmsg("end_before_latest", date_text(latest).c_str(), 0);
      return covered_validate_field("coverage_end");
    }
  }
  return -1;
}

int pooled_start_check(const contract_maint_ctx* context, const rbcoveq_rec* row, int new_row) {
  if (!new_row) {
    rbcoveq_rec stored{};
    // A missing row is no failure here: the item is then checked as a new one. Other read errors
    // stop the check.
    const bool found = FileGetRow(rbcoveq_file, 1, std::string(row->key, 53).c_str(), &stored, nullptr, 0, 0) != 0;
    if (!found && !dbstatus::no_row(*Geterrcode())) {
      covered_equipment_not_read(context);
      return covered_validate_field("coverage_start");
    }
    // With the same price category and start as stored, the row brings no change that this check
    // has to judge.
    if (found && fit_text(stored.price_category, w::category) == fit_text(row->price_category, w::category) &&
        stored.coverage_start == row->coverage_start)
      return -1;
  }
  bool differing = false;
  const std::vector<PooledCharge> charges = pooled_charges(context, &differing);
  long lower = 0, upper = 0;
  if (!coverage_bounds(context, &lower, &upper)) return covered_validate_field("coverage_start");
  long earliest = 0;
  bool pooled_items = false;
  rbcoveq_rec other{};
  int first = 1;
  while (EquipmentNext(3, context->contract, context->customer, context->coverage_group, &other, &first)) {
    // The item's own stored row is skipped, or its old start would count among the other items.
    if (std::string(other.key, 53) == std::string(row->key, 53)) continue;
    if (fit_text(other.price_category, w::category) != fit_text(row->price_category, w::category)) continue;
    const long start = other.coverage_start ? other.coverage_start : lower;
    // The first match sets the value outright, because the initial 0 would win every min. Starts
    // of 200 and 150 give 200, then 150.
    earliest = pooled_items ? std::min(earliest, start) : start;
    pooled_items = true;
  }
  if (!pooled_items) return -1;
  // Price-category rows are read only until one difference is found, and not at all if the charges
  // already showed one.
  for (const PooledCharge& charge : charges)
    if (!differing) differing = allowance_differs(context, charge, row->price_category);
  // Pooled items may start at different dates as long as the periods agree.
  if (!differing) return -1;
  const long start = row->coverage_start ? row->coverage_start : lower;
  // With the earliest other start at 150, a start of 150 or later passes and 100 is refused.
  if (earliest <= start) return -1;
  fpopmsg("pooled_date_early", date_text(start).c_str(), date_text(earliest).c_str(), 0);
  return covered_validate_field("coverage_start");
}

int covered_equipment_validate(contract_maint_ctx* context, rbcoveq_rec* row, covered_equipment_texts* texts,
                               int new_row, int start_display_only) {
  // allowed_category_check is given the context and not the row, so the category has to be copied
  // there first.
  std::snprintf(context->price_category, sizeof context->price_category, "%s", row->price_category);
  if (!blank_text(row->price_category, w::category) && allowed_category_check(context, 0) != 1)
    return covered_validate_field("price_category");
  row->coverage_start = TextToDay(texts->coverage_start);
  row->coverage_end = TextToDay(texts->coverage_end);
  int focus = 0;
  // When the start is display only, an error on it is sent to the end field, where the cursor can
  // go.
  if (!valid_date_range(row->coverage_start, row->coverage_end, "", start_display_only ? "coverage_end" : "coverage_start",
                        &focus, 0))
    return focus ? focus : covered_validate_field("coverage_end");
  // Here -1 is the pass value, so the test is for zero or more; a plain truth test would take -1
  // as a failure.
  if (const int failed = numbers_check(row, texts); failed >= 0) return failed;
  if (!narrative_check("027", row->territory, 1, 1)) return covered_validate_field("territory");
  if (!narrative_check("034", row->district, 1, 1)) return covered_validate_field("district");
  // The charge limits are consulted only when exactly one quantity is zero: 0 and 50 go there, 0
  // and 0 or 10 and 50 do not. The quantities must already have been taken from the form.
  if ((row->minimum_quantity == 0) != (row->maximum_quantity == 0))
    if (const int failed = CoveredEquipmentChargeLimits(row); failed > 0) return failed;
  if (const int failed = coverage_dates_check(new_row, context, row); failed >= 0) return failed;
  if (const int failed = pooled_start_check(context, row, new_row); failed >= 0) return failed;
  return bill_to_check(context, row);
}
