// Works orders created from MRP over a small bill with a phantom: the header,
// the number series, the lines, the allocations and the on-order, written in
// the caller's transaction.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "src/common/units/unit_tables.h"
#include "src/datafile/settings/syskeys.h"
#include "src/discounts/bundles/bundle_tables.h"
#include "src/mrp/bmwod_table.h"
#include "src/mrp/works_orders/detail_texts.h"
#include "src/mrp/works_orders/mr_works_order_create.h"
#include "src/mrp/works_orders/wo_cost_lines.h"
#include "src/mrp/works_orders/wo_record_init.h"
#include "src/stock/rows/stock_table.h"
#include "src/stock/updates/allocation_totals.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// 01ASSY takes 2 of 01COMP1 and 3 of the phantom 01PHAN, which takes 4 of
// 01COMP2. 01NEST takes the phantom 01OUTER (2 of 01PHAN and 1 of 01COMP1)
// and a line whose version valid to day 950 has expired; 01OLD has only
// that expired version.
constexpr const char* kWoCreateCompany = R"(
system BMFILESDD "bm/"
system BMLASTWNO "000041"
system ST_INSTAL "YES"
system STCOSTTYPE "S"
system BMLEVELS "5"
system BMLEADTIME "NO"
system BMMULTUNIT "NO"
system BMCCTREFS "NO"
table bmwoh.m
table bmwod.m
table bmwocst.m
table bmwocstln.m
table bmmat.m
table bmassh.m
row
  assembly_key "01ASSY"
  phantom "N"
row
  assembly_key "01PHAN"
  phantom "Y"
row
  assembly_key "01OUTER"
  phantom "Y"
table bmassd.m
row
  assembly_key "01ASSY                0010999999"
  component "01COMP1"
  component_type "P"
  qty_per_bundle 2.0
  264 7
row
  assembly_key "01ASSY                0020999999"
  component "01PHAN"
  component_type "P"
  qty_per_bundle 3.0
row
  assembly_key "01PHAN                0010999999"
  component "01COMP2"
  component_type "P"
  qty_per_bundle 4.0
row
  assembly_key "01NEST                0010999999"
  component "01OUTER"
  component_type "P"
  qty_per_bundle 1.0
row
  assembly_key "01NEST                0020000950"
  component "01COMP1"
  component_type "P"
  qty_per_bundle 1.0
row
  assembly_key "01NEST                0020999999"
  component "01COMP2"
  component_type "P"
  qty_per_bundle 7.0
row
  assembly_key "01OUTER               0010999999"
  component "01PHAN"
  component_type "P"
  qty_per_bundle 2.0
row
  assembly_key "01OUTER               0020999999"
  component "01COMP1"
  component_type "P"
  qty_per_bundle 1.0
row
  assembly_key "01OLD                 0010000950"
  component "01COMP1"
  component_type "P"
  qty_per_bundle 1.0
table stock.m
row
  warehouse "01"
  product "NEST"
row
  warehouse "01"
  product "OLD"
row
  warehouse "01"
  product "OUTER"
row
  warehouse "01"
  product "ASSY"
row
  warehouse "01"
  product "COMP1"
  average_cost 2.0
  1122 0.5
  1130 0.25
row
  warehouse "01"
  product "PHAN"
row
  warehouse "01"
  product "COMP2"
  average_cost 1.0
)";

// The extra text lands after the last row of stock.m, so it must open with its own "system" or
// "table" line; a bare "row" would become another stock row.
std::string wo_create_company(const std::string& extra) { return std::string(kWoCreateCompany) + extra; }

// Opens a table by its file number, joining the prefix and name that the running company gives it.
// A failure is recorded with the path but does not stop the test, so the caller may go on with -1.
// The caller closes the handle.
int wo_test_open(int file) {
  const std::string path = std::string(FilePrefix(file)) + FileName(file);
  int handle = -1;
  EXPECT_GE(AOpen(path.c_str(), nullptr, 2, &handle, 0, 0), 0) << path;
  return handle;
}

// Reads one stock row by its whole key and closes the table again, so the result is a snapshot: a
// test that wants to see a later change has to call this again. A row that is not found counts as
// a failure and comes back zeroed.
stock_rec wo_test_stock(const char* key) {
  stock_rec stock{};
  const int handle = wo_test_open(stock_file);
  char buffer[121];
  // The key is the warehouse (2 characters) and the product (20), blank-padded to 22; the exact
  // read needs the padding.
  std::snprintf(buffer, sizeof buffer, "%-22.22s", key);
  EXPECT_GE(ARead(handle, readmode::exact, buffer, 1, lockflag::none, &stock, sizeof stock), 0) << key;
  dbi_close(handle, 0);
  return stock;
}

// Reads a double at a byte offset, for the places in a row that the tests address by position.
// Copying the bytes avoids any demand on alignment or type.
double wo_test_double(const void* row, int offset) {
  double value;
  std::memcpy(&value, static_cast<const char*>(row) + offset, sizeof value);
  return value;
}

// The outcome of one creation. The number keeps its blank padding to ten characters, so
// comparisons have to spell the blanks out.
struct wo_test_result {
  int status;
  std::string number;
  int lines;
};

// Runs one creation in a transaction of its own, as a caller must: the creation writes within the
// caller's transaction and leaves ending it to the caller. A status other than 0 is aborted even
// when a commit was asked for, so a refused order leaves the company ready for the next case.
wo_test_result wo_test_create(const bmwoh_rec& templ, bool commit = true, int wait_mode = 99) {
  bmwoh_xstruct extension{};
  char number[11] = {};
  // Starts at -1 so that a count the creation did not set cannot pass for a real one.
  int lines = -1;
  // A zero kind means that no bill was chosen beforehand.
  char bom_kind = 0;
  EXPECT_GE(dbi_beginx(), 0);
  const int status = mr_works_order_create(&templ, &extension, &lines, 0, 0, "mr_mrp_orders", number, wait_mode, 0, 0,
                                           &bom_kind, "", "", 0, "", "");
  if (commit && status == 0)
    EXPECT_GE(dbi_commitx(), 0);
  else
    dbi_abortx();
  return {status, number, lines};
}

