// The sections of an invoice: order texts, the line section's comment
// texts, shipping references and bundle prices, the supplementary VAT
// table, the tail's VAT fields and the page header's bank fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/invoicing/print/line_section.h"
#include "src/invoicing/print/order_text_print.h"
#include "src/invoicing/print/page_header.h"
#include "src/invoicing/print/supp_vat_table.h"
#include "src/invoicing/print/tail_section.h"
#include "src/invoicing/tests/print_fixture.h"
#include "src/tax/excise/excise.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

using print_fixture::occurrences;
using print_fixture::put;

// Header and invoice texts of order 0000100, the ship history of orders
// 0000100 and 0000200, and the VAT codes S (with a supplementary code) and Z.
constexpr const char* section_company = R"(
system LOCALDEC "2"
system OPSUPPVAT "YES"
system OPSVATTAIL "NO"
table ophtxt
row
  owner_key "   0000100"
  line_number "  1"
  print_code "d"
  text "Deliver to the back door"
row
  owner_key "   0000100"
  line_number "  2"
  print_code "i"
  text "Internal only"
table opihtxt.m
row
  0 "   0000100  1"
  14 "d"
  18 "Not on the invoice"
row
  0 "   0000100  2"
  14 "di"
  18 "Quote our reference"
table stshist.m
row
  0 "010000000007  1"
  16 "OP0000100   "
  29 "010000000021"
  53 "N"
row
  0 "010000000008  1"
  16 "OP0000200   "
  29 "010000000031"
  53 "N"
table cevat.m
row
  0 "S"
  4 "Standard rate"
  218 "R"
row
  0 "Z"
  4 "Zero rate"
table ophead.m
table opcustin.m
table stfdesc.m
)";

// Fills in just the fields the line section needs here; a field it leaves alone, such as the
// description, keeps what an earlier call or the test put there. The line itself belongs to order
// 0000500, which has no ship history, so a ship note that prints can only have been found through
// the original order.
void order_line(invoice_run& run, const char* original, const char* type, const char* product) {
  put(run.line.order_no, "0000500");
  // Copies as many bytes as the field holds, so the number fills it from the left with its leading
  // blanks and needs no room for a terminator.
  std::memcpy(run.line.lineno, "   1", sizeof run.line.lineno);
  put(run.line.orig_ordno, original);
  put(run.line.line_type, type);
  put(run.line.warehouse, "01");
  put(run.line.product, product);
}

// Each table holds one text to print and one to leave out. Order texts print on "d" and skip "i";
// invoice header texts need the "i", so "di" prints and a plain "d" does not. Both calls write to
// one spool, so a text let through by either would be found. The order number is passed bare,
// though the rows are keyed with it right-justified to ten characters.
TEST(PrintSections, DeliveryTextsTakeTypeDAndInvoiceTextsDoNot) {
  fixture::RunCompany company(section_company, "print_order_texts");
  print_fixture::DocumentSpool spool;
  auto run = print_fixture::new_run();
  order_texts_print(*run, "0000100", "P", "");
  invoice_header_texts_print(*run, "0000100", "P", "");
  const std::string text = spool.text();
  EXPECT_NE(text.find("Deliver to the back door"), std::string::npos) << text;
  EXPECT_EQ(text.find("Internal only"), std::string::npos);
  EXPECT_EQ(text.find("Not on the invoice"), std::string::npos);
  EXPECT_NE(text.find("Quote our reference"), std::string::npos);
}

// The order number follows directly on the ten characters "Back order" in the description and is
// printed with a blank on either side. With no number there both blanks remain, which gives the
// double space of the second case.
TEST(PrintSections, CommentLinesNameTheBackOrderToFollow) {
  fixture::RunCompany company(section_company, "print_comment_lines");
  struct Case {
    const char* description;
    const char* printed;
  };
  for (const Case& c : {Case{"Back order0000600", "Back order 0000600 to follow"},
                        Case{"Back order", "Back order  to follow"}}) {
    SCOPED_TRACE(c.description);
    // Spool and run are new for each case, so neither printed text nor anything kept in the run
    // passes from one case to the next.
    print_fixture::DocumentSpool spool;
    auto run = print_fixture::new_run();
    order_line(*run, "0000100", "C", "");
    put(run->line.description, c.description);
    line_section_print(*run);
    EXPECT_NE(spool.text().find(c.printed), std::string::npos);
  }
}

