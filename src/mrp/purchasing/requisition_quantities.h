// The quantity and net price of a requisition line: the product's purchase
// batch rule and the line's discount.
#pragma once

#include <optional>

struct stock_rec;

// The quantity to order by the product's batch code: "A" at least the batch
// quantity, "D"/"M" whole batches, "Q" as wanted, "R" the batch quantity
// and then whole increments. Empty for any other code: the caller tells the
// operator ("bad_stock_batch") once no transaction is open.
std::optional<double> pq_batch_quantity(const stock_rec& stock, double quantity);
// The price less the discount by its type: "V" an amount, "%" a
// percentage, "0" free (0); any other type the price as it is.
double pq_discounted(double price, double discount, char type);
