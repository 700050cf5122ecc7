// Adding a line to a purchase order for another program: numbering, the
// row built from the stock item and supplier, its coding and ordered price,
// the edge cases of units, line types and sources, a write that fails, the
// goods-received default and the VAT analysis.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "src/common/range_filter.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/pricing/vat/vat_tables.h"
#include "src/purchasing/coding/ponlcode_table.h"
#include "src/purchasing/orders/po_line_creation.h"
#include "src/purchasing/orders/podetc_table.h"
#include "src/purchasing/tests/purchase_currencies.h"
#include "src/purchasing/tests/purchase_vat_codes.h"
#include "src/stock/rows/stock_key.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Order PO00000001 with lines 1, 2 and 4; supplier SUPP1's price of 01 P1.
std::string po_line_creation_company_text(const std::string& more = "") {
  return std::string(purchase_currencies) + R"(
system POFILESDD "po/"
system POCOPYSI "YES"
system PONLACCRAW "4000-100"
system PONLACC "9999"
system PLFILESDD "pl/"
table plsupp.m
row
  supplier "SUPP1"
table posinf.m
row
  supplier_item "SUPP1   01P1"
  price 12.5
  unit "BOX"
table podet.m
row
  order_no "PO00000001"
  line_no "   1"
row
  order_no "PO00000001"
  line_no "   2"
row
  order_no "PO00000001"
  line_no "   4"
table ponlcode.m
table podetc.m
)" + more;
}

stock_rec stock_item() {
  stock_rec stock{};
  set_stock_key(stock, "01", "P1");
  std::snprintf(stock.unit, sizeof stock.unit, "EACH");
  std::snprintf(stock.description, sizeof stock.description, "Widget");
  // Written by byte offset, three characters without a terminator, and expected back as
  // `nl_category`. A change to the layout of `stock_rec` would move the target without any compile
  // error.
  std::memcpy(reinterpret_cast<char*>(&stock) + 446, "RAW", 3);  // nominal category
  // A cost of 8 differs from the supplier's 12.5, so a line priced from the stock item would show
  // up.
  stock.average_cost = 8;
  stock.weight = 1.5;
  return stock;
}

pohead_rec po_line_creation_order_header() {
  pohead_rec header{};
  // Both codes fill their fields without a terminator, the supplier padded with blanks to eight
  // characters.
  std::memcpy(header.order_no, "PO00000001", 10);
  std::memcpy(header.supplier, "SUPP1   ", 8);
  return header;
}

plsupp_rec supplier_row() {
  plsupp_rec supplier{};
  std::snprintf(supplier.supplier, sizeof supplier.supplier, "SUPP1");
  return supplier;
}

// The caller's arguments that vary between the cases.
struct Call {
  // The defaults make a plain line: 3 EACH at factor 1, hence 3 in stock units. Each test changes
  // only what it is about.
  char mode = 'S';
  const char* unit = "EACH";
  double quantity = 3;
  double stock_quantity = 3;
  double factor = 1;
  const char* op = "*";
  int purchase_multi_unit = 0;
  int sales_multi_unit = 0;
  const char* line_type = "P";
  // -1 means that the caller has no order line table open; tests that pass their own handle must
  // close it themselves.
  int handle = -1;
  const char* source_code = "";
  const char* source = nullptr;
  const char* tolerances = nullptr;
};

// Returns null when the line was not written. The row is read after this function has ended, so it
// must not lie in any of the local records passed in.
const podet_rec* create_row(const Call& call) {
  stock_rec stock = stock_item();
  plsupp_rec supplier = supplier_row();
  pohead_rec header = po_line_creation_order_header();
  const char analysis[80] = {};
  opdet_rec sales_line{};
  const podet_rec* row =
      create_po_line(call.mode, "PO00000001", "31/03/26", &stock, &supplier, &header, call.unit, call.quantity, "2",
                     call.stock_quantity, "3", call.factor, call.op, "po/", 0, 2, call.purchase_multi_unit,
                     call.sales_multi_unit, 0, 0, 'S', 'S', 0, 0, call.handle, "tickover", 1, 0, "REF01",
                     call.line_type, &sales_line, analysis, call.source_code, nullptr, call.source, call.tolerances);
  return row;
}

