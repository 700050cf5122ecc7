// Print forms rendered to spool files: layout, pages, headings, the bound
// field list, field enquiry and faulty forms.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "platform/core/run/appstate.h"
#include "platform/core/output/print.h"
#include "platform/core/output/print_form.h"
#include "platform/core/output/spool.h"
#include "platform/globals/globals.h"
#include "temp_dir.h"

namespace {

// Lines that start with "|" are literal text and a field line gives line, column and width,
// counted from 1. In header, "Date: " fills columns 21 to 26, so start_date at column 27 is laid
// over the x's. "page 6" with "foot 2" leaves four lines for ordinary blocks. print_form and
// array_form set no page length, so they run on without page ends.
const char* const report_forms = R"(# order load report
form print_form
block header
|Order load          Date: xxxxxxxx
|File:
field start_date 1 27 10
field file_name 2 7 12
block detail
field order 1 1 10
field value 1 12 8 right

form list_form
page 6
foot 2
block heading
|No.  Order
block line
field number 1 1 4 right
field order 1 6 10
block continued foot
|-- continued, page
field page 1 20 3
block selections
|Selections

form array_form
block order_list
field order 1 3 10 array 3
block entry
field number 1 1 4
field order 1 6 10
)";

// The fixture gives a test its own resource and spool directories and one open spool. Tests print
// to spool_ through a selected form, then compare the whole file, so blanks, page ends and line
// order count.
class PrintTest : public ::testing::Test {
 protected:
  // The form files and both environment settings must be in place before the forms are reloaded
  // and the spool is opened. setapp names system "op" and program "order_load", which is where the
  // test's own forms lie: prints/op/order_load.prt.
  void SetUp() override {
    dir_.write("res/prints/op/order_load.prt", report_forms);
    dir_.write("res/prints/sy/sy.prt", "form sys_form\nblock sys_line\nfield error 1 3 30\n");
    setenv("CYCLOR_RESOURCES", (dir_.str() + "/res").c_str(), 1);
    setenv("CYCLOR_SPOOLDIR", (dir_.str() + "/spool").c_str(), 1);
    print_forms_reload();
    setapp("op", "order_load", 10);
    ASSERT_EQ(spoolopn(4, getprog(), &spool_, &number_, ""), 0);
    ASSERT_NE(spool_, nullptr);
  }
  void TearDown() override {
    // close_and_read clears spool_, so this closes the spool just for tests that left it open or
    // stopped early at a failed ASSERT.
    if (spool_) spoolcl(spool_, number_);
    unsetenv("CYCLOR_RESOURCES");
    unsetenv("CYCLOR_SPOOLDIR");
  }
  // The file is read after closing, when buffered output has reached it. Clearing spool_ keeps
  // TearDown from closing the same stream a second time.
  std::string close_and_read() {
    std::string path = spool_path(number_);
    EXPECT_EQ(spoolcl(spool_, number_), 0);
    spool_ = nullptr;
    return read_file(path);
  }

  TempDir dir_;
  FILE* spool_ = nullptr;
  int number_ = 0;
};

// Values are cut to the width of their field: LONGORDERNUMBER keeps its first 10 characters and
// 123456789 its first 8. Column 11 belongs to neither field and stays blank between them. Blanks
// at the end of a line are not written.
TEST_F(PrintTest, RendersBlocksWithNamedFields) {
  ASSERT_EQ(useprint("print_form", spool_), 0);
  // Names and values come in pairs ended by 0. The form decides the position, so file_name may be
  // given before start_date although it prints on the second line.
  printhdx("header", "file_name", "opi1234.s", "start_date", "16/12/26", 0);
  EXPECT_EQ(*Getprinterr(), 0);
  printfld("detail", "order", "A1", "value", "12.50", 0);
  printfld("detail", "order", "LONGORDERNUMBER", "value", "123456789", 0);
  // The line break inside the value is printed as a blank; otherwise one value would push the rest
  // of the block down and upset the line count.
  printfld("detail", "value", "7", "order", "two\nlines", 0);
  // A number formatted twenty wide keeps its digits in an eight-wide field.
  printfld("detail", "order", "  B2", "value", "               42.75", 0);
  EXPECT_EQ(endprint("print_form"), 0);
  EXPECT_EQ(close_and_read(),
            "Order load          Date: 16/12/26\n"
            "File: opi1234.s\n"
            "A1            12.50\n"
            "LONGORDERN 12345678\n"
            "two lines         7\n"
            "  B2          42.75\n");
}

