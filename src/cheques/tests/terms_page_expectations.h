// The table-driven expectation both instalment page checks share: a case
// names the message, value and field it expects, or none when the page is
// accepted.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "src/cheques/terms/terms_page_check.h"

// Runs every case through check and compares its verdict with the case.
template <class Cases, class Check>
void expect_page_verdicts(const Cases& cases, Check check) {
  for (const auto& c : cases) {
    std::vector<term_item> list;
    const terms_page_verdict verdict = check(c, &list);
    if (!c.message) {
      EXPECT_EQ(verdict.message, nullptr) << c.name << ": " << verdict.message;
      continue;
    }
    ASSERT_NE(verdict.message, nullptr) << c.name;
    EXPECT_STREQ(verdict.message, c.message) << c.name;
    EXPECT_EQ(verdict.value, c.value) << c.name;
    EXPECT_EQ(verdict.field, c.field) << c.name;
  }
}
