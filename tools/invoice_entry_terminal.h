// The invoice entry program at a terminal, for tests that answer its
// questions as an operator would.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/stock_table.h"
#include "tools/test_rows.h"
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

// At "select_batches" for 2 of the item (warehouse and product, as "01P1")
// kept in batches B1 (record 000001, 5 free) and B2 (000002, 3 free):
// another user finds the stock row free while the question waits; F8, then
// B2 marked and taken (3, of which the 2 asked) and confirmed, its queue
// record free while the screen waits.
inline void choose_the_second_batch(ChildAtTerminal& child, const std::string& stock_path,
                                    const std::string& queue_path, const char* item) {
  const std::string f5 = "\033[15~", f8 = "\033[19~", f9 = "\033[20~";
  char key[121];
  ASSERT_TRUE(child.shows("Automatically"));
  stock_rec meanwhile{};
  std::snprintf(key, sizeof key, "%-22.22s", item);
  EXPECT_GE(read_locked_when_free(stock_path, key, meanwhile), 0) << "the stock row is free while the question waits";
  child.type(f8);
  ASSERT_TRUE(child.shows("Batch"));
  child.type("\t" + f5 + f9);
  ASSERT_TRUE(child.shows("Issue the records?"));
  stque_rec record{};
  std::snprintf(key, sizeof key, "%-22.22s%s", item, "000002");
  EXPECT_GE(read_locked_when_free(queue_path, key, record), 0) << "the queue record is free while the screen waits";
  child.type(f9);
}

// The item's queue records once the 2 came from B2: B1 whole, B2 down to 1.
inline void expect_the_second_batch_issued(const std::string& queue_path, const char* item) {
  for (const auto& [seq, free] : {std::pair<const char*, double>{"000001", 5}, {"000002", 1}}) {
    char key[121];
    std::snprintf(key, sizeof key, "%-22.22s%s", item, seq);
    stque_rec row{};
    ASSERT_TRUE(read_row(queue_path, key, &row, sizeof row)) << seq;
    EXPECT_DOUBLE_EQ(row.qty_free, free) << seq;
  }
}

}  // namespace fixture
