// EAN barcodes: the check digit, the checks of a typed code (digits,
// length, duplicates under "CEDUPEAN" and "STPRODEAN"), saving and clearing
// a code, and the print fields of a product's codes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/output/print.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/invoicing/items/ean_codes.h"
#include "src/stock/rows/stock_table.h"
#include "tools/other_process.h"
#include "tools/test_rows.h"
#include "tools/run_company.h"

namespace {

// WIDGET of warehouse 01 has its stock code; GADGET of warehouse 02 its
// despatch code 5012345678900.
constexpr const char* codes = R"(
table ceean.m
row
  0 "201WIDGET              "
  24 "1234567890128"
row
  0 "302GADGET              "
  24 "5012345678900"
)";

ean_rec typed(int type, const char* warehouse, const char* product, const char* code) {
  ean_rec ean{};
  ean_init(type, warehouse, product, &ean);
  std::snprintf(ean.code, sizeof ean.code, "%s", code);
  return ean;
}

TEST(EanCodes, TheCheckDigitIsTheGs1DigitOfTheCodeToThirteenPlaces) {
  ean_rec twelve = typed(ean_type::stock, "01", "A", "123456789012");
  ean_set_check_digit(&twelve);
  EXPECT_STREQ(twelve.check_digit, "8");
  ean_rec seven = typed(ean_type::stock, "01", "A", "2001234");
  ean_set_check_digit(&seven);
  EXPECT_STREQ(seven.check_digit, "2");
  EXPECT_STREQ(ean_text(&seven), "20012342");
  ean_rec none = typed(ean_type::stock, "01", "A", "");
  ean_set_check_digit(&none);
  EXPECT_STREQ(none.check_digit, " ");
}

TEST(EanCodes, ATypedCodeIsCheckedForDigitsLengthAndOtherItems) {
  struct Case {
    const char* keys;
    const char* warehouse;
    int type;
    const char* code;
    int result;
    const char* shown;  // the pop-up, "" none
  };
  const Case cases[] = {
      {"", "01", ean_type::receipt, "12A4567", 0, "An EAN barcode holds digits only"},
      {"", "01", ean_type::receipt, "0012345", 0, "7, 12 or 13 digits"},
      {"", "01", ean_type::receipt, "501234567890", 0, "warehouse 02, product GADGET"},
      {"system CEDUPEAN \"ALLOW\"\n", "01", ean_type::receipt, "501234567890", -1, ""},
      // The same product's own code under another unit or warehouse.
      {"", "02", ean_type::despatch, "501234567890", -1, ""},
      {"system STPRODEAN \"YES\"\n", "09", ean_type::stock, "501234567890", -1, ""},
  };
  for (const Case& c : cases) {
    fixture::RunCompany company(std::string(c.keys) + codes, "ean_validate", {"DA0658"}, "<ENTER>\n");
    const char* product = c.warehouse[1] == '1' ? "WIDGET" : "GADGET";
    ean_rec ean = typed(c.type, c.warehouse, product, c.code);
    EXPECT_EQ(ean_validate(&ean), c.result) << c.code << " " << c.keys;
    if (*c.shown) EXPECT_NE(company.capture().find(c.shown), std::string::npos) << company.capture();
    else EXPECT_EQ(company.capture().find("EAN"), std::string::npos) << company.capture();
  }
}

TEST(EanCodes, AWarnedDuplicateIsTakenWithF9AndRefusedWithF1) {
  std::string warned = "system CEDUPEAN \"WARN\"\n";
  warned.append(codes);
  for (const auto& [key, result] : {std::pair{"<F9>\n", -1}, std::pair{"<F1>\n", 0}}) {
    fixture::RunCompany company(warned, "ean_warn", {"DA0658"}, key);
    ean_rec ean = typed(ean_type::stock, "01", "WIDGET", "501234567890");
    EXPECT_EQ(ean_validate(&ean), result) << key;
    EXPECT_NE(company.capture().find("F9 Use it anyway"), std::string::npos);
  }
}

