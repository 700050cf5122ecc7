// Generate orders end to end: the real program on a company made for the
// test, driven by a keystroke script.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/storage/database.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/run/sysrec.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/cyclor/tests/program_runner.h"
#include "tools/test_rows.h"

namespace {

namespace fs = std::filesystem;

// Blank-fills the first width bytes and lays the text over them without a terminator, so "STD001"
// at width 10 is followed by four blanks. Nothing is checked against N: the text must fit in
// width, and width in the field.
template <std::size_t N>
void put_padded(char (&field)[N], const char* text, std::size_t width) {
  std::memset(field, ' ', width);
  std::memcpy(field, text, std::strlen(text));
}

// A file that cannot be opened reads as an empty string, so a check that some text is absent also
// passes when there is no file at all.
std::string read_file(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Script lines that pass over fields, each with Enter.
std::string enters(int count) {
  std::string keys;
  for (int i = 0; i < count; ++i) keys += "<ENTER>\n";
  return keys;
}

// A closing newline adds no empty last element: "a\nb\n" gives two lines, which is what lets the
// tests compare exact line counts.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The demonstration company's standard orders STD001 (monthly) and STD002
// (every two weeks), in a directory of its own.
class GenerateOrders : public testing::Test {
 protected:
  // The database is created first, then sysdir and the keys put in it, then the order tables, and
  // only then the rows, since each step writes into what the one before it made.
  void SetUp() override {
    // The process id and the test name keep tests running side by side out of each other's
    // directory; whatever an earlier run left under the same name is removed before use.
    dir_ = fs::temp_directory_path() /
           ("opogen-" + std::to_string(getpid()) + "-" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "op");
    ASSERT_EQ(storage::Database::create(dir_.string()), 0);
    ASSERT_GE(dictionary::create_table("sysdir", sysdir().c_str()), 0);
    for (const auto& [name, value] : std::vector<std::pair<const char*, const char*>>{
             {"OPFILESDD", "op/"}, {"STQTYDEC", "2"}, {"CO", "Demo Company Ltd"},
             {"OP_INSTAL", "YES"}, {"PR_INSTAL", "NO"}, {"OPRECCOMM", "YES"}, {"TESTCOMPANY", "YES"}})
      put_syskey(name, value);
    ASSERT_GE(dbi_create(table("ophead.m").c_str(), 1, 1059, 1, 1, 0, 10, 12, 8, 22, 8, 282, 20,
                         338, 1, 0, 0), 0);
    ASSERT_GE(dbi_create(table("opdet.m").c_str(), 1, 899, 1, 1, 0, 14, 22, 20, 0, 0), 0);
    ASSERT_GE(dbi_create(table("opdetpr.m").c_str(), 1, 57, 1, 1, 0, 14, 0, 0), 0);
    add_header("STD001", "ALPHA1", "CUST01", "01/01/25", "31/01/25", "PO-STD001", "NORTH", "1",
               "MONTH");
    add_header("STD002", "ALPHA2", "CUST02", "15/01/25", "14/02/25", "PO-STD002", "SOUTH", "2",
               "WEEK");
    // Five at a net 9.00 make the value 45.00. The value is passed in rather than worked out, so
    // it has to be kept in step with quantity and price by hand.
    add_widget("STD001", 1, 5.0, 9.0, -10.0, 45.0);
    // A comment line has no product, and so line() leaves its unit blank too; its text travels in
    // description2.
    opdet_rec comment = line("STD001", 2, 'C', "di", "");
    set_row_text(comment.description2, "Deliver to goods-in");
    write_row("opdet.m", &comment, sizeof comment);
    // A line of type S with a blank warehouse, so that STD002 covers a line that is not a stocked
    // product beside the widget added after it.
    opdet_rec maint = line("STD002", 1, 'S', "  ", "MAINT");
    set_row_text(maint.description2, "Maintenance");
    maint.unit_qty_ordered = maint.qty_ordered = 1.0;
    maint.unit_list_price = maint.unit_net_price = 50.0;
    maint.value = 50.0;
    maint.cost = 20.0;
    write_row("opdet.m", &maint, sizeof maint);
    add_widget("STD002", 2, 2.0, 10.0, 0.0, 20.0);
  }
  // The error code overload keeps a failed removal from throwing out of the teardown.
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  std::string sysdir() const { return (dir_ / "sysdir.m").string(); }
  std::string table(const char* name) const { return (dir_ / "op" / name).string(); }

  // A failed ASSERT leaves only this helper, so the rest of SetUp still runs; GoogleTest then
  // skips the test body because a fatal failure was recorded.
  void put_syskey(const char* name, const char* value) {
    ASSERT_TRUE(fixture::put_syskey(sysdir(), name, value)) << name;
  }

  void write_row(const char* name, const void* row, int length) {
    ASSERT_TRUE(fixture::write_row(table(name), row, length)) << name;
  }

  // The two dates are the period the order covers next: they come back in the work file as
  // "Recurring order for 01/01/25 to 31/01/25". Count and unit, such as "2" and "WEEK", go into
  // the two transaction codes.
  void add_header(const char* order, const char* alpha, const char* customer, const char* first,
                  const char* second, const char* reference, const char* territory,
                  const char* count, const char* unit) {
    ophead_rec h{};
    put_padded(h.order_no, order, 10);
    set_row_text(h.cust_alpha, alpha);
    put_padded(h.customer, customer, 8);
    set_row_text(h.date_received, first);
    set_row_text(h.date_required, second);
    put_padded(h.customer_order, reference, 20);
    set_row_text(h.territory, territory);
    // Status S is what marks the header as a standard order; one with status 1 is passed over by
    // the selection.
    set_row_text(h.status, "S");
    set_row_text(h.price_list, "A01");
    set_row_text(h.tran_code1, count);
    set_row_text(h.tran_code2, unit);
    set_row_text(h.produce_invs, "Y");
    write_row("ophead.m", &h, sizeof h);
  }

  static opdet_rec line(const char* order, int number, char type, const char* warehouse,
                        const char* product) {
    opdet_rec l{};
    opdet_set_key(l, order, number);
    l.line_type[0] = type;
    set_row_text(l.warehouse, warehouse);
    put_padded(l.product, product, 20);
    set_row_text(l.unit, *product ? "EACH" : "");
    return l;
  }

  // List price 10.00 and cost 6.00 are the same for every widget, and each quantity, price and
  // discount is stored twice, in the plain field and in its unit_ twin.
  void add_widget(const char* order, int number, double quantity, double net, double discount,
                  double value) {
    opdet_rec l = line(order, number, 'P', "01", "WIDGET");
    set_row_text(l.description2, "Widget");
    l.qty_ordered = l.unit_qty_ordered = quantity;
    l.list_price = l.unit_list_price = 10.0;
    l.net_price = l.unit_net_price = net;
    l.discount = l.unit_discount = discount;
    l.value = value;
    l.cost = 6.0;
    write_row("opdet.m", &l, sizeof l);
  }

  // Runs "op:opogen O" in the company directory with the keys given.
  int run(const std::string& keys) {
    // The clock is fixed so that the date and time in the log can be compared exactly.
    return run_cyclor(dir_.string(), "op:opogen O", keys, "CYCLOR_NOW='2025-01-31 09:30:00'").status;
  }

  // The same for a run that selects templates: this company has no stock
  // settings, so the order load it hands over to cannot start and ends the
  // run before it reads the work file. No schedule has moved: the load
  // advances a standard order only with the order it makes.
  int run_to_load(const std::string& keys) {
    const ProgramRun result =
        run_cyclor(dir_.string(), "op:opogen O", keys, "CYCLOR_NOW='2025-01-31 09:30:00'");
    // Status 1 alone could come from another failure; the name of the missing setting shows that
    // the run got as far as the load.
    EXPECT_NE(result.output.find("STBINCTRL"), std::string::npos) << result.output;
    return result.status;
  }

  // Finds names that begin with "opi" and end in ".s", with at least one character between:
  // "opi.s" itself has five and is left out. Only the company directory is searched, not op below
  // it.
  std::vector<fs::path> work_files() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("opi", 0) == 0 && name.size() > 5 && name.substr(name.size() - 2) == ".s")
        found.push_back(entry.path());
    }
    return found;
  }

  // Opens the table afresh on each call, so the row is what the program left on disk. The key is
  // blank-padded to the ten characters of order_no. If the read fails the test is marked failed
  // but goes on, with a zeroed row.
  ophead_rec header(const char* order) {
    const int handle = dbi_open(table("ophead.m").c_str(), 0, 0, 0);
    ophead_rec h{};
    char key[16];
    std::snprintf(key, sizeof key, "%-10.10s", order);
    EXPECT_GE(dbi_read(handle, 1, key, 1, 0, &h, sizeof h), 0);
    dbi_close(handle, 0);
    return h;
  }

  fs::path dir_;
};

