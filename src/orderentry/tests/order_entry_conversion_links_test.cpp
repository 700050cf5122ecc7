// The rows that hang on a converted quotation's lines go with them: section
// and original-order rows, EC trade details, Australian taxable values, and
// a superseded product is replaced on the way.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "src/orderentry/tests/order_entry_company.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/sections/order_sections.h"
#include "src/tax/australian/australian_tax_rows.h"
#include "src/tax/ec/ec_rows.h"
#include "tools/capture_screens.h"
#include "tools/other_process.h"
#include "tools/test_rows.h"

using namespace order_entry_company;

namespace {

// Quotation Q1 of C1 with two lines of P1 (3 and 2).
const char* const quotation = R"(
table ophead.m
row
  order_no "Q1"
  customer "C1"
  status "Q"
  date_required "20/01/26"
  434 "n"
table opdet.m
row
  order_no "Q1"
  lineno "   1"
  16 "P"
  warehouse "01"
  product "P1"
  202 3.0
  226 10.0
  250 30.0
row
  order_no "Q1"
  lineno "   2"
  16 "P"
  warehouse "01"
  product "P1"
  202 2.0
  226 10.0
  250 20.0
)";

// F4 on a new order's main form, quotation Q1, then out through the lines.
const char* const conversion_links_keys = "<F6>\nN<F9>\n<F4>\nQ1<F9>\n<F1>\n<F9>\n<F1>\n";

template <typename Row>
std::vector<Row> rows_of(const fixture::RunCompany& company, const char* table) {
  return fixture::rows_of<Row>(company.file(std::string("op/") + table));
}

std::string text(const char* field, std::size_t width) { return std::string(field, strnlen(field, width)); }

}  // namespace

// Under sections and original orders the new order takes the quotation's
// section (its description) and each line is linked to it; the quotation's
// section and links go.
TEST(OrderEntryConversionLinks, SectionAndCrossReferencesFollowTheLines) {
  const std::string rows = std::string(quotation) + R"(
table oporigx.m
row
  0 "Q1           1"
  16 "Q1           1"
  32 "Q1        S1        "
row
  0 "Q1           2"
  16 "Q1           2"
  32 "Q1        S1        "
table opsect.m
row
  0 "Q1        S1        "
  22 "Kitchen units"
)";
  const fixture::RunCompany company(company_text(rows), "oe-convert-sections", {"DA0277", "DA0282"});
  const fixture::ProgramRun run = order_entry(company, conversion_links_keys);
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  ASSERT_EQ(stored_lines("000043").size(), 2u) << run.capture;
  const std::vector<opsect_rec> sections = rows_of<opsect_rec>(company, "opsect.m");
  ASSERT_EQ(sections.size(), 1u) << run.capture;
  EXPECT_EQ(text(sections[0].key, 20), "000043    S1        ");
  EXPECT_EQ(text(sections[0].description[0], 60), "Kitchen units");
  const std::vector<oporigx_rec> links = rows_of<oporigx_rec>(company, "oporigx.m");
  ASSERT_EQ(links.size(), 2u) << run.capture;
  for (const oporigx_rec& link : links) {
    EXPECT_EQ(text(link.line_key, 14).substr(0, 10), "000043    ");
    EXPECT_EQ(text(link.original_section, 20), "000043    S1        ");
  }
}

