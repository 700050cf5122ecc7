// Purchase requisitions raised by MRP: the header's number, supplier, rate,
// buyer and status by authority; the lines' numbers, quantities, prices and
// values, and a schedule limit refusing a line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/mrp/requisitions/requisition_codes.h"
#include "src/mrp/requisitions/requisition_header.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/mrp/requisitions/requisition_line.h"
#include "src/purchasing/coding/ponlcode_table.h"
#include "src/purchasing/tests/purchase_currencies.h"
#include "tools/table_opens.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Buyer BUYER1 (department D1, limit 100) and CHEAP (limit 1); supplier S1
// local, S2 in EUR; stock 01P1; requisition R1 with lines 1 and 3.
constexpr const char* requisition_create_company = R"(
system PO_INSTAL "YES"
system POFILESDD "po/"
system PLFILESDD "pl/"
system POLASTREQ "R00009"
system POREQFMT "R#####"
system PODEPTCODE "2"
system STQTYDEC "2"
system STVALDEC "2"
system LOCALDEC "2"
system PONLACC "5000"
table plsupp.m
row
  supplier "S1"
  alpha "SUPP1"
  name "Supplier one"
row
  supplier "S2"
  name "Supplier two"
  currency "EUR"
row
  supplier "S3"
  name "Supplier three"
  477 "SC"
table pouser.m
row
  user_id "BUYER1"
  68 "D1"
  100 100.0
table stock.m
row
  warehouse "01"
  product "P1"
  unit "EACH"
  weight 0.5
row
  warehouse "01"
  product "P2"
  unit "EACH"
  1656 "PC"
table cevatmat.m
row
  0 "PC"
  10 "SC"
  52 "V1"
table cevat.m
row
  0 "V1"
  68 "5300"
table stunitd.m
table stunitc.m
table poreq.m
table poreqd.m
row
  0 "R1"
  10 "0001"
row
  0 "R1"
  10 "0003"
row
  0 "R2"
  10 "0007"
table ponlcode.m
row
  type "S"
  reference "SCH1      000000   1"
  sequence "000000"
  nominal_code "5100"
  value 60.0
row
  type "S"
  reference "SCH1      000000   1"
  sequence "000001"
  nominal_code "5200"
  value 40.0
row
  type "R"
  reference "R2        0008"
  sequence "000000"
  nominal_code "STALE"
)";

// Puts the test company in place and makes BUYER1 the user for the life of one test. The company
// is built first, from the currency rows and the rows above, so its tables exist when the body
// asks for the requisition file's handle. The user lives in the process environment and not in the
// company, so the destructor clears it, or the next test would inherit it.
struct RequisitionCreateCompany {
  fixture::RunCompany company;
  int handle = -1;
  explicit RequisitionCreateCompany(const char* name, const std::string& keys = "")
      : company(std::string(purchase_currencies) + requisition_create_company, name, std::vector<std::string>{}, keys) {
    setenv("CYCLOR_USER", "BUYER1", 1);
    handle = FileHandle(poreq_file, pq_instance);
  }
  ~RequisitionCreateCompany() { unsetenv("CYCLOR_USER"); }
};

// Raises a header through pq_header_create with the mode left at the request's default. An empty
// number leaves the numbering to the series, while a test that needs a known key passes its own.
// The caller's number 46100 is a fixed value that the first test looks for in the header. The
// extension is dropped on return, so a test sees the header record alone.
int requisition_create(poreq_rec* header, const char* supplier, char status, const char* number = "") {
  char extension[poreq_xstruct_size];
  pq_header_request request;
  request.status = status;
  request.number = number;
  request.caller_number = 46100;
  return pq_header_create(header, supplier, request,
                          FileHandle(poreq_file, pq_instance), extension);
}

