// The invoice entry program at a terminal, for tests that answer its
// questions as an operator would.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "src/stock/rows/stock_table.h"
#include "tools/child_at_terminal.h"
#include "tools/read_when_free.h"

namespace fixture {

// The invoice entry program run on the company in directory, at its clock,
// for invoices (I) or credit notes (C).
inline std::function<int()> invoice_entry_in(const std::string& directory, const char* mode = "I") {
  return [directory, mode] {
    if (chdir(directory.c_str()) != 0) return 9;
    setenv("CYCLOR_NOW", "2025-03-10 10:00:00", 1);
    execl(SUITE_PROGRAM, "suite", "-d", directory.c_str(), "op:invoice_entry", mode, static_cast<char*>(nullptr));
    return 10;
  };
}

// A receipt of P1 in warehouse 01 that cannot be made without a bin: at each
// of the two "must_ent_bin" lists another user reads the stock row, which
// must be free; Enter at the first list tries the receipt again, F1 at the
// second gives up.
inline void answer_both_bin_lists(ChildAtTerminal& child, const std::string& stock_path) {
  const std::string f1 = "\033OP";
  for (const bool again : {true, false}) {
    SCOPED_TRACE(again ? "first list" : "second list");
    // The batch form left and the short receipt told (Enter), then the list;
    // both wait with nothing held.
    ASSERT_TRUE(child.shows("inspection"));
    stock_rec at_form{};
    EXPECT_GE(read_locked_when_free(stock_path, "01P1                  ", at_form), 0)
        << "the stock row is free while the batch form waits";
    child.type(f1 + "\r");
    ASSERT_TRUE(child.shows("Give"));
    stock_rec meanwhile{};
    const int status = read_locked_when_free(stock_path, "01P1                  ", meanwhile);
    EXPECT_GE(status, 0) << "the stock row is free while the list waits";
    child.type(again ? "\r" : f1);
  }
}

}  // namespace fixture