// With EC trade statistics the quotation's header and line EC details move
// to the new order, and a line without them gets them made. With the
// Australian tax the new order takes the quotation's registration, and the
// quotation's taxable values go.
TEST(OrderEntryConversionLinks, EcDetailsMoveAndTaxableValuesGo) {
  const std::string rows = std::string(quotation) + R"(
system SL_INSTAL "YES"
system ECSTATE "GB"
table slcuste.m
table stocke.m
table opheade.m
row
  0 "Q1"
  29 "DE"
  33 "DE123456789"
table opdete.m
row
  0 "Q1           1"
  30 "Y"
table opdtaus.m
row
  0 "Q1           1"
  16 12.5
table ophdaus.m
row
  0 "Q1"
  12 "ABN 51 824 753"
)";
  const fixture::RunCompany company(company_text(rows), "oe-convert-ec", {"DA0418"});
  const fixture::ProgramRun run = order_entry(company, conversion_links_keys);
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  ASSERT_EQ(stored_lines("000043").size(), 2u) << run.capture;
  const std::vector<opdete_rec> details = rows_of<opdete_rec>(company, "opdete.m");
  ASSERT_EQ(details.size(), 2u) << run.capture;
  EXPECT_EQ(text(details[0].line_key, 14), "000043       1");
  EXPECT_EQ(details[0].stat_ind[0], 'Y');
  EXPECT_EQ(text(details[1].line_key, 14), "000043       2");
  const std::vector<opheade_rec> headers = rows_of<opheade_rec>(company, "opheade.m");
  ASSERT_EQ(headers.size(), 1u) << run.capture;
  EXPECT_EQ(text(headers[0].doc_key, 10), "000043    ");
  EXPECT_EQ(text(headers[0].client_vat_reg, 15), "DE123456789");
  const std::vector<ophdaus_rec> registrations = rows_of<ophdaus_rec>(company, "ophdaus.m");
  ASSERT_EQ(registrations.size(), 1u) << run.capture;
  EXPECT_EQ(text(registrations[0].order_no, 10), "000043    ");
  EXPECT_EQ(text(registrations[0].registration, 16), "ABN 51 824 753");
  for (const opdtaus_rec& row : rows_of<opdtaus_rec>(company, "opdtaus.m"))
    EXPECT_NE(text(row.line_key, 14), "Q1           1");
}

// Under DA0650 a product superseded by another in force is replaced on the
// new order's lines, and the successor's stock is allocated.
TEST(OrderEntryConversionLinks, SupersededProductIsReplaced) {
  std::string rows = company_text(std::string(quotation) + "table slsups.m\n");
  const std::string p1_end = "  selling_price 10.0\ntable stkwh.m\n";
  rows.replace(rows.find(p1_end), p1_end.size(),
               "  58 \"01P2                  \"\n  82 \"01/01/26\"\n  selling_price 10.0\n"
               "row\n  warehouse \"01\"\n  product \"P2\"\n  description \"Product two\"\n  unit \"EACH\"\n"
               "  qty_in_stock 100.0\n  selling_price 10.0\ntable stkwh.m\n");
  const fixture::RunCompany company(rows, "oe-convert-supersede", {"DA0650"});
  const fixture::ProgramRun run = order_entry(company, conversion_links_keys);
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::vector<opdet_rec> lines = stored_lines("000043");
  ASSERT_EQ(lines.size(), 2u) << run.capture;
  for (const opdet_rec& line : lines) EXPECT_EQ(text(line.product, 20).substr(0, 2), "P2");
  EXPECT_DOUBLE_EQ(stored_stock().allocated_qty, 0.0);
}

// The quotation's section or a line's cross-reference held by another user
// past the wait: nothing of the conversion is stored, the quotation keeps
// its rows (the section once stayed behind while its quotation went).
TEST(OrderEntryConversionLinks, AHeldSectionOrLinkRefusesTheConversion) {
  const std::string rows = std::string(quotation) + R"(
table oporigx.m
row
  0 "Q1           1"
  16 "Q1           1"
  32 "Q1        S1        "
row
  0 "Q1           2"
  16 "Q1           2"
  32 "Q1        S1        "
table opsect.m
row
  0 "Q1        S1        "
  22 "Kitchen units"
)";
  for (const bool section : {true, false}) {
    SCOPED_TRACE(section ? "section" : "link");
    const fixture::RunCompany company(company_text(rows), "oe-convert-held", {"DA0277", "DA0282"});
    fixture::ProgramRun run;
    setenv("CYCLOR_LOCKWAIT", "0.2", 1);
    fixture::while_row_held_elsewhere(company.file(section ? "op/opsect.m" : "op/oporigx.m"),
                                      section ? "Q1        S1        " : "Q1           2",
                                      [&] { run = order_entry(company, std::string(conversion_links_keys) + "<ENTER>\n<F1>\n<F1>\n"); });
    unsetenv("CYCLOR_LOCKWAIT");
    EXPECT_TRUE(stored_lines("000043").empty()) << run.capture;
    EXPECT_TRUE(fixture::shows(run.capture, "was stored")) << run.capture;
    EXPECT_EQ(stored_lines("Q1").size(), 2u) << run.capture;
    EXPECT_EQ(rows_of<opsect_rec>(company, "opsect.m").size(), 1u) << run.capture;
    EXPECT_EQ(rows_of<oporigx_rec>(company, "oporigx.m").size(), 2u) << run.capture;
  }
}