// The company's last number R00009 and the format R##### make the new number R00010. The
// department code goes to analysis[1], the second place, as PODEPTCODE is "2".
TEST(RequisitionHeader, NumberedFromTheSeriesWithTheSuppliersRate) {
  RequisitionCreateCompany fixture("requisition_header");
  poreq_rec header{};
  ASSERT_EQ(requisition_create(&header, "S2", '0'), 0);
  EXPECT_EQ(field_text(header.requisition_number, 10), "R00010");
  EXPECT_EQ(field_text(header.supplier, 8), "S2");
  EXPECT_EQ(field_text(header.currency, 3), "EUR");
  EXPECT_DOUBLE_EQ(header.exchange_rate, 1.25) << "a divided rate stands";
  EXPECT_EQ(field_text(header.buyer, 8), "BUYER1");
  EXPECT_EQ(field_text(header.analysis[1], 10), "D1") << "the department's analysis code";
  EXPECT_EQ(header.status[0], '0');
  EXPECT_EQ(int{header.caller_number}, 46100);
  // The key is the number padded to ten characters, the full width of the field; the row is read
  // back to show that the header reached the file and not just the caller's record.
  char key[121] = "R00010    ";
  poreq_rec stored{};
  ASSERT_TRUE(FileRead(poreq_file, 1, "D", 1, key, 0, &stored, 0)) << *Geterrcode();
  EXPECT_EQ(field_text(stored.supplier_name, 32), "Supplier two");
  // The setting keeps the last number given, not the next one, so it has moved from R00009 to the
  // number just used.
  EXPECT_EQ(trimmed_right(SysKeyValue("POLASTREQ", "00")), "R00010");
}

// The status asked for against the buyer's authority and the supplier.
TEST(RequisitionHeader, StatusByAuthority) {
  RequisitionCreateCompany fixture("requisition_status_authority");
  // The buyer's limit of 100 is inclusive: a total of 100.0 gets status '3' and 100.01 is refused
  // with -5. A supplier not on file gives -3 and a blank one -4. The unknown status '7' is no
  // refusal: it returns 0 and leaves '0'. The blank status in the refused rows only fills the
  // column and is not compared.
  struct Case {
    const char* supplier;
    char asked;
    double total;
    int result;
    char status;
  } cases[] = {
      {"S1", '3', 100.0, 0, '3'},  {"S1", '3', 100.01, -5, ' '}, {"S9", '2', 0, -3, ' '},
      {"", '2', 0, -4, ' '},       {"S1", '1', 0, 0, '1'},        {"S1", '7', 0, 0, '0'},
  };
  for (const Case& c : cases) {
    poreq_rec header{};
    std::memcpy(header.buyer, "BUYER1  ", 8);
    // The eight blanks added give memcpy its full eight bytes whatever the length of the name; the
    // empty supplier becomes an all-blank field, which is the -4 case.
    std::memcpy(header.supplier, (std::string(c.supplier) + "        ").data(), 8);
    header.total_value = c.total;
    // Blanked first, so that a status found after a result of 0 must have been set by the call.
    header.status[0] = ' ';
    EXPECT_EQ(pq_status_from_authority(c.asked, &header), c.result) << c.supplier << " " << c.asked;
    if (c.result == 0) {
      EXPECT_EQ(header.status[0], c.status) << c.asked;
    }
    if (c.status == '3') {
      EXPECT_EQ(field_text(header.approval, 8), "BUYER1") << "the buyer approves";
    }
  }
}

// A new header reads its supplier once, for its address and rate, its
// price lists and (mode "M") the status that needs a supplier on file.
TEST(RequisitionHeader, TheSupplierIsReadOnce) {
  RequisitionCreateCompany fixture("requisition_supplier_once");
  fixture::TableOpens opens(fixture.company.file("pl/plsupp.m"));
  // Without a working watch the counts below would prove nothing, so the test stops here.
  ASSERT_TRUE(opens.watching());
  // Status '2' needs a supplier on file and '0' does not, yet both expect a single open: the
  // authority check has to work from the row that the header has already read.
  for (const char status : {'0', '2'}) {
    SCOPED_TRACE(status);
    poreq_rec header{};
    ASSERT_EQ(requisition_create(&header, "S1", status), 0);
    EXPECT_EQ(header.status[0], status);
    EXPECT_EQ(field_text(header.supplier_name, 32), "Supplier one");
    EXPECT_EQ(opens.count(), 1);
  }
}