// The lines come from orders 0000100, 0000100 and 0000200, so a reference is due at the first and
// third. One run serves all three, since a line must be compared with the one before it.
TEST(PrintSections, ShipNotesPrintOncePerOriginalOrder) {
  fixture::RunCompany company(section_company, "print_ship_dets");
  print_fixture::DocumentSpool spool;
  auto run = print_fixture::new_run();
  for (const char* original : {"0000100", "0000100", "0000200"}) {
    order_line(*run, original, "P", "WIDGET");
    line_section_print(*run);
  }
  const std::string text = spool.text();
  EXPECT_EQ(occurrences(text, "Ship note"), 2) << text;
  EXPECT_EQ(occurrences(text, "0000000007"), 1);
  EXPECT_EQ(occurrences(text, "0000000008"), 1);
  // Only the reference is left out for the second line; the product line still prints all three
  // times.
  EXPECT_EQ(occurrences(text, "WIDGET"), 3);
}

// The technical pages of a product line are those the operator chose at
// the start of the run, not the default list of "OPTECHPAGE" offered there.
TEST(PrintSections, TechnicalPagesAreThoseTheOperatorChose) {
  // The technical page key is warehouse 01, the product padded to twenty characters and a
  // three-digit page number, so page 2 of WIDGET ends in 002. It has to agree with the warehouse
  // and product that order_line sets.
  std::string pages = "table sttech.m\n";
  for (int page : {1, 2}) {
    char row[160];
    std::snprintf(row, sizeof row, "row\ntech_key \"01WIDGET              %03d\"\n26 \"Page %d of the sheet\"\n", page,
                  page);
    pages += row;
  }
  fixture::RunCompany company(std::string(section_company) + pages, "print_tech_pages");
  print_fixture::DocumentSpool spool;
  auto run = print_fixture::new_run();
  // The default and the chosen list name different pages, so the sheet that prints shows which of
  // the two was used.
  put(run->page_def_default, "1");
  put(run->page_def, "2");
  order_line(*run, "0000100", "P", "WIDGET");
  line_section_print(*run);
  const std::string text = spool.text();
  EXPECT_NE(text.find("Page 2 of the sheet"), std::string::npos) << text;
  EXPECT_EQ(text.find("Page 1 of the sheet"), std::string::npos) << text;
}

// An order with no ship note in the history prints no ship-note line: its
// order number would stand where the ship note's number belongs.
TEST(PrintSections, AnOrderWithoutShipNotePrintsNoShipNoteLine) {
  fixture::RunCompany company(section_company, "print_no_ship_note");
  print_fixture::DocumentSpool spool;
  auto run = print_fixture::new_run();
  // The order without a ship note comes first, then one that has note 0000000007. The second line
  // proves that the reference still prints after an order that had none.
  for (const char* original : {"0000300", "0000100"}) {
    order_line(*run, original, "P", "WIDGET");
    line_section_print(*run);
  }
  const std::string text = spool.text();
  EXPECT_EQ(occurrences(text, "Ship note"), 1) << text;
  const std::size_t ship = text.find("Ship note 0000000007");
  ASSERT_NE(ship, std::string::npos) << text;
  // Looks only as far as the end of the ship-note line, so the order number must stand beside the
  // note's own number and not merely somewhere on the page.
  EXPECT_NE(text.substr(ship, text.find('\n', ship) - ship).find("0000100"), std::string::npos) << text;
}

// Forty lines are more than one page holds. The line that overflows must be printed after the
// break only, neither lost nor repeated on both pages.
TEST(PrintSections, ALineThatDoesNotFitPrintsOnceOnTheNextPage) {
  fixture::RunCompany company(section_company, "print_line_overflow");
  print_fixture::DocumentSpool spool;
  auto run = print_fixture::new_run();
  for (int n = 1; n <= 40; ++n) {
    order_line(*run, "0000100", "P", ("ITEM" + std::to_string(n)).c_str());
    line_section_print(*run);
  }
  const std::string text = spool.text();
  // The line break in the search keeps ITEM1 from also being counted in ITEM10 to ITEM19.
  for (int n = 1; n <= 40; ++n) EXPECT_EQ(occurrences(text, "ITEM" + std::to_string(n) + "\n"), 1) << n;
  // The first page ends with the continuation foot, the next starts with the header.
  const std::size_t page_break = text.find('\f');
  ASSERT_NE(page_break, std::string::npos) << text;
  // Only the line section is called, so the first page has no header and the first "INVOICE"
  // belongs to the second page. A missing foot gives npos and fails here; a missing header would
  // pass the next check but fails the one after it.
  EXPECT_LT(text.find("Continued on the next page"), page_break);
  EXPECT_LT(page_break, text.find("INVOICE"));
  EXPECT_LT(text.find("INVOICE"), text.find("ITEM30\n"));
  EXPECT_EQ(run->continued, -1);
}

