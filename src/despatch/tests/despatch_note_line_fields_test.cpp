// The fields of despatch-note lines and headings: original quantities,
// descriptions in the order's language, EAN codes, a line gone whole to a
// back order, product labels per batch, order sections, EC VAT fields and
// the fields of the header's extension.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/fields.h"
#include "platform/core/output/print_form.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/despatch/tests/note_lines_company.h"
#include "src/despatch/tests/note_print_fixture.h"
#include "src/tax/tests/ec_fixture.h"
#include "tools/run_company.h"

namespace {

using namespace note_lines_fixture;

// The extra fields are put in front of a field known to be in the company text. Should that text
// change so that the search finds nothing, the insert throws instead of testing the wrong data.
TEST(DespatchNoteLineFields, ALineShowsItsOriginalQuantityLanguageTextsAndBarcodes) {
  std::string text = company_text("system OPDNBATINF \"N\"\nsystem OPCUSTLANG \"YES\"\n");
  text.insert(text.find("  338 \"5\"\n"), "  558 \"FR\"\n");            // the order's language
  text.insert(text.find("  495 \"0\"\n"), "  459 12.0\n");             // the widget's original quantity
  // A description key is the warehouse, the product padded to 20 characters, then the language;
  // the row under dd holds the text for EA instead of a product. The barcode keys differ likewise:
  // 3 and the warehouse for the stocked widget, 6 and two blanks for the service.
  const std::string rows = R"(table stfdesc.m
row
  0 "01WIDGET              FR        "
  34 "Gadget bleu"
row
  0 "ddEA                  FR        "
  34 "Piece"
table ceean.m
row
  0 "301WIDGET              "
  24 "5012345678900"
row
  0 "6  FITTING             "
  24 "4006381333931"
)";
  fixture::RunCompany company(text + rows, "note_lines_languages", {"DA0658"});
  const std::string note = printed(company, "", 1);
  const std::string widget = line_with(note, "Blue widget");
  EXPECT_EQ(column(widget, 146, 10), "12") << note;
  EXPECT_EQ(column(widget, 157, 20), "Gadget bleu") << widget;
  // A barcode prints in two parts, its first twelve digits and then its last digit in a field of
  // its own: 5012345678900 shows as 501234567890 and 0. The service's barcode is split the same
  // way but stands further right, from column 193.
  EXPECT_EQ(column(widget, 178, 13), "501234567890");
  EXPECT_EQ(column(widget, 191, 1), "0");
  EXPECT_EQ(column(widget, 208, 2), "01");
  EXPECT_EQ(column(widget, 211, 20), "Piece");
  const std::string service = line_with(note, "Fitting service");
  EXPECT_EQ(column(service, 146, 10), "") << service;  // no original quantity
  EXPECT_EQ(column(service, 193, 13), "400638133393") << service;
  EXPECT_EQ(column(service, 206, 1), "1");
  // The heading's fields shared with invoices: the ship department.
  EXPECT_EQ(column(line_with(note, "Customer order:"), 62, 2), "01") << note;
}

// A line's description is its long one; the short one has a field of its
// own (a detail form given a "description" column shows both).
TEST(DespatchNoteLineFields, ALineShowsItsLongAndItsShortDescription) {
  std::string text = company_text("system OPDNBATINF \"N\"\n");
  text.insert(text.find("  495 \"0\"\n"), "  92 \"Blue widget, 10 mm brass\"\n");
  fixture::RunCompany company(text, "note_lines_descriptions");
  // The forms are changed in a copy that belongs to this company, so the shared ones stay as they
  // are.
  auto [resources, form_file, forms] = copied_pick_forms(company);
  const std::string last_field = "field exp_date 1 42 10\n";
  // The search starts at the detail form's heading, so the same field text in an earlier form is
  // not taken. A missing heading also ends in npos and stops the test below.
  const std::size_t at = forms.find(last_field, forms.find("form despatch_note_detail"));
  ASSERT_NE(at, std::string::npos);
  forms.insert(at + last_field.size(), "field description 1 360 40\n");
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // forms are loaded from it.
  std::ofstream(form_file) << forms;
  setenv("CYCLOR_RESOURCES", resources.c_str(), 1);
  // The forms have to be loaded again for the changed directory to take effect. The same is done
  // once the variable is removed, or later tests in this process would print with the extra field.
  print_forms_reload();
  const std::string note = printed(company, "", 1);
  unsetenv("CYCLOR_RESOURCES");
  print_forms_reload();
  const std::string widget = line_with(note, "WIDGET");
  EXPECT_EQ(column(widget, 21, 20), "Blue widget") << note;
  // The field was added at column 360 of the form and is read at 359, as column() counts from 0.
  EXPECT_EQ(column(widget, 359, 40), "Blue widget, 10 mm brass") << widget;
}

