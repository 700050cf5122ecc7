// The EDI invoice files: the head and detail rows of a document, the VAT
// codes counted and their settlement shares, and a document written twice
// on one day.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "src/invoicing/edi/edi_fields.h"
#include "src/invoicing/edi/edi_invoice_files.h"
#include "src/invoicing/run/invoice_run.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

template <std::size_t N>
void put(char (&field)[N], const char* text) {
  std::memset(field, 0, N);
  std::strncpy(field, text, N - 1);
}

template <std::size_t N>
std::string shown(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

class EdiFiles : public ::testing::Test {
 protected:
  fixture::RunCompany company{"", "edi_invoice_files"};
  invoice_run run;

  void SetUp() override {
    setapp("op", "spool_invoices", 10);
    std::filesystem::create_directory(company.file("eo"));
    put(run.eo_dir, "eo/");
    put(run.def_vat_code, "C");
    run.doc_dec = 2;
    put(run.head.order_no, "A100");
    put(run.head.customer, "CUST1");
    put(run.head.customer_stat, "CUST1");
    put(run.head.address[0], "Acme Ltd");
    put(run.head.address[1], "1 High Street");
    put(run.head.date_received, "05/01/25");
    put(run.head.date_despatched, "10/01/25");
    run.head.order_discount = -5;
    put(run.inv_no, "I0001");
    put(run.doc_inv_date, "12/01/25");
    write_partner('O');
    eo_files_open(run);
  }
  void TearDown() override { eo_files_close(run); }

  // The partner row of CUST1 with its address source.
  void write_partner(char source) {
    const std::string path = company.file("eo/eostatic.m");
    ASSERT_GE(dbi_create(path.c_str(), 1, eo_static_size, 0, 0, 0, 9, 0, 0), 0);
    eo_static_row partner{};
    std::memcpy(partner.account, "CUST1    ", 9);
    partner.address_source = source;
    ASSERT_TRUE(fixture::write_row(path, &partner, sizeof partner));
  }

  std::string day_file(const char* prefix) const { return company.file(std::string("eo/") + prefix + eo_ddmmyy(Getsysdate())); }
  std::vector<eo_head_row> heads() const { return fixture::rows_of<eo_head_row>(day_file("eoH")); }
  std::vector<eo_det_row> details() const { return fixture::rows_of<eo_det_row>(day_file("eoD")); }

  void line(int number, const char* vat_code, double goods) {
    run.line = opdet_rec{};
    opdet_set_key(run.line, "A100", number);
    put(run.line.product, "WIDGET");
    put(run.line.unit, "EA");
    put(run.line.alt_unit, "BOX");  // priced by the box: the row still names the unit of its quantity
    put(run.line.vat_code, vat_code);
    run.line.unit_qty_despatched = 2;
    eo_det_write(run, goods);
  }
};

TEST_F(EdiFiles, HeadAndDetailsCarryTheDocumentAndItsSettlementShares) {
  eo_head_write(run);
  line(1, "A", 1);
  line(2, "B", 1);
  line(3, "", 1);  // the run's default code
  for (vat_analysis_entry& entry : run.vat_analysis) entry.code[0] = '}';
  run.vat_analysis[0] = {"A", 20, 1, 0.2, 0, 0, 0};
  run.vat_analysis[1] = {"B", 10, 1, 0.1, 0, 0, 0};
  run.vat_analysis[2] = {"", 5, 1, 0.05, 0, 0, 0};  // blank: the default code
  run.inv_goods = 3;
  run.inv_gross = 3.35;
  put(run.tail_texts.sett_amount, "10.00");
  eo_settlement_apportion(run);

  const std::vector<eo_head_row> rows = heads();
  ASSERT_EQ(rows.size(), 1u);
  const eo_head_row& head = rows[0];
  EXPECT_EQ(shown(head.order_no), "A100       ");
  EXPECT_EQ(shown(head.customer_ref), "CUST1    ");
  EXPECT_EQ(shown(head.address[0]).substr(0, 8), "Acme Ltd");
  EXPECT_EQ(shown(head.document_date), "120125");
  EXPECT_EQ(shown(head.order_date), "050125");
  EXPECT_EQ(shown(head.despatch_date), "100125");
  EXPECT_EQ(shown(head.invoice_no), "I0001      ");
  EXPECT_EQ(double{head.order_discount}, -5);
  EXPECT_EQ(shown(head.vat_codes[0]), "A  ");
  EXPECT_EQ(shown(head.vat_codes[1]), "B  ");
  EXPECT_EQ(shown(head.vat_codes[2]), "C  ");
  EXPECT_EQ(shown(head.vat_codes[3]), "   ");
  EXPECT_DOUBLE_EQ(head.rate[2], 5);
  EXPECT_DOUBLE_EQ(head.vat[0], 0.2);
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(head.goods[i], 1);
    EXPECT_DOUBLE_EQ(head.detail_rows[i], 1);
  }
  // 10.00 over three equal shares: 3.33 each and the remainder to the first.
  EXPECT_DOUBLE_EQ(head.settlement[0], 3.34);
  EXPECT_DOUBLE_EQ(head.settlement[1], 3.33);
  EXPECT_DOUBLE_EQ(head.settlement[2], 3.33);

  const std::vector<eo_det_row> lines = details();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(shown(lines[2].vat_code), "C  ");
  EXPECT_EQ(shown(lines[2].line_no), "   3");
  EXPECT_EQ(shown(lines[0].unit), "EA    ");
  EXPECT_DOUBLE_EQ(lines[0].quantity, 2);
  EXPECT_DOUBLE_EQ(lines[0].goods, 1);
}