TEST(EanCodes, SavingWritesChangesAndClearingDeletesTheRow) {
  fixture::RunCompany company(codes, "ean_save", {"DA0658"});
  ean_rec stock{};
  ean_init(ean_type::stock, "01", "WIDGET", &stock);
  ASSERT_EQ(ean_read(1, &stock), -1);
  EXPECT_STREQ(stock.code, "123456789012");
  EXPECT_STREQ(stock.check_digit, "8");
  EXPECT_EQ(ean_save(&stock), 1);  // unchanged: nothing written
  std::snprintf(stock.code, sizeof stock.code, "%s", "2001234");
  ASSERT_EQ(ean_validate(&stock), -1);
  EXPECT_EQ(ean_save(&stock), 1);
  ean_rec again{};
  ean_init(ean_type::stock, "01", "WIDGET", &again);
  ASSERT_EQ(ean_read(0, &again), -1);
  EXPECT_STREQ(ean_text(&again), "20012342");
  std::snprintf(again.code, sizeof again.code, "%-13s", "");
  EXPECT_EQ(ean_save(&again), 1);
  EXPECT_EQ(ean_read(0, &again), 0);
  ean_rec fresh = typed(ean_type::consumer, "01", "WIDGET", "2001234");
  ASSERT_EQ(ean_validate(&fresh), -1);
  EXPECT_EQ(ean_save(&fresh), 1);
  EXPECT_EQ(ean_read(0, &fresh), -1);
}

// A change that cannot be made is not reported as saved: a cleared or
// changed code whose row another user holds stays as it is.
TEST(EanCodes, ACodeWhoseRowIsHeldElsewhereIsNotSaved) {
  for (const char* typed_code : {"", "2001234"}) {
    fixture::RunCompany company(codes, "ean_save_held", {"DA0658"}, "<F1>\n");
    ean_rec stock{};
    ean_init(ean_type::stock, "01", "WIDGET", &stock);
    ASSERT_EQ(ean_read(0, &stock), -1);
    std::snprintf(stock.code, sizeof stock.code, "%-13s", typed_code);
    fixture::while_row_held_elsewhere(company.file("ce/ceean.m"), "201WIDGET              ",
                                      [&] { EXPECT_EQ(ean_save(&stock), 0) << '"' << typed_code << '"'; });
    ean_rec stored{};
    ean_init(ean_type::stock, "01", "WIDGET", &stored);
    ASSERT_EQ(ean_read(0, &stored), -1);
    EXPECT_STREQ(ean_text(&stored), "1234567890128");
  }
}

// A code read for a change while another user holds its row is the code
// on file, not an item without one: it reads as it stands once the
// operator gives up waiting (F1), and its change is refused while the row
// is held, so no second row is written for the item.
TEST(EanCodes, ACodeHeldElsewhereReadsAsItStands) {
  fixture::RunCompany company(codes, "ean_read_held", {"DA0658"}, "<F1>\n<F1>\n");
  ean_rec stock{};
  ean_init(ean_type::stock, "01", "WIDGET", &stock);
  fixture::while_row_held_elsewhere(company.file("ce/ceean.m"), "201WIDGET              ", [&] {
    EXPECT_EQ(ean_read(1, &stock), -1);
    EXPECT_STREQ(stock.code, "123456789012");
    EXPECT_EQ(int{stock.exists}, -1);
    std::snprintf(stock.code, sizeof stock.code, "%s", "2001234");
    ean_set_check_digit(&stock);
    EXPECT_EQ(ean_save(&stock), 0);
  });
  EXPECT_NE(company.capture().find("201WIDGET"), std::string::npos) << company.capture();
  EXPECT_EQ(fixture::rows_of<ceean_rec>(company.file("ce/ceean.m")).size(), 2u);
  ean_rec stored{};
  ean_init(ean_type::stock, "01", "WIDGET", &stored);
  ASSERT_EQ(ean_read(0, &stored), -1);
  EXPECT_STREQ(ean_text(&stored), "1234567890128");
}

TEST(EanCodes, WithoutTheFeatureNothingIsReadOrDeclared) {
  fixture::RunCompany company(codes, "ean_off");
  ean_rec stock{};
  ean_init(ean_type::stock, "01", "WIDGET", &stock);
  EXPECT_EQ(ean_read(0, &stock), 0);
  int field_no = 0;
  product_ean_fields(&field_no, "01", "WIDGET");
  EXPECT_EQ(field_no, 0);
}

