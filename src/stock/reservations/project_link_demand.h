// A project's demand rows of a stock item (the "C" rows of the project-BOM
// link) kept within what the project holds reserved of the item.
//
// A demand row that cannot be read fails the document in hand (the open
// transaction is marked failed with the reason); one another user holds is
// waited for as the stock library waits for its held rows, and past that
// wait fails the document too. Such a failure is answered as nullopt or
// false, for the caller to stop its work.
#pragma once

#include <optional>

// The sum of the quantities of the project's "C" rows of the stock item.
[[nodiscard]] std::optional<double> ProjectLinkDemand(const char* stock_key, const char* project_code);

// Lowers the first "C" row of the project and item whose quantity is above
// 0 by the excess, not below 0; its former quantity, 0 when there is none.
[[nodiscard]] std::optional<double> ReduceProjectLinkRow(const char* stock_key, const char* project_code,
                                                         double excess);

// Lowers the project's demand rows of the item, first to last, until they
// add up to no more than the reserved total or no row is left to lower.
// True when done (or nothing was to do).
[[nodiscard]] bool TrimProjectLinkDemand(const char* project_code, const char* stock_key, double reserved_total);
