// The line form of a despatch: the inputs of a row and the order's running
// totals.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/screen/forms.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/despatch/confirmation/lines/despatch_line_row.h"
#include "src/despatch/tests/despatch_confirmation_company.h"
#include "src/tax/legal_paper/legal_paper_rows.h"

namespace {

using despatch_fixture::DespatchCompany;

// The package field is bound in every case, so each count is one plus the number of true flags: 1
// + 3 = 4 for a product on row 1, 1 + 2 = 3 on row 0, and 1 + 1 = 2 for the S and C lines.
TEST(DespatchLineRow, InputsOfARow) {
  DespatchCompany company("", "desp_row_fields", {}, "<ENTER>\n");
  setapp("op", "despatch_confirm", 10);
  // The row's fields belong to this form, so it has to be open and in use before the loop declares
  // them.
  ASSERT_GE(openform("main"), 0);
  useform("main");
  const struct {
    char type;
    int row;
    int label_type;
    int count;  // fields bound
    bool quantity, labels, label_kind;
  } cases[] = {
      {'P', 1, -1, 4, true, true, true},
      {'P', 2, 0, 3, true, true, false},
      {'S', 1, -1, 2, true, false, false},
      {'C', 1, -1, 2, true, false, false},
      {'P', 0, -1, 3, false, true, true},
  };
  for (const auto& c : cases) {
    opdet_rec line{};
    line.line_type[0] = c.type;
    // A field that is not bound keeps the number 0, which is what the flags are compared with, so
    // each case starts with fresh fields and a fresh count.
    despatch_row_fields fields;
    char quantity[21] = "", package[11] = "";
    int count = 0;
    declare_label_fields(&count, c.row, c.label_type, "N20.2", &line, &fields, quantity, package);
    EXPECT_EQ(count, c.count) << c.type << c.row;
    EXPECT_EQ(fields.despatch_qty != 0, c.quantity) << c.type << c.row;
    EXPECT_EQ(fields.labels != 0, c.labels) << c.type << c.row;
    EXPECT_EQ(fields.label_type != 0, c.label_kind) << c.type << c.row;
    EXPECT_NE(fields.package, 0);
  }
  closform("main");
}

// The line's old amounts come off the totals and its present ones go on: net 1000 - 100 + 120 =
// 1020, gross 1200 - 120 + (120 + 24) = 1224.
TEST(DespatchLineRow, TotalsFollowTheLinesValue) {
  DespatchCompany company("", "desp_row_totals");
  opdet_rec line{};
  line.value = 120;
  line.vat_amount = 24;
  opdet_xstruct ext{};
  opdetl_rec lp{};
  double net = 1000, gross = 1200, legal = 0;
  update_despatch_totals(line, 100, 120, &net, &gross, &legal, lp, ext);
  EXPECT_DOUBLE_EQ(net, 1020);
  EXPECT_DOUBLE_EQ(gross, 1224);
  // With a bundle link set the line no longer moves the totals. Counted as before, with old
  // amounts of 0, it would have raised net to 1140 and gross to 1368.
  std::memcpy(line.bundle_link, "B   1", 5);
  update_despatch_totals(line, 0, 0, &net, &gross, &legal, lp, ext);
  EXPECT_DOUBLE_EQ(net, 1020);
  EXPECT_DOUBLE_EQ(gross, 1224);
}

}  // namespace