// Builds the order header handed to the creation, on top of the defaults from bmwoh_init. The
// order number is left to the creation.
bmwoh_rec wo_test_template(const char* assembly, double quantity) {
  bmwoh_rec templ;
  bmwoh_init(&templ);
  // The assembly (warehouse, then product) lies at byte 12. It is copied without a terminator, so
  // the rest of the field keeps what bmwoh_init put there; an empty text copies nothing, which is
  // how the blank-assembly case is made.
  std::memcpy(reinterpret_cast<char*>(&templ) + 12, assembly, std::strlen(assembly));
  templ.quantity_required = quantity;
  return templ;
}

// Collects the works-order lines of the whole company in key order, not those of one order. After
// a second order the rows of both come back, the lower number first.
std::vector<bmwod_rec> wo_test_lines() {
  std::vector<bmwod_rec> rows;
  const int handle = wo_test_open(bmwod_file);
  char key[121] = {};
  bmwod_rec row;
  // The first read positions at the start and the later ones step on; any negative status, the end
  // of the table included, ends the walk.
  for (int mode = readmode::first; ARead(handle, mode, key, 1, lockflag::none, &row, sizeof row) >= 0;
       mode = readmode::next)
    rows.push_back(row);
  dbi_close(handle, 0);
  return rows;
}

TEST(WorksOrderCreate, ExplodesThroughPhantomAndAllocates) {
  const fixture::RunCompany company(wo_create_company(""), "wo_create_main");
  // For 5 of 01ASSY the expected needs are 5 x 2 = 10 of 01COMP1 and, through the phantom, 5 x 3 x
  // 4 = 60 of 01COMP2.
  const wo_test_result result = wo_test_create(wo_test_template("01ASSY", 5));
  ASSERT_EQ(result.status, 0);
  // The series moves on from the fixture's 000041, and the number comes back padded to ten
  // characters.
  EXPECT_EQ(result.number, "000042    ");
  EXPECT_EQ(result.lines, 2);
  // The creation writes the last number back padded to 30 characters, hence the 24 blanks after
  // the six digits.
  EXPECT_EQ(std::string(SysKeyValue("BMLASTWNO", "00")), "000042" + std::string(24, ' '));

  const int headers = wo_test_open(bmwoh_file);
  // The header is keyed by the ten-character order number alone.
  char key[121] = "000042    ";
  bmwoh_rec header;
  ASSERT_GE(ARead(headers, readmode::exact, key, 1, lockflag::none, &header, sizeof header), 0);
  dbi_close(headers, 0);
  const char* bytes = reinterpret_cast<const char*>(&header);
  // The template sets neither the status nor the flag at 252; the stored header must show 'A' and
  // 'N', the pair for an order that does affect stock.
  EXPECT_EQ(header.status[0], 'A');
  EXPECT_EQ(bytes[252], 'N');
  int sequence;
  std::memcpy(&sequence, bytes + 792, sizeof sequence);
  // The counter at 792 stands at the number of lines written, here 2.
  EXPECT_EQ(sequence, 2);

  const std::vector<bmwod_rec> lines = wo_test_lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&lines[0]), 14), "000042    0010");
  // Seven characters from the warehouse field run on into the product, giving warehouse and
  // product in one comparison.
  EXPECT_EQ(std::string(lines[0].warehouse, 7), "01COMP1");
  EXPECT_EQ(double{lines[0].quantity_required}, 10.0);
  EXPECT_EQ(wo_test_double(&lines[0], 192), 2.0);
  // 0.5 and 0.25 are the values the fixture puts at 1122 and 1130 of the stock row of 01COMP1,
  // carried onto the line.
  EXPECT_EQ(wo_test_double(&lines[0], 248), 0.5);
  EXPECT_EQ(wo_test_double(&lines[0], 256), 0.25);
  EXPECT_EQ(wo_test_double(&lines[0], 264), 0.0);
  // The allocation lies at 376, where the stock roll reads it through the
  // row's field; 216 stays zero on a new line.
  EXPECT_EQ(wo_test_double(&lines[0], 376), 10.0);
  EXPECT_EQ(double{lines[0].quantity_allocated}, 10.0);
  EXPECT_EQ(wo_test_double(&lines[0], 216), 0.0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&lines[1]), 14), "000042    0020");
  EXPECT_EQ(std::string(lines[1].warehouse, 7), "01COMP2") << "the phantom gives no line of its own";
  EXPECT_EQ(double{lines[1].quantity_required}, 60.0);

  // Read after the commit. The components carry the allocation, the phantom's own stock row must
  // stay at zero, and the finished assembly gets the order quantity as on-order.
  stock_rec comp1 = wo_test_stock("01COMP1"), comp2 = wo_test_stock("01COMP2"), phantom = wo_test_stock("01PHAN");
  EXPECT_EQ(static_cast<double>(*WorksOrderAllocField(&comp1)), 10.0);
  EXPECT_EQ(static_cast<double>(*WorksOrderAllocField(&comp2)), 60.0);
  EXPECT_EQ(static_cast<double>(*WorksOrderAllocField(&phantom)), 0.0);
  EXPECT_EQ(double{wo_test_stock("01ASSY").on_order_qty}, 5.0);
}

// The creation succeeds and the caller then aborts. Lines, number series and on-order must all go
// back together, which holds only as long as each of them is written inside the caller's
// transaction.
TEST(WorksOrderCreate, AbortedTransactionLeavesNothing) {
  const fixture::RunCompany company(wo_create_company(""), "wo_create_abort");
  ASSERT_EQ(wo_test_create(wo_test_template("01ASSY", 5), false).status, 0);
  EXPECT_TRUE(wo_test_lines().empty());
  // The value is the fixture's own text again, without the padding that a creation writes, so the
  // answer is not one kept from before the abort.
  EXPECT_EQ(std::string(SysKeyValue("BMLASTWNO", "00")), "000041");
  EXPECT_EQ(double{wo_test_stock("01ASSY").on_order_qty}, 0.0);
}

TEST(WorksOrderCreate, NumberSeriesSkipsUsedNumbersAndWraps) {
  const fixture::RunCompany company(wo_create_company(""), "wo_create_numbers");
  bmwoh_rec taken;
  bmwoh_init(&taken);
  // Puts a header with the number 000001 on file, padded to the full ten characters so that it
  // matches the key the series would use next.
  std::memcpy(taken.order_number, "000001    ", 10);
  const int headers = wo_test_open(bmwoh_file);
  ASSERT_GE(AWrite(headers, &taken, sizeof taken, 0), 0);
  dbi_close(headers, 0);
  // 999999 is the highest number of six digits, so the next one has to wrap.
  ASSERT_TRUE(SysKeySet("BMLASTWNO", "999999"));
  const wo_test_result result = wo_test_create(wo_test_template("01ASSY", 1));
  ASSERT_EQ(result.status, 0);
  EXPECT_EQ(result.number, "000002    ") << "999999 wraps to 000001, which is on file";
}