// The heading and three detail lines use the four lines open to ordinary blocks. The caller must
// see the -1, print the foot block and the heading itself, and then give the refused line again,
// because that line was not kept.
TEST_F(PrintTest, FullPageLeavesMinusOneAndPrintsNothing) {
  ASSERT_EQ(useprint("list_form", spool_), 0);
  printfld("heading", 0);
  for (int i = 1; i <= 3; ++i) {
    std::string n = std::to_string(i);
    printfld("line", "number", n.c_str(), "order", ("ORD" + n).c_str(), 0);
    ASSERT_EQ(*Getprinterr(), 0) << i;
  }
  // Page of 6 keeps 2 for the foot: the fifth line does not fit.
  EXPECT_EQ(printfld("line", "number", "4", "order", "ORD4", 0), -1);
  EXPECT_EQ(*Getprinterr(), -1);
  // The caller's overflow step: the foot block uses the kept lines and ends the page.
  printfld("continued", "page", "1", 0);
  // The status belongs to the latest print call: the foot block fits in the two kept lines, so the
  // -1 is replaced by 0.
  EXPECT_EQ(*Getprinterr(), 0);
  printfld("heading", 0);
  printfld("line", "number", "4", "order", "ORD4", 0);
  EXPECT_EQ(*Getprinterr(), 0);
  endprint("list_form");
  EXPECT_EQ(close_and_read(),
            "No.  Order\n"
            "   1 ORD1\n"
            "   2 ORD2\n"
            "   3 ORD3\n"
            "-- continued, page 1\n"
            "\f\n"
            "No.  Order\n"
            "   4 ORD4\n");
}

// printhdx prints its block and also keeps it as the page heading. A line that does not fit then
// ends the page, repeats the heading and prints with status 0: numbers 1 to 3 fill the first page,
// and 4 starts the second.
TEST_F(PrintTest, PageHeadingRepeatsWithoutTheCallersStep) {
  ASSERT_EQ(useprint("list_form", spool_), 0);
  printhdx("heading", 0);
  for (int i = 1; i <= 5; ++i) {
    printfld("line", "number", std::to_string(i).c_str(), 0);
    ASSERT_EQ(*Getprinterr(), 0) << i;
  }
  // The page is ended early, after two of its three possible detail lines. The heading for the
  // next page waits until something is printed there, which is why a printhdx straight after the
  // next printpg can replace it.
  printpg(spool_);
  printfld("line", "number", "6", 0);
  // A new page, then another heading for the following pages: it shows once.
  printpg(spool_);
  printhdx("selections", 0);
  EXPECT_EQ(*Getprinterr(), 0);
  printfld("line", "number", "7", 0);
  endprint("list_form");
  EXPECT_EQ(close_and_read(),
            "No.  Order\n   1\n   2\n   3\n"
            "\f\nNo.  Order\n   4\n   5\n"
            "\f\nNo.  Order\n   6\n"
            "\f\nSelections\n   7\n");
}

