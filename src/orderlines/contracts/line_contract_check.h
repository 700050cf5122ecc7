// The contract fields of an order line checked together before the line
// details are left.
#pragma once

#include <vector>

#include "src/orderlines/contracts/line_contract_details.h"

struct order_ctx;
struct line_ctx;

// In sales order entry: the contracted flag, the contract number, the
// main-component flag, the coverage (usage type and contract section) and
// the system number, in this order. The first failure sets *resume to the
// failed field's place among the declared fields (1 when it was not
// declared; the coverage leaves it as it is) and gives 0. When all pass
// the line keeps only the fields its flag uses, shown again on the form: 1.
// Other programs: 1.
int line_contract_check(order_ctx* order, line_ctx* line, const std::vector<line_entry_field>& fields,
                        const char* form, int* resume);
