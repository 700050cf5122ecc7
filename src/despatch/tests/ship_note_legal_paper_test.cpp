// Ship notes on legal paper, printed by the real print run: the order's
// legal-paper header record, its operation, carrier, amounts, tax
// comments, packages and instalments in the heading and tail, and a third
// party's customer, carrier, vehicle and weight in place of the order's.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/spool.h"
#include "src/cheques/details/order_payment_row.h"
#include "src/despatch/notes/despatch_note_print.h"
#include "src/despatch/notes/ship/ship_print_options.h"
#include "src/despatch/tests/note_print_fixture.h"
#include "tools/run_company.h"

namespace {

// Order 0000100 of ACME with a service line worth 60.00 (its legal-paper
// record: operation 5/10, ICMS discount 5, IPI 10, substitution amounts,
// a line exempt by comment EXEMPT, two instalments) carried by CARR; order
// CN00300 of ACME naming BETA as third party, carried by CARR2 in van VAN-9.
constexpr const char* legal_company = R"(
system LEGALPAPER "INVOICE"
system CM_INSTAL "YES"
system CHEQLANG "NO"
system PLFILESDD "pl/"
system LASTSHNO01 "0000000010"
system LASTSHFM01 "0000000119"
table opaud.m
table opaudr.m
table opaudd.m
table stshist.m
table opmem.m
table stque.m
table oppick.m
table ophtxt
table slcust.m
row
  0 "ACME"
  20 "Acme Trading"
row
  0 "BETA"
  10 "BETAALPH"
  20 "Beta Stores"
  54 "9 Market Row"
  459 "12345678"
table plsupp.m
row
  0 "CARR"
  20 "Fast Freight"
row
  0 "CARR2"
  20 "Slow Haulage"
table plsuppl.m
row
  0 "CARR"
  9 "SP"
row
  0 "CARR2"
  9 "MG"
table ceopcod.m
row
  0 "510"
  4 "Sale of goods"
table opcomm.m
row
  comment_code "EXEMPT"
  40 "Exempt from ICMS by the"
table cenacode.m
table ophead.m
row
  0 "0000100"
  22 "ACME"
  32 "Acme Trading"
  338 "5"
  354 "INV1"
  444 "TRUCK-1"
  760 "CARR"
row
  0 "CN00300"
  22 "ACME"
  32 "Acme Trading"
  338 "5"
  444 "TRUCK-1"
  760 "CARR"
table opcustin.m
row
  0 "FITTING             ACME     ACME-F1"
row
  0 "FITTING             BETA     BETA-F1"
table opdet.m
row
  0 "0000100"
  10 "   1"
  16 "S"
  22 "FITTING"
  44 "Fitting service"
  66 "HR"
  202 2.0
  210 2.0
  218 2.0
  226 30.0
  234 30.0
  495 "0"
row
  0 "CN00300"
  10 "   1"
  16 "S"
  22 "FITTING"
  44 "Fitting service"
  66 "HR"
  202 1.0
  210 1.0
  218 1.0
  226 30.0
  234 30.0
  495 "0"
table opheadl.m
row
  0 "0000100"
  64 "5"
  66 "10"
  69 "SP"
  84 10.0
  166 5.0
  182 7.0
  190 1.5
  286 12.5
row
  0 "CN00300"
  64 "5"
  66 "10"
  69 "SP"
  286 12.5
  360 "CARR2"
  369 "MG"
  408 "VAN-9"
  475 "BETA"
  499 42.5
table opdetl.m
row
  order_line "0000100      1"
  icms_object "1"
  icms_tax_comment "EXEMPT"
)";

// The sales ledger's payment letters of ACME's invoice INV1: two
// instalments.
void payment_letters(const fixture::RunCompany& company) {
  const std::string path = company.file("sl/sllett.m");
  ASSERT_GE(dbi_create(path.c_str(), 0, sizeof(order_payment_rec), 1, 0, 0, 12, 12, order_payment_key2_length, 0, 0),
            0);
  const int handle = dbi_open(path.c_str(), 2, 0, 0);
  const struct {
    const char* number;
    const char* sequence;
    const char* date;
    double amount;
  } letters[] = {{"000001", "001", "15/01/27", 30.0}, {"000002", "002", "15/02/27", 35.0}};
  for (const auto& letter : letters) {
    order_payment_rec row{};
    std::snprintf(row.unused_0, sizeof row.unused_0, "%-11.11s", letter.number);
    std::memcpy(row.customer, "ACME    ", 8);
    std::memcpy(row.order_reference, "INV1      ", 10);
    std::snprintf(row.code, sizeof row.code, "%s", letter.sequence);
    std::snprintf(row.date, sizeof row.date, "%s", letter.date);
    row.amount = letter.amount;
    ASSERT_EQ(dbi_write(handle, &row, sizeof row, 0), 0);
  }
  dbi_close(handle, 0);
}