// A supplier row that cannot be read is no supplier missing: the header is
// refused as unwritten rather than stored without its supplier, and no
// number of the series is spent on it.
TEST(RequisitionHeader, AnUnreadableSupplierIsNotTakenForNone) {
  RequisitionCreateCompany fixture("requisition_supplier_damaged");
  // At least one row must really be damaged, otherwise the refusals below would be tested against
  // a readable supplier.
  ASSERT_GT(fixture::damage_rows(fixture.company.file("pl/plsupp.m")), 0);
  for (const char status : {'0', '2'}) {
    SCOPED_TRACE(status);
    poreq_rec header{};
    // Status '0' is refused as well, because the header needs the supplier's row for its own
    // details and not only for the authority check.
    EXPECT_EQ(requisition_create(&header, "S1", status), pq_code::write_failed);
  }
  poreq_rec header{};
  std::memcpy(header.supplier, "S1      ", 8);
  // Called directly, the check must also tell the damaged row from an absent supplier, which would
  // give -3 as for S9 in the authority test.
  EXPECT_EQ(pq_status_from_authority('2', &header), pq_code::write_failed);
  // R00010 is the number the series would have given next, so it is the key under which a wrongly
  // written header would be found.
  char key[121] = "R00010    ";
  poreq_rec stored{};
  EXPECT_FALSE(FileRead(poreq_file, 1, "D", 1, key, 0, &stored, 0)) << "nothing written";
  EXPECT_EQ(trimmed_right(SysKeyValue("POLASTREQ", "00")), "R00009");
}

TEST(RequisitionHeader, AMissingBuyerIsRefused) {
  RequisitionCreateCompany fixture("requisition_no_buyer");
  // Set after the fixture, whose constructor makes BUYER1 the user; NOBODY has no row in pouser.m.
  // The number R5 is given outright so that the read below knows which key must be absent.
  setenv("CYCLOR_USER", "NOBODY", 1);
  poreq_rec header{};
  EXPECT_EQ(requisition_create(&header, "S1", '0', "R5"), pq_code::buyer_missing);
  char key[121] = "R5        ";
  EXPECT_FALSE(FileRead(poreq_file, 1, "D", 1, key, 0, &header, 0)) << "nothing written";
}

TEST(RequisitionLine, NumberFollowsTheHighestLine) {
  RequisitionCreateCompany fixture("requisition_line_numbers");
  EXPECT_EQ(pq_next_line_no("R1        "), 4);
  EXPECT_EQ(pq_next_line_no("R0        "), 1) << "a requisition before another's lines";
  EXPECT_EQ(pq_next_line_no("R3        "), 1) << "after the last requisition";
}

// A plain request for stock 01P1, with no schedule and no commitment unless the test adds them.
// The stock key is the two-character warehouse followed by the product padded to twenty. At the
// price of 5, a quantity of 12 is worth 60, the value the commitment test expects.
pq_line_request requisition_line_request(double quantity) {
  pq_line_request request;
  request.stock_key = "01P1                  ";
  request.quantity = quantity;
  request.delivery_day = 46120;
  request.currency_price = 5.0;
  request.base_price = 5.0;
  return request;
}

