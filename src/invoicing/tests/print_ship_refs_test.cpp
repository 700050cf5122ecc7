// The shipping references of invoice lines: the current ship note of an
// order from the ship history, when a line changes order, and the fields
// declared for them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/values/dates.h"
#include "platform/core/output/print.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/invoicing/print/line_section.h"
#include "src/invoicing/tests/print_fixture.h"
#include "tools/run_company.h"

namespace {

using print_fixture::put;

// Order 0000100 went out on ship note 0000000007 (an earlier printing of it
// superseded), order 0000200 has only a superseded row, order 0000300 none.
constexpr const char* history_company = R"(
table stshist.m
row
  0 "010000000007  1"
  16 "OP0000100   "
  29 "010000000011"
  42 "0000000011"
  53 "Y"
row
  0 "010000000007  2"
  16 "OP0000100   "
  29 "010000000021"
  42 "0000000023"
  53 "N"
  55 46000
  59 0
row
  0 "010000000009  1"
  16 "OP0000200   "
  29 "010000000030"
  53 "Y"
table ophead.m
row
  0 "0000100"
  354 "INV0000042"
)";

// The row marked "N" is the current one and wins over the "Y" row of the same note. Numbers lose
// their two leading characters: "010000000021" gives from form 0000000021. The order key is padded
// to ten characters, and a despatch date of 0 becomes an empty text.
TEST(PrintShipRefs, TheCurrentShipNoteOfAnOrderIsLoadedOnce) {
  fixture::RunCompany company(history_company, "print_ship_refs");
  ship_ref_rec ref;
  ship_ref_load("0000100", ref);
  EXPECT_STREQ(ref.order_key, "0000100   ");
  EXPECT_STREQ(ref.shipping_no, "0000000007");
  EXPECT_STREQ(ref.from_form, "0000000021");
  EXPECT_STREQ(ref.to_form, "0000000023");
  char printed[16];
  // The expected date goes through the same conversion, so the test does not depend on how dates
  // are written.
  datconv(printed, 46000);
  EXPECT_STREQ(ref.printed_date, printed);
  EXPECT_STREQ(ref.despatch_date, "");
  // The record still holds the values of order 0000100, so the load must clear it when it finds
  // only a superseded row or none.
  for (const char* order : {"0000200", "0000300"}) {
    SCOPED_TRACE(order);
    ship_ref_load(order, ref);
    EXPECT_STREQ(ref.shipping_no, "");
    EXPECT_STREQ(ref.from_form, "");
  }
}

// The line's own order number stands in until an original order is set.
TEST(PrintShipRefs, ALineShowsItsOriginalOrderAndChangesOnlyWithIt) {
  opdet_rec line{};
  put(line.order_no, "0000500");
  EXPECT_EQ(ship_ref_order(line), "0000500");
  put(line.orig_ordno, "0000100");
  EXPECT_EQ(ship_ref_order(line), "0000100");
  // ship_ref_changed stores the order it was given in this buffer, so the same order asked twice
  // gives -1 and then 0, and a new one gives -1 again.
  char last[12] = "";
  EXPECT_EQ(ship_ref_changed("0000100", last), -1);
  EXPECT_EQ(ship_ref_changed("0000100", last), 0);
  EXPECT_EQ(ship_ref_changed("0000200", last), -1);
}

TEST(PrintShipRefs, TheToFormOnlyWhenItDiffersFromTheFromForm) {
  fixture::RunCompany company(history_company, "print_ship_fields");
  setapp("op", "spool_invoices", 0);
  ship_ref_rec ref;
  put(ref.from_form, "0000000021");
  char message[81];
  struct Case {
    const char* to_form;
    bool consolidated;
    std::vector<std::string> names;
  };
  const std::vector<std::string> plain = {"shipping_no", "from_form", "OrderNo", "ship_prindate", "ship_despdate"};
  // Against from form 0000000021, a to form of 0000000023 adds its two fields, while an equal or
  // empty one adds none.
  for (const Case& c : {Case{"0000000023", false, {"to_msg", "to_form"}}, Case{"0000000021", false, {}},
                        Case{"", false, {}}, Case{"0000000023", true, {"to_msg", "to_form"}}}) {
    SCOPED_TRACE(std::string(c.to_form) + (c.consolidated ? " consolidated" : ""));
    put(ref.to_form, c.to_form);
    // The count starts at zero for each case because ship_fields_use advances it; the names are
    // compared in the order they were bound.
    int count = 0;
    ship_fields_use(ref, &count, message, c.consolidated);
    std::vector<std::string> expected = plain;
    expected.insert(expected.end(), c.names.begin(), c.names.end());
    if (c.consolidated)
      for (std::string& name : expected) name = "consol_" + name;
    EXPECT_EQ(print_fixture::bound_names(count), expected);
  }
  EXPECT_STREQ(message, "to");
}

// An order that is not on file gives false, so callers must test the result before using the
// header.
TEST(PrintShipRefs, AnOrderHeaderIsReadByItsNumber) {
  fixture::RunCompany company(history_company, "print_header_read");
  ophead_rec header{};
  EXPECT_TRUE(order_header_read("0000100", &header));
  EXPECT_EQ(std::string(header.invoice_no), "INV0000042");
  EXPECT_FALSE(order_header_read("0000999", &header));
}

}  // namespace