TEST(EanCodes, AProductDeclaresItsFourCodesAndAServiceOnlyAnExistingOne) {
  fixture::RunCompany company(codes, "ean_fields", {"DA0658"});
  int field_no = 0;
  product_ean_fields(&field_no, "01", "WIDGET");
  EXPECT_EQ(field_no, 8);
  std::string name;
  int subscript = 0;
  ASSERT_TRUE(BoundField(3, &name, &subscript));
  EXPECT_EQ(name, "stock_ean");
  ASSERT_TRUE(BoundField(4, &name, &subscript));
  EXPECT_EQ(name, "stock_ean_chk");
  field_no = 0;
  service_ean_fields(&field_no, ean_type::op_service, "01", "FITTING");
  EXPECT_EQ(field_no, 0);
  service_ean_fields(&field_no, ean_type::despatch, "02", "GADGET");
  EXPECT_EQ(field_no, 2);
  ASSERT_TRUE(BoundField(1, &name, &subscript));
  EXPECT_EQ(name, "despatch_ean");
}

// The owners of codes: item P1 of warehouse 01 (selling unit BOX; the
// test gives it the consumer unit EACH), purchase service FREIGHT and order
// service FITTING.
constexpr const char* owners = R"(
system POFILESDD "po/"
table stock.m
row
  0 "01P1                  "
  36 "Steel screw"
  332 "EA"
  504 "CASE"
  516 "BOX"
table stockxpg.m
table poserv.m
row
  0 "FREIGHT             "
  22 "Inbound freight"
  86 "TRIP"
table opserv.m
row
  0 "FITTING             "
  22 "Fitting on site"
  86 "HOUR"
)";

TEST(EanCodes, WithoutTheFeatureNoOwnerIsRead) {
  fixture::RunCompany company(owners, "ean_owner_off");
  EXPECT_EQ(ean_owner("6  FITTING             "), 0);
  EXPECT_STREQ(ean_owner_text1(), "");
}

TEST(EanCodes, TheOwnerOfACodeGivesTheTextsOfItsType) {
  fixture::RunCompany company(owners, "ean_owner", {"DA0658"});
  char stock_key[121] = "01P1                  ";
  stock_rec stock{};
  stock_xstruct extension{};
  FXSelect(8, 480);
  ASSERT_TRUE(FileReadx(8, 2, -1, "D", 1, stock_key, 1, &stock, &extension, 0, 0, sizeof extension));
  std::snprintf(extension.consumer_unit, sizeof extension.consumer_unit, "EACH");
  FXSelect(8, 480);
  ASSERT_TRUE(FileRewritex(8, 2, -1, &stock, &extension, nullptr, 0, sizeof extension));
  FileUnlock(8, 2);
  struct Case {
    const char* key;
    int found;
    const char* first;
    const char* second;
  };
  const Case cases[] = {
      {"101P1                  ", -1, "BOX", "EACH"},
      {"201P1                  ", -1, "BOX", "EACH"},
      {"301P1                  ", -1, "BOX", "EACH"},
      {"401P1                  ", -1, "Steel screw", "EACH"},
      {"5  FREIGHT             ", -1, "Inbound freight", "TRIP"},
      {"6  FITTING             ", -1, "Fitting on site", "HOUR"},
      {"202P2                  ", 0, "", ""},
      {"6  NOSUCH              ", 0, "", ""},
      {"7  FITTING             ", 0, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ean_owner(c.key), c.found) << c.key;
    EXPECT_STREQ(ean_owner_text1(), c.first) << c.key;
    EXPECT_STREQ(ean_owner_text2(), c.second) << c.key;
  }
}

}  // namespace

namespace {

// A code table that fails is not an item without a code, nor a code no
// other item uses: reading the code, and the search for other items, end
// the run naming the table.
TEST(EanCodes, AnUnreadableCodeTableEndsTheRun) {
  fixture::RunCompany company(codes, "ean_unreadable", {"DA0658"}, "<ENTER>\n");
  ASSERT_EQ(fixture::damage_rows(company.file("ce/ceean.m")), 2);
  EXPECT_EXIT(
      {
        ean_rec ean{};
        ean_init(ean_type::stock, "01", "WIDGET", &ean);
        ean_read(0, &ean);
        std::exit(0);
      },
      testing::ExitedWithCode(1), "");
  EXPECT_EXIT(
      {
        ean_rec ean = typed(ean_type::stock, "01", "WIDGET", "501234567890");
        ean_validate(&ean);
        std::exit(0);
      },
      testing::ExitedWithCode(1), "");
}

}  // namespace
