// Serial numbers of a pick confirmation: the window storing what was
// entered, the checks of the numbers against the order's lines, blanks and
// duplicates, and the blank-serial check before the confirmation.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/values/strings.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/list/linked_list.h"
#include "src/orderentry/serial_rows.h"
#include "src/orderentry/serials/serial_checks.h"
#include "src/orderentry/serials/serial_entry_list.h"
#include "src/orderentry/serials/serial_entry_window.h"
#include "src/stock/stock_settings.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// A line of ORD6: number, product, allocated quantity; serial-tracked.
std::string line_row(int n, const char* product, double allocated, const char* serial_ind = "P") {
  char text[256];
  std::snprintf(text, sizeof text,
                "row\n  order_no \"ORD6\"\n  lineno \"%4d\"\n  16 \"P\"\n  18 \"01\"\n  22 \"%s\"\n  150 \"%s\"\n"
                "  202 %.1f\n  210 %.1f\n",
                n, product, serial_ind, allocated, allocated);
  return text;
}

// The order ORD6 with its lines, stored serial rows, further system keys and
// the serial-number format with its placeholder characters.
std::string order_text(const std::string& lines, const std::string& serial_rows = "", const std::string& keys = "",
                       const std::string& format = "", const std::string& placeholders = "") {
  std::string settings(library_stock_settings);
  // The library settings must contain this exact text. If it were missing, find would give npos
  // and replace would throw std::out_of_range, failing each test that builds its company here.
  const std::string no_placeholders = "STSNCHAR \"\"";
  settings.replace(settings.find(no_placeholders), no_placeholders.size(), "STSNCHAR \"" + placeholders + "\"");
  // The raw string opens with the quote that closes the STSNFORMAT value. Rows belong to the table
  // named before them, so opdet.m has to stay last in this block for the lines to follow it, and
  // opserial.m is named just before the serial rows. Each entry in keys must be a whole "system"
  // line with its own newline.
  return settings + keys + "system STSNFORMAT \"" + format + R"("
table ophead.m
row
  order_no "ORD6"
  status "6"
table opmem.m
table stmem.m
table stkhst.m
table opdet.m
)" + lines + "table opserial.m\n" + serial_rows;
}

// A file that cannot be opened gives an empty string, so a search for expected text in it fails
// the test.
std::string read_text(const std::string& path) {
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<std::string> stored_rows(const fixture::RunCompany& company) {
  // Each row becomes "key=number", with the padding of the number trimmed. The tests compare whole
  // vectors, so a missing row, an extra row or a changed order fails as well as a wrong value.
  std::vector<std::string> rows;
  for (const opserial_rec& row : fixture::rows_of<opserial_rec>(company.file("op/opserial.m")))
    rows.push_back(std::string(row.key) + "=" + trimmed_right(row.serial_no));
  return rows;
}

// The list as the operator left it: each entry warehouse-and-product and
// serial number.
struct Entries {
  LinkedList list{};
  explicit Entries(const std::vector<std::pair<const char*, const char*>>& entries) {
    serial_list_create(&list);
    for (const auto& [product, serial] : entries) {
      serial_entry_rec record{};
      // The sequence is the record count before list_write adds this record, so it has to be
      // formatted first.
      std::snprintf(record.sequence, sizeof record.sequence, "%06d", list.record_count);
      // Warehouse 01 is joined to the product padded to 20 characters, matching the warehouse that
      // line_row gives its lines. A product with another warehouse in front would find no line.
      std::snprintf(record.wh_product, sizeof record.wh_product, "01%-20.20s", product);
      std::snprintf(record.serial_no, sizeof record.serial_no, "%s", serial);
      list_write(&list, &record);
    }
  }
  ~Entries() { list_free(&list); }
  // Reads back the line key that serial_entry_check gave entry n, counted from zero. The record
  // starts zeroed, so a read that fills nothing yields an empty key and not leftover bytes.
  std::string line_key(int n) {
    serial_entry_rec record{};
    serial_record_read(&list, n, &record);
    return record.line_key;
  }
};

}  // namespace