TEST_F(PrintTest, ArraysAndBoundFieldList) {
  ASSERT_EQ(useprint("array_form", spool_), 0);
  // printarr takes name, element and value. Element 2 is not given, but its line is still printed
  // empty, so THIRD stays on the third line.
  printarr("order_list", "order", 1, "FIRST", "order", 3, "THIRD", 0);
  char number[8] = "1";
  char order[12] = "BOUND1";
  char later[12] = "OWN";
  // An entry keeps the address of the value, not a copy: the later strcpy to number shows in the
  // next print without another usefield. The buffers must therefore live as long as the list is
  // printed from. The N format sets the number to the right although the form's field has no
  // "right".
  usefield(1, "number", 0, number, "N4.");
  usefield(2, "order", 0, order, "S10");
  printout("entry", 2);
  std::strcpy(number, "2");
  usefield(3, "order", 0, later, "S10");  // a name repeated higher: that entry shows
  EXPECT_EQ(usefield(0, "order", 0, later, ""), -1);
  EXPECT_EQ(usefield(10001, "order", 0, later, ""), -1);
  // newprintout takes in entry 3, so the second order binding wins and OWN appears. The printout
  // after it stops at entry 2 and shows BOUND1 again; neither call empties the list.
  newprintout("entry");
  printout("entry", 2);
  endprint("array_form");
  EXPECT_EQ(close_and_read(),
            "  FIRST\n\n  THIRD\n"
            "   1 BOUND1\n"
            "   2 OWN\n"
            "   2 BOUND1\n");
}

// A field given twice prints the value given last, with the alignment of
// that entry; a plain value of an array field stands for its first element.
TEST_F(PrintTest, TheValueGivenLastIsPrinted) {
  ASSERT_EQ(useprint("print_form", spool_), 0);
  printfld("detail", "order", "FIRST", "value", "1", "order", "LAST", 0);
  endprint("print_form");
  ASSERT_EQ(useprint("array_form", spool_), 0);
  // The block keeps its three lines even when one element has a value, hence the two empty lines
  // after PLAIN.
  printfld("order_list", "order", "PLAIN", 0);
  // Element 0 stands for the plain value and so means the same place as element 1; OWN comes later
  // and replaces PLAIN.
  printarr("order_list", "order", 0, "PLAIN", "order", 1, "OWN", 0);
  char five[] = "5", seven[] = "7", order[] = "ORD";
  struct {
    const char* first_type;
    const char* last_type;
  } cases[] = {{"S4", "N4."}, {"N4.", "S4"}, {"N4.", "N4."}};
  // S4 followed by N4. prints 7 at the right, and the reverse order prints it at the left. The
  // third pair shows that two right-aligned entries behave like one.
  for (const auto& c : cases) {
    usefield(1, "number", 0, five, c.first_type);
    usefield(2, "order", 0, order, "S10");
    usefield(3, "number", 0, seven, c.last_type);
    newprintout("entry");
  }
  endprint("array_form");
  EXPECT_EQ(close_and_read(),
            "LAST              1\n"
            "  PLAIN\n\n\n"
            "  OWN\n\n\n"
            "   7 ORD\n"
            "7    ORD\n"
            "   7 ORD\n");
}

// Return values and status differ: a missing form returns -1 with print status -2, while printing
// without a form or to an unknown block gives -2 for both. None of these calls writes to the
// spool.
TEST_F(PrintTest, UnknownFormsAndBlocksGiveDefinedStatus) {
  *Geterrcode() = -4;
  EXPECT_EQ(useprint("no_such_form", spool_), -1);
  EXPECT_EQ(*Getprinterr(), -2);
  EXPECT_EQ(*Geterrcode(), -4);  // the caller's status is left alone
  EXPECT_EQ(useprint("print_form", nullptr), -1);
  EXPECT_EQ(printfld("detail", "order", "X", 0), -2);  // no form in use
  ASSERT_EQ(useprint("print_form", spool_), 0);
  EXPECT_EQ(printfld("no_block", 0), -2);
  EXPECT_EQ(*Getprinterr(), -2);
  // Ending a form that is not in use fails and leaves the selected one alone, so the next endprint
  // still succeeds.
  EXPECT_EQ(endprint("list_form"), -1);
  EXPECT_EQ(endprint("print_form"), 0);
  EXPECT_EQ(printfld("detail", "order", "X", 0), -2);
  EXPECT_EQ(close_and_read(), "");
}

