// Choosing enquiries and windows, and the window sequence that a called
// window's selections need.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/audit/enquiries/enquiry_choosers.h"
#include "src/audit/tests/enquiry_fixture.h"
#include "tools/capture_screens.h"
#include "tools/run_company.h"

using fixture::capture_waits;
using fixture::shows;

// Only enquiries related to the table given are offered; none without a
// related table where unrelated ones are not allowed.
TEST(EnquiryChoosers, EnquiriesOfTheTableOnly) {
  const std::string text = std::string(enquiry_test::kTables) + enquiry_test::header_row("ERT", "t") +
                           enquiry_test::header_row("ERO", "other") + enquiry_test::header_row("EUN") +
                           "table ceenqw.m\ntable ceenqc.m\n";
  fixture::RunCompany company(text, "enq_choose_enquiry");
  enquiry_test::EnquiryResources resources(company.path() + "/res");
  company.script("<F9>\n");
  char name[kEnquiryNameWidth + 1] = {};
  EXPECT_EQ(ChooseEnquiry(name, nullptr, "t", false, nullptr), 1) << company.capture();
  EXPECT_STREQ(name, "ERT");
  const std::vector<std::string> waits = capture_waits(company.capture());
  ASSERT_EQ(waits.size(), 1u) << company.capture();
  EXPECT_FALSE(shows(waits[0], "ERO") || shows(waits[0], "EUN")) << waits[0];
}

// A called window whose selections refer to window 3 needs sequence 3: F8
// offers it on window 3, not on window 2.
TEST(EnquiryChoosers, CalledWindowNeedsTheWindowItRefersTo) {
  fixture::RunCompany company(
      enquiry_test::definition("EW", {{"W1", 1}, {"W2", 2}, {"W3", 3}, {"C1", 0}},
                               {enquiry_test::column_row("EW", "C1", "k1", "W2.k1:W3.k1"),
                                enquiry_test::column_row("EW", "C1", "k2", "W1.k2")}),
      "enq_required_sequence");
  enquiry_test::EnquiryResources resources(company.path() + "/res");
  company.script("<F1>\n<F9>\n");
  std::string referenced;
  EXPECT_EQ(WindowRequiredSequence("EW", "C1", nullptr, &referenced), 3);
  EXPECT_EQ(referenced, "W3");
  EXPECT_EQ(WindowRequiredSequence("EW", "W1", nullptr, nullptr), -1);
  char window[kEnquiryNameWidth + 1] = {};
  EXPECT_EQ(ChooseWindow(window, nullptr, "EW", 'D', 2, nullptr, nullptr), 0);
  EXPECT_EQ(ChooseWindow(window, nullptr, "EW", 'D', 3, nullptr, nullptr), 1) << company.capture();
  EXPECT_STREQ(window, "C1");
}