// Templates that the creation must refuse, each with its own status. One company serves all the
// cases, because wo_test_create aborts after each refusal.
TEST(WorksOrderCreate, TemplateChecks) {
  const fixture::RunCompany company(wo_create_company(""), "wo_create_checks");
  struct Case {
    const char* assembly;
    double quantity;
    char status, flag;
    int expected;
  };
  // 01NONE has no stock row and 01PHAN is marked as a phantom in bmassh.m. Status and flag have to
  // agree: 'T' goes with 'Y' and 'A' with 'N', so the crossed pairs give bad_stock_flag, while 'X'
  // is no known status.
  const Case cases[] = {
      {"", 5, ' ', ' ', wo_create::blank_assembly},     {"01NONE", 5, ' ', ' ', wo_create::stock_missing},
      {"01ASSY", 0, ' ', ' ', wo_create::zero_requirement}, {"01PHAN", 5, ' ', ' ', wo_create::phantom_assembly},
      {"01ASSY", 5, 'T', 'N', wo_create::bad_stock_flag}, {"01ASSY", 5, 'A', 'Y', wo_create::bad_stock_flag},
      {"01ASSY", 5, 'X', ' ', wo_create::bad_status},
  };
  for (const Case& c : cases) {
    bmwoh_rec templ = wo_test_template(c.assembly, c.quantity);
    templ.status[0] = c.status;
    // The flag is at byte 252 of the header, the same byte the stored header is checked at above.
    reinterpret_cast<char*>(&templ)[252] = c.flag;
    EXPECT_EQ(wo_test_create(templ).status, c.expected) << c.assembly << " " << c.status << c.flag;
  }
  // None of the refused templates may have left a line behind.
  EXPECT_TRUE(wo_test_lines().empty());
}

// Status 'T' with flag 'Y' makes an order whose lines are written as usual but which neither
// allocates components nor puts the assembly on order.
TEST(WorksOrderCreate, NoStockEffectAndLevels) {
  const fixture::RunCompany company(wo_create_company(""), "wo_create_trial");
  bmwoh_rec templ = wo_test_template("01ASSY", 5);
  templ.status[0] = 'T';
  reinterpret_cast<char*>(&templ)[252] = 'Y';
  ASSERT_EQ(wo_test_create(templ).status, 0);
  EXPECT_EQ(wo_test_lines().size(), 2u);
  stock_rec comp1 = wo_test_stock("01COMP1");
  EXPECT_EQ(static_cast<double>(*WorksOrderAllocField(&comp1)), 0.0);
  EXPECT_EQ(double{wo_test_stock("01ASSY").on_order_qty}, 0.0);
  // With no levels allowed the creation refuses an otherwise good template. The key is changed
  // after the first order is committed, so the same company shows both outcomes.
  ASSERT_TRUE(SysKeySet("BMLEVELS", "0"));
  EXPECT_EQ(wo_test_create(wo_test_template("01ASSY", 5)).status, wo_create::bad_levels);
}

// The keys and texts of a circuit-reference table.
std::vector<std::string> wo_test_refs(int file, int row_size, int text_at) {
  // Each row comes back as "key|text". text_at is where the text starts in the row, and the key is
  // cut at its terminator or at that point, whichever comes first.
  std::vector<std::string> rows;
  const int handle = wo_test_open(file);
  char key[121] = {};
  // Row buffer for either reference table; row_size must not exceed these 64 bytes.
  char row[64];
  for (int mode = readmode::first; ARead(handle, mode, key, 1, lockflag::none, row, row_size) >= 0;
       mode = readmode::next)
    rows.push_back(std::string(row, strnlen(row, text_at)) + "|" + (row + text_at));
  dbi_close(handle, 0);
  return rows;
}

TEST(WorksOrderCreate, CircuitReferencesFollowTheLines) {
  // A reference key of the bill is the assembly in 22 characters, a six-digit number and a
  // three-digit sequence. The line of 01COMP1 carries 7 at offset 264, so it owns the two rows
  // under 000007; the row under 000008 belongs to no line of this bill and must not be copied.
  const fixture::RunCompany company(wo_create_company(R"(
table bmwoc.m
table bmassc.m
row
  key "01ASSY                000007000"
  text "R1"
row
  key "01ASSY                000007001"
  text "R2"
row
  key "01ASSY                000008000"
  text "OTHER"
)"),
                                    "wo_create_refs");
  // The fixture has this key at "NO", so it must be switched on before the order is created for
  // the references to be copied.
  ASSERT_TRUE(SysKeySet("BMCCTREFS", "YES"));
  ASSERT_EQ(wo_test_create(wo_test_template("01ASSY", 5)).status, 0);
  // On the order the key is the order number in ten characters, a number counted anew from 000000
  // and the sequence: 19 characters, with the text at 20. In the bill's table the key takes 31 and
  // the text starts at 32.
  EXPECT_EQ(wo_test_refs(bmwoc_file, sizeof(bmwoc_rec), 20),
            (std::vector<std::string>{"000042    000000000|R1", "000042    000000001|R2"}));

  const int refs = wo_test_open(bmwoc_file);
  // The key given stops before the three-digit sequence, so it stands for all the texts under that
  // number: both R1 and R2 go in one call.
  EXPECT_EQ(detail_text_delete(refs, 'D', "000042    000000"), 0);
  dbi_close(refs, 0);
  EXPECT_TRUE(wo_test_refs(bmwoc_file, sizeof(bmwoc_rec), 20).empty());
  EXPECT_EQ(wo_test_refs(bmassc_file, sizeof(bmassc_rec), 32).size(), 3u) << "the bill's own stay";
}