TEST(SerialEntryWindow, EnteredNumbersAreStoredOnF9) {
  // Each row takes three inputs: Enter past the first field, the product, then the number. F9 is
  // pressed while still on the second number, so that last input has to be taken in before the
  // store.
  fixture::RunCompany company(order_text(line_row(1, "WIDGET", 2)), "serial-window", {},
                              "<ENTER>\nWIDGET\nA1\n<ENTER>\nWIDGET\nA2<F9>\n");
  serial_entry_window("ORD6");
  EXPECT_NE(company.capture().find("Page 1 of 1"), std::string::npos) << company.capture();
  EXPECT_EQ(stored_rows(company),
            (std::vector<std::string>{"ORD6         1000001=A1", "ORD6         1000002=A2"}));
}

TEST(SerialEntryWindow, F1LeavesTheStoredRowsAsTheyWere) {
  const std::string stored = "row\n  line_key \"ORD6         1000001\"\n  serial_no \"OLD1\"\n";
  // Two Enters keep the first two fields of the loaded row, then the old number is cleared and
  // overtyped. The list therefore holds both a changed row and an added one when F1 leaves it, and
  // neither may reach the table.
  fixture::RunCompany company(order_text(line_row(1, "WIDGET", 2), stored), "serial-abandon", {},
                              "<ENTER>\n<ENTER>\n<CLEAR>NEW1\n<ENTER>\nWIDGET\nA2<F1>\n");
  serial_entry_window("ORD6");
  EXPECT_EQ(stored_rows(company), (std::vector<std::string>{"ORD6         1000001=OLD1"}));
}

// Another user holds a stored row of the order past the wait: nothing is
// replaced, and the operator is told why.
TEST(SerialEntryWindow, ARowHeldElsewhereRefusesTheWholeStore) {
  const std::string stored = "row\n  line_key \"ORD6         1000001\"\n  serial_no \"OLD1\"\n";
  // The keys make the same two edits as the abandoned entry above, but end in F9; the last Enter
  // answers the refusal message.
  fixture::RunCompany company(order_text(line_row(1, "WIDGET", 2), stored), "serial-held", {},
                              "<ENTER>\n<ENTER>\n<CLEAR>NEW1\n<ENTER>\nWIDGET\nA2<F9>\n<ENTER>\n");
  // The shortened wait lets the store give up quickly while the other process keeps the row. The
  // variable belongs to the whole process, so it is unset afterwards to keep it from affecting
  // later tests.
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  fixture::while_row_held_elsewhere(company.file("op/opserial.m"), "ORD6         1000001",
                                    [] { serial_entry_window("ORD6"); });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_NE(company.capture().find("Nothing of this change to ORD6 was stored: serial numbers of ORD6 held"),
            std::string::npos)
      << company.capture();
  // Only the row of the first number was held, yet A2, which has no stored row, is not added
  // either: the store is all or nothing.
  EXPECT_EQ(stored_rows(company), (std::vector<std::string>{"ORD6         1000001=OLD1"}));
}

TEST(SerialEntryWindow, AnOrderWithoutTrackedNumbersOpensNoPage) {
  // Two separate reasons for needing no numbers: a quantity of 2 with serial indicator "N", and a
  // tracked line with nothing allocated.
  for (const std::string& lines : {line_row(1, "WIDGET", 2, "N"), line_row(1, "WIDGET", 0)}) {
    fixture::RunCompany company(order_text(lines), "serial-none", {}, "<ENTER>\n");
    serial_entry_window("ORD6");
    EXPECT_NE(company.capture().find("The order needs no serial numbers"), std::string::npos);
    // The pop-up was the only wait: no page was offered for input.
    EXPECT_EQ(company.capture().find("--- wait 2"), std::string::npos) << company.capture();
  }
}