// The French text and the widget's barcode are both on file, so their empty columns come from the
// feature and the language not being set, and not from missing rows.
TEST(DespatchNoteLineFields, WithoutTheBarcodeFeatureOrALanguageThoseColumnsStayEmpty) {
  std::string text = company_text("system OPDNBATINF \"N\"\n");
  const std::string rows = R"(table stfdesc.m
row
  0 "01WIDGET              FR        "
  34 "Gadget bleu"
table ceean.m
row
  0 "301WIDGET              "
  24 "5012345678900"
)";
  fixture::RunCompany company(text + rows, "note_lines_no_languages");
  const std::string widget = line_with(printed(company, "", 1), "Blue widget");
  // A line that was not found would give empty columns too and let the checks below pass for
  // nothing.
  ASSERT_FALSE(widget.empty());
  EXPECT_EQ(column(widget, 157, 20), "");
  // Fourteen characters take in both parts of the barcode, the twelve digits and the last one at
  // 191.
  EXPECT_EQ(column(widget, 178, 14), "");
  EXPECT_EQ(column(widget, 211, 20), "");
}

TEST(DespatchNoteLineFields, ALineGoneWholeToABackOrderPrintsAsFullyBackOrdered) {
  std::string text = company_text("system OPDNBATINF \"N\"\n");
  // The row carries no table heading, so it joins the table that stands before oppick.m in the
  // text. It is a comment line by type; its product, quantity, warehouse and the words "Fully
  // back" give the printed sentence, and its own text at 92 is left out.
  text.insert(text.find("table oppick.m\n"), R"(row
  0 "0000100"
  10 "   5"
  16 "C"
  18 "di"
  22 "GADGET"
  296 "                  10"
  332 "Fully back"
  343 "01"
  92 "Not shown"
)");
  fixture::RunCompany company(text, "note_lines_fully_back");
  const std::string note = printed(company, "", 1);
  EXPECT_NE(note.find("01 GADGET : 10 fully back-ordered"), std::string::npos) << note;
  EXPECT_EQ(note.find("Not shown"), std::string::npos);
}


// The picked list holds two batches of the widget, B1 and B2, and two labels are asked for per
// batch, so 2 * 2 = 4 labels print, those of B1 first.
TEST(DespatchNoteLineFields, LabelsPerBatchPrintASetForEachPickedBatch) {
  std::string text = company_text();
  text.insert(text.find("  495 \"0\"\n"), "  724 \"2\"\n  730 \"B\"\n");  // the widget: two labels a batch
  fixture::RunCompany company(text, "note_lines_batch_labels");
  int label_spool = 0;
  // Printing by list number is what brings in the picked batches; the labels go to a spool of
  // their own, whose number comes back through the last argument.
  printed(company, "000007", 2, "", &label_spool);
  const std::string labels = note_fixture::spool_text(label_spool);
  EXPECT_EQ(note_fixture::occurrences(labels, "batch_trace_label"), 4) << labels;
  const std::size_t first = labels.find("B1");
  const std::size_t second = labels.find("B2");
  ASSERT_NE(first, std::string::npos) << labels;
  ASSERT_NE(second, std::string::npos) << labels;
  EXPECT_LT(first, second);
  EXPECT_NE(labels.find("\n3 "), std::string::npos) << labels;  // the quantity of each batch
  EXPECT_NE(labels.find("\n1 "), std::string::npos) << labels;
}


TEST(DespatchNoteLineFields, ALineOfAnOrderSectionShowsTheSection) {
  const std::string rows = R"(table oporigx.m
row
  line_key "0000100      1"
  original_line "0000100      1"
  original_section "0000100   FLOOR1"
table opsect.m
row
  0 "0000100   FLOOR1"
  22 "Ground floor"
)";
  fixture::RunCompany company(company_text("system OPDNBATINF \"N\"\n") + rows, "note_lines_sections",
                              {"DA0277", "DA0282"});
  const std::string note = printed(company, "", 1);
  const std::string widget = line_with(note, "Blue widget");
  EXPECT_EQ(column(widget, 232, 10), "FLOOR1") << widget;
  EXPECT_EQ(column(widget, 243, 20), "Ground floor");
  EXPECT_EQ(column(line_with(note, "Fitting service"), 232, 30), "") << note;  // no link, no section
}