// With "BMMULTUNIT" a line of 2 boxes of 12 (weight 6 a box) is made out in
// the stock unit EACH.
TEST(WorksOrderCreate, ComponentQuantityInTheStockUnit) {
  // The unit tables start empty and are filled below through their record types.
  const fixture::RunCompany company(wo_create_company(R"(
system STWEIGHTDP "3"
table stunitd.m
table stunitc.m
table stunitp.m
)"),
                                    "wo_create_units");
  // Both units have to be on file, here with no decimals, for the conversion to work between them.
  for (const char* code : {"BOX", "EACH"}) {
    unit_rec unit{};
    std::snprintf(unit.unit_code, sizeof unit.unit_code, "%-6.6s", code);
    unit.no_of_decs[0] = '0';
    ASSERT_TRUE(fixture::write_row(company.path() + "/st/stunitd.m", &unit, sizeof unit));
  }
  unit_conv_rec conversion{};
  // The conversion key is the unit converted from and the unit converted to, six characters each,
  // and a closing blank. With method '*' and factor 12, one BOX is 12 EACH.
  std::snprintf(conversion.key, sizeof conversion.key, "%-6.6s%-6.6s ", "BOX", "EACH");
  conversion.method[0] = '*';
  conversion.factor = 12;
  ASSERT_TRUE(fixture::write_row(company.path() + "/st/stunitc.m", &conversion, sizeof conversion));
  // 01COMP1's line in boxes, its stock in EACH.
  const int bill = wo_test_open(52);
  char key[121] = "01ASSY                0010999999";
  bmassd_rec line;
  // ARewrite takes no key, so the row to change is first read with a lock on the same handle.
  ASSERT_GE(ARead(bill, readmode::exact, key, 1, lockflag::lock, &line, sizeof line), 0);
  std::snprintf(line.unit, sizeof line.unit, "%-11.11s", "BOX");
  const double weight = 6;
  // The weight of one BOX lies at byte 200 of the bill line.
  std::memcpy(reinterpret_cast<char*>(&line) + 200, &weight, sizeof weight);
  ASSERT_GE(ARewrite(bill, &line, sizeof line, 0), 0);
  dbi_close(bill, 0);
  const int stock_table = wo_test_open(stock_file);
  stock_rec stock = wo_test_stock("01COMP1");
  std::snprintf(key, sizeof key, "%-22.22s", "01COMP1");
  // wo_test_stock read the row through a handle that is closed by now, so the row is read again
  // here, with a lock on the handle that does the rewrite.
  ASSERT_GE(ARead(stock_table, readmode::exact, key, 1, lockflag::lock, &stock, sizeof stock), 0);
  std::snprintf(stock.unit, sizeof stock.unit, "%-6.6s", "EACH");
  ASSERT_GE(ARewrite(stock_table, &stock, sizeof stock, 0), 0);
  dbi_close(stock_table, 0);
  // Switched on once the units, the bill line and the stock row agree; with the fixture's "NO" the
  // line would keep its 2 as they stand.
  ASSERT_TRUE(SysKeySet("BMMULTUNIT", "YES"));

  ASSERT_EQ(wo_test_create(wo_test_template("01ASSY", 5)).status, 0);
  const std::vector<bmwod_rec> lines = wo_test_lines();
  ASSERT_EQ(lines.size(), 2u);
  const char* first = reinterpret_cast<const char*>(&lines[0]);
  EXPECT_EQ(double{lines[0].quantity_required}, 120.0) << "2 boxes of 12 for each of 5";
  // The quantity per made unit is converted as well: 2 boxes x 12 = 24 EACH, and 24 x 5 gives the
  // 120 above.
  EXPECT_EQ(wo_test_double(&lines[0], 200), 24.0);
  EXPECT_EQ(std::string(first + 84, 4), "EACH");
  EXPECT_EQ(std::string(first + 400, 8), "BOX     ") << "the line's own unit";
  // A box weighs 6 and holds 12, so one EACH weighs 6 / 12 = 0.5.
  EXPECT_EQ(wo_test_double(&lines[0], 272), 0.5) << "the weight of one EACH";
  // The bill line of 01COMP2 has no unit, so the place for the line's own unit stays zero bytes,
  // not blanks.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&lines[1]) + 400, 8), std::string(8, '\0'));
}

// An attended creation inside the raising's transaction notes a component
// without a stock unit only once the transaction is over: no pop-up waits
// while it is open.
TEST(WorksOrderCreate, AUnitNoteInsideATransactionIsToldOnceItIsOver) {
  // The scripted ENTER answers the pop-up once it comes; without a key it would have nothing to
  // close it.
  fixture::RunCompany company(wo_create_company(R"(
table stunitd.m
table stunitc.m
table stunitp.m
)"),
                              "wo_create_unit_note", {}, "<ENTER>\n");
  const int bill = wo_test_open(52);
  char key[121] = "01ASSY                0010999999";
  bmassd_rec line;
  ASSERT_GE(ARead(bill, readmode::exact, key, 1, lockflag::lock, &line, sizeof line), 0);
  // The bill line gets the unit CRATE while the stock row of 01COMP1 has no unit, so there is
  // nothing to convert to and the creation has a note to give.
  std::snprintf(line.unit, sizeof line.unit, "%-11.11s", "CRATE");
  ASSERT_GE(ARewrite(bill, &line, sizeof line, 0), 0);
  dbi_close(bill, 0);
  ASSERT_TRUE(SysKeySet("BMMULTUNIT", "YES"));
  // Calls the creation directly instead of through wo_test_create, because the screen has to be
  // looked at between the creation and the end of the transaction.
  bmwoh_xstruct extension{};
  char number[11] = {};
  int lines = -1;
  char bom_kind = 0;
  const bmwoh_rec templ = wo_test_template("01ASSY", 5);
  ASSERT_GE(dbi_beginx(), 0);
  // The missing unit is no error: the creation still returns 0. The wait mode of 99 makes it an
  // attended one.
  EXPECT_EQ(mr_works_order_create(&templ, &extension, &lines, 0, 0, "mr_mrp_orders", number, 99, 0, 0, &bom_kind, "",
                                  "", 0, "", ""),
            0);
  // Taken while the transaction is still open; the note must not be on the screen yet.
  const std::string inside = company.capture();
  // Ending the transaction releases the note, and an abort does so as well as a commit would.
  dbi_abortx();
  EXPECT_EQ(inside.find("has no unit"), std::string::npos) << inside;
  EXPECT_NE(company.capture().find("The stock record of 01COMP1"), std::string::npos)
      << company.capture();
}

