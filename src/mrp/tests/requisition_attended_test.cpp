// Purchase requisitions beyond the unattended raise: lines valued through
// the conversion at the caller's rates, the header's price list refreshed
// from its supplier, and the attended paths (the operator's number, the
// batch rule and the lead-time delivery day).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/settings/syskeys.h"
#include "src/mrp/mrp_planning_tables.h"
#include "src/mrp/purchasing/schedule_errors.h"
#include "src/mrp/requisitions/requisition_header.h"
#include "src/mrp/requisitions/requisition_codes.h"
#include "src/mrp/requisitions/requisition_line.h"
#include "src/mrp/requisitions/requisition_number_entry.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/purchasing/coding/ponlcode_table.h"
#include "src/purchasing/tests/purchase_currencies.h"
#include "tools/run_company.h"

namespace {

// Buyer BUYER1; supplier S1 local with price list PL1, S2 in EUR; S1 has
// lists PL1 and PL2 on file; S3 has a town and postcode, placed by
// "POSTCODE" "L"; stock 01P1 ordered by batch rule "R" (batch 10,
// increment 5) with a lead time of 7 days, 01P2 by an unknown rule "X";
// requisition R1 on file.
constexpr const char* attended_company = R"(
system PO_INSTAL "YES"
system POFILESDD "po/"
system PLFILESDD "pl/"
system POLASTREQ ""
system STQTYDEC "2"
system STVALDEC "2"
system LOCALDEC "2"
system PONLACC "5000"
system POSTCODE "L"
table plsupp.m
row
  supplier "S1"
  name "Supplier one"
  631 "PL1"
  639 "OW1"
row
  supplier "S2"
  name "Supplier two"
  currency "EUR"
row
  supplier "S3"
  name "Supplier three"
  156 "Town"
  505 "AB1 2CD"
row
  supplier "S4"
  name "Supplier four"
  currency "CHF"
table polist.m
row
  supplier "S1"
  list_code "PL1"
row
  supplier "S1"
  list_code "PL2"
row
  supplier "S2"
  list_code "PL3"
table pouser.m
row
  user_id "BUYER1"
  100 1000.0
table stock.m
row
  warehouse "01"
  product "P1"
  unit "EACH"
  weight 0.5
  498 "R"
  698 10.0
  706 7.0
  1154 5.0
row
  warehouse "01"
  product "P2"
  unit "EACH"
  498 "X"
  698 10.0
table stunitd.m
table stunitc.m
table poreq.m
row
  0 "0"
  9 "R1"
table poreqx.m
table poreqe.m
table poreqd.m
table ponlcode.m
)";

struct AttendedCompany {
  fixture::RunCompany company;
  AttendedCompany(const char* name, const std::vector<std::string>& features, const std::string& keys = "")
      : company(std::string(purchase_currencies) + attended_company, name, features, keys) {
    setenv("CYCLOR_USER", "BUYER1", 1);
  }
  ~AttendedCompany() { unsetenv("CYCLOR_USER"); }
};

int attended_header(poreq_rec* header, char* extension, const char* supplier, const char* number, char mode) {
  pq_header_request request;
  request.mode = mode;
  request.number = number;
  return pq_header_create(header, supplier, request, FileHandle(poreq_file, pq_instance), extension);
}

pq_line_request attended_line(double quantity, char mode) {
  pq_line_request request;
  request.mode = mode;
  request.stock_key = "01P1                  ";
  request.quantity = quantity;
  request.delivery_day = 46120;
  request.currency_price = 5.0;
  request.base_price = 5.0;
  return request;
}

// With DA0659 the header keeps its currency's conversion, and a line is
// valued, and its commitment coded, through the conversion at the rates the
// caller gives; the run's own conversion is put back after.
TEST(RequisitionConversion, LineValuedAtTheCallersRates) {
  AttendedCompany fixture("requisition_conversion", {"DA0659"});
  poreq_rec header{};
  char extension[poreq_xstruct_size];
  ASSERT_EQ(attended_header(&header, extension, "S2", "Q1", 'M'), 0);
  const pq_conversion_rates kept_rates = pq_header_conversion_rates(extension);
  EXPECT_DOUBLE_EQ(kept_rates.rate1, 1.25) << "the supplier currency's rate";
  EXPECT_FALSE(blank(kept_rates.operator1)) << "and its operator";

  current_conversion = currency_conversion{};
  std::memcpy(current_conversion.target_currency, "USD", 4);
  pq_line_request request = attended_line(12, 'M');
  request.rates.rate1 = 2.0;
  std::memcpy(request.rates.operator1, "/", 2);
  request.commitment = true;
  poreqd_rec line{};
  stock_rec stock{};
  {
    TransactionScope scope;
    ASSERT_EQ(pq_line_create(&header, request, &line, &stock), 0);
    ASSERT_TRUE(scope.commit());
  }
  EXPECT_DOUBLE_EQ(line.currency_value, 60.0);
  EXPECT_DOUBLE_EQ(line.base_price, 2.5) << "EUR 5 at the caller's 2, not the header's 1.25";
  EXPECT_DOUBLE_EQ(line.list_base_price, 2.5);
  EXPECT_DOUBLE_EQ(line.gross_amount, 30.0);
  EXPECT_STREQ(current_conversion.target_currency, "USD") << "the run's conversion restored";

  char key[121];
  std::snprintf(key, sizeof key, "R%-22.22s%s", "Q1        0001", "000000");
  ponlcode_rec coding{};
  ASSERT_TRUE(FileRead(ponlcode_file, 1, "D", 1, key, 0, &coding, 0)) << *Geterrcode();
  EXPECT_DOUBLE_EQ(coding.value, 60.0);
  EXPECT_DOUBLE_EQ(coding.base_value, 30.0) << "coded through the same conversion";
}