// Line type "b" marks the component. Its unit net price 12.50 and net value 25.00 must be blanked
// while the gross value 30.00 stays; three different figures let each be looked for on its own.
TEST(PrintSections, BundleComponentsHideTheirNetPrices) {
  fixture::RunCompany company(section_company, "print_bundle_prices");
  print_fixture::DocumentSpool spool;
  auto run = print_fixture::new_run();
  order_line(*run, "0000100", "b", "PART");
  put(run->ln_text.dprice_nett_tr, "12.50");
  put(run->ln_text.value_nett, "25.00");
  put(run->ln_text.value_gross, "30.00");
  line_section_print(*run);
  const std::string text = spool.text();
  EXPECT_EQ(text.find("12.50"), std::string::npos) << text;
  EXPECT_EQ(text.find("25.00"), std::string::npos);
  EXPECT_NE(text.find("30.00"), std::string::npos);
}

// With surcharges a line prints its surcharge percentage, the indicator of
// its excise code's surcharge row (none without a code), its surcharge and
// its assessable value. A row that cannot be read fails the document
// rather than print as no surcharge.
TEST(PrintSections, WithSurchargesTheLinePrintsItsSurchargeFigures) {
  struct Case {
    const char* excise_code;
    const char* indicator;
    bool failed;
  };
  // E1 has a readable surcharge row of kind "y", the empty code has nothing to look up and prints
  // a blank indicator, and BAD has a row that is damaged below.
  for (const Case& c : {Case{"E1", "y", false}, Case{"", " ", false}, Case{"BAD", "", true}}) {
    SCOPED_TRACE(c.excise_code);
    fixture::RunCompany company(std::string(section_company) + "table ceexcod.m\ntable cesurch.m\n",
                                "print_line_surcharge", {"DA0690"});
    // E1 is stored with a trailing blank but the line carries it without one, so the lookup has to
    // match the two forms.
    for (const char* written : {"E1 ", "BAD"}) {
      ceexcod_rec code{};
      put(code.excise_code, written);
      ceexcod_xstruct surcharge{};
      put(surcharge.percent_kind, "y");
      // The extension file is selected before the write, so that one FileWritex call stores the
      // code row together with its surcharge part.
      FXSelect(ceexcod_file, cesurch_file);
      ASSERT_EQ(FileWritex(ceexcod_file, 2, -1, &code, &surcharge, 0, sizeof code, sizeof surcharge), 1);
    }
    print_fixture::DocumentSpool spool;
    auto run = print_fixture::new_run();
    put(run->doc_fmt, "%10.2f");
    order_line(*run, "0000100", "P", "WIDGET");
    put(run->line_x.excise_code, c.excise_code);
    run->line_x.surcharge_perc = 12.5;
    run->line_x.surcharge = 3.75;
    run->line_x.assessable_value = 33.75;
    // The failure is read back from the open transaction, so this must come before the line is
    // printed. BAD is damaged in every case, which also shows that a bad row does not disturb a
    // line with another code.
    ASSERT_GE(dbi_beginx(), 0);
    ASSERT_EQ(fixture::damage_rows(company.file("ce/ceexcod.m"), "WHERE k1 = CAST('BAD' AS BLOB)"), 1);
    line_section_print(*run);
    // Must be asked before dbi_abortx ends the transaction. The failed case stops after that, as
    // its document has no figures to check.
    EXPECT_EQ(dbi_failedx() != nullptr, c.failed);
    dbi_abortx();
    if (c.failed) continue;
    const std::string text = spool.text();
    // The percentage serves as the anchor: the row runs from the line break before it to the one
    // after it.
    const std::size_t at = text.find("12.50");
    ASSERT_NE(at, std::string::npos) << text;
    const std::size_t start = text.rfind('\n', at) + 1;
    const std::string row = text.substr(start, text.find('\n', at) - start);
    // The last field starts at column 133 and is 12 wide, so the row must reach 145 characters
    // before it is cut up. The fields are percentage at 113, indicator at 120, surcharge at 122
    // and assessable value at 133, with one column between neighbours.
    ASSERT_GE(row.size(), 145u) << row;
    EXPECT_EQ(row.substr(113, 6), " 12.50") << row;
    EXPECT_EQ(row.substr(120, 1), c.indicator) << row;
    EXPECT_EQ(row.substr(122, 10), "      3.75") << row;
    EXPECT_EQ(row.substr(133, 12), "       33.75") << row;
  }
}