TEST(SerialEntryCheck, LinesOfOneProductShareItsNumbersInOrder) {
  // Lines needing 2 and 3 of WIDGET: the first two numbers go to line 1,
  // the next three to line 2; a sixth is left without a line.
  fixture::RunCompany company(order_text(line_row(1, "WIDGET", 2) + line_row(2, "WIDGET", 3)), "serial-share", {},
                              "<ENTER>\n");
  Entries five({{"WIDGET", "S1"}, {"WIDGET", "S2"}, {"WIDGET", "S3"}, {"WIDGET", "S4"}, {"WIDGET", "S5"}});
  // The check returns 9 when the list is accepted and 0 when it is refused. On acceptance it also
  // fills in the line key of each record, which the loop below reads.
  EXPECT_EQ(serial_entry_check(&five.list, "ORD6"), 9);
  const char* expected[] = {"ORD6         1000001", "ORD6         1000002", "ORD6         2000001",
                            "ORD6         2000002", "ORD6         2000003"};
  for (int n = 0; n < 5; ++n) EXPECT_EQ(five.line_key(n), expected[n]) << n;

  Entries six({{"WIDGET", "S1"}, {"WIDGET", "S2"}, {"WIDGET", "S3"}, {"WIDGET", "S4"}, {"WIDGET", "S5"},
               {"WIDGET", "S6"}});
  EXPECT_EQ(serial_entry_check(&six.list, "ORD6"), 0);
  EXPECT_NE(company.capture().find("There is no line left on the order for product 01WIDGET"), std::string::npos)
      << company.capture();
}

TEST(SerialEntryCheck, MoreNumbersThanTheProductNeeds) {
  fixture::RunCompany company(order_text(line_row(1, "WIDGET", 2)), "serial-too-many", {}, "<ENTER>\n");
  Entries three({{"WIDGET", "S1"}, {"WIDGET", "S2"}, {"WIDGET", "S3"}});
  // With a single line of 2, a third number is reported with the counts. Six numbers against two
  // lines totalling 5, in the test above, report that no line is left instead. Both refuse the
  // list.
  EXPECT_EQ(serial_entry_check(&three.list, "ORD6"), 0);
  EXPECT_NE(company.capture().find("Too many serial numbers for product 01WIDGET"), std::string::npos);
  EXPECT_NE(company.capture().find("Required 2, entered 3"), std::string::npos) << company.capture();
}

TEST(SerialEntryCheck, ANumberOfAProductWithoutALine) {
  fixture::RunCompany company(order_text(line_row(1, "WIDGET", 1)), "serial-no-line", {}, "<ENTER>\n");
  // S1 fits its line, but one number without a line refuses the whole list.
  Entries entries({{"WIDGET", "S1"}, {"GADGET", "S2"}});
  EXPECT_EQ(serial_entry_check(&entries.list, "ORD6"), 0);
  EXPECT_NE(company.capture().find("There is no line left on the order for product 01GADGET"), std::string::npos)
      << company.capture();
}

TEST(SerialEntryCheck, DuplicatesBySetting) {
  // The same number twice for one product; for two products it is none.
  const struct {
    const char* setting;
    const char* keys;
    int result;
    const char* shown;  // null: nothing asked
  } cases[] = {
      {"YES", "", 9, nullptr},
      {"FORBIDDEN", "<ENTER>\n", 0, "Serial number D1 is already in use"},
      {"ASK", "<F9>\n", 9, "Serial number D1 is already in use"},
      {"ASK", "<F1>\n", 0, "Serial number D1 is already in use"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + " " + c.keys);
    fixture::RunCompany company(
        order_text(line_row(1, "WIDGET", 2) + line_row(2, "GADGET", 1), "",
                   std::string("system OPSNDUPLIC \"") + c.setting + "\"\n"),
        "serial-duplicate", {}, std::string(c.keys) + "<ENTER>\n");
    // The entries fill the lines exactly, two of WIDGET and one of GADGET, so a refusal can come
    // only from the duplicate and not from the quantities.
    Entries entries({{"WIDGET", "D1"}, {"WIDGET", "D1"}, {"GADGET", "D1"}});
    EXPECT_EQ(serial_entry_check(&entries.list, "ORD6"), c.result);
    if (c.shown) {
      EXPECT_NE(company.capture().find(c.shown), std::string::npos) << company.capture();
    }
    if (c.result == 9 && c.shown) {
      // Accepted once, the duplicate is logged and not asked about again.
      EXPECT_NE(read_text(company.file("system.log")).find("Duplicate serial number accepted"), std::string::npos);
      // The capture grows with whatever is shown, so an unchanged size proves that the second
      // check of the same list asked nothing.
      const std::size_t asked = company.capture().size();
      EXPECT_EQ(serial_entry_check(&entries.list, "ORD6"), 9);
      EXPECT_EQ(company.capture().size(), asked);
    }
  }
}

