// Form definition files: the model they compile to and the faults refused.
#include "platform/screen/formfile.h"

#include <gtest/gtest.h>

// Feeds form definitions as text to parse_forms and checks the models or the error that come out.
// Good text fills a map from form name to FormModel, whose fields and arrays are both looked up
// with find. Faulty text makes the call return false with a message that starts with the file name
// and line.
TEST(FormFile, CompilesTextsFieldsArraysAndOptions) {
  const std::string text =
      "# two forms\n"
      "form main\n"
      "  text 3 2 \"Say \\\"hi\\\"\"   # a comment\n"
      "  field due 4 10 8 init \"?\"\n"
      "  field qty_: 6 2 8\n"
      "  array qty 7 2 8 5\n"
      "  option 20 5 \"First\"\n"
      "end\n"
      "form other\n"
      "end\n";
  std::map<std::string, FormModel> forms;
  std::string error;
  ASSERT_TRUE(parse_forms(text, "x.frm", forms, error)) << error;
  // Counted before forms["main"] is used, since that lookup would add an empty form if the name
  // were missing.
  ASSERT_EQ(forms.size(), 2u);
  const FormModel& main = forms["main"];
  ASSERT_EQ(main.texts.size(), 1u);
  EXPECT_EQ(main.texts[0].text, "Say \"hi\"");
  const FormField* due = main.find("due");
  ASSERT_NE(due, nullptr);
  EXPECT_EQ(due->initial, "?");
  EXPECT_EQ(due->width, 8);
  const FormField* qty = main.find("qty");
  ASSERT_NE(qty, nullptr);
  // An array is one field with a row count: width 8 and 5 rows here.
  EXPECT_EQ(qty->rows, 5);
  // Names may hold an underscore and a colon, and "qty_:" stays distinct from "qty".
  EXPECT_NE(main.find("qty_:"), nullptr);
  ASSERT_EQ(main.options.size(), 1u);
  EXPECT_EQ(main.options[0].text, "First");
}

TEST(FormFile, RefusesFaultyFilesNamingTheLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"form a\nfield x 1 1\nend\n", "f.frm:2: field wants"},
      {"form a\nfield x 1 79 5\nend\n", "f.frm:2: outside the screen"},
      {"form a\narray x 24 1 5 3\nend\n", "f.frm:2: outside the screen"},
      {"form a\ntext 25 1 \"below\"\nend\n", "f.frm:2: outside the screen"},  // the screen has 24 lines
      {"form a\nfield x 1 1 5\nfield x 2 1 5\nend\n", "f.frm:3: field x defined twice"},
      {"form a\ntext 1 1 \"open\nend\n", "f.frm:2: unclosed quote"},
      {"form a\nbox 1 1\nend\n", "f.frm:2: unknown item \"box\""},
      {"field x 1 1 5\n", "f.frm:1: item outside a form"},
      {"form a\n", "f.frm:1: form a has no end"},
      {"form a\nend\nform a\nend\n", "f.frm:3: form a defined twice"},
  };
  for (const Case& c : cases) {
    std::map<std::string, FormModel> forms;
    std::string error;
    EXPECT_FALSE(parse_forms(c.text, "f.frm", forms, error)) << c.text;
    // Only the start of the message is fixed, so its wording may go on after it.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}