// Each of the three registrations has a different source: our own from the system key VATREGGB,
// DE777 from the order's row in opheade.m, and FR999 from slcuste.m under ACMEINV, the account
// which the inserted field 202 puts in the order header.
TEST(DespatchNoteLineFields, WithEcTradeTheHeadingShowsTheVatRegistrations) {
  std::string text = company_text("system OPDNBATINF \"N\"\n");
  text.insert(text.find("  338 \"5\"\n"), "  202 \"ACMEINV\"\n");
  const std::string ec = ec_fixture::ec_company("system VATREGGB \"GB123456789\"\n" + ec_fixture::state_file + R"(table slcuste.m
row
  0 "ACMEINV"
  10 "FR999"
  41 "FR"
table opheade.m
row
  0 "0000100"
  29 "DE"
  33 "DE777"
)");
  fixture::RunCompany company(ec + text, "note_lines_ec");
  const std::string heading = line_with(printed(company, "", 1), "Customer order:");
  EXPECT_EQ(column(heading, 89, 15), "GB123456789") << heading;  // our own state's registration
  EXPECT_EQ(column(heading, 105, 16), "DE777");
  EXPECT_EQ(column(heading, 122, 16), "FR999");
}


// The order header's extension rows, written with the header as the
// programs write them.
void set_header_extension(const char* postcode, const char* calc_date) {
  // The order number is padded with blanks to the ten characters of the key.
  char key[121] = "0000100   ";
  ophead_rec header{};
  ophead_xstruct extension{};
  FXSelect(ophead_file, -1);
  // The header and its extension are read first because the rewrite puts back both structures
  // whole; starting from zeroed ones would wipe the order's other fields.
  ASSERT_TRUE(FileReadx(ophead_file, 2, -1, "D", 1, key, 1, &header, &extension, 0, 0, sizeof extension));
  std::snprintf(extension.postcode, sizeof extension.postcode, "%s", postcode);
  copy_text(extension.calc_date, calc_date, sizeof extension.calc_date);
  // The selection is made again for the rewrite, just as it was before the read.
  FXSelect(ophead_file, -1);
  ASSERT_TRUE(FileRewritex(ophead_file, 2, -1, &header, &extension, nullptr, 0, sizeof extension));
  FileUnlock(ophead_file, 2);
}

// Both extension tables start empty, so the values can only come from the rewrite done by the
// helper. It has to run after the company is set up and before the note is printed.
TEST(DespatchNoteLineFields, TheHeadingTakesThePostcodeAndLotDateOfTheHeadersExtension) {
  fixture::RunCompany company(company_text("system OPDNBATINF \"N\"\n") + "table ophdrpc.m\ntable ophdlot.m\n",
                              "note_lines_header_ext", {"DA0820", "DA0740"});
  set_header_extension("AB1 2CD", "01/12/26");
  const std::string note = printed(company, "", 1);
  EXPECT_EQ(column(line_with(note, "AB1 2CD"), 69, 10), "AB1 2CD") << note;
  EXPECT_EQ(column(line_with(note, "Customer order:"), 139, 10), "01/12/26") << note;
}

// The order's payment category and terms class, written with the header.
void set_header_payment(const char* category, const char* terms_class) {
  // The same read, change and rewrite as for the postcode, but here the header itself changes too:
  // the terms class and its sequence are header fields, while the category belongs to the
  // extension.
  char key[121] = "0000100   ";
  ophead_rec header{};
  ophead_xstruct extension{};
  FXSelect(ophead_file, -1);
  ASSERT_TRUE(FileReadx(ophead_file, 2, -1, "D", 1, key, 1, &header, &extension, 0, 0, sizeof extension));
  std::snprintf(extension.payment_category, sizeof extension.payment_category, "%s", category);
  // Padding the class to eight characters matters for the terms key, which joins category, class
  // and sequence: BILL, "MONTH   " and 01 give "BILLMONTH   01".
  std::snprintf(header.pay_terms, sizeof header.pay_terms, "%-8s", terms_class);
  std::memcpy(header.pay_terms_seq, "01", sizeof header.pay_terms_seq);
  FXSelect(ophead_file, -1);
  ASSERT_TRUE(FileRewritex(ophead_file, 2, -1, &header, &extension, nullptr, 0, sizeof extension));
  FileUnlock(ophead_file, 2);
}