TEST(PrintSections, TheSupplementaryTableHasARowPerCodeUsed) {
  fixture::RunCompany company(section_company, "print_supp_vat");
  print_fixture::DocumentSpool spool;
  auto run = print_fixture::new_run();
  // S has a supplementary code, Z has none and Q is not on file at all. Q must still get its row,
  // or its VAT would be missing from the table.
  const char* codes[3] = {"S", "Z", "Q"};
  // Every entry is first set to "}", which stands for unused, and the three codes then overwrite
  // the first three. The rates become 20, 19 and 18 and the amounts 100.00, 101.00 and 102.00, so
  // each row can be told apart.
  for (auto& entry : run->vat_analysis) put(entry.code, "}");
  for (int i = 0; i < 3; ++i) {
    put(run->vat_analysis[i].code, codes[i]);
    put(run->print.vat_code[i], codes[i]);
    put(run->tail_texts.rate[i], std::to_string(20 - i).c_str());
    put(run->tail_texts.vat_col[i], std::to_string(100 + i) + ".00");
  }
  supp_vat_table_print(*run);
  const std::string text = spool.text();
  const std::size_t page_end = text.find("Page:");
  ASSERT_NE(page_end, std::string::npos) << text;
  // This would also hold if the heading were missing, since npos is the largest value; the count
  // on the next line rules that out.
  EXPECT_LT(page_end, text.find("Supplementary VAT"));
  EXPECT_EQ(occurrences(text, "Supplementary VAT"), 1) << text;
  EXPECT_EQ(occurrences(text, "\nVAT "), 2);
  EXPECT_NE(text.find("Standard rate"), std::string::npos);
  EXPECT_NE(text.find("Zero rate"), std::string::npos);
  for (const char* amount : {"100.00", "101.00", "102.00"}) EXPECT_EQ(occurrences(text, amount), 1) << amount;
  // The supplementary code's rate stands in the supplementary column.
  const std::size_t row = text.rfind('\n', text.find("Standard rate")) + 1;
  const std::string line = text.substr(row, text.find('\n', row) - row);
  // The ordinary rate column, six wide from 44, stays blank for S, and its 20 stands at 51
  // instead.
  EXPECT_EQ(line.substr(44, 6), "      ") << line;
  EXPECT_EQ(line.substr(51, 2), "20") << line;
  // An unknown code and an empty one both give an empty string, never a null pointer, so the
  // result can be printed as it is.
  EXPECT_STREQ(vat_code_desc(*run, "Q"), "");
  EXPECT_STREQ(vat_code_desc(*run, ""), "");
}

TEST(PrintSections, WithTheSupplementaryTableTheTailKeepsOnlyTheArrayVatFields) {
  fixture::RunCompany company(section_company, "print_tail_fields");
  print_fixture::DocumentSpool spool;
  auto run = print_fixture::new_run();
  for (auto& entry : run->vat_analysis) put(entry.code, "}");
  put(run->vat_analysis[0].code, "S");
  put(run->tail_texts.vat_col[0], "17.50");
  // This single call prints the supplementary table as well as the tail, and the names read next
  // are the fields it left bound.
  tail_section_print(*run);
  std::vector<std::string> names = print_fixture::bound_names(500);
  auto has = [&](const std::string& name) { return std::find(names.begin(), names.end(), name) != names.end(); };
  EXPECT_FALSE(has("vatcod1"));
  EXPECT_FALSE(has("vat_amount1"));
  // Fields print_form4 does not have use no place in the list.
  EXPECT_FALSE(has("totamt_alt"));
  EXPECT_TRUE(has("totamt"));
  EXPECT_TRUE(has("msg1"));
  // Once in the table's row, once in the tail's array form.
  EXPECT_EQ(occurrences(spool.text(), "17.50"), 2);
}

