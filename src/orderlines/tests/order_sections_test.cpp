// The section table: switched access, the sections of an order's base number,
// its last section code and a section's fields.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/globals/globals.h"
#include "src/datafile/access/file_open.h"
#include "src/orderlines/sections/order_sections.h"
#include "src/orderlines/tests/section_fixture.h"
#include "tools/run_company.h"

namespace {

// ORD1 has one section with its fields filled and one without, and ORD2 follows it in key order,
// so a search that runs past ORD1's last section lands on another order's row.
const char* const two_orders = R"(
table opsect.m
row
order_no "ORD1"
section "A1"
description_1 "Ground floor"
status "B"
promise_date "01/02/26"
due_date "03/02/26"
row
order_no "ORD1"
section "A2"
row
order_no "ORD2"
section "Z9"
)";

}  // namespace

// The company is made without sections_on. Each call must answer 0 and leave the error code at the
// -4 set before it, so a caller still sees the status of its own last access.
TEST(OrderSections, SwitchedOffAnswersNothingAndKeepsTheStatus) {
  fixture::RunCompany company(two_orders, "sections_off");
  const int handle = FileHandle(opsect_file, 2);
  char key[121] = "ORD1      A1        ";
  opsect_rec row{};
  std::snprintf(row.key, sizeof row.key, "%s", "ORD9      B1        ");
  struct Call {
    const char* name;
    int (*call)(int, char*, opsect_rec*);
  } const calls[] = {
      {"read", [](int h, char* k, opsect_rec* r) { return opsect_read(1, 1, h, k, r); }},
      {"write", [](int h, char*, opsect_rec* r) { return opsect_write(4, h, r); }},
      {"delete", [](int h, char*, opsect_rec* r) { return opsect_delete(h, r); }},
  };
  for (const Call& c : calls) {
    *Geterrcode() = -4;
    opsect_rec copy = row;
    EXPECT_EQ(c.call(handle, key, &copy), 0) << c.name;
    EXPECT_EQ(*Geterrcode(), -4) << c.name;
  }
  EXPECT_EQ(section_exists(handle, "A1", "ORD1"), 0);
  // Filled with x so that the ten blanks can only have come from the call, which clears the code
  // even when sections are off.
  char code[11] = "xxxxxxxxxx";
  last_section_code(handle, "ORD1", code);
  EXPECT_STREQ(code, "          ");
}

// Sections are kept under the base number, so the part after the slash is dropped before the key
// is built. Order and code are each padded to ten, which gives "ORD1/12" and "A1" the same key as
// "ORD1" and "A1".
TEST(OrderSections, PartOrdersFindTheSectionsOfTheirOriginalOrder) {
  fixture::RunCompany company(two_orders, "sections_exists", sections_on);
  const int handle = FileHandle(opsect_file, 2);
  EXPECT_EQ(section_exists(handle, "A1", "ORD1"), -1);
  EXPECT_EQ(section_exists(handle, "A1", "ORD1/1"), -1);
  EXPECT_EQ(section_exists(handle, "Z9", "ORD1"), 0);
  EXPECT_EQ(section_exists(handle, "          ", "ORD1"), -1);  // blank: no section needed
  EXPECT_EQ(section_key("ORD1/12", "A1"), "ORD1      A1        ");
}

// The orders with no section lie on either side of the stored rows. ORD0 sorts before them all,
// and for ORD3 the nearest row below is ORD2's Z9, which must not be taken for its own.
TEST(OrderSections, LastSectionCodeOfAnOrder) {
  fixture::RunCompany company(two_orders, "sections_last", sections_on);
  const int handle = FileHandle(opsect_file, 2);
  struct Case {
    const char* order;
    const char* last;
  } const cases[] = {{"ORD1", "A2        "}, {"ORD1/2", "A2        "}, {"ORD2", "Z9        "},
                     {"ORD0", "          "}, {"ORD3", "          "}};
  for (const Case& c : cases) {
    char code[11] = "xxxxxxxxxx";
    last_section_code(handle, c.order, code);
    EXPECT_STREQ(code, c.last) << c.order;
  }
}

TEST(OrderSections, FieldsOfASectionOrNothing) {
  fixture::RunCompany company(two_orders, "sections_fields", sections_on);
  const int handle = FileHandle(opsect_file, 2);
  // The shipped date starts as "x" to show that a field which is empty in the row is still written
  // out.
  char code[11] = "", description[62] = "", status[2] = "", promise[10] = "", due[10] = "", shipped[10] = "x";
  section_fields(handle, "ORD1      A1        ", code, description, status, promise, due, shipped);
  EXPECT_STREQ(code, "A1        ");
  EXPECT_STREQ(description, "Ground floor");
  EXPECT_STREQ(status, "B");
  EXPECT_STREQ(promise, "01/02/26");
  EXPECT_STREQ(due, "03/02/26");
  EXPECT_STREQ(shipped, "");
  // A section that isn't on file leaves the outputs as they were, so a caller can't tell it from a
  // found one by looking for blanks.
  std::strcpy(code, "kept");
  section_fields(handle, "ORD1      A7        ", code, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_STREQ(code, "kept");
}

// Mode 4 adds a row and answers 0 if its key is taken, while mode 5 writes over the row already
// stored.
TEST(OrderSections, WriteRewriteAndDelete) {
  fixture::RunCompany company("table opsect.m\n", "sections_write", sections_on);
  const int handle = FileHandle(opsect_file, 2);
  opsect_rec row{};
  std::snprintf(row.key, sizeof row.key, "%s", section_key("ORD5", "B1").c_str());
  std::strcpy(row.description[0], "First");
  EXPECT_EQ(opsect_write(4, handle, &row), -1);
  EXPECT_EQ(opsect_write(4, handle, &row), 0);  // the key is taken
  char key[121] = "ORD5      B1        ";
  opsect_rec read{};
  ASSERT_EQ(opsect_read(1, 1, handle, key, &read), -1);
  std::strcpy(read.description[0], "Second");
  EXPECT_EQ(opsect_write(5, handle, &read), -1);
  ASSERT_EQ(opsect_read(1, 1, handle, key, &read), -1);
  EXPECT_STREQ(read.description[0], "Second");
  // Only the key is filled in, which is enough to delete by. The second delete answers 0, as the
  // row has gone.
  opsect_rec gone{};
  std::snprintf(gone.key, sizeof gone.key, "%.20s", key);
  EXPECT_EQ(opsect_delete(handle, &gone), -1);
  EXPECT_EQ(section_exists(handle, "B1", "ORD5"), 0);
  EXPECT_EQ(opsect_delete(handle, &gone), 0);
}
