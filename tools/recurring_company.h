// For tests and benchmarks: the demonstration company's fixture text, and the
// demonstration company with its two standard orders replaced by many
// generated monthly ones.
#pragma once

#include <string>

namespace fixture {

// The fixture text of the demonstration company (tools/demo/demo_company.fix).
std::string demo_company_text();

struct RecurringCompanyShape {
  int templates = 200;    // standard orders S000001 ..., dated 01/01/25, monthly
  int stock_lines = 4;    // stock lines of each, then one service line (MAINT)
  int products = 1;       // stock products the lines take in turn: WIDGET, or P0001 ... with more than one
  bool price_list = true; // keep the demonstration's price list (and give each generated product one)
};

// Stock is plentiful (1,000,000 of each product); every product sells at 10
// and is on price list A01 at 12; template lines carry a list price of 11.
std::string recurring_company(const RecurringCompanyShape& shape);

// The standard-order number of the n-th template (from 1).
std::string recurring_template_number(int n);

}  // namespace fixture
