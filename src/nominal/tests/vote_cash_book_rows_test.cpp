// The vote ledger's entry to the cash book's project window: the period of
// the project check is the page's own.
#include "src/nominal/vote/vote_cash_book_rows.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/values/strings.h"
#include "src/cheques/cash_book/cash_book_projects.h"
#include "src/pricing/tests/project_posting_fixture.h"
#include "tools/run_company.h"

namespace {

TEST(VoteCashBookRows, TheProjectWindowChecksInThePagesPeriod) {
  // P2 with E1-01 maps to 500-10-0001 from period 2503 on.
  const std::string company_text = project_fixture::posting_fixture +
                                   "system PR_INSTAL \"YES\"\nsystem NL_INSTAL \"YES\"\nsystem PRCURRSTAT \"NO\"\n"
                                   "system CBFILESDD \"cb/\"\ntable cevat.m\nrow\n0 \"Z\"\n36 0.0\n68 \"2200\"\n";
  fixture::RunCompany company(company_text, "vote_cash_book_project_window", {}, "P2\nE1-01\n100.00\nZ\nG<F9>\n");
  ScopedApp app("cb", "pay_receipt_entry");
  cbbatch_rec page{};
  std::snprintf(page.key, sizeof page.key, "%-8.8s%-10.10s%-8.8s%6d", "00000001", "R1", "S1", 1);
  page.kind[0] = 'P';
  std::snprintf(page.period, sizeof page.period, "03");
  for (int i = 0; i < project_page_lines; ++i) std::snprintf(page.codes[i], sizeof page.codes[i], "%16s", "");
  prcb_rec allocation{};
  cbbatch_xstruct extension{};
  int line = 1;
  double amount = 0;
  // The period handed in ("01") lies before the project period: the page's
  // own is taken.
  EXPECT_EQ(cb_project_post_entry('P', &line, "15/03/25", "01", "25", &page, &extension, &allocation, &amount, 1, 2), 9)
      << company.capture();
  EXPECT_DOUBLE_EQ(amount, 100.0);
  EXPECT_EQ(trimmed_right(field_text(page.codes[0], 17)), "500-10-0001");
  EXPECT_EQ(trimmed_right(field_text(allocation.projects[0], 21)), "P2");
}

}  // namespace