// Copies the row, so a later call can't change it. A null fails the test but doesn't stop it: the
// zeroed row lets the remaining checks run without following a null pointer.
podet_rec create(const Call& call) {
  const podet_rec* row = create_row(call);
  EXPECT_NE(row, nullptr) << "the line was not written";
  return row ? *row : podet_rec{};
}

// The coding of a line of the order, when it has one.
bool coding_of(int line, ponlcode_rec* row) {
  char key[121];
  std::snprintf(key, sizeof key, "O%-10.10s%4d        000000", "PO00000001", line);
  return FileRead(ponlcode_file, 1, "D", 1, key, 0, row, 0) != 0;
}

std::string po_line_creation_text(const char* field, std::size_t width) { return std::string(field, strnlen(field, width)); }

TEST(PoLineCreation, TheFirstFreeLinePricedCodedAndRecorded) {
  fixture::RunCompany company(po_line_creation_company_text(), "po_line_create", {"DA0269"});
  const podet_rec row = create(Call{});
  // Fourteen characters run on from `order_no` into the line number behind it: ten for the order
  // and four for the line.
  EXPECT_EQ(std::string(row.order_no, 14), "PO00000001   3");  // the first free number, not 5
  // The call asked for EACH; the unit of the supplier's price takes its place.
  EXPECT_EQ(po_line_creation_text(row.purchase_unit, 12), "BOX   ");
  // All eight prices come from the supplier's row, none from the average cost of 8.
  for (double price : {row.base_price, row.currency_price, row.base_unit_price, row.unit_price, row.list_price,
                       row.search_price_545, row.search_price_553, row.search_price_561})
    EXPECT_DOUBLE_EQ(price, 12.5);
  EXPECT_EQ(po_line_creation_text(row.price_unit, 7), "BOX   ");
  EXPECT_EQ(po_line_creation_text(row.raised_by_mrp, 2), "N");
  EXPECT_EQ(po_line_creation_text(row.grn_required, 2), "Y");
  EXPECT_EQ(po_line_creation_text(row.invoice_by_qty, 2), "Y");
  EXPECT_EQ(po_line_creation_text(row.code_498, 2), "G");
  EXPECT_EQ(po_line_creation_text(row.nl_category, 4), "RAW");
  EXPECT_EQ(po_line_creation_text(row.reference, 6), "REF01");
  EXPECT_DOUBLE_EQ(row.weight, 1.5);
  // On file, coded for its goods value to the category's default code.
  podet_rec stored{};
  char key[121] = "PO00000001   3";
  // Read back from the file, since the returned row alone would not prove that it was written.
  ASSERT_TRUE(FileRead(podet_file, 1, "D", 1, key, 0, &stored, 0));
  EXPECT_DOUBLE_EQ(stored.unit_price, 12.5);
  ponlcode_rec coding{};
  ASSERT_TRUE(coding_of(3, &coding));
  // Taken from "PONLACCRAW", the setting whose name ends in the item's category, and not from the
  // general "PONLACC" with 9999.
  EXPECT_STREQ(coding.nominal_code, "4000-100");
  // Quantity times price: 3 * 12.5 = 37.5.
  EXPECT_DOUBLE_EQ(coding.value, 37.5);
  // Its ordered price.
  podetc_rec ordered{};
  char ordered_key[121] = "PO00000001   3";
  ASSERT_TRUE(FileRead(podetc_file, 1, "D", 1, ordered_key, 0, &ordered, 0));
  EXPECT_DOUBLE_EQ(ordered.unit_price, 12.5);
}