// Shows each works-order line as "warehouse+product quantity", in key order and for all orders on
// file, so that a whole explosion compares as one list.
std::vector<std::string> wo_test_components() {
  std::vector<std::string> components;
  for (const bmwod_rec& line : wo_test_lines()) {
    char text[64];
    // Seven characters are the warehouse and the first five of the product, enough for the names
    // COMP1 and COMP2.
    std::snprintf(text, sizeof text, "%.7s %g", line.warehouse, line.quantity_required);
    components.push_back(text);
  }
  return components;
}

TEST(WorksOrderCreate, NestedPhantomsVersionsAndLevels) {
  const fixture::RunCompany company(wo_create_company(""), "wo_create_nested");
  ASSERT_EQ(wo_test_create(wo_test_template("01NEST", 1)).status, 0);
  EXPECT_EQ(wo_test_components(),
            (std::vector<std::string>{"01COMP2 8", "01COMP1 1", "01COMP2 7"}))
      << "through both phantoms, then the open-ended version of line 0020";

  // One level lets 01OUTER open but not the 01PHAN inside it.
  ASSERT_TRUE(SysKeySet("BMLEVELS", "1"));
  ASSERT_EQ(wo_test_create(wo_test_template("01NEST", 1), true, 0).status, 0);  // unattended: no pop-up
  // The first order left 3 lines and this one adds 2 (1 of 01COMP1 and 7 of 01COMP2), which makes
  // 5 in the table.
  EXPECT_EQ(wo_test_components().size(), 5u) << "the phantom inside the phantom is skipped";

  bmwoh_xstruct extension{};
  char number[11] = {};
  int lines = 0;
  char bom_kind = 0;
  // The one line of 01OLD ran out on day 950, so the explosion finds nothing to put on the order.
  const bmwoh_rec old = wo_test_template("01OLD", 1);
  ASSERT_GE(dbi_beginx(), 0);
  EXPECT_EQ(mr_works_order_create(&old, &extension, &lines, 0, 0, "mr_mrp_orders", number, 0, 0, 0, &bom_kind, "",
                                  "", 0, "", ""),
            wo_create::no_valid_line);
  // The header stays written for the caller's abort to take back.
  const int headers = wo_test_open(bmwoh_file);
  char key[121];
  std::snprintf(key, sizeof key, "%s", number);
  bmwoh_rec header;
  EXPECT_GE(ARead(headers, readmode::exact, key, 1, lockflag::none, &header, sizeof header), 0) << number;
  dbi_close(headers, 0);
  // The creation does not undo its own header on failure; a caller that committed here would keep
  // an order without lines.
  dbi_abortx();
}

}  // namespace

namespace {

// The cost lines of the order in key order: key (15 characters) and quantity
// per made unit.
std::vector<std::pair<std::string, double>> wo_test_cost_lines() {
  // Walks the cost lines of all orders in key order. The 15 characters are the order number (10),
  // the line number (4) and the letter (1), so the letters of one line stand side by side in
  // alphabetical order.
  std::vector<std::pair<std::string, double>> found;
  const int handle = wo_test_open(bmwocstln_file);
  char key[121] = {};
  bmwocstln_rec row;
  for (int mode = readmode::first; ARead(handle, mode, key, 1, lockflag::none, &row, sizeof row) >= 0;
       mode = readmode::next)
    found.emplace_back(std::string(row.key, 15), double{row.quantity_per});
  dbi_close(handle, 0);
  return found;
}

}  // namespace

// With cost lines and works-order costing installed the order's lines give
// "M" cost lines (quantities per made unit, the phantom's multiplied
// through), and its own bill, with no references, "S" and "A" lines.
TEST(WorksOrderCosting, CreationWritesCostHeaderAndLines) {
  const fixture::RunCompany company(wo_create_company(""), "wo_cost_create", {"DA0501", "DA0403"});
  ASSERT_EQ(wo_test_create(wo_test_template("01ASSY", 5)).status, 0);
  using line = std::pair<std::string, double>;
  // Quantities are for one made unit and leave the order quantity of 5 out: 2 of 01COMP1, and 3 x
  // 4 = 12 of 01COMP2 through the phantom.
  const std::vector<line> expected = {
      {"000042    0010A", 2.0}, {"000042    0010M", 2.0}, {"000042    0010S", 2.0},
      {"000042    0020A", 12.0}, {"000042    0020M", 12.0}, {"000042    0020S", 12.0}};
  EXPECT_EQ(wo_test_cost_lines(), expected);

  const int handle = wo_test_open(bmwocst_file);
  char key[121] = "000042    ";
  bmwocst_rec header;
  ASSERT_GE(ARead(handle, readmode::exact, key, 1, lockflag::none, &header, sizeof header), 0);
  dbi_close(handle, 0);
  // The cost header keeps warehouse and product as separate terminated texts, the product padded
  // to 20 characters.
  EXPECT_EQ(std::string(header.warehouse), "01");
  EXPECT_EQ(std::string(header.product), "ASSY                ");
  EXPECT_EQ(header.bom_kind, 'N');
  EXPECT_EQ(header.route_kind, 'N');

  const int lines = wo_test_open(bmwocstln_file);
  // One of the bill's own lines, read by its full key with the letter, to check the costs per unit
  // stored on it.
  char line_key[121] = "000042    0010S";
  bmwocstln_rec row;
  ASSERT_GE(ARead(lines, readmode::exact, line_key, 1, lockflag::none, &row, sizeof row), 0);
  dbi_close(lines, 0);
  EXPECT_EQ(std::string(row.component, 7), "01COMP1");
  // "STCOSTTYPE" "S": material from 1138 (none here), labour 1122, overhead 1130.
  EXPECT_EQ(double{row.unit_cost[0]}, 0.0);
  EXPECT_EQ(double{row.unit_cost[1]}, 0.5);
  EXPECT_EQ(double{row.unit_cost[2]}, 0.25);
}