// Prints the order's ship note on a spool of the test's own and gives its
// text.
std::string ship_note_of(const fixture::RunCompany& company, const char* order, bool first_run = true) {
  if (first_run) payment_letters(company);
  setapp("op", "op_pick_list", 10);
  const int head = dbi_open(company.file("op/ophead.m").c_str(), 2, 0, 0);
  const int line = dbi_open(company.file("op/opdet.m").c_str(), 2, 0, 0);
  ship_print_options options{};
  std::snprintf(options.shipdept, sizeof options.shipdept, "01");
  std::snprintf(options.company, sizeof options.company, "A");
  std::snprintf(options.product_labels, sizeof options.product_labels, "N");
  std::snprintf(options.consignment_labels, sizeof options.consignment_labels, "N");
  options.shipform = -1;
  FILE* spool = nullptr;
  int number = 0;
  spoolopn(9, "notes", &spool, &number, "");
  options.doc_spool = options.doc_spool_no = number;
  despatch_note_print("", 0, head, line, 0, 2, order, "", 'o', "", -1, 1, 3, &options);
  spoolcl(spool_stream(options.doc_spool), options.doc_spool);
  dbi_close(head, 0);
  dbi_close(line, 0);
  return note_fixture::spool_text(number);
}

// The texts the spool lacks, or stands in more or less often than wanted.
int report_counts(const std::string& spool, const std::vector<std::pair<std::string, int>>& wanted) {
  int faults = 0;
  for (const auto& [part, count] : wanted) {
    const int found = note_fixture::occurrences(spool, part);
    if (found == count) continue;
    std::cerr << "\"" << part << "\" stands " << found << " times, not " << count << "\n";
    ++faults;
  }
  if (faults) std::cerr << spool;
  return faults;
}

std::string company_text() {
  return std::string(ledger_currency) + note_fixture::note_keys + legal_company;
}

std::string without_legal_paper_none(std::string text) {
  const std::size_t at = text.find("system LEGALPAPER \"NONE\"\n");
  if (at != std::string::npos) text.erase(at, std::string("system LEGALPAPER \"NONE\"\n").size());
  return text;
}

}  // namespace

// Legal paper is a run-wide setting held for the process: each run is made
// in a process of its own.
TEST(ShipNoteLegalPaper, TheHeadingAndTailShowTheOrdersLegalPaperDetails) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        int faults = 1;
        {
          fixture::RunCompany company(without_legal_paper_none(company_text()), "lp_ship_note");
          const std::string spool = ship_note_of(company, "0000100");
          faults = report_counts(spool, {
                                            {"Exit", 1},           // out_lp, not a credit note
                                            {"Sale of goods", 1},  // operation 5/10
                                            {"Fast Freight", 1},   // the order's first shipper
                                            {"TRUCK-1", 1},        // the order's vehicle
                                            {" SP ", 3},           // carrier's state, delivery state, comment object
                                            {"55.00", 2},          // 60.00 less ICMS discount 5, head and tail
                                            {"65.00", 1},          // plus IPI 10, in local decimals
                                            {"7.00", 1},           // substitution base, both amounts set
                                            {"12.50", 1},          // gross weight
                                            {"Exempt from ICMS by the", 1},
                                            {"15/01/27", 1},       // the two instalments the form has
                                            {"30.00", 1},
                                            {"/001", 1},
                                            {"15/02/27", 1},
                                            {"ACME", 2},           // customer_number and in ACME-F1
                                            {"ACME-F1", 1},        // the customer's product code
                                        });
          // The reprint finds the legal-paper record released and unchanged.
          faults += report_counts(ship_note_of(company, "0000100", false), {{"Sale of goods", 1}, {"55.00", 2}});
        }
        std::exit(faults == 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(ShipNoteLegalPaper, AThirdPartyTakesThePlaceOfTheOrdersCustomerCarrierAndVehicle) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        int faults = 1;
        {
          fixture::RunCompany company(without_legal_paper_none(company_text()), "lp_third_party");
          const std::string spool = ship_note_of(company, "CN00300");
          faults = report_counts(spool, {
                                            {"Entry", 1},         // in_lp: a credit note's number
                                            {"Exit", 0},
                                            {"Beta Stores", 1},   // del_add_1 of the third party
                                            {"9 Market Row", 1},
                                            {"BETA", 3},          // customer_number, del_cust_code, BETA-F1
                                            {"Slow Haulage", 1},  // the third party's carrier
                                            {"Fast Freight", 0},
                                            {"VAN-9", 1},
                                            {"TRUCK-1", 0},
                                            {" MG ", 2},          // carrier's and delivery state
                                            {"42.50", 1},         // its gross weight
                                            {"Acme Trading", 1},  // the invoice row falls back on the order's customer
                                            {"BETA-F1", 1},       // the third party's product code
                                            {"ACME-F1", 0},
                                        });
        }
        std::exit(faults == 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// Payment letters that cannot be opened refuse the run at its start: no
// ship note is printed without the instalments it owes.
TEST(ShipNoteLegalPaper, PaymentLettersThatCannotBeOpenedRefuseTheRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        bool refused = false;
        {
          fixture::RunCompany company(without_legal_paper_none(company_text()), "lp_no_letters", {}, "<ENTER>\n");
          const std::string spool = ship_note_of(company, "0000100", false);  // no sllett.m
          refused = spool.empty() && company.capture().find("System error") != std::string::npos;
          if (!refused) std::cerr << company.capture() << spool;
        }
        std::exit(refused ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}
