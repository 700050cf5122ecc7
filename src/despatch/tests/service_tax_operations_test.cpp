// Legal paper on a service line added at despatch: the service's tax
// operations and their codes on the line's legal-paper row, then the levels
// decide its taxes; a missing operation or an undecided combination refuses.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "src/despatch/service_lines/service_add_context.h"
#include "src/despatch/service_lines/service_tax_operations.h"
#include "src/tax/legal_paper/legal_paper_code_rows.h"
#include "src/tax/legal_paper/legal_paper_rows.h"
#include "tools/run_company.h"

namespace {

// S1 and N1 share ipi_tax 1 but differ in icms_tax, 2 against 1, so a line's icms code shows which
// of the two it came from. Only S1 has an icms_a_code and an exempt text.
const char* const tax_operations = R"(
system LEGALPAPER "INVOICE"
table cetaxop.m
row
 tax_op_code "S1"
 ipi_tax "1"
 icms_tax "2"
 icms_a_code "7"
 tax_op_exempt "EXST"
row
 tax_op_code "N1"
 ipi_tax "1"
 icms_tax "1"
row
 tax_op_code "B4"
 ipi_tax "4"
 icms_tax "4"
)";

// ctx points at the line_lp and header_lp of this same object, so a ServiceLine must not be
// copied: the copy's ctx would still write into the first one.
struct ServiceLine {
  opdetl_rec line_lp{};
  opheadl_rec header_lp{};
  service_add_ctx ctx;
  servl_rec service{};
  ServiceLine(const char* icms, const char* ipi) {
    ctx.line_lp = &line_lp;
    ctx.header_lp = &header_lp;
    // All four header operations start as N1, so a test varies just the one it sets. The size is
    // written as 4 because sizeof on code would give the size of a pointer.
    for (char* code : {header_lp.state_ipi_taxop, header_lp.cust_ipi_taxop, header_lp.state_icms_taxop,
                       header_lp.cust_icms_taxop})
      std::snprintf(code, 4, "N1");
    std::snprintf(service.icms_taxop, sizeof service.icms_taxop, "%s", icms);
    std::snprintf(service.ipi_taxop, sizeof service.ipi_taxop, "%s", ipi);
    // Text left from before, so the test can see that the call empties it.
    std::snprintf(line_lp.line_text, sizeof line_lp.line_text, "old");
  }
};

}  // namespace

TEST(ServiceTaxOperations, TheServicesOperationsDecideTheLinesTaxes) {
  fixture::RunCompany company(tax_operations, "service_tax_operations");
  ServiceLine f("S1", "N1");
  // -1 means the taxes were decided; a refusal returns 0.
  ASSERT_EQ(service_tax_operations(f.ctx, f.service), -1);
  EXPECT_EQ(int{f.line_lp.units_per_package}, 1);
  EXPECT_STREQ(f.line_lp.line_text, "");
  EXPECT_STREQ(f.line_lp.icms_taxop, "S1");
  EXPECT_STREQ(f.line_lp.icms_code, "2");
  EXPECT_STREQ(f.line_lp.icms_a_code, "7");
  EXPECT_STREQ(f.line_lp.ipi_taxop, "N1");
  EXPECT_STREQ(f.line_lp.ipi_code, "1");
  EXPECT_STREQ(f.line_lp.icms_object, "3");
  EXPECT_STREQ(f.line_lp.icms_tax_type, "2");
  EXPECT_STREQ(f.line_lp.icms_tax_comment, "EXST");
}

TEST(ServiceTaxOperations, MissingOrUndecidingOperationsRefuse) {
  const struct {
    const char* icms;
    const char* ipi;
    const char* customer_ipi;
    // XX fails because cetaxop.m has no such row. In the second case all the operations are on
    // file, and the customer's B4 is what leaves the taxes undecided.
    const char* message;
  } cases[] = {{"XX", "N1", "N1", "Tax operation XX is not on file"},
               {"N1", "N1", "B4", "do not decide its taxes"}};
  for (const auto& t : cases) {
    SCOPED_TRACE(t.message);
    // The <ENTER> answers the refusal message.
    fixture::RunCompany company(tax_operations, std::string("service_tax_refused_") + t.icms, {}, "<ENTER>\n");
    ServiceLine f(t.icms, t.ipi);
    std::snprintf(f.header_lp.cust_ipi_taxop, 4, "%s", t.customer_ipi);
    EXPECT_EQ(service_tax_operations(f.ctx, f.service), 0);
    EXPECT_NE(company.capture().find(t.message), std::string::npos) << company.capture();
  }
}