// Line numbers have three digits: a bill that explodes into 1024 lines (32
// of a phantom of 32 comment lines) gives the works order its first 999
// lines and cost lines, tells "no_more_room" once, and never numbers a line
// over another.
TEST(WorksOrderCosting, TheLinesStopAtTheMostANumberHolds) {
  // The bill is too long to write out by hand, so its rows are generated and spliced into the
  // fixture text at the tables they belong to.
  std::string text = wo_create_company("");
  std::string headers = "row\n  assembly_key \"01BIG\"\n  phantom \"N\"\nrow\n  assembly_key \"01P32\"\n  phantom \"Y\"\n";
  std::string lines;
  // Each turn adds one line of 01BIG that calls for the phantom and one comment line to the
  // phantom itself, so 32 turns give 32 x 32 = 1024 exploded lines.
  for (int position = 1; position <= 32; ++position) {
    char row[200];
    std::snprintf(row, sizeof row,
                  "row\n  assembly_key \"01BIG                 %03d0999999\"\n  component \"01P32\"\n"
                  "  component_type \"P\"\n  qty_per_bundle 1.0\n"
                  "row\n  assembly_key \"01P32                 %03d0999999\"\n  component_type \"C\"\n",
                  position, position);
    lines += row;
  }
  // Inserted just before the bill-line table, which puts these rows at the end of bmassh.m.
  text.insert(text.find("table bmassd.m\n"), headers);
  // The position is searched for again because the insertion above has moved it; 15 is the length
  // of the table line with its line end, so the rows go directly below it.
  text.insert(text.find("table bmassd.m\n") + 15, lines);
  // 14 is the length of "table stock.m" with its line end. Both assemblies need a stock row, the
  // phantom included.
  text.insert(text.find("table stock.m\n") + 14,
              "row\n  warehouse \"01\"\n  product \"BIG\"\nrow\n  warehouse \"01\"\n  product \"P32\"\n");
  // One ENTER for the one message expected.
  fixture::RunCompany company(text, "wo_cost_most", {"DA0501", "DA0403"}, "<ENTER>\n");
  const wo_test_result created = wo_test_create(wo_test_template("01BIG", 1));
  ASSERT_EQ(created.status, 0);
  const std::vector<bmwod_rec> order_lines = wo_test_lines();
  ASSERT_EQ(order_lines.size(), 999u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&order_lines.back()), 14), "000042    9990");
  std::map<char, int> cost_lines;
  // Character 14 of the key is the letter, so this counts the cost lines per letter; each letter
  // must stop at 999 just as the order's lines do.
  for (const auto& [key, per] : wo_test_cost_lines()) ++cost_lines[key[14]];
  EXPECT_EQ(cost_lines, (std::map<char, int>{{'A', 999}, {'M', 999}, {'S', 999}}));
  const std::string screens = company.capture();
  EXPECT_NE(screens.find("Works order 000042 has 999 lines"), std::string::npos) << screens;
}

// Which lines a bill gives by the references given, and the header's
// references split into warehouse and product (the second only for kinds
// "A" and "M"); nothing without alternative bills or cost lines installed.
TEST(WorksOrderCosting, LettersAndReferencesByKind) {
  struct kind_case {
    char kind;
    const char* ref1;
    const char* ref2;
    std::string letters;  // of the first bill line
    std::string ref1_warehouse, ref2_product;
  } cases[] = {{'N', "", "", "AS", "  ", "                    "},
               {'S', "01ASSY2", "01OTHER", "AM", "01", "                    "},
               {'A', "01ASSY2", "01OTHER", "M", "01", "OTHER               "}};
  // Each kind gets a fresh company, because the order number is the same in all of them.
  for (const kind_case& c : cases) {
    const fixture::RunCompany company(wo_create_company(""), "wo_cost_kind", {"DA0501"});
    bmwoh_rec order = wo_test_template("01ASSY", 5);
    // wo_cost_create is called without a creation before it, so the number that the series would
    // have given is set by hand.
    std::memcpy(order.order_number, "000077    ", 10);
    std::memcpy(order.date_required, "01/01/26", 8);
    ASSERT_GE(dbi_beginx(), 0);
    // The second reference is passed ahead of the first; swapping them would put the wrong bill
    // into bom_ref1.
    ASSERT_EQ(wo_cost_create(c.kind, c.ref2, c.ref1, 0, "", "", order, "01ASSY", 0, 0), 0) << c.kind;
    ASSERT_GE(dbi_commitx(), 0);
    std::string letters;
    // Keeps the rows of the first bill line, whose keys begin "000077    0010", and strings their
    // letters together in key order, so "AS" means an A line and an S line but no M line.
    for (const auto& [key, per] : wo_test_cost_lines())
      if (key.compare(0, 14, "000077    0010") == 0) letters += key[14];
    EXPECT_EQ(letters, c.letters) << c.kind;

    const int handle = wo_test_open(bmwocst_file);
    char key[121] = "000077    ";
    bmwocst_rec header;
    ASSERT_GE(ARead(handle, readmode::exact, key, 1, lockflag::none, &header, sizeof header), 0);
    dbi_close(handle, 0);
    EXPECT_EQ(header.bom_kind, c.kind);
    EXPECT_EQ(header.route_kind, 'N');
    // "01ASSY2" splits into warehouse "01" and a product. For kind 'S' the second reference is
    // given too but must stay blank in the header.
    EXPECT_EQ(std::string(header.bom_ref1_warehouse), c.ref1_warehouse) << c.kind;
    EXPECT_EQ(std::string(header.bom_ref2_product), c.ref2_product) << c.kind;
  }
}

// Re-keying an order's cost lines to a letter leaves the next order's lines
// alone, and an order without cost lines of its own has nothing to do.
TEST(WorksOrderCosting, FinishRekeysOnlyTheOrdersLines) {
  const fixture::RunCompany company(wo_create_company(""), "wo_cost_finish", {"DA0501"});
  const int handle = wo_test_open(bmwocstln_file);
  // A bill line with just a component and a quantity is enough to write cost lines from.
  bmassd_rec bill_line{};
  std::memcpy(bill_line.component, "01COMP1", 7);
  bill_line.qty_per_bundle = 2;
  const double group[kCostGroup] = {1, 0, 0, 0};
  ASSERT_GE(dbi_beginx(), 0);
  // Two neighbouring orders with two "M" lines each: the rows of 000051 follow straight after
  // those of 000050, so a pass that missed the change of order would run into them.
  for (const char* order : {"000050", "000051"})
    for (int number : {1, 2}) ASSERT_GE(wo_cost_line_add(handle, 'M', order, bill_line, group, number, 0), 0);
  // 000049 sorts before both orders, so the next row on file belongs to a different order; it must
  // be left alone and the call still returns 0.
  EXPECT_EQ(wo_cost_lines_finish(handle, 'S', "000049"), 0) << "no lines of its own";
  EXPECT_EQ(wo_cost_lines_finish(handle, 'S', "000050"), 0);
  ASSERT_GE(dbi_commitx(), 0);
  dbi_close(handle, 0);
  std::vector<std::string> keys;
  for (const auto& [key, per] : wo_test_cost_lines()) keys.push_back(key);
  // The letter is replaced, not added: 000050 has its two lines under "S" and none under "M",
  // while 000051 still has its "M" lines.
  EXPECT_EQ(keys, (std::vector<std::string>{"000050    0010S", "000050    0020S", "000051    0010M",
                                            "000051    0020M"}));
}