// Stored numbers or memos that cannot be read clear no number: it is
// refused, whatever the setting, and not offered as a duplicate to accept.
TEST(SerialEntryCheck, UnreadableRowsClearNoNumber) {
  // One table is damaged at a time, so each is shown to be enough on its own to refuse the number.
  for (const char* table : {"op/opserial.m", "op/opmem.m"}) {
    for (const char* setting : {"FORBIDDEN", "ASK"}) {
      SCOPED_TRACE(std::string(table) + " " + setting);
      fixture::RunCompany company(
          order_text(line_row(1, "WIDGET", 1), "", std::string("system OPSNDUPLIC \"") + setting + "\"\n"),
          "serial-unreadable", {}, "<ENTER>\n");
      EXPECT_TRUE(fixture::damage_table(company.file(table)));
      Entries entries(std::vector<std::pair<const char*, const char*>>{{"WIDGET", "U1"}});
      EXPECT_EQ(serial_entry_check(&entries.list, "ORD6"), 0);
      EXPECT_NE(company.capture().find("Serial number U1 cannot be checked for use elsewhere"), std::string::npos)
          << company.capture();
      EXPECT_EQ(company.capture().find("already in use"), std::string::npos) << company.capture();
    }
  }
}

TEST(SerialBlankCheck, BlankNumbersBySetting) {
  const std::string two_lines = line_row(1, "WIDGET", 2) + line_row(2, "GADGET", 1);
  // The two lines need 3 numbers together. A result of -1 lets the confirmation go on and 0 stops
  // it. With "YES" an order with no numbers at all passes, but one stored number leaves two blanks
  // and is refused: a partly filled order is not accepted.
  const struct {
    const char* setting;
    const char* stored;
    int result;
  } cases[] = {
      {"NO", "", 0},
      {"NO", "row\n line_key \"ORD6         1000001\"\n serial_no \"A1\"\n", 0},
      {"YES", "", -1},
      {"YES", "row\n line_key \"ORD6         1000001\"\n serial_no \"A1\"\n", 0},
      {"BLANK", "", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + " " + c.stored);
    fixture::RunCompany company(
        order_text(two_lines, c.stored, std::string("system OPSNBLANK \"") + c.setting + "\"\n"),
        "serial-blank", {}, "<ENTER>\n<ENTER>\n");
    EXPECT_EQ(serial_blank_check("ORD6"), c.result);
    // This runs the check a second time, which is why two Enters are scripted. The message is
    // already captured from the first run, so the order in which the two arguments are evaluated
    // does not matter.
    EXPECT_EQ(serial_blank_check("ORD6") == 0,
              company.capture().find("Serial numbers are missing on the order") != std::string::npos);
  }
}

// Lines that cannot be read let no number stand unchecked: the blank check
// and the check of the entered numbers refuse, and the window offers no
// page whose store would replace numbers it could not load.
TEST(SerialChecks, UnreadableLinesRefuseTheChecks) {
  const std::string stored = "row\n line_key \"ORD6         1000001\"\n serial_no \"A1\"\n";
  for (const char* setting : {"NO", "YES"}) {
    SCOPED_TRACE(setting);
    fixture::RunCompany company(order_text(line_row(1, "WIDGET", 1), stored,
                                           std::string("system OPSNBLANK \"") + setting + "\"\n"),
                                "serial-lines-unreadable", {}, "<ENTER>\n<ENTER>\n<ENTER>\n");
    // An assertion, because with readable lines the results below would come from the ordinary
    // checks and say nothing about the refusal.
    ASSERT_TRUE(fixture::damage_table(company.file("op/opdet.m")));
    EXPECT_EQ(serial_blank_check("ORD6"), 0);
    // Even an empty list is refused, since without the lines nothing shows that no numbers were
    // needed.
    Entries entries(std::vector<std::pair<const char*, const char*>>{});
    EXPECT_EQ(serial_entry_check(&entries.list, "ORD6"), 0);
    serial_entry_window("ORD6");
    EXPECT_NE(company.capture().find("The lines or serial numbers of order ORD6 cannot be read"), std::string::npos)
        << company.capture();
    EXPECT_EQ(company.capture().find("Page 1 of"), std::string::npos) << company.capture();
    EXPECT_EQ(stored_rows(company), (std::vector<std::string>{"ORD6         1000001=A1"}));
  }
}

