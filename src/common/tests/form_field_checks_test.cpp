// Optional screen and print fields, and rows of definition tables.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/print.h"
#include "platform/core/output/print_form.h"
#include "src/common/screens/form_field_checks.h"
#include "tools/run_company.h"
#include "src/cyclor/tests/test_resources.h"

namespace {

// Tries field binding, form look-ups and definition rows in a scratch company that has one screen
// form, main, and one print form, invoice. The fixture writes both forms before each test and
// reloads the print forms on the way in and out. Bound values travel by field name: a value bound
// for the screen is picked up later by a print. Several answers are completed by the status in
// Geterrcode, so it is read straight after the call it belongs to.
class FormFieldChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    company_ = std::make_unique<fixture::RunCompany>("", "form_field_checks");
    resources_ = std::make_unique<TestResources>(company_->file("resources"),
                                                 "form main\n  field quantity 4 20 6\nend\n");
    std::filesystem::create_directories(company_->file("resources/prints/op"));
    std::ofstream(company_->file("resources/prints/op/order_entry.prt"))
        << "form invoice\nblock line\nfield product 1 1 20\n";
    // The reload has to follow the writing of order_entry.prt, or the look-ups would not know the
    // invoice form.
    print_forms_reload();
  }
  void TearDown() override {
    resources_.reset();
    print_forms_reload();
  }
  std::unique_ptr<fixture::RunCompany> company_;
  std::unique_ptr<TestResources> resources_;
};

TEST_F(FormFieldChecks, ScreenFieldsAreBoundWhetherOrNotTheFormHasThem) {
  EXPECT_EQ(use_field_if_exists(1, "quantity", 0, "12", "N6.", "main"), 1);
  EXPECT_EQ(use_field_if_exists(2, "product", 0, "WIDGET", "S20", "main"), 0);
  EXPECT_EQ(use_field_if_exists(2, "product", 0, "WIDGET", "S20", "no_such_form"), 0);
  // The field the screen form lacks is in the field list all the same.
  FILE* out = std::tmpfile();
  ASSERT_EQ(useprint("invoice", out), 0);
  EXPECT_EQ(printout("line", 2), 0);
  endprint("invoice");
  // The print went to this same stream, so reading starts only after going back to its beginning.
  std::rewind(out);
  char text[80] = {};
  ASSERT_NE(std::fgets(text, sizeof text, out), nullptr);
  EXPECT_STREQ(text, "WIDGET\n");
  std::fclose(out);
}

TEST_F(FormFieldChecks, PrintFieldsAndTheStatusTheyLeave) {
  EXPECT_EQ(print_field_exists("invoice", "product"), -1);
  EXPECT_EQ(*Geterrcode(), 1);
  // A missing field and a missing form both answer 0; the status tells them apart, 0 for the field
  // and -1 for the form.
  EXPECT_EQ(print_field_exists("invoice", "weight"), 0);
  EXPECT_EQ(*Geterrcode(), 0);
  EXPECT_EQ(print_field_exists("no_form", "product"), 0);
  EXPECT_EQ(*Geterrcode(), -1);
}

TEST_F(FormFieldChecks, DefinitionRows) {
  const std::string path = company_->file("abfmcd.m");
  ASSERT_GE(dbi_create(path.c_str(), 1, 20, 1, 1, 0, 8, 0, 0), 0);
  const int handle = dbi_open(path.c_str(), 1, 0, 0);
  // The first eight bytes are the key, 00840000: it is found for 84 with 0, and not for 84 with 1.
  char row[20] = "00840000";
  ASSERT_GE(dbi_write(handle, row, sizeof row, 0), 0);
  dbi_close(handle, 0);
  EXPECT_EQ(definition_row_exists("ab", "cd", 84, 0), 1);
  EXPECT_EQ(definition_row_exists("ab", "cd", 84, 1), 0);
  EXPECT_EQ(definition_row_exists("zz", "cd", 84, 0), 0);  // no such table
}

}  // namespace
