// The print fields of order documents: the header fields declared in their
// fixed order, the groups a mask leaves out, legal paper's single shipper,
// empty excise and package slots, and the package and weight texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/output/print.h"
#include "src/orderentry/invoice/print_fields/doc_print_fields.h"
#include "src/datafile/access/file_open.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

std::vector<std::string> declared(int count) {
  std::vector<std::string> names;
  for (int n = 1; n <= count; ++n) {
    std::string name;
    int element = 0;
    if (!BoundField(n, &name, &element)) break;
    names.push_back(element ? name + "." + std::to_string(element) : name);
  }
  return names;
}

bool has(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& n : names)
    if (n == name) return true;
  return false;
}

ophead_rec header_with_packages() {
  ophead_rec header{};
  header.shipping_figure = 12;
  header.shipping_amount = 3.5;
  return header;
}

}  // namespace

TEST(DocPrintFields, AZeroMaskLeavesOutShippersGroupReferenceAndShipSite) {
  const fixture::RunCompany company("system LEGALPAPER \"NONE\"\n", "doc-print-mask");
  ophead_rec header = header_with_packages();
  doc_print_rec record;
  doc_shipping_details_load(&header, &record);
  EXPECT_EQ(std::string(record.total_packages), "                  12");
  EXPECT_EQ(std::string(record.shipping_weight), "             3.50000");
  const doc_print_mask none{{0, 0, 0}, 0, 0};
  int counter = 0;
  doc_header_print_fields(&header, &record, &counter, &none, 1);
  const std::vector<std::string> names = declared(counter);
  const std::vector<std::string> expected = {"payer_reference", "payer_ref_desc", "payer_response",
                                             "payer_resp_desc", "shipdept",       "pay_meth",
                                             "pay_meth_desc",   "tel",            "fax",
                                             "delreason",       "delreason_desc", "shiptext",
                                             "appear",          "totpack",        "shipwt"};
  EXPECT_EQ(names, expected);

  // Without the mask flag every group follows.
  counter = 0;
  doc_header_print_fields(&header, &record, &counter, &none, 0);
  const std::vector<std::string> all = declared(counter);
  for (const char* name : {"shipper1", "shipper2_address.5", "shipper3_name", "group_ref", "groupref_address.1",
                           "ship_site", "shipsite_address.5"})
    EXPECT_TRUE(has(all, name)) << name;
}

// (The legal-paper mode is held for the run: each case is a test of its own.)
TEST(DocPrintFields, LegalPaperDeclaresOnlyTheFirstShipper) {
  const fixture::RunCompany company("system LEGALPAPER \"INVOICE\"\n", "doc-print-legal");
  ophead_rec header = header_with_packages();
  doc_print_rec record;
  int counter = 0;
  doc_header_print_fields(&header, &record, &counter, nullptr, 0);
  const std::vector<std::string> names = declared(counter);
  EXPECT_TRUE(has(names, "shipper1"));
  EXPECT_FALSE(has(names, "shipper2"));
  EXPECT_FALSE(has(names, "shipper3_address.1"));
}

TEST(DocPrintFields, EmptyExciseAndPackageSlotsKeepTheirElements) {
  const fixture::RunCompany company("system LEGALPAPER \"INDIA\"\n", "doc-print-india");
  ophead_rec header = header_with_packages();
  doc_print_rec record;
  char codes[4][28] = {"E1", "}", "E3", "}"};
  record.excise_codes = codes;
  std::snprintf(record.package_codes[0], 11, "}");
  std::snprintf(record.package_codes[1], 11, "BOX");
  std::snprintf(record.package_codes[2], 11, "}");
  std::snprintf(record.package_codes[3], 11, "}");
  int counter = 0;
  doc_header_print_fields(&header, &record, &counter, nullptr, 0);
  const std::vector<std::string> names = declared(counter);
  EXPECT_TRUE(has(names, "excise_code.1"));
  EXPECT_FALSE(has(names, "excise_code.2"));
  EXPECT_TRUE(has(names, "excise_code.3"));
  EXPECT_TRUE(has(names, "excisable_value.3"));
  EXPECT_FALSE(has(names, "package_code.1"));
  EXPECT_TRUE(has(names, "package_code.2"));
  EXPECT_TRUE(has(names, "tax_address6"));
  EXPECT_TRUE(has(names, "total_excisable"));
}