namespace {

// 01ALT1 is an alternative bill of 01ASSY taking 5 of 01COMP2; 01SUP1 a
// superseding one in force from day 100, taking 1 of 01COMP1.
constexpr const char* kWoAlternativeBills = R"(
system BMSUPERDAT "DUE"
table bmaltx.m
row
  finished_key "01ASSY"
  alternative_key "01SUP1"
  by_day_key "01ASSY"
  start_day "000100"
  end_day "999999"
  active "Y"
table bmalth.m
row
  alternative_key "01ALT1"
row
  alternative_key "01SUP1"
table bmaltd.m
row
  line_key "01ALT1                0010999999"
  component "01COMP2"
  component_type "P"
  qty_per_bundle 5.0
row
  line_key "01SUP1                0010999999"
  component "01COMP1"
  component_type "P"
  qty_per_bundle 1.0
)";

// The usual order for 5 of 01ASSY with a date at byte 240, which the choice of a superseding bill
// by the due day needs.
bmwoh_rec wo_test_bill_template() {
  bmwoh_rec templ = wo_test_template("01ASSY", 5);
  std::memcpy(reinterpret_cast<char*>(&templ) + 240, "01/01/26", 8);
  return templ;
}

// Like wo_test_create, but with the bill choice open to the test. The kind goes in and comes out:
// a zero kind leaves the choice to the supersession mode, and afterwards it holds the kind that
// the order was made to.
wo_test_result wo_test_create_bill(char* kind, const char* superseding, const char* alternative, int mode) {
  bmwoh_xstruct extension{};
  const bmwoh_rec templ = wo_test_bill_template();
  char number[11] = {};
  int lines = -1;
  EXPECT_GE(dbi_beginx(), 0);
  const int status = mr_works_order_create(&templ, &extension, &lines, 0, 0, "mr_mrp_orders", number, 99, mode, 0,
                                           kind, superseding, alternative, 0, "", "");
  if (status == 0)
    EXPECT_GE(dbi_commitx(), 0);
  else
    dbi_abortx();
  return {status, number, lines};
}

}  // namespace

// With alternative bills installed the order is made to the bill chosen:
// a given alternative, or the superseding bill in force on the due day when
// the supersession mode takes it without asking. The chosen bill's cost
// lines carry its letter, the assembly's own bill gives the "M" lines.
TEST(WorksOrderCosting, AlternativeAndSupersedingBills) {
  struct bill_case {
    char kind;
    int mode;
    char kind_out;
    std::string component;  // of the only works-order line
    double required;
    std::vector<std::string> cost_keys;
  } cases[] = {
      {'A', 0, 'A', "01COMP2", 25.0, {"000042    0010A", "000042    0010M", "000042    0020M"}},
      {'\0', 2, 'S', "01COMP1", 5.0, {"000042    0010A", "000042    0010M", "000042    0010S", "000042    0020A",
                                      "000042    0020M"}},
      {'\0', 0, 'N', "01COMP1", 10.0, {"000042    0010A", "000042    0010M", "000042    0010S",
                                       "000042    0020A", "000042    0020M", "000042    0020S"}},
  };
  for (const bill_case& c : cases) {
    const fixture::RunCompany company(wo_create_company(kWoAlternativeBills), "wo_cost_bills",
                                      {"DA0492", "DA0501"});
    char kind = c.kind;
    // 01ALT1 is passed in each case, but counts only where the kind is 'A'; with a zero kind the
    // mode decides.
    const wo_test_result result = wo_test_create_bill(&kind, "", "01ALT1", c.mode);
    ASSERT_EQ(result.status, 0) << c.kind_out;
    EXPECT_EQ(kind, c.kind_out);
    const std::vector<bmwod_rec> lines = wo_test_lines();
    ASSERT_FALSE(lines.empty()) << c.kind_out;
    EXPECT_EQ(std::string(lines[0].warehouse, 7), c.component) << c.kind_out;
    EXPECT_EQ(double{lines[0].quantity_required}, c.required) << c.kind_out;
    std::vector<std::string> keys;
    for (const auto& [key, per] : wo_test_cost_lines()) keys.push_back(key);
    EXPECT_EQ(keys, c.cost_keys) << c.kind_out;
  }
}

// Supersession mode 1 asks before the order's transaction: F9 takes the
// superseding bill, F1 keeps the own, and the order is made to the bill
// chosen. The creation itself asks nothing: without a kind the own bill
// stands, an F9 waiting in vain.
TEST(WorksOrderCosting, SupersedingBillAsked) {
  // The first-line quantity tells the bills apart: 5 x 1 = 5 from the superseding bill, 5 x 2 = 10
  // from the assembly's own. In the last case the choice is skipped, so the F9 has no question to
  // answer.
  const struct {
    const char* keys;
    bool chosen_first;
    char kind;
    double required;  // of the order's first line
  } cases[] = {{"<F9>\n", true, 'S', 5.0}, {"<F1>\n", true, 'N', 10.0}, {"<F9>\n", false, 'N', 10.0}};
  for (const auto& c : cases) {
    const fixture::RunCompany company(wo_create_company(kWoAlternativeBills), "wo_bill_asked", {"DA0492", "DA0501"},
                                      c.keys);
    // The route kind starts as 'X' to show that the choice clears it even though no route is asked
    // for.
    char kind = '\0', route_kind = 'X';
    // Room for a key of 22 characters and its terminator.
    char superseding[23] = "", route[23] = "";
    if (c.chosen_first) {
      const bmwoh_rec templ = wo_test_bill_template();
      // Asked before wo_test_create_bill begins its transaction, so no question waits while one is
      // open. Kind and bill are then handed on to the creation.
      mr_works_order_choose(&templ, 0, 1, 1, &kind, superseding, &route_kind, route);
      EXPECT_EQ(kind, c.kind) << c.keys;
      EXPECT_EQ(route_kind, '\0') << "no route asked for";
    }
    ASSERT_EQ(wo_test_create_bill(&kind, superseding, "", 1).status, 0) << c.keys;
    EXPECT_EQ(kind, c.kind) << c.keys << c.chosen_first;
    const std::vector<bmwod_rec> lines = wo_test_lines();
    ASSERT_FALSE(lines.empty()) << c.keys;
    EXPECT_EQ(double{lines[0].quantity_required}, c.required) << c.keys << c.chosen_first;
  }
}