TEST_F(PrintTest, SharedFormsAndLastSelectedFirst) {
  FILE* other = nullptr;
  int other_number = 0;
  ASSERT_EQ(spoolopn(4, "other", &other, &other_number, ""), 0);
  EXPECT_NE(other_number, number_);
  ASSERT_EQ(useprint("sys_form", spool_), 0);  // found in the shared "sy" file
  printfld("sys_line", "error", "one", 0);
  ASSERT_EQ(useprint("sys_form", other), 0);  // selected again: moves to the other stream
  printfld("sys_line", "error", "two", 0);
  // Closing a stream also ends the use of forms that print on it. The form does not fall back to
  // the spool it was first selected for, so "three" appears in neither file.
  ASSERT_EQ(spoolcl(other, other_number), 0);
  EXPECT_EQ(printfld("sys_line", "error", "three", 0), -2);  // its stream is closed
  EXPECT_EQ(read_file(spool_path(other_number)), "  two\n");
  EXPECT_EQ(close_and_read(), "  one\n");
}

// A document taken off its spool (spool_cut back to the mark at its start)
// leaves the spool as if it had never been printed: what follows prints on
// the page where the document began, its page ends and headings undone,
// whether the stream was still buffering, flushed, or closed meanwhile.
TEST_F(PrintTest, ADocumentCutOffTheSpoolLeavesNoTraceOfIt) {
  // An ASSERT inside the lambda leaves the lambda, not the test, so a failed line is reported and
  // the test carries on.
  auto lines = [](int first, int count) {
    for (int n = first; n < first + count; ++n) {
      printfld("line", "number", std::to_string(n).c_str(), 0);
      ASSERT_EQ(*Getprinterr(), 0) << n;
    }
  };
  // The spool with the first and third documents only: a heading, then
  // three lines a page.
  FILE* plain = nullptr;
  int plain_number = 0;
  ASSERT_EQ(spoolopn(4, "plain", &plain, &plain_number, ""), 0);
  ASSERT_EQ(useprint("list_form", plain), 0);
  printhdx("heading", 0);
  lines(1, 2);
  const std::string first_only = (std::fflush(plain), read_file(spool_path(plain_number)));
  lines(20, 2);
  endprint("list_form");
  ASSERT_EQ(spoolcl(plain, plain_number), 0);
  const std::string first_and_third = read_file(spool_path(plain_number));

  enum class after { buffered, flushed, closed };
  for (const after how : {after::buffered, after::flushed, after::closed}) {
    SCOPED_TRACE(static_cast<int>(how));
    FILE* spool = nullptr;
    int number = 0;
    ASSERT_EQ(spoolopn(4, "cut", &spool, &number, ""), 0);
    ASSERT_EQ(useprint("list_form", spool), 0);
    printhdx("heading", 0);
    lines(1, 2);
    SpoolMark mark;
    ASSERT_EQ(spool_mark(spool, &mark), 0);
    lines(10, 5);  // crosses two page ends
    printhdx("selections", 0);
    if (how == after::flushed) std::fflush(spool);
    // The mark outlives its stream: the cut works on the closed file and must leave the first
    // document exactly. Nothing can be printed after it, so this round ends here.
    if (how == after::closed) {
      endprint("list_form");
      ASSERT_EQ(spoolcl(spool, number), 0);
      ASSERT_EQ(spool_cut(mark), 0);
      EXPECT_EQ(read_file(spool_path(number)), first_only);
      continue;
    }
    ASSERT_EQ(spool_cut(mark), 0);
    lines(20, 2);
    endprint("list_form");
    ASSERT_EQ(spoolcl(spool, number), 0);
    EXPECT_EQ(read_file(spool_path(number)), first_and_third);
  }
  SpoolMark none;
  EXPECT_EQ(spool_mark(nullptr, &none), -1);
  EXPECT_EQ(spool_cut(none), 0);  // nothing marked, nothing taken off
}