TEST(SerialEntryWindow, PagesOfTenRows) {
  // A page is offered for the rows needed, ten to a page and rounded up: 10 still fits one page,
  // while 11 starts a second.
  const struct {
    double need;
    const char* pages;
  } cases[] = {{1, "Page 1 of 1"}, {10, "Page 1 of 1"}, {11, "Page 1 of 2"}, {20, "Page 1 of 2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.need);
    fixture::RunCompany company(order_text(line_row(1, "WIDGET", c.need)), "serial-pages", {}, "<F1>\n");
    serial_entry_window("ORD6");
    EXPECT_NE(company.capture().find(c.pages), std::string::npos) << company.capture();
  }
}

// A number filled from a range and the same number typed on another row
// of the product are one number twice.
TEST(SerialEntryWindow, ARangeFilledNumberTypedAgainIsADuplicate) {
  fixture::RunCompany company(
      order_text(line_row(1, "WIDGET", 2), "", "system OPSNDUPLIC \"FORBIDDEN\"\n", "@###", "@#"),
      "serial-range-duplicate", {},
      "<ENTER>\nWIDGET\nA001\n<ENTER>\nWIDGET<F4>\n<ENTER>\nA001\n<ENTER>\n<F9>\n<F9>\n<ENTER>\n<F1>\n");
  // The buffers are not read afterwards; the call is made for the loading itself. It has to come
  // after the company is set up, whose settings it reads, and before the window opens.
  char settings[15][32] = {};
  LoadStockSettings(-1, settings[0], settings[1], settings[2], settings[3], settings[4], settings[5], settings[6],
                    settings[7], settings[8], settings[9], settings[10], settings[11], settings[12], settings[13],
                    settings[14]);
  serial_entry_window("ORD6");
  EXPECT_NE(company.capture().find("Serial number A001 is already in use"), std::string::npos) << company.capture();
  // Row 1 held A001 correctly, but the refused F9 stored nothing, and the closing F1 leaves the
  // table empty.
  EXPECT_TRUE(stored_rows(company).empty());
}

TEST(SerialEntryCheck, NumbersNotFittingTheFormatAreAskedAbout) {
  // With "@" and "#" as placeholders, "@@###" takes two letters and three digits: AB123 fits and
  // A1 does not. A misfit is not refused outright; F9 accepts it and F1 turns it down.
  const struct {
    const char* serial;
    const char* keys;
    int result;
  } cases[] = {{"AB123", "", 9}, {"A1", "<F9>\n", 9}, {"A1", "<F1>\n", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.serial) + " " + c.keys);
    fixture::RunCompany company(
        order_text(line_row(1, "WIDGET", 1), "", "", "@@###", "@#"),
        "serial-format", {}, std::string(c.keys) + "<ENTER>\n");
    Entries entries({std::make_pair("WIDGET", c.serial)});
    EXPECT_EQ(serial_entry_check(&entries.list, "ORD6"), c.result);
    // The question is expected exactly in the cases that script a key to answer it.
    EXPECT_EQ(company.capture().find("does not match the serial number format") != std::string::npos,
              c.keys[0] != '\0')
        << company.capture();
  }
}

TEST(SerialEntryWindow, F4FillsARangeFromTheCursorRow) {
  // Row 1 gets its product, F4 asks for the range from A001 (the quantity
  // offered is the 3 rows left) and the three rows take the product of row 1.
  fixture::RunCompany company(
      order_text(line_row(1, "WIDGET", 3), "", "", "@###", "@#"),
      "serial-range", {}, "<ENTER>\nWIDGET<F4>\n<ENTER>\nA001\n<ENTER>\n<F9>\n<F9>\n");
  char settings[15][32] = {};
  LoadStockSettings(-1, settings[0], settings[1], settings[2], settings[3], settings[4], settings[5], settings[6],
                    settings[7], settings[8], settings[9], settings[10], settings[11], settings[12], settings[13],
                    settings[14]);
  serial_entry_window("ORD6");
  // Only the first number was typed. A002 and A003 were counted up from it, and their rows took
  // WIDGET from row 1, without which they would have no line to be stored under.
  EXPECT_EQ(stored_rows(company), (std::vector<std::string>{"ORD6         1000001=A001", "ORD6         1000002=A002",
                                                            "ORD6         1000003=A003"}))
      << company.capture();
}