// A schedule line's discount and price replace the caller's; the values
// follow the net price; the header's total and earliest delivery move.
TEST(RequisitionLine, PricedFromTheScheduleLine) {
  RequisitionCreateCompany fixture("requisition_line_schedule");
  poreq_rec header{};
  // The company has lines for R1 but no header row, so this number can still be raised, and the
  // new line follows 0003 as 0004.
  ASSERT_EQ(requisition_create(&header, "S2", '0', "R1"), 0);
  posched_rec schedule{};
  poschedb_rec brk{};
  poschedd_rec line_of_schedule{};
  line_of_schedule.discount = 10;
  line_of_schedule.price = 8.0;
  pq_line_request request = requisition_line_request(12);
  // The request points at these three records instead of holding copies, so they must outlive the
  // call; that is also how the call-off quantity comes back in line_of_schedule.
  request.schedule = {&schedule, &brk, &line_of_schedule, schedule_flag::line};
  poreqd_rec line{};
  stock_rec stock{};
  ASSERT_EQ(pq_line_create(&header, request, &line, &stock), 0);
  EXPECT_EQ(field_text(line.line_number, 4), "0004");
  EXPECT_EQ(field_text(line.line_kind, 1), "P");
  EXPECT_EQ(line.price_status[0], '%');
  // The schedule's 8.0 less 10 per cent is 7.2, in place of the caller's 5.0. Twelve at 7.2 make
  // 86.4 in EUR; 7.2 / 1.25 gives the base price 5.76, and twelve of those 69.12. The weight is 12
  // times the stock's 0.5.
  EXPECT_DOUBLE_EQ(line.currency_price, 7.2);
  EXPECT_DOUBLE_EQ(line.currency_value, 86.4);
  EXPECT_DOUBLE_EQ(line.base_price, 5.76) << "at the rate 1.25";
  EXPECT_DOUBLE_EQ(line.gross_amount, 69.12);
  EXPECT_DOUBLE_EQ(line.weight, 6.0);
  EXPECT_DOUBLE_EQ(line_of_schedule.qty_called_off, 12.0) << "the call-off added in memory";
  // The header's total is kept in the supplier's currency: it takes 86.4, not the base 69.12.
  EXPECT_DOUBLE_EQ(header.total_value, 86.4);
  EXPECT_EQ(int{header.earliest_delivery_day}, 46120);
  // A line's key is the ten-character requisition number followed directly by the four-digit line
  // number.
  char key[121] = "R1        0004";
  poreqd_rec stored{};
  ASSERT_TRUE(FileRead(poreqd_file, 1, "D", 1, key, 0, &stored, 0));
  EXPECT_DOUBLE_EQ(stored.quantity, 12.0);
}

TEST(RequisitionLine, RefusalsWriteNothing) {
  RequisitionCreateCompany fixture("requisition_line_refusals");
  poreq_rec header{};
  ASSERT_EQ(requisition_create(&header, "S1", '0', "R2"), 0);
  posched_rec schedule{};
  poschedb_rec brk{};
  poschedd_rec line_of_schedule{};
  // The limit of 10 is below the 10.5 asked for, which gives the -7.
  line_of_schedule.calloff_qty_limit = 10;
  line_of_schedule.price = -1;
  pq_line_request request = requisition_line_request(10.5);
  request.schedule = {&schedule, &brk, &line_of_schedule, schedule_flag::line};
  poreqd_rec line{};
  stock_rec stock{};
  EXPECT_EQ(pq_line_create(&header, request, &line, &stock), -7);
  // The schedule and the excess quantity stay in the request, so this result also shows that a
  // missing stock row is reported ahead of the schedule's limit.
  request.stock_key = "01NONE                ";
  EXPECT_EQ(pq_line_create(&header, request, &line, &stock), pq_code::stock_missing);
  EXPECT_EQ(pq_next_line_no("R2        "), 8) << "no line was written";
  EXPECT_DOUBLE_EQ(header.total_value, 0.0);
}

// Reads one coding of a requisition line, or returns an empty record when there is none, so a test
// shows absence by a blank nominal code. Only error -2 is accepted as absence; another read error
// fails the test instead of passing for a missing row.
ponlcode_rec requisition_coding(const char* line_key, const char* sequence) {
  char key[121];
  // The line key is padded or cut to 22 characters, so that the sequence always starts at the same
  // place after the type "R".
  std::snprintf(key, sizeof key, "R%-22.22s%s", line_key, sequence);
  ponlcode_rec row{};
  if (!FileRead(ponlcode_file, 1, "D", 1, key, 0, &row, 0)) {
    EXPECT_EQ(*Geterrcode(), -2) << key;
    row = ponlcode_rec{};
  }
  return row;
}

