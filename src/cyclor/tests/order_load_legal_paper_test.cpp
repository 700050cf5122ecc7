// "op:opogen O" on the demonstration company with legal paper on: the load
// values its lines through the legal-paper tax rules with no legal-paper
// line of their own, so the lines carry no IPI (the VAT) and no ICMS, and
// the load writes no legal-paper rows.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_line.h"
#include "src/cyclor/tests/program_runner.h"
#include "tools/fixture.h"
#include "tools/recurring_company.h"
#include "tools/test_company.h"

namespace {

std::string with_legal_paper(const char* mode) {
  std::string text = fixture::demo_company_text();
  const std::string off = "system LEGALPAPER \"NONE\"";
  text.replace(text.find(off), off.size(), std::string("system LEGALPAPER \"") + mode + "\"");
  return text;
}

TEST(OrderLoadLegalPaper, LinesAreValuedWithoutIpiAndNoLegalPaperRowIsWritten) {
  for (const char* mode : {"INVOICE", "COMMERCIAL"}) {
    SCOPED_TRACE(mode);
    fixture::TestCompany company(with_legal_paper(mode), "load-legal-paper");
    const ProgramRun run =
        run_cyclor(company.path(), "op:opogen O", "2\nFEB<F9>\n", "CYCLOR_NOW='2025-01-31 09:30:00'");
    ASSERT_EQ(run.status, 0) << run.output << run.capture;
    const int handle = dbi_open(company.file("op/opdet.m").c_str(), 0, 0, 0);
    opdet_rec widget{};
    ASSERT_GE(dbi_read(handle, readmode::exact, opdet_key("000101", 1).c_str(), 1, lockflag::none, &widget,
                       sizeof widget),
              0);
    dbi_close(handle, 0);
    EXPECT_DOUBLE_EQ(widget.value, 90.00);
    EXPECT_DOUBLE_EQ(widget.vat_amount, 0);
    for (const char* table : {"op/opheadl.m", "op/opdetl.m"})
      EXPECT_FALSE(std::filesystem::exists(company.file(table))) << table;
  }
}

}  // namespace