// A new order quantity requantifies every cost line of the order and costs
// the letters its kind carries; an issue keeps the works-order line's "W"
// line, written the first time and rewritten after.
TEST(WorksOrderCosting, RequantifyAndIssueUpdate) {
  // Calls the cost-line functions directly on rows built by hand, so the figures depend on no
  // explosion.
  const fixture::RunCompany company(wo_create_company(""), "wo_cost_requantify", {"DA0501"});
  const int handle = wo_test_open(bmwocstln_file);
  bmassd_rec bill_line{};
  std::memcpy(bill_line.component, "01COMP1", 7);
  bill_line.qty_decimals[0] = '2';
  bill_line.qty_per_bundle = 2;
  bill_line.scrap_percentage = 10;
  const double group[kCostGroup] = {1, 0.5, 0.25, 0};
  ASSERT_GE(dbi_beginx(), 0);
  for (char letter : {'A', 'M', 'S'}) ASSERT_GE(wo_cost_line_add(handle, letter, "000060", bill_line, group, 1, 0), 0);
  // 10 made units at 2 each require 20, and 10 percent scrap of that is 2. The costs are 20 times
  // the group: 20 x 1, 20 x 0.5 and 20 x 0.25, with the scrap left out of them. The last argument,
  // 'S', is the order's kind.
  ASSERT_EQ(wo_cost_lines_requantify(handle, "000060", 10, 'S'), 0);

  bmwod_rec line;
  bmwod_init(&line);
  std::memcpy(&line, "000060    0010", 14);
  line.line_type = 'P';
  line.decimals[0] = '2';
  line.quantity_required = 10;
  line.quantity_issued = 4;
  const double per = 2, third[] = {3, 1, 0.5, 0};
  // The quantity per made unit lies at 200 of the works-order line, and the group of costs used
  // here at 296.
  std::memcpy(reinterpret_cast<char*>(&line) + 200, &per, sizeof per);
  std::memcpy(reinterpret_cast<char*>(&line) + 296, third, sizeof third);
  ASSERT_EQ(wo_cost_line_issue_update(handle, line, 5), 0);
  line.quantity_issued = 6;
  // The second call finds the "W" line and rewrites it. The issued quantity is a total, not an
  // addition: after 4 and then 6 the line must hold 6, not 10.
  ASSERT_EQ(wo_cost_line_issue_update(handle, line, 5), 0);
  ASSERT_GE(dbi_commitx(), 0);

  // Reads a cost line by its full key through the handle still open from the writing; the row
  // starts zeroed, so a failed read shows up as zeros as well.
  auto read = [&](const char* key_text) {
    char key[121] = {};
    std::snprintf(key, sizeof key, "%s", key_text);
    bmwocstln_rec row{};
    EXPECT_GE(ARead(handle, readmode::exact, key, 1, lockflag::none, &row, sizeof row), 0) << key_text;
    return row;
  };
  const bmwocstln_rec m = read("000060    0010M"), s = read("000060    0010S"), a = read("000060    0010A");
  EXPECT_EQ(double{m.quantity_required}, 20.0);
  EXPECT_EQ(double{m.scrap_quantity}, 2.0);
  EXPECT_EQ(std::vector<double>(m.m_costs, m.m_costs + 4), (std::vector<double>{20, 10, 5, 0}));
  // The "S" line holds its costs in s_costs, as the "M" line does in m_costs: each letter has its
  // own set of cost fields.
  EXPECT_EQ(std::vector<double>(s.s_costs, s.s_costs + 4), (std::vector<double>{20, 10, 5, 0}));
  EXPECT_EQ(std::vector<double>(a.a_costs, a.a_costs + 4), (std::vector<double>{0, 0, 0, 0})) << "kind S costs no A";

  const bmwocstln_rec w = read("000060    0010W");
  EXPECT_EQ(double{w.quantity_required}, 10.0);
  EXPECT_EQ(double{w.quantity_issued}, 6.0);
  // The first cost, 3, comes back as 1.5, half of it with 2 per made unit, while the 1 and 0.5 are
  // taken over unchanged.
  EXPECT_EQ(std::vector<double>(w.unit_cost, w.unit_cost + 4), (std::vector<double>{1.5, 1, 0.5, 0}));
  // 10 required at 1.5, 1 and 0.5 cost 15, 10 and 5; the 6 issued cost 9, 6 and 3 at the same
  // rates.
  EXPECT_EQ(std::vector<double>(w.w_required_costs, w.w_required_costs + 4), (std::vector<double>{15, 10, 5, 0}));
  EXPECT_EQ(std::vector<double>(w.w_issued_costs, w.w_issued_costs + 4), (std::vector<double>{9, 6, 3, 0}));
  dbi_close(handle, 0);
}

// The key is read on the first call; later calls give the answer held.
TEST(WorksOrderCosting, SyskeyReadOnce) {
  const fixture::RunCompany company(wo_create_company("system BMREJCOST \"YES\"\n"), "wo_syskey_once");
  int answer = 0, done = 0;
  // "YES" is answered with -1, not 1, so callers should test for non-zero.
  EXPECT_EQ(syskey_yes_once("BMREJCOST", &answer, &done), -1);
  EXPECT_EQ(done, 1);
  // With the done mark already set, the held 0 is returned although the key on file says "YES".
  int held = 0, held_done = 1;
  EXPECT_EQ(syskey_yes_once("BMREJCOST", &held, &held_done), 0) << "not read again";
  int other = 0, other_done = 0;
  // A key that the company does not have counts as not "YES" and gives 0.
  EXPECT_EQ(syskey_yes_once("BMMATBREAK", &other, &other_done), 0);
}