// Without the supplementary table the tail lists its VAT analysis a line a
// code: each rate's VAT stands beside its code and rate, the first's too.
TEST(PrintSections, TheTailPrintsEachVatAmountBesideItsCode) {
  // The company has no OPSUPPVAT setting, so the tail takes the form that lists the codes itself.
  fixture::RunCompany company("system LOCALDEC \"2\"\ntable cevat.m\ntable ophead.m\ntable opcustin.m\ntable stfdesc.m\n",
                              "print_tail_vat");
  print_fixture::DocumentSpool spool;
  auto run = print_fixture::new_run();
  const char* codes[2] = {"V20", "V05"};
  const char* rates[2] = {"20.000", "5.000"};
  const char* goods[2] = {"55.00", "40.00"};
  const char* vat[2] = {"11.00", "2.00"};
  for (int i = 0; i < 2; ++i) {
    put(run->vat_analysis[i].code, codes[i]);
    put(run->print.vat_code[i], codes[i]);
    put(run->tail_texts.rate[i], rates[i]);
    put(run->tail_texts.goods_col[i], goods[i]);
    put(run->tail_texts.vat_col[i], vat[i]);
  }
  tail_section_print(*run);
  const std::string text = spool.text();
  for (int i = 0; i < 2; ++i) {
    // The blanks after the code tie the match to the code column of the list. The goods, VAT and
    // rate must then all be found on that same line.
    const std::size_t at = text.find(std::string(codes[i]) + "   ");
    ASSERT_NE(at, std::string::npos) << codes[i] << text;
    const std::size_t start = text.rfind('\n', at) + 1;
    const std::string line = text.substr(start, text.find('\n', at) - start);
    for (const char* shown : {goods[i], vat[i], rates[i]})
      EXPECT_NE(line.find(shown), std::string::npos) << shown << " on " << line;
    // Neither 11.00 nor 2.00 is part of another figure set above, so a count of one means the
    // amount is not printed a second time elsewhere in the tail.
    EXPECT_EQ(occurrences(text, vat[i]), 1) << text;
  }
}

TEST(PrintSections, BankFieldsOnlyWhenTheFormsHaveThem) {
  fixture::RunCompany company(section_company, "print_bank_fields");
  setapp("op", "spool_invoices", 0);
  EXPECT_EQ(bank_fields_exist("print_form2"), 1);
  EXPECT_EQ(bank_fields_exist("print_form3"), 0);
  print_fixture::DocumentSpool spool;
  auto run = print_fixture::new_run();
  // The bank name is written by byte offset into the customer record, ten characters without a
  // terminator. The offset has to follow the record if its layout changes.
  std::memcpy(reinterpret_cast<char*>(&run->cust) + 489, "First Bank", 10);
  // The customer already has a bank name here, but bank_fields has not been set, so the field must
  // not be bound. Setting it to 1 before the sections print is what brings the name out.
  header_fields_use(*run);
  std::vector<std::string> names = print_fixture::bound_names(run->print.header_count);
  EXPECT_EQ(std::find(names.begin(), names.end(), "bank_name"), names.end());
  run->bank_fields = 1;
  page_header_sections(*run);
  EXPECT_NE(spool.text().find("First Bank"), std::string::npos);
}

// With sections, a line prints the section its original-order link names:
// read for the first line of a section, kept for the next of the same one,
// none for a line without a link.
TEST(PrintSections, LinesPrintTheSectionOfTheirOriginalOrder) {
  const std::string text_of_company = std::string(section_company) + R"(
table oporigx.m
row
  0 "0000500      1"
  16 "0000100      1"
  32 "0000100   SECT-A"
row
  0 "0000500      2"
  16 "0000100      2"
  32 "0000100   SECT-A"
table opsect.m
row
  0 "0000100   SECT-A"
  22 "Ground floor"
)";
  fixture::RunCompany company(text_of_company, "print_line_sections", {"DA0277", "DA0282"});
  print_fixture::DocumentSpool spool;
  auto run = print_fixture::new_run();
  // No run start has opened these tables, so the test puts their handles into the run itself; the
  // line section reads links and sections through them.
  ASSERT_GE(AOpen(company.file("op/oporigx.m").c_str(), nullptr, 2, &run->h_oporigx, 0, 0), 0);
  ASSERT_GE(AOpen(company.file("op/opsect.m").c_str(), nullptr, 2, &run->h_opsect, 0, 0), 0);
  for (int line = 1; line <= 3; ++line) {
    order_line(*run, "0000100", "P", ("ITEM" + std::to_string(line)).c_str());
    // Must follow order_line, which sets the line number to 1 each time. The other way round all
    // three lines would use the first link, and the third would wrongly show a section.
    opdet_set_key(run->line, "0000500", line);
    line_section_print(*run);
  }
  const std::string text = spool.text();
  EXPECT_EQ(occurrences(text, "SECT-A     Ground floor"), 2) << text;
  EXPECT_EQ(occurrences(text, "Ground floor"), 2) << "none for the line without a link\n" << text;
}

}  // namespace