// A blank price list, or one the supplier has none of, takes the
// supplier's; a list on file for the supplier stands.
TEST(RequisitionSupplierDetails, PriceListFromTheSupplier) {
  AttendedCompany fixture("requisition_supplier_details", {});
  struct Case {
    const char* supplier;
    const char* list;
    const char* expected;
    const char* own;
  } cases[] = {
      {"S1", "", "PL1", "OW1"},
      {"S1", "PL2", "PL2", "ZZZ"},
      {"S1", "PL3", "PL1", "OW1"},  // another supplier's list
      {"S9", "", "", "ZZZ"},         // not on file: unchanged
  };
  for (const Case& c : cases) {
    poreq_rec header{};
    std::memcpy(header.supplier, fit_text(c.supplier, 8).data(), 8);
    std::snprintf(header.price_list_currency, sizeof header.price_list_currency, "%-3.3s", c.list);
    std::snprintf(header.own_price_list, sizeof header.own_price_list, "ZZZ");
    pq_supplier_details(&header);
    EXPECT_EQ(field_text(header.price_list_currency, 3), c.expected) << c.supplier << " " << c.list;
    EXPECT_EQ(field_text(header.own_price_list, 3), c.own) << c.supplier << " " << c.list;
  }
}

// Attended, the wanted quantity follows the batch rule and the delivery
// day is today plus the product's lead time.
TEST(RequisitionAttendedLine, BatchRuleAndLeadTimeDelivery) {
  AttendedCompany fixture("requisition_attended_line", {});
  setenv("CYCLOR_NOW", "2025-01-31 09:00:00", 1);
  poreq_rec header{};
  char extension[poreq_xstruct_size];
  ASSERT_EQ(attended_header(&header, extension, "S1", "Q2", 'A'), 0);
  const long today = datchk(Getsysdate());
  struct Case {
    double wanted;
    double ordered;
  } cases[] = {{12, 15}, {10, 10}, {3, 10}};
  for (const Case& c : cases) {
    poreqd_rec line{};
    stock_rec stock{};
    ASSERT_EQ(pq_line_create(&header, attended_line(c.wanted, 'A'), &line, &stock), 0);
    EXPECT_DOUBLE_EQ(line.quantity, c.ordered) << c.wanted;
    EXPECT_DOUBLE_EQ(line.purchase_quantity, c.ordered) << c.wanted;
    EXPECT_EQ(int{line.delivery_day}, today + 7) << "not the caller's day";
  }
  EXPECT_EQ(int{header.earliest_delivery_day}, today + 7);
  poreqd_rec line{};
  stock_rec stock{};
  ASSERT_EQ(pq_line_create(&header, attended_line(12, 'M'), &line, &stock), 0);
  EXPECT_DOUBLE_EQ(line.quantity, 12.0) << "the unattended run takes the planned quantity";
  EXPECT_EQ(int{line.delivery_day}, 46120);
  unsetenv("CYCLOR_NOW");
}

// Attended, a batch code the rule does not know refuses the line with its
// code and asks nothing (the line is raised in the caller's transaction);
// the unattended run, which takes the planned quantity, raises it.
TEST(RequisitionAttendedLine, AnUnknownBatchCodeRefusesTheLineUnasked) {
  AttendedCompany fixture("requisition_attended_batch", {}, "<ENTER>\n");
  poreq_rec header{};
  char extension[poreq_xstruct_size];
  ASSERT_EQ(attended_header(&header, extension, "S1", "Q3", 'A'), 0);
  pq_line_request request = attended_line(12, 'A');
  request.stock_key = "01P2                  ";
  poreqd_rec line{};
  stock_rec stock{};
  {
    TransactionScope scope;
    EXPECT_EQ(pq_line_create(&header, request, &line, &stock), pq_code::bad_batch_code);
  }
  EXPECT_DOUBLE_EQ(header.total_value, 0.0);
  EXPECT_EQ(pq_next_line_no("Q3        "), 1) << "nothing written";
  EXPECT_EQ(fixture.company.capture().find("purchase batch code"), std::string::npos) << fixture.company.capture();
  mr_planned_record planned{};
  EXPECT_NE(schedule_error_text(pq_code::bad_batch_code, false, planned).find("purchase batch code"),
            std::string::npos)
      << "the caller's text for it";

  request.mode = 'M';
  ASSERT_EQ(pq_line_create(&header, request, &line, &stock), 0);
  EXPECT_DOUBLE_EQ(line.quantity, 12.0);
}