TEST(PoLineCreation, UnitsAndLineTypes) {
  struct Case {
    const char* name;
    Call call;
    double factor, stock_qty, price, discount, weight;
    const char* op;
    const char* unit;
  };
  // A factor of 0 is taken as 1, and the stock quantity is worked out again from it: 3 * 1 = 3,
  // not the 36 passed in.
  Call zero_factor;
  zero_factor.mode = 'M';
  zero_factor.unit = "BOX";
  zero_factor.factor = 0;
  zero_factor.stock_quantity = 36;
  zero_factor.purchase_multi_unit = 1;
  // Copied once the other fields are set, so only the factor differs: 3 * 12 = 36. In mode M both
  // cases expect no price.
  Call converted = zero_factor;
  converted.factor = 12;
  // The mode stays at S, so the supplier's 12.5 is used although the unit is BOX and
  // `purchase_multi_unit` is set.
  Call stock_unit;
  stock_unit.unit = "BOX";
  stock_unit.purchase_multi_unit = 1;
  // Such a line takes neither price nor weight from the item and supplier, and it keeps the
  // caller's EACH.
  Call b_line;
  b_line.line_type = "b";
  const Case cases[] = {
      {"factor 0", zero_factor, 1, 3, 0, 0, 1.5, "*", "BOX"},
      {"factor 12", converted, 12, 36, 0, 0, 1.5, "*", "BOX"},
      {"stock unit in mode S", stock_unit, 1, 3, 12.5, 0, 1.5, "*", "BOX"},
      {"b line", b_line, 1, 3, 0, 0, 0, "*", "EACH"},
  };
  for (const Case& c : cases) {
    fixture::RunCompany company(po_line_creation_company_text(), "po_line_cases");
    const podet_rec row = create(c.call);
    EXPECT_EQ(std::string(row.order_no, 14), "PO00000001   3") << c.name;
    EXPECT_DOUBLE_EQ(row.conv_factor, c.factor) << c.name;
    EXPECT_EQ(po_line_creation_text(row.conv_operator, 2), c.op) << c.name;
    EXPECT_DOUBLE_EQ(row.stock_qty, c.stock_qty) << c.name;
    EXPECT_DOUBLE_EQ(row.unit_price, c.price) << c.name;
    EXPECT_DOUBLE_EQ(row.currency_price, c.price) << c.name;
    EXPECT_DOUBLE_EQ(row.discount_pct, c.discount) << c.name;
    EXPECT_DOUBLE_EQ(row.price_discount, c.discount) << c.name;
    EXPECT_DOUBLE_EQ(row.price_discount2, c.discount) << c.name;
    EXPECT_DOUBLE_EQ(row.weight, c.weight) << c.name;
    // Cut to the length of the expected unit, so the padding behind it doesn't count.
    EXPECT_EQ(po_line_creation_text(row.purchase_unit, 6).substr(0, std::strlen(c.unit)), c.unit) << c.name;
    ponlcode_rec coding{};
    EXPECT_TRUE(coding_of(3, &coding)) << c.name;  // every line is coded
  }
}

TEST(PoLineCreation, ASourceGivesItsDiscountTolerancesAndCodings) {
  fixture::RunCompany company(po_line_creation_company_text("table podetpg.m\n"), "po_line_source", {"DA0534", "DA0533"});
  // The schedule line the order line comes from is split over two codes.
  for (const char* entry : {"SSCHED1          1     000000" "7000", "SSCHED1          1     000001" "7100"}) {
    ponlcode_rec coding{};
    // Each entry is two joined literals: a key of `ponlcode_key_length` characters, then the
    // nominal code. The copy starts at `type` and runs on over the key fields behind it.
    std::memcpy(coding.type, entry, ponlcode_key_length);
    std::snprintf(coding.nominal_code, sizeof coding.nominal_code, "%s", entry + ponlcode_key_length);
    ASSERT_TRUE(FileWrite(ponlcode_file, 2, &coding, 0));
  }
  // The source's percentage 5 at 117, its coding key first.
  char source[125] = {};
  // These 22 characters are the ones that follow the leading "S" in the keys written above, which
  // is how the codings are tied to this source.
  std::memcpy(source, "SCHED1          1     ", 22);
  const double percent = 5;
  // Copied as bytes because offset 117 is not aligned for a double; its eight bytes end exactly at
  // the buffer's 125.
  std::memcpy(source + 117, &percent, sizeof percent);
  char tolerances[170] = {};
  std::memcpy(tolerances + 39, "10%", 3);
  Call call;
  call.source_code = "SCHED";
  call.source = source;
  call.tolerances = tolerances;
  const podet_rec row = create(call);
  // The source's percentage changes sign on the line: 5 becomes a discount of -5, and the price
  // 12.5 * 0.95 = 11.875.
  for (double discount : {row.discount_pct, row.price_discount, row.price_discount2}) EXPECT_DOUBLE_EQ(discount, -5);
  for (double price : {row.base_price, row.currency_price, row.base_unit_price, row.unit_price})
    EXPECT_DOUBLE_EQ(price, 12.5 * 0.95);
  EXPECT_EQ(po_line_creation_text(row.price_band, 10), " ");
  podet_rec stored{};
  podet_xstruct extension{};
  char key[121] = "PO00000001   3";
  // Joins the extension file to the order lines; it has to come before `FileReadx`, which fills
  // both records in one read.
  FXSelect(podet_file, podetpg_file);
  ASSERT_TRUE(FileReadx(podet_file, 1, -1, "D", 1, key, 0, &stored, &extension, 0, unsigned(podet_size),
                        unsigned(podet_xstruct_size)));
  EXPECT_STREQ(extension.tolerances[0], "10%");
  // The source's split coding stays split: the line's single write leaves it.
  ponlcode_rec coding{};
  ASSERT_TRUE(coding_of(3, &coding));
  EXPECT_STREQ(coding.nominal_code, "7000");
  // A copied coding keeps the source's own value, 0 here, where a line without a source is coded
  // for its 37.5.
  EXPECT_DOUBLE_EQ(coding.value, 0);
}