// With the cash-management tables the heading shows the order's payment
// category and its terms set, each empty when not on file.
TEST(DespatchNoteLineFields, TheHeadingShowsThePaymentCategoryAndTermsSet) {
  struct Case {
    const char* category;
    const char* terms_class;
    const char* method_desc;
    const char* term_key;
    const char* term_desc;
  };
  // The first case finds both rows. In the second the category is known but there are no terms for
  // WEEK under it. In the third the category is not on file, so MONTH finds no terms either.
  const Case cases[] = {
      {"BILL", "MONTH", "Bills of exchange", "BILLMONTH   01", "Monthly bills"},
      {"BILL", "WEEK", "Bills of exchange", "", ""},
      {"NONE", "MONTH", "", "", ""},
  };
  // A new company for each case keeps the payment fields written for one case out of the next.
  for (const Case& c : cases) {
    fixture::RunCompany company(company_text("system OPDNBATINF \"N\"\nsystem CMFILESDD \"cm/\"\n") +
                                    "table opheadc.m\ntable cmpaycat.m\nrow\ncategory \"BILL\"\n"
                                    "description \"Bills of exchange\"\nletters_flag \"Y\"\n"
                                    "table cmpayt.m\nrow\nset_key \"BILLMONTH   01\"\nterm_no \"001\"\n"
                                    "terms \"30\"\npercentage 100.0\ndescription \"Monthly bills\"\n",
                                "note_lines_payment", {"DA0417"});
    set_header_payment(c.category, c.terms_class);
    const std::string heading = line_with(printed(company, "", 1), "Customer order:");
    // The category code is printed as it stands in the order, even for NONE, which has no row;
    // only its description stays empty.
    EXPECT_EQ(column(heading, 166, 4), c.category) << heading;
    EXPECT_EQ(column(heading, 171, 20), c.method_desc) << heading;
    EXPECT_EQ(column(heading, 192, 14), c.term_key) << heading;
    EXPECT_EQ(column(heading, 207, 20), c.term_desc) << heading;
  }
}

// The customer's tax registration, written with its row as the programs
// write it.
void set_customer_registration(const char* number) {
  // The customer code is padded to eight characters to form the key.
  char key[121] = "ACME    ";
  slcust_rec customer{};
  slcust_xstruct extension{};
  // The customer table is addressed by its number 18 and selected with 873, and the rewrite needs
  // the same pair as the read. As with the order header, the whole row is read before one field is
  // changed, and unlocked at the end.
  FXSelect(18, 873);
  ASSERT_TRUE(FileReadx(18, 2, -1, "D", 1, key, 1, &customer, &extension, 0, 0, sizeof extension));
  std::snprintf(extension.cst_reg_no, sizeof extension.cst_reg_no, "%s", number);
  FXSelect(18, 873);
  ASSERT_TRUE(FileRewritex(18, 2, -1, &customer, &extension, nullptr, 0, sizeof extension));
  FileUnlock(18, 2);
}

// The registration is kept in the customer's extension and not in the main row, so slctax.m has to
// be among the tables before the helper writes it.
TEST(DespatchNoteLineFields, TheCustomersTaxRegistrationShowsWithItsFeature) {
  fixture::RunCompany company(company_text("system OPDNBATINF \"N\"\n") + "table slctax.m\n",
                              "note_lines_registrations", {"DA0689"});
  set_customer_registration("CST-4711");
  const std::string heading = line_with(printed(company, "", 1), "Customer order:");
  EXPECT_EQ(column(heading, 150, 15), "CST-4711") << heading;
}

TEST(DespatchNoteLineFields, WithTheDisplayOrderTheLinesPrintInIt) {
  const std::string history = "table opdeth.m\n"
                              "row\n  line_key \"0000100      1\"\n  display_key \"0000100      2\"\n"
                              "row\n  line_key \"0000100      2\"\n  display_key \"0000100      1\"\n";
  fixture::RunCompany company(company_text("system OPDNBATINF \"N\"\n") + history, "note_lines_display_order",
                              {"DA0619"});
  const std::string note = printed(company, "", 1);
  const std::size_t service = note.find("Fitting service");
  ASSERT_NE(service, std::string::npos) << note;
  EXPECT_LT(service, note.find("Blue widget")) << note;
  EXPECT_EQ(note.find("Handle with care"), std::string::npos) << note;  // no history row: not in the order
}

}  // namespace