// Unless the run is in the background, the line's number is shown in
// "detail" of the progress form as the line is raised.
TEST(RequisitionLineProgress, TheLineNumberOnTheProgressForm) {
  AttendedCompany fixture("requisition_line_progress", {}, "<ENTER>\n");
  setapp("mr", "mr_mrp_orders", 10);
  openform("tickover");
  poreq_rec header{};
  char extension[poreq_xstruct_size];
  ASSERT_EQ(attended_header(&header, extension, "S1", "Q7", 'M'), 0);
  pq_line_request request = attended_line(12, 'M');
  request.show_progress = true;
  poreqd_rec line{};
  stock_rec stock{};
  ASSERT_EQ(pq_line_create(&header, request, &line, &stock), 0);
  ASSERT_EQ(pq_line_create(&header, request, &line, &stock), 0);
  fpopmsg("bad_stock_batch", 0);  // a wait, so the screen is captured
  const std::string capture = fixture.company.capture();
  EXPECT_NE(capture.find("0002"), std::string::npos) << capture;
  closform("tickover");
}

// Attended, the header asks nothing either: a buyer who is not a purchasing
// user refuses it with the code (the process goes on), and the supplier's
// address is arranged as for a purchase order; the unattended run leaves
// it as the supplier has it.
TEST(RequisitionAttendedHeader, NothingAskedAndTheAddressOfAnOrder) {
  AttendedCompany fixture("requisition_attended_header", {}, "<ENTER>\n");
  poreq_rec header{};
  char extension[poreq_xstruct_size];
  ASSERT_EQ(attended_header(&header, extension, "S3", "Q4", 'A'), 0);
  EXPECT_EQ(field_text(header.address[3], 32), "Town AB1 2CD");
  ASSERT_EQ(attended_header(&header, extension, "S3", "Q5", 'M'), 0);
  EXPECT_EQ(field_text(header.address[3], 32), "Town");

  setenv("CYCLOR_USER", "NOBODY", 1);
  EXPECT_EQ(attended_header(&header, extension, "S3", "Q6", 'A'), pq_code::buyer_missing);
  setenv("CYCLOR_USER", "BUYER1", 1);
  poreq_rec row{};
  char key[121] = "Q6        ";
  EXPECT_FALSE(FileRead(poreq_file, pq_instance, "D", 1, key, 0, &row, 0)) << "nothing written";
  EXPECT_EQ(fixture.company.capture().find("not a purchasing user"), std::string::npos) << fixture.company.capture();
}

// A supplier's currency without a rate gives the header no currency and
// rate 1, telling nothing: the header is written in the caller's
// transaction, and so is a line valued in it.
TEST(RequisitionHeader, ACurrencyWithoutARateIsNotAskedAbout) {
  AttendedCompany fixture("requisition_rate_missing", {}, "<ENTER>\n<ENTER>\n");
  poreq_rec header{};
  char extension[poreq_xstruct_size];
  ASSERT_EQ(attended_header(&header, extension, "S4", "Q8", 'M'), 0);
  EXPECT_EQ(std::string(header.currency, 3), "   ");
  EXPECT_DOUBLE_EQ(header.exchange_rate, 1.0);
  EXPECT_EQ(pq_currency_decimals("", "CHF"), 2) << "LOCALDEC";
  EXPECT_EQ(fixture.company.capture().find("No exchange rate"), std::string::npos) << fixture.company.capture();
}

// Without a series the operator gives the number: blank and used numbers
// are refused, a free one accepted; F1 abandons.
TEST(RequisitionNumberEntry, TheOperatorsNumber) {
  AttendedCompany fixture("requisition_number_entry", {}, "<F9>\n<ENTER>\nR1<F9>\n<ENTER>\n<CLEAR>R7<F9>\n<F1>\n");
  setapp("mr", "mr_mrp_orders", 10);
  EXPECT_TRUE(pq_number_from_operator());
  char number[11] = "";
  ASSERT_EQ(pq_number_entry(number), 1) << fixture.company.capture();
  EXPECT_STREQ(number, "R7        ");
  const std::string capture = fixture.company.capture();
  EXPECT_NE(capture.find("Enter the requisition number"), std::string::npos) << capture;
  EXPECT_NE(capture.find("Requisition R1 is already on file"), std::string::npos) << capture;
  EXPECT_EQ(pq_number_entry(number), 0) << "F1 abandons";

  poreq_rec header{};
  char extension[poreq_xstruct_size];
  EXPECT_EQ(attended_header(&header, extension, "S1", "", 'A'), pq_code::write_failed)
      << "never asked inside the requisition's transaction";
}

}  // namespace