// Multiplier 2 doubles each quantity: 5 widgets become 10.00, 1 maintenance 2.00 and 2 widgets
// 4.00. Each order gives its own two lines and then one naming its period, six in all.
TEST_F(GenerateOrders, WritesTheWorkFileAndLogsAndAdvancesNothingBeforeTheLoad) {
  ASSERT_EQ(run_to_load("2\nFEB<F9>\n"), 1) << read_file(dir_ / "output.txt");
  const auto files = work_files();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(fs::status(files[0]).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  const auto lines = lines_of(read_file(files[0]));
  ASSERT_EQ(lines.size(), 6u);
  // Fixed columns, counted from 0: order 0, customer 10, the first date twice from 18, reference
  // 34, warehouse 54, product 56, quantity 76, net price 86, list price 96, discount 106,
  // description 116. The substr offsets further down rely on these.
  EXPECT_EQ(lines[0],
            "STD001    CUST01  01/01/2501/01/25PO-STD001           01WIDGET                   10.00"
            "      9.00     10.00    -10.00Widget                                  YFEB      0.00"
            "EACH            6.00" + std::string(20, ' '));
  // Lines taken from the order are 210 characters long; the period line ends at 190, without the
  // last 20.
  EXPECT_EQ(lines[1].size(), 210u);
  EXPECT_EQ(lines[1].substr(54, 2), "di");
  EXPECT_EQ(lines[1].substr(116, 19), "Deliver to goods-in");
  EXPECT_EQ(lines[2].size(), 190u);
  EXPECT_EQ(lines[2].substr(54, 2), "di");
  EXPECT_EQ(lines[2].substr(116, 40), "Recurring order for 01/01/25 to 31/01/25");
  EXPECT_EQ(lines[3].substr(0, 10), "STD002    ");
  EXPECT_EQ(lines[3].substr(56, 20), "MAINT               ");
  EXPECT_EQ(lines[3].substr(76, 10), "      2.00");
  EXPECT_EQ(lines[4].substr(76, 10), "      4.00");
  EXPECT_EQ(lines[5].size(), 190u);

  const ophead_rec first = header("STD001");
  EXPECT_EQ(row_text(first.date_received), "01/01/25");
  EXPECT_EQ(row_text(first.date_required), "31/01/25");
  const ophead_rec second = header("STD002");
  EXPECT_EQ(row_text(second.date_received), "15/01/25");
  EXPECT_EQ(row_text(second.date_required), "14/02/25");

  const std::string log = read_file(dir_ / "system.log");
  EXPECT_NE(log.find("\n\n Recurring Invoicing - Generate Orders  31/01/25 09:30:00\n"),
            std::string::npos);
  EXPECT_NE(log.find("   Multiplier      :  2 \n"), std::string::npos);
  EXPECT_NE(log.find("   Month           :  FEB \n"), std::string::npos);
  // A range left empty is still logged, with both its ends blank.
  EXPECT_NE(log.find("   Region range\t   :   to \n"), std::string::npos);
  EXPECT_NE(log.find("   Prod Group C    :  \n\n\n"), std::string::npos);

  // The progress box of the selection is covered by the load's refusal.
  const std::string capture = read_file(dir_ / "capture.txt");
  // Searches from the last fatal screen onwards. Without such a screen rfind gives npos, and the
  // find from there fails the check as well.
  EXPECT_NE(capture.find("STBINCTRL", capture.rfind("--- fatal ---")), std::string::npos) << capture;
}

// The same entries as in the full run, but ended by F1 instead of F9; the program then finishes
// with status 0.
TEST_F(GenerateOrders, AbandonWritesNothing) {
  ASSERT_EQ(run("2\nFEB<F1>\n"), 0);
  EXPECT_TRUE(work_files().empty());
  // The log may exist for other reasons; it just must not hold an entry for this run.
  EXPECT_FALSE(fs::exists(dir_ / "system.log") &&
               read_file(dir_ / "system.log").find("Generate Orders") != std::string::npos);
  EXPECT_EQ(row_text(header("STD001").date_received), "01/01/25");
  EXPECT_EQ(row_text(header("STD002").date_required), "14/02/25");
}

// A typing slip in the argument makes no invoices: anything but "O" or "I"
// is refused before a table is opened or a form shown.
TEST_F(GenerateOrders, AnArgumentOtherThanOOrIIsRefusedBeforeAnythingIsOpened) {
  // Lower case is refused like any other letter, and the empty string stands for an argument left
  // out.
  for (const char* argument : {"X", "o", "i", ""}) {
    SCOPED_TRACE(argument);
    const ProgramRun run = run_cyclor(dir_.string(), std::string("op:opogen ") + argument, "<ENTER>\n",
                                      "CYCLOR_NOW='2025-01-31 09:30:00'");
    // Status 2 tells a refused argument from the 1 of a run stopped at the load.
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.capture.find("Invalid parameter (must be I or O)."), std::string::npos) << run.capture;
    EXPECT_EQ(run.capture.find("Multiplier"), std::string::npos);  // the form never came
    EXPECT_TRUE(work_files().empty());
    EXPECT_FALSE(fs::exists(dir_ / "system.log"));
  }
  // One look at the end is enough, as all four runs share the same company.
  EXPECT_EQ(row_text(header("STD001").date_received), "01/01/25");
}

