// Display texts of stored contract numbers: period counts, quantities and
// percentages formatted for the screens, blank when zero (unless a blank
// flag says a zero was typed), with the unit texts of the periods.
#pragma once

#include <string>

#include "src/contracts/tables/coverage_rows.h"
#include "src/contracts/tables/installed_rows.h"

struct period_texts {
  char count[21];
  char unit[79];
};

struct charge_texts {
  period_texts charge_lag;
  period_texts charge_term;
  period_texts charge_period;
  period_texts price_period;
  period_texts invoice_lag;
  char charge_quantity[21];
  char minimum_quantity[21];
  char maximum_quantity[21];
  char discount_percent[21];
};

struct price_category_texts {
  char free_allowance[21];
  period_texts allow_period;
};

// With numbers only the unit texts are left as they are.
void ChargeTexts(const rbcharg_rec* charge, charge_texts* texts, int numbers_only);
// The usage type of the charge, read by the category's charge key when none
// is given (the last charge read is remembered).
void PriceCategoryTexts(const rbprcat_rec* category, price_category_texts* texts, const char* usage_type,
                        int numbers_only);
void SystemWarrantyTexts(const rbinsys_rec* system, period_texts* texts, int numbers_only);
// The count of a warranty term and the text of its unit.
void warranty_term_display(const contract_period* term, period_texts* texts);
void ActivityQuantityText(const rbact_rec* activity, char* text);

// A day number as the forms edit it ("dd/mm/yy"), empty for 0; and back: 0
// for an empty or invalid text.
std::string DayText(long day);
long DayOfText(const char* text);