// An optional field is declared only where the print form has it: a form
// without it leaves the counter as it was, and an array field is declared
// only for the elements the form gives it.
TEST(DocPrintFields, OptionalFieldsOnlyWhereThePrintFormHasThem) {
  const fixture::RunCompany company("", "doc-print-optional");
  struct Case {
    const char* form;
    const char* name;
    int element;
    bool declared;
  };
  const Case cases[] = {
      {"sys_form", "deleted_order", 0, true},
      {"sys_form", "excise_amount_alt", 0, false},
      {"print_form3", "from_serial", 5, true},
      {"print_form3", "from_serial", 6, false},
      {"print_form3", "excise_amount_alt", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.form) + " " + c.name + " " + std::to_string(c.element));
    use_print_field(nullptr, c.form, 0, nullptr, nullptr);
    int counter = 3;
    use_print_field(&counter, c.name, c.element, "text", "");
    EXPECT_EQ(counter, c.declared ? 4 : 3);
    if (c.declared) {
      const std::vector<std::string> names = declared(4);
      ASSERT_EQ(names.size(), 4u);
      EXPECT_EQ(names[3], c.element ? std::string(c.name) + "." + std::to_string(c.element) : c.name);
    }
  }
}

// The addresses of a document: a group-reference customer not on file
// leaves the caller's texts; the ship site comes from the general
// addresses; the payment method is read only with the payment-letters
// module ("CM_INSTAL").
TEST(DocPrintFields, AddressesLoadWhatIsOnFile) {
  for (const bool letters : {false, true}) {
    SCOPED_TRACE(letters ? "CM_INSTAL YES" : "CM_INSTAL NO");
    const fixture::RunCompany company(std::string("system CM_INSTAL \"") + (letters ? "YES" : "NO") + R"("
table slcust.m
row
  customer "C1"
  190 "0101 2345"
table ceaddr.m
row
  code "S1"
  name "Site one"
  105 "Dock road"
table slpaym.m
row
  method "LC"
  description "Letter of credit"
)",
                                      "doc-print-addresses");
    ophead_rec header = header_with_packages();
    std::snprintf(header.customer, sizeof header.customer, "C1");
    std::snprintf(header.customer_grp, sizeof header.customer_grp, "GONE");
    std::snprintf(header.ship_site, sizeof header.ship_site, "S1");
    std::snprintf(header.unused_591, sizeof header.unused_591, "LC");
    doc_print_rec record;
    record.read_customer = 1;
    record.read_payment_method = 1;
    std::snprintf(record.group_ref[0], sizeof record.group_ref[0], "Caller's name");
    doc_addresses_load(&header, &record);
    EXPECT_STREQ(record.customer.telephone, "0101 2345");
    EXPECT_STREQ(record.group_ref[0], "Caller's name");
    EXPECT_STREQ(record.ship_site[0], "Site one");
    EXPECT_STREQ(record.ship_site[1], "Dock road");
    EXPECT_STREQ(record.total_packages, "                  12");
    EXPECT_EQ(std::string(record.payment_method + 3), letters ? "Letter of credit" : "");
  }
}

// A group-reference customer or ship site whose row cannot be read is told
// (the document in hand fails, or the run's log says so outside one), not
// printed as if it were not on file.
TEST(DocPrintFields, UnreadableAddressRowsAreTold) {
  const fixture::RunCompany company(R"(
table slcust.m
row
  customer "GRP"
  20 "Group name"
table ceaddr.m
row
  code "S1"
  name "Site one"
)",
                                    "doc-print-damaged");
  FileCloseAll();
  ASSERT_EQ(fixture::damage_rows(company.file("sl/slcust.m"), "WHERE k1 = CAST('GRP     ' AS BLOB)"), 1);
  ASSERT_EQ(fixture::damage_rows(company.file("ce/ceaddr.m"), "WHERE k1 = CAST('S1        ' AS BLOB)"), 1);
  ophead_rec header = header_with_packages();
  std::snprintf(header.customer_grp, sizeof header.customer_grp, "GRP");
  std::snprintf(header.ship_site, sizeof header.ship_site, "S1");
  doc_print_rec record;
  doc_addresses_load(&header, &record);
  EXPECT_STREQ(record.group_ref[0], "");
  EXPECT_STREQ(record.ship_site[0], "");
  const std::string log = fixture::run_log_text();
  EXPECT_NE(log.find("group-reference customer"), std::string::npos) << log;
  EXPECT_NE(log.find("ship site"), std::string::npos) << log;
}