TEST(PoLineCreation, ANumberTakenMeanwhileMovesTheLineOn) {
  fixture::RunCompany company(po_line_creation_company_text(), "po_line_taken");
  // The caller's handle sees only lines from 4 on: the numbers below look
  // free, as when another program takes them between the probe and the write.
  const int handle = dbi_open(company.file("po/podet.m").c_str(), 1, 0, 0);
  ASSERT_GE(handle, 0);
  ASSERT_EQ(set_range_filter(handle, "line_no", "   4", ""), 0);
  Call call;
  call.handle = handle;
  const podet_rec row = create(call);
  EXPECT_EQ(std::string(row.order_no, 14), "PO00000001   3");
  ponlcode_rec coding{};
  EXPECT_FALSE(coding_of(1, &coding));  // nothing recorded for another program's line
  EXPECT_TRUE(coding_of(3, &coding));
  dbi_close(handle, 0);
}

// The source's codings belong to the line as written, not to the number
// another program took first.
TEST(PoLineCreation, ASourcesCodingsFollowTheLineWhenItsNumberMovesOn) {
  fixture::RunCompany company(po_line_creation_company_text("table podetpg.m\n"), "po_line_source_taken",
                              {"DA0534", "DA0533"});
  for (const char* entry : {"SSCHED1          1     000000" "7000", "SSCHED1          1     000001" "7100"}) {
    ponlcode_rec coding{};
    std::memcpy(coding.type, entry, ponlcode_key_length);
    std::snprintf(coding.nominal_code, sizeof coding.nominal_code, "%s", entry + ponlcode_key_length);
    ASSERT_TRUE(FileWrite(ponlcode_file, 2, &coding, 0));
  }
  char source[125] = {};
  // No percentage is set at 117 this time; only the codings matter here.
  std::memcpy(source, "SCHED1          1     ", 22);
  const int handle = dbi_open(company.file("po/podet.m").c_str(), 1, 0, 0);
  ASSERT_GE(handle, 0);
  // As in the test before, the probe takes 1 for free and the write moves on to 3.
  ASSERT_EQ(set_range_filter(handle, "line_no", "   4", ""), 0);
  Call call;
  call.handle = handle;
  call.source_code = "SCHED";
  call.source = source;
  const podet_rec row = create(call);
  EXPECT_EQ(std::string(row.order_no, 14), "PO00000001   3");
  ponlcode_rec coding{};
  EXPECT_FALSE(coding_of(1, &coding)) << "another program's line got the source's codings";
  ASSERT_TRUE(coding_of(3, &coding));
  EXPECT_STREQ(coding.nominal_code, "7000");
  dbi_close(handle, 0);
}

TEST(PoLineCreation, AFailedWriteRecordsNothing) {
  fixture::RunCompany company(po_line_creation_company_text(), "po_line_refused", {"DA0269"});
  const int handle = dbi_open(company.file("po/podet.m").c_str(), 0, 0, 0);  // read only
  ASSERT_GE(handle, 0);
  Call call;
  call.handle = handle;
  // Null is the caller's only sign in the result, and the negative error code must still be there
  // to read afterwards.
  EXPECT_EQ(create_row(call), nullptr) << "no line to pass for written";
  EXPECT_LT(*Geterrcode(), 0);
  ponlcode_rec coding{};
  EXPECT_FALSE(coding_of(3, &coding));
  podetc_rec ordered{};
  char key[121] = "PO00000001   3";
  EXPECT_FALSE(FileRead(podetc_file, 1, "D", 1, key, 0, &ordered, 0));
  dbi_close(handle, 0);
}

