// Printing a browse window's rows: header once, one line per row the filter
// shows, columns in field-name order, format routines' texts cut to 130.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "datafile_fixture.h"
#include "src/common/link_browse/link_browse.h"
#include "src/common/link_browse/browse_print.h"

namespace {

// Field lines give row, column and width. The remark is 140 wide, more than the 130 characters
// expected, so the cut cannot come from the form.
const DatafileFixture::Texts print_texts{
    "", "",
    "form stock_PF\n"
    "block stock_PH\n"
    "|Code  Quantity\n"
    "block stock_PS\n"
    "field code 1 1 5\n"
    "field quantity 1 7 6 right\n"
    "field remark 1 14 140\n"};

// The code is the list's key: five characters, matching key_length, plus a terminator.
struct Row {
  char code[6];
  int quantity;
};

// The text stays valid after the return because the buffer is static, but the next call overwrites
// it.
const char* quantity_text(void* record, void*) {
  static char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<Row*>(record)->quantity);
  return text;
}

// At 200 characters it is longer than both the 130 limit and the form's field.
const char* long_remark(void*, void*) {
  static const std::string text(200, 'r');
  return text.c_str();
}

// A nonzero result shows the row, so one with quantity 0 is left out.
int positive(LinkBrowse*, void* record, void*) { return static_cast<Row*>(record)->quantity > 0; }

// A column without a format is read straight from data, which must then point into the browse's
// record. One with a format gets its text from that function. name_text keeps the caller's
// pointer, so the name has to outlive the browse.
void add_column(LinkBrowse& browse, const char* name, void* data, LinkBrowseFormat format) {
  LinkBrowseColumn column{};
  std::strcpy(column.name, name);
  column.name_text = name;
  column.data = data;
  column.format = format;
  ASSERT_EQ(list_write(&browse.columns, &column), -1);
}

}  // namespace

TEST(BrowsePrint, PrintsEveryShownRow) {
  DatafileFixture fixture("browse_print", print_texts);
  LinkedList list{};
  list.data_size = sizeof(Row);
  list.mode = 'U';
  list.key_count = 1;
  list.key_length[0] = 5;
  ASSERT_EQ(list_create(&list), -1);
  // Written out of key order, with C3 there for the filter to drop.
  for (Row row : {Row{"B2", 7}, Row{"A1", 12}, Row{"C3", 0}}) ASSERT_EQ(list_write(&list, &row), -1);

  // This is the row buffer of the browse: the code column points into it, so it must live until
  // printing is done.
  Row record{};
  LinkBrowse browse{};
  browse.list = &list;
  browse.order = 'A';
  browse.record = &record;
  std::strcpy(browse.form, "stock");
  browse.filter = positive;
  browse.columns.data_size = sizeof(LinkBrowseColumn);
  browse.columns.mode = 'U';
  browse.columns.key_count = 1;
  // The key is the name without its terminator, which is what puts the columns in name order.
  browse.columns.key_length[0] = LINKBROW_NAME_SIZE - 1;
  ASSERT_EQ(list_create(&browse.columns), -1);
  // Added out of order: printed by field name.
  add_column(browse, "remark", nullptr, long_remark);
  add_column(browse, "quantity", nullptr, quantity_text);
  add_column(browse, "code", record.code, nullptr);

  ASSERT_EQ(print_link_browse(&browse), -1);
  std::string printed;
  // All spool files are joined, so the test needs no file name and an unexpected second file would
  // show.
  for (const auto& file : std::filesystem::directory_iterator(fixture.dir() + "/spool")) printed += read_text(file.path());
  const std::string remark(130, 'r');
  // Quantity is right-aligned in columns 7 to 12, so 12 ends in column 12 and the remark begins in
  // 14.
  EXPECT_EQ(printed, "Code  Quantity\n"
                     "A1        12 " + remark + "\n"
                     "B2         7 " + remark + "\n");
  list_free(&browse.columns);
  list_free(&list);
}

// The texts define only the stock form, so a browse on another form name returns 0 instead of the
// -1 of a finished print.
TEST(BrowsePrint, WithoutItsPrintFormNothingIsPrinted) {
  DatafileFixture fixture("browse_print_missing", print_texts);
  LinkBrowse browse{};
  std::strcpy(browse.form, "nothing");
  browse.columns.data_size = sizeof(LinkBrowseColumn);
  browse.columns.mode = 'U';
  browse.columns.key_count = 1;
  browse.columns.key_length[0] = LINKBROW_NAME_SIZE - 1;
  ASSERT_EQ(list_create(&browse.columns), -1);
  EXPECT_EQ(print_link_browse(&browse), 0);
  list_free(&browse.columns);
}