// Fields are numbered from 1 through the whole form, not within a block: start_date, file_name and
// order come first, so value is number 4, in block 2.
TEST_F(PrintTest, FieldEnquiryByNameAndByNumber) {
  int value = 0, line = 0, column = 0, width = 0, block = 0, elements = 0, right = 0, page = 0;
  char field[32] = "value";
  EXPECT_EQ(PFieldenq("print_form", &value, field, &line, &column, &width, &block, &elements,
                      &right, &page), 1);
  EXPECT_EQ(value, 4);
  EXPECT_EQ(column, 12);
  EXPECT_EQ(width, 8);
  EXPECT_EQ(block, 2);
  EXPECT_EQ(right, 1);
  // An empty name makes the enquiry go by Getfieldnum, and the name found is written back into the
  // buffer. The list_form enquiry below then looks up "order" by that name.
  field[0] = '\0';
  *Getfieldnum() = 1;
  EXPECT_EQ(PFieldenq("array_form", &value, field, &line, &column, &width, &block, &elements,
                      &right, &page), 1);
  EXPECT_STREQ(field, "order");
  EXPECT_EQ(elements, 3);
  EXPECT_EQ(page, 0);
  EXPECT_EQ(PFieldenq("list_form", &value, field, &line, &column, &width, &block, &elements,
                      &right, &page), 1);
  EXPECT_EQ(page, 6);
  field[0] = '\0';
  field[0] = '\0';
  *Getfieldnum() = 4;
  // array_form has three fields, so number 4 gives 0 and a field number of -1; a form that does
  // not exist gives -1 instead.
  EXPECT_EQ(PFieldenq("array_form", &value, field, &line, &column, &width, &block, &elements,
                      &right, &page), 0);
  EXPECT_EQ(value, -1);
  EXPECT_EQ(PFieldenq("missing_form", &value, field, &line, &column, &width, &block, &elements,
                      &right, &page), -1);
}

// FillSubForms returns the number of blocks and fills in their names in file order. FieldOnSubform
// answers 0 for an absent field, an unknown block and an unknown form alike, so callers cannot
// tell these apart.
TEST_F(PrintTest, BlocksOfAFormAndTheFieldsOnThem) {
  char names[print_subform_max][print_name_size];
  ASSERT_EQ(FillSubForms("list_form", names), 4);
  EXPECT_STREQ(names[0], "heading");
  EXPECT_STREQ(names[3], "selections");
  EXPECT_EQ(FillSubForms("missing_form", names), -1);
  EXPECT_EQ(FieldOnSubform("order_load", "list_form", "line", "order"), 1);
  EXPECT_EQ(FieldOnSubform("order_load", "list_form", "heading", "order"), 0);
  EXPECT_EQ(FieldOnSubform("order_load", "list_form", "no_block", "order"), 0);
  EXPECT_EQ(FieldOnSubform("order_load", "missing_form", "line", "order"), 0);
}

// One fault refuses the whole file: no forms come back, not even those read before the faulty
// line. The parser is called directly, so no application or environment is set up.
TEST(PrintFormFile, FaultyDefinitionsAreRefusedWithTheLine) {
  TempDir dir;
  struct Case {
    const char* text;
    const char* why;
  };
  // The same message can cover different faults: column 399 with width 5 has its three numbers but
  // is still refused, and translate fails both with one text and with a second text of 22
  // characters.
  const Case cases[] = {
      {"block b\n", ":1: \"block\" before the first form"},
      {"form f\nblock b\nfield x 1 1\n", ":3: field x: line, column and width expected"},
      {"form f\nblock b\n|x\nfield x 1 399 5\n", ":4: field x: line, column and width expected"},
      {"form f\nblock b\nfield x 1 1 2 sideways\n", ":3: unknown field option sideways"},
      {"form f\nblock b\nblock b\n", ":3: block b defined twice"},
      {"form f\n|text\n", ":2: text line outside a block"},
      {"form ../f\n", ":1: bad form name"},
      {"form f\nblock b\n", ":2: block b has no lines"},
      {"form f\nblock b\n|x\nfield x 1 1 2 translate Y\n", ":4: translate wants two texts"},
      {"form f\nblock b\n|x\nfield x 1 1 2 translate Y 0123456789012345678901\n", ":4: translate wants two texts"},
  };
  for (const Case& c : cases) {
    dir.write("f.prt", c.text);
    std::string error;
    auto forms = parse_print_file(dir.str() + "/f.prt", &error);
    EXPECT_TRUE(forms.empty()) << c.text;
    // The expected text starts at the colon before the line number, so whatever the message puts
    // in front of it is not compared.
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
  }
}

}  // namespace