// The line's ordered price belongs with it: a row "podetc.m" refuses (as a
// full disk would) fails the caller's transaction, which rolls the line back.
TEST(PoLineCreation, AnOrderedPriceNotWrittenFailsTheLine) {
  fixture::RunCompany company(po_line_creation_company_text(), "po_line_price_refused", {"DA0269"});
  // Closes what is open, so that `podetc.m` is opened afresh after changes to it are refused.
  FileCloseAll();
  ASSERT_TRUE(fixture::refuse_changes(company.file("po/podetc.m")));
  ASSERT_GE(dbi_beginx(), 0);
  // The line itself is still written and returned; it is the transaction that carries the failure.
  create(Call{});
  ASSERT_NE(dbi_failedx(), nullptr);
  EXPECT_NE(std::string(dbi_failedx()).find("ordered price"), std::string::npos) << dbi_failedx();
  // The commit reports the failure with a negative result, and the line must then be gone from the
  // file.
  EXPECT_LT(dbi_commitx(), 0);
  podet_rec line{};
  char key[121] = "PO00000001   3";
  EXPECT_FALSE(FileRead(podet_file, 1, "D", 1, key, 0, &line, 0));
}

// "y" is kept in the case it was typed in, while "x" and an empty initial value both fall back to
// "N".
TEST(PoLineCreation, GoodsReceivedDefaultFromTheEntryForm) {
  const struct {
    const char* initial;
    const char* expected;
  } cases[] = {{"x", "N"}, {"y", "y"}, {"N", "N"}, {"", "N"}};
  fixture::RunCompany company("", "po_line_grn");
  int n = 0;
  for (const auto& c : cases) {
    // A directory of its own for each case, so no form is found under a path used before.
    const std::string dir = company.file("res" + std::to_string(n++));
    std::filesystem::create_directories(dir + "/forms/po");
    // The stream is a temporary, closed at the end of the statement, so the form is complete on
    // disk before it is read.
    std::ofstream(dir + "/forms/po/po_entry.frm")
        << "form line_details\n  field grn_req 4 34 1 init \"" << c.initial << "\"\nend\n";
    setenv("CYCLOR_RESOURCES", dir.c_str(), 1);
    EXPECT_STREQ(default_grn_required(), c.expected) << c.initial;
    // The variable belongs to the whole process and would otherwise point later tests at this
    // form.
    unsetenv("CYCLOR_RESOURCES");
  }
}

TEST(PoLineCreation, VatAnalysisOfALineOnFile) {
  fixture::RunCompany company(
      po_line_creation_company_text("system POVATCODE \"V1\"\ntable cevat.m\ntable cevatg.m\ntable cevatrx.m\ntable podetx1.m\n"),
      "po_line_vat", {"DA0370", "DA0361"});
  write_purchase_vat_code("V1", 20, 25, "2200", "5100", "2210");
  podet_rec line{};
  std::memcpy(line.order_no, "PO00000001   2", 14);
  po_line_vat_analysis(&line, "", 800.004, 40.004, 2);  // blank: "POVATCODE"
  podet_rec row{};
  podet_xstruct extension{};
  char key[121] = "PO00000001   2";
  // The analysis is kept in `podetx1.m`, so that file is joined before the read.
  FXSelect(podet_file, podetx1_file);
  ASSERT_TRUE(FileReadx(podet_file, 1, -1, "D", 1, key, 0, &row, &extension, 0, unsigned(podet_size),
                        unsigned(podet_xstruct_size)));
  EXPECT_DOUBLE_EQ(extension.vat_percent, 20);
  EXPECT_DOUBLE_EQ(extension.non_rec_percent, 25);
  // Rounded to the 2 decimals passed in: 20% of 800.004 is 160.0008, stored as 160. In the same
  // way 40.004 becomes 40, which is also 25% of 160.
  EXPECT_DOUBLE_EQ(extension.vat_value, 160);
  EXPECT_DOUBLE_EQ(extension.non_recov_value, 40);
  EXPECT_STREQ(extension.vat_account, "2200");
  EXPECT_STREQ(extension.debit_account, "5100");
  EXPECT_STREQ(extension.credit_account, "2210");
}

}  // namespace
