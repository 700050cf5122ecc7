// Label texts of code fields: padded with ":" to a wide enough label field,
// the caption alone otherwise, nothing without a label field, never longer
// than 78 characters.
#include <gtest/gtest.h>

#include <string>

#include "datafile_fixture.h"
#include "platform/globals/globals.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/open_forms.h"
#include "src/datafile/field_labels.h"

namespace {
// Checks how a caption becomes the label of a code field. The caption comes from the text entry
// "c_" plus the field name, and the label field is the one named with "_:" added. The three forms
// differ in whether that label field exists and how wide it is, which decides the shape of the
// text.
const std::string long_caption(100, 'c');
const DatafileFixture::Texts label_texts{
    "c_customer = Customer\nc_long = " + long_caption + "\n",
    "form wide\n  field customer_: 2 1 12\n  field long_: 3 1 80\n  field customer 2 20 8\nend\n"
    "form narrow\n  field customer_: 2 1 9\nend\n"
    "form bare\n  field customer 2 1 8\nend\n",
    ""};
}  // namespace

TEST(FieldLabels, TextFitsTheLabelField) {
  DatafileFixture fixture("labels_text", label_texts);
  for (const char* form : {"wide", "narrow", "bare"}) ASSERT_GE(openform(form), 0);
  *Geterrcode() = -4;
  // In width 12 the 8 letters get 3 blanks and the colon. Width 9 is still too narrow for a colon,
  // though 8 + 1 would fit.
  EXPECT_STREQ(field_label_text("wide", "customer"), "Customer   :");
  EXPECT_STREQ(field_label_text("narrow", "customer"), "Customer");
  EXPECT_STREQ(field_label_text("bare", "customer"), "");
  EXPECT_EQ(field_label_text("wide", "long"), long_caption.substr(0, 78));
  EXPECT_EQ(*Geterrcode(), -4);
  // Twenty results stay valid at once.
  const char* first = field_label_text("wide", "customer");
  // The first result plus these 19 make 20, so its text must not be overwritten yet.
  for (int i = 0; i < 19; ++i) field_label_text("narrow", "customer");
  EXPECT_STREQ(first, "Customer   :");
  *Geterrcode() = 0;
}

TEST(FieldLabels, PutAndBindTheLabelField) {
  DatafileFixture fixture("labels_put", label_texts);
  ASSERT_GE(openform("wide"), 0);
  put_field_label("wide", "customer");
  EXPECT_EQ(shown_value(*find_open_form("wide"), "customer_:", 1), "Customer   :");
  EXPECT_EQ(bind_field_label(3, "customer"), 1);
  EXPECT_EQ(getfieldno("customer_:", 0), 3);
}