// The line's commitment is coded with the line, in the caller's
// transaction: its own value to the default code, or a schedule line's
// codings.
TEST(RequisitionCommitment, CodedWithTheLineOrFromItsScheduleLine) {
  RequisitionCreateCompany fixture("requisition_commitment");
  poreq_rec header{};
  ASSERT_EQ(requisition_create(&header, "S1", '0', "R1"), 0);
  pq_line_request request = requisition_line_request(12);
  request.commitment = true;
  poreqd_rec line{};
  stock_rec stock{};
  {
    // The line and its codings are written inside the scope; the commit comes before the block
    // ends, so the reads that follow see what was kept.
    TransactionScope scope;
    ASSERT_EQ(pq_line_create(&header, request, &line, &stock), 0);
    ASSERT_TRUE(scope.commit());
  }
  // The supplier is local, so the 12 at 5.0 give 60 both as value and as base value.
  const ponlcode_rec own = requisition_coding("R1        0004", "000000");
  EXPECT_EQ(field_text(own.nominal_code, 16), "5000") << "the purchasing default code";
  EXPECT_DOUBLE_EQ(own.value, 60.0);
  EXPECT_DOUBLE_EQ(own.base_value, 60.0);
  EXPECT_EQ(field_text(requisition_coding("R1        0004", "000001").nominal_code, 16), "") << "one coding only";

  posched_rec schedule{};
  poschedb_rec brk{};
  poschedd_rec line_of_schedule{};
  // Contract, day and line number together spell the reference "SCH1      000000   1" of the two
  // type "S" codings in the company.
  std::memcpy(line_of_schedule.contract, "SCH1      ", 10);
  std::memcpy(line_of_schedule.day, "000000", 6);
  std::memcpy(line_of_schedule.line_no, "   1", 4);
  line_of_schedule.price = -1;
  request.schedule = {&schedule, &brk, &line_of_schedule, schedule_flag::line};
  {
    TransactionScope scope;
    ASSERT_EQ(pq_line_create(&header, request, &line, &stock), 0);
    ASSERT_TRUE(scope.commit());
  }
  // The second line of this test is 0005. Both schedule codings are carried to it under their own
  // sequences, with their values 60 and 40.
  const ponlcode_rec first = requisition_coding("R1        0005", "000000");
  const ponlcode_rec second = requisition_coding("R1        0005", "000001");
  EXPECT_EQ(field_text(first.nominal_code, 16), "5100");
  EXPECT_DOUBLE_EQ(first.value, 60.0);
  EXPECT_EQ(field_text(second.nominal_code, 16), "5200");
  EXPECT_DOUBLE_EQ(second.value, 40.0);

  request.commitment = false;
  {
    TransactionScope scope;
    ASSERT_EQ(pq_line_create(&header, request, &line, &stock), 0);
    ASSERT_TRUE(scope.commit());
  }
  EXPECT_EQ(field_text(requisition_coding("R1        0006", "000000").nominal_code, 16), "") << "not asked";
}