TEST_F(EdiFiles, OnlyTenVatCodesAreCounted) {
  eo_head_write(run);
  const char* codes[] = {"C0", "C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8", "C9", "CX"};
  for (int i = 0; i < 11; ++i) line(i + 1, codes[i], 1);
  line(12, "C0", 1);
  EXPECT_EQ(details().size(), 12u);
  EXPECT_EQ(shown(run.eo_vat_codes[9]), "C9 ");
  EXPECT_EQ(run.eo_vat_counts[0], 2);
  for (int i = 1; i < 10; ++i) EXPECT_EQ(run.eo_vat_counts[i], 1);
}

TEST_F(EdiFiles, WritingADocumentAgainReplacesItsRowsAndLogsIt) {
  eo_head_write(run);
  line(1, "A", 1);
  line(2, "A", 1);
  put(run.head.order_no, "A200");
  eo_head_write(run);  // another document: its own row, nothing replaced
  line(1, "A", 1);
  EXPECT_EQ(fixture::system_log_text().find("over-written"), std::string::npos);

  put(run.head.order_no, "A100");
  put(run.inv_no, "I0002");
  eo_head_write(run);
  const std::vector<eo_head_row> rows = heads();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(shown(rows[0].invoice_no), "I0002      ");
  const std::vector<eo_det_row> lines = details();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(shown(lines[0].order_no), "A200       ");
  const std::string log = fixture::system_log_text();
  EXPECT_NE(log.find("Invoice no : A100 has been over-written in header file"), std::string::npos) << log;
  EXPECT_EQ(log.find("over-written"), log.rfind("over-written"));
}

// A head row that cannot be read is no head row missing: writing the
// document's head, or completing it after the print, fails the document
// rather than let it go out without its EDI rows.
TEST_F(EdiFiles, AHeadRowThatCannotBeReadFailsTheDocument) {
  eo_head_write(run);
  dbi_close(run.h_eo_head, 0);  // the head table fails under the run: its reads fail
  for (const bool completing : {false, true}) {
    SCOPED_TRACE(completing ? "completing the head" : "writing the head");
    ASSERT_EQ(dbi_beginx(), 0);
    if (completing)
      eo_settlement_apportion(run);
    else
      eo_head_write(run);
    const char* failed = dbi_failedx();
    const std::string why = failed ? failed : "";
    dbi_abortx();
    EXPECT_NE(why.find("EDI head A100"), std::string::npos) << why;
  }
}

// A partner table that cannot be read is no partner missing: the head row
// of the document is not written from it as though the customer had none.
TEST_F(EdiFiles, APartnerTableThatCannotBeReadFailsTheDocument) {
  dbi_close(run.h_eostatic, 0);  // the partner table fails under the run: its reads fail
  ASSERT_EQ(dbi_beginx(), 0);
  eo_head_write(run);
  const char* failed = dbi_failedx();
  const std::string why = failed ? failed : "";
  dbi_abortx();
  EXPECT_NE(why.find("EDI partner row CUST1"), std::string::npos) << why;
}

}  // namespace

