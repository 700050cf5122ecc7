// Legal paper on the first step of a stock or service line: the item's tax
// operations become the line's, and with the header's state and customer
// operations they decide the line's IPI and ICMS; a missing row or operation
// refuses the line.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/access/file_open.h"
#include "src/orderlines/product_steps/product_step.h"
#include "src/orderlines/product_steps/service_step.h"
#include "src/cyclor/rows/order_service.h"
#include "src/pricing/prices/price_tables.h"
#include "src/stock/rows/stock_key.h"
#include "src/tax/legal_paper/legal_paper_rows.h"
#include "tools/order_contexts.h"
#include "tools/run_company.h"

namespace {

// The stockl.m keys join warehouse and product, so "01P1" is product P1 in warehouse 01. The gaps
// matter to the refusal cases: P2 has a stock row but no stockl.m row, and P3 names operation XX,
// which cetaxop.m lacks. Adding either would make its case fail.
const char* const legal_paper_tables = R"(
system ST_INSTAL "YES"
system OP_INSTAL "YES"
system RB_INSTAL "NO"
system PR_INSTAL "NO"
system WP_INSTAL "NO"
system LEGALPAPER "INVOICE"
system STQTYDEC "2"
system STVALDEC "2"
system OPSUPPVAT "NO"
system STCOSTTYPE "STANDARD"
table stock.m
row
 warehouse "01"
 product "P1"
 description "Widget"
 unit "EACH"
 selling_price 10.0
row
 warehouse "01"
 product "P2"
 description "Gadget"
 unit "EACH"
row
 warehouse "01"
 product "P3"
 description "Gizmo"
 unit "EACH"
table stockl.m
row
 item "01P1"
 icms_taxop "S1"
 ipi_taxop "N1"
row
 item "01P3"
 icms_taxop "XX"
 ipi_taxop "N1"
table opserv.m
row
 service "FIT"
 22 "Fitting"
 86 "HOUR"
table opservl.m
row
 service "FIT"
 icms_taxop "N1"
 ipi_taxop "N1"
table cetaxop.m
row
 tax_op_code "S1"
 ipi_tax "1"
 icms_tax "2"
 tax_op_exempt "EXST"
row
 tax_op_code "N1"
 ipi_tax "1"
 icms_tax "1"
row
 tax_op_code "B4"
 ipi_tax "4"
 icms_tax "4"
table cevat.m
table cevatmat.m
table oplist.m
)";

// The order context holds pointers to this object's own modules, cost_method and header_lp. A copy
// would still point into the original, so each line is built in place and used there.
struct LegalPaperLine {
  OrderContexts c{order_mode::sales_order | order_mode::allocates};
  module_switches modules{-1, 0, 0};
  stock_context work{};
  char cost_method[4] = "A";
  opheadl_rec header_lp{};

  LegalPaperLine() {
    c.order.modules = &modules;
    c.order.cost_method = cost_method;
    c.order.header_lp = &header_lp;
    c.files.stock = FileHandle(stock_file, 1);
    c.files.opserv = FileHandle(opserv_file, 1);
    c.files.oplist = FileHandle(oplist_file_no, 1);
    std::snprintf(c.header.customer, sizeof c.header.customer, "C1");
    std::snprintf(c.header.warehouse, sizeof c.header.warehouse, "01");
    std::snprintf(c.order.tranco_kinds, sizeof c.order.tranco_kinds, "MMMN");
    // All four header operations start as N1, which carries code 1 for both taxes, so a different
    // result must come from the item or from a test's override. Here code is a plain pointer, so
    // sizeof would not give the buffer's size and the 4 is written out.
    for (char* code : {header_lp.state_ipi_taxop, header_lp.cust_ipi_taxop, header_lp.state_icms_taxop,
                       header_lp.cust_icms_taxop})
      std::snprintf(code, 4, "N1");
    c.line.line = opdet_new();
    opdet_set_key(c.line.line, "ORD1", 1);
    c.line.row = 1;
    *Getfnkey() = fkey::accept;
  }
  // Both fields are cut or padded with spaces to a fixed width: "P1" becomes P1 and 18 spaces, and
  // a service passes two spaces to leave the warehouse blank.
  void item(const char* warehouse, const char* code) {
    std::snprintf(c.line.line.warehouse, sizeof c.line.line.warehouse, "%-2.2s", warehouse);
    std::snprintf(c.line.line.product, sizeof c.line.line.product, "%-20.20s", code);
  }
  const opdetl_rec& lp() const { return c.line.line_lp.row; }
};

}  // namespace

TEST(LineTaxOperation, NewLinesTakeTheItemsOperationsAndTheDecidedCodes) {
  fixture::RunCompany company(legal_paper_tables, "line_tax_operation");
  LegalPaperLine stock;
  stock.item("01", "P1");
  ASSERT_EQ(line_stock_checks(&stock.c.order, &stock.c.line, &stock.work), 1);
  EXPECT_STREQ(stock.lp().icms_taxop, "S1");
  EXPECT_STREQ(stock.lp().ipi_taxop, "N1");
  // The product's ICMS operation (code "2") decides: outside the base.
  EXPECT_STREQ(stock.lp().icms_object, "3");
  // S1 supplies both the 2 and the EXST comment, although the four header operations all carry 1.
  EXPECT_STREQ(stock.lp().icms_tax_type, "2");
  EXPECT_STREQ(stock.lp().icms_tax_comment, "EXST");
  EXPECT_STREQ(stock.lp().ipi_tax_type, "1");

  // A fresh line keeps the stock step's results out of these checks; FIT has N1 for both taxes, as
  // the header does, so both codes come out as 1.
  LegalPaperLine service;
  service.item("  ", "FIT");
  ASSERT_EQ(linestep_service(&service.c.order, &service.c.line, &service.work), 1);
  EXPECT_STREQ(service.lp().icms_taxop, "N1");
  EXPECT_STREQ(service.lp().icms_tax_type, "1");
  EXPECT_STREQ(service.lp().ipi_tax_type, "1");
}

TEST(LineTaxOperation, MissingRowsAndUndecidedTaxesRefuseTheLine) {
  struct Case {
    const char* name;
    const char* product;
    const char* customer_ipi;  // the header's customer IPI operation
    const char* message;
  };
  const Case cases[] = {
      {"no legal-paper row for the product", "P2", "N1", "not on file"},
      {"the product's tax operation is missing", "P3", "N1", "Tax operation XX is not on file"},
      {"the operations decide nothing", "P1", "B4", "do not decide its taxes"},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    // The index gives each case its own company name, ending in 0, 1 or 2. It is found by pointer
    // subtraction, so t must stay a reference into cases.
    fixture::RunCompany company(legal_paper_tables, std::string("line_tax_refused_") + std::to_string(&t - cases),
                                {}, "<ENTER>\n");
    LegalPaperLine f;
    // In the last case the customer's B4 brings IPI code 4 against code 1 from the item and the
    // state, and no IPI result follows.
    std::snprintf(f.header_lp.cust_ipi_taxop, 4, "%s", t.customer_ipi);
    f.item("01", t.product);
    // No operation in the tables carries code 9, so a code copied from them before the refusal
    // would show.
    std::snprintf(f.c.line.line_lp.row.icms_tax_type, 2, "9");
    EXPECT_EQ(line_stock_checks(&f.c.order, &f.c.line, &f.work), 0);
    EXPECT_NE(company.capture().find(t.message), std::string::npos) << company.capture();
    EXPECT_STREQ(f.lp().icms_tax_type, "9");  // the line's decided codes stay as they were
  }
}
