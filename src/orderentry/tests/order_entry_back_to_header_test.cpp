// F11 in the line entry goes back to the order's header (DA0723): F1 on the
// main form returns to the lines, which then end and complete as usual.
#include <gtest/gtest.h>

#include <string>

#include "src/orderentry/tests/order_entry_company.h"

using namespace order_entry_company;

namespace {

// The number of waits for the order's main form (not its works-order
// prompt).
int main_form_waits(const std::string& capture) {
  int count = 0;
  for (std::size_t at = capture.find("GET order_header_main:"); at != std::string::npos;
       at = capture.find("GET order_header_main:", at + 1))
    ++count;
  return count;
}

}  // namespace

TEST(OrderEntryBackToHeader, F11ReturnsToTheHeaderAndF1ToTheLines) {
  const fixture::RunCompany company(company_text(), "oe-back-to-header", {"DA0723"});
  // F9 at completion closes the order, which has no lines.
  const fixture::ProgramRun run = order_entry(company, header_keys + "<F11>\n<F1>\n<F1>\n<F9>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_EQ(main_form_waits(run.capture), 2) << run.capture;
  bool found = false;
  const ophead_rec header = stored_header("000043", &found);
  ASSERT_TRUE(found) << run.capture;
  EXPECT_EQ(header.status[0], '9');
}