// Status 0 also shows that the load was not what ended the run, since in this company it would
// have given 1. The work file is created all the same, with no bytes in it.
TEST_F(GenerateOrders, NothingDueLeavesTheEmptyWorkFileAndTheTemplates) {
  // Product group C that no line carries: nothing selected, nothing advanced.
  ASSERT_EQ(run("0\nFEB\n" + enters(20) + "NONE<F9>\n"), 0)
      << read_file(dir_ / "output.txt");
  const auto files = work_files();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(fs::file_size(files[0]), 0u);
  EXPECT_EQ(row_text(header("STD001").date_received), "01/01/25");
  EXPECT_EQ(row_text(header("STD002").date_received), "15/01/25");
}

// Order 000050 sorts below STD001 and so lies inside the range: only its status keeps it out.
// STD002 is a standard order and is kept out by the range alone, which leaves the three lines of
// STD001.
TEST_F(GenerateOrders, ARangeAndANonStandardHeaderNarrowTheSelection) {
  ophead_rec live{};
  put_padded(live.order_no, "000050", 10);
  set_row_text(live.status, "1");
  set_row_text(live.date_received, "01/01/25");
  write_row("ophead.m", &live, sizeof live);
  // Multiplier 0 counts as 1; only orders up to STD001.
  ASSERT_EQ(run_to_load("0\nJAN\n" + enters(22) + "STD001<F9>\n"), 1)
      << read_file(dir_ / "output.txt");
  const auto files = work_files();
  ASSERT_EQ(files.size(), 1u);
  const auto lines = lines_of(read_file(files[0]));
  ASSERT_EQ(lines.size(), 3u);
  // Five times the 1 that multiplier 0 counts as.
  EXPECT_EQ(lines[0].substr(76, 10), "      5.00");
  EXPECT_EQ(row_text(header("STD002").date_received), "15/01/25");
  EXPECT_EQ(row_text(header("STD001").date_received), "01/01/25");
}

}  // namespace