// The line's VAT code is the matrix's for the supplier's and the product's
// tax classes, and its commitment is coded to that code's account.
TEST(RequisitionLine, TheVatCodeOfTheSupplierAndProductCodesTheCommitment) {
  RequisitionCreateCompany fixture("requisition_line_vat");
  poreq_rec header{};
  // S3 has the class SC and product P2 the class PC; the matrix row for that pair gives V1, and
  // V1's own row names account 5300.
  ASSERT_EQ(requisition_create(&header, "S3", '0', "R3"), 0);
  pq_line_request request = requisition_line_request(2);
  request.stock_key = "01P2                  ";
  request.commitment = true;
  poreqd_rec line{};
  stock_rec stock{};
  {
    TransactionScope scope;
    ASSERT_EQ(pq_line_create(&header, request, &line, &stock), 0);
    ASSERT_TRUE(scope.commit());
  }
  EXPECT_EQ(field_text(line.vat_code, 3), "V1");
  EXPECT_EQ(field_text(requisition_coding("R3        0001", "000000").nominal_code, 16), "5300");

  request.stock_key = "01P1                  ";  // no tax class: no matrix row
  {
    TransactionScope scope;
    ASSERT_EQ(pq_line_create(&header, request, &line, &stock), 0);
    ASSERT_TRUE(scope.commit());
  }
  // Without a VAT code there is no account to take from it, so the coding falls back to the
  // default 5000.
  EXPECT_EQ(field_text(line.vat_code, 3), "");
  EXPECT_EQ(field_text(requisition_coding("R3        0002", "000000").nominal_code, 16), "5000");
}

// A coding that cannot be written (a stale coding holds the key) fails the
// line and rolls the caller's document back whole.
TEST(RequisitionCommitment, ACodingThatCannotBeWrittenFailsTheDocument) {
  RequisitionCreateCompany fixture("requisition_commitment_fails");
  poreq_rec header{};
  ASSERT_EQ(requisition_create(&header, "S1", '0', "R2"), 0);
  posched_rec schedule{};
  poschedb_rec brk{};
  poschedd_rec line_of_schedule{};
  std::memcpy(line_of_schedule.contract, "SCH1      ", 10);
  std::memcpy(line_of_schedule.day, "000000", 6);
  std::memcpy(line_of_schedule.line_no, "   1", 4);
  line_of_schedule.price = -1;
  pq_line_request request = requisition_line_request(12);
  request.commitment = true;
  request.schedule = {&schedule, &brk, &line_of_schedule, schedule_flag::line};
  poreqd_rec line{};
  stock_rec stock{};
  {
    TransactionScope scope;
    EXPECT_EQ(pq_line_create(&header, request, &line, &stock), pq_code::write_failed);
    // The failed write has spoiled the transaction: commit reports false and nothing of it is
    // kept.
    EXPECT_FALSE(scope.commit());
  }
  EXPECT_EQ(pq_next_line_no("R2        "), 8) << "the line went with its coding";
  // The stale row must survive unchanged, and the schedule's second coding, whose key was free,
  // must not be left on its own.
  EXPECT_EQ(field_text(requisition_coding("R2        0008", "000000").nominal_code, 16), "STALE");
  EXPECT_EQ(field_text(requisition_coding("R2        0008", "000001").nominal_code, 16), "");
}

TEST(RequisitionCodes, CurrencyDecimalsAndLineCodes) {
  RequisitionCreateCompany fixture("requisition_codes");
  // A blank currency takes the company's LOCALDEC of 2, while EUR answers with 3, its own
  // decimals.
  EXPECT_EQ(pq_currency_decimals(Get_wdname(), "   "), 2);
  EXPECT_EQ(pq_currency_decimals(Get_wdname(), "EUR"), 3);
  poreq_rec header{};
  poreqd_rec line{};
  std::snprintf(line.warehouse, sizeof line.warehouse, "01");
  std::snprintf(line.product, sizeof line.product, "%-20s", "P1");
  EXPECT_EQ(pq_code_check(&line, header), 1);
  EXPECT_EQ(field_text(line.line_kind, 1), "P");
  // Copies at most eight bytes and no terminator; the header was zeroed, so a shorter name is
  // followed by zeros. The first check ran with no company in the header, and naming the working
  // company must give the same answer.
  std::memcpy(header.company, Get_wdname(), std::strlen(Get_wdname()) < 8 ? std::strlen(Get_wdname()) : 8);
  EXPECT_EQ(pq_code_check(&line, header), 1) << "the working company's stock";
}

}  // namespace
