// What a despatch note's heading and address labels carry of the order's
// accounts and delivery: the statement account's VAT exemption number, and
// the delivery postcode on each address label (DA0820).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/spool.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/despatch/notes/despatch_note_print.h"
#include "src/despatch/notes/note_run.h"
#include "src/despatch/notes/ship/ship_print_options.h"
#include "src/despatch/tests/note_print_fixture.h"
#include "tools/header_extension.h"
#include "tools/run_company.h"

namespace {

// Order 0000100 of customer ACME (two labels); BETA is another account
// with its own exemption number.
constexpr const char* heading_company = R"(
table stshist.m
table opdet.m
table opmem.m
table stque.m
table ophtxt
table ophdrpc.m
table ophdtp.m
table opdttp.m
table slcust.m
row
  0 "ACME"
  20 "Acme Trading"
  691 "GB111"
  708 "EXACME"
row
  0 "BETA"
  20 "Beta Stores"
  708 "EXBETA"
table ophead.m
row
  0 "0000100"
  22 "ACME"
  32 "Acme Trading"
  66 "1 High Street"
  338 "5"
  426 "2"
row
  0 "0000110"
  22 "ACME"
  32 "Acme Trading"
  338 "6"
)";

// Both orders on picking list 000007.
constexpr const char* heading_pick_rows = R"(table oppick.m
row
  0 "000007"
  44 "0000100   1"
row
  0 "000007"
  38 "0001"
  44 "0000110   1"
)";

std::string note_heading_company_text() {
  return std::string(ledger_currency) + note_fixture::note_keys + heading_company + heading_pick_rows;
}

// Prints order 0000100's despatch note, or with a mode other than 1 the
// notes of picking list 000007; with a label spool number, the address
// labels too (the labels are returned then, else the notes).
std::string printed(const fixture::RunCompany& company, int* label_spool = nullptr, int mode = 1) {
  setapp("op", "op_pick_list", 10);
  const int head = dbi_open(company.file("op/ophead.m").c_str(), 2, 0, 0);
  const int line = dbi_open(company.file("op/opdet.m").c_str(), 2, 0, 0);
  const int pick = dbi_open(company.file("op/oppick.m").c_str(), 2, 0, 0);
  ship_print_options options{};
  std::snprintf(options.shipdept, sizeof options.shipdept, "01");
  std::snprintf(options.product_labels, sizeof options.product_labels, "N");
  std::snprintf(options.consignment_labels, sizeof options.consignment_labels, "N");
  options.shipform = -1;
  FILE* spool = nullptr;
  int number = 0;
  spoolopn(9, "notes", &spool, &number, "");
  options.doc_spool = options.doc_spool_no = number;
  FILE* labels = nullptr;
  if (label_spool) {
    options.address_labels = 1;
    spoolopn(21, "labels", &labels, label_spool, "");
    options.address_label_spool = options.address_label_spool_no = *label_spool;
  }
  if (mode == 1)
    despatch_note_print("", 0, head, line, 0, 2, "0000100", "", 'o', "", -1, 1, 4, &options);
  else
    despatch_note_print("000007", pick, head, line, -1, 2, "", "", 'o', "", -1, mode, 4, &options);
  spoolcl(spool, number);
  if (labels) spoolcl(labels, *label_spool);
  for (int handle : {head, line, pick}) dbi_close(handle, 0);
  return note_fixture::spool_text(label_spool ? *label_spool : number);
}

TEST(NoteHeadingFields, TheHeadingShowsTheStatementAccountsVatExemptionNumber) {
  struct Case {
    const char* name;
    const char* accounts;  // the order's invoice and statement accounts
    const char* shown;
    const char* not_shown;
  };
  const Case cases[] = {
      {"own_account", "", "EXACME", "EXBETA"},
      {"other_account", "  202 \"BETA\"\n  212 \"BETA\"\n", "EXBETA", "EXACME"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = note_heading_company_text();
    text.insert(text.find("  338 \"5\""), c.accounts);
    fixture::RunCompany company(text, std::string("note_vat_exempt_") + c.name);
    const std::string note = printed(company);
    EXPECT_NE(note.find(c.shown), std::string::npos) << note;
    EXPECT_EQ(note.find(c.not_shown), std::string::npos) << note;
  }
}

// A statement account that is not on file takes the order customer's own
// row, not the statement row of the note printed before it.
TEST(NoteHeadingFields, AMissingStatementAccountTakesTheCustomersOwnRow) {
  std::string text = note_heading_company_text();
  text.insert(text.find("  338 \"5\""), "  202 \"BETA\"\n  212 \"BETA\"\n");
  text.insert(text.find("  338 \"6\""), "  202 \"ACME\"\n  212 \"NOSUCH\"\n");
  fixture::RunCompany company(text, "note_statement_missing");
  const std::string notes = printed(company, nullptr, note_mode::reprint);
  const size_t second = notes.find("0000110");
  ASSERT_NE(second, std::string::npos) << notes;
  const size_t first_beta = notes.find("EXBETA");
  ASSERT_NE(first_beta, std::string::npos) << notes;
  EXPECT_EQ(notes.find("EXBETA", first_beta + 1), std::string::npos) << notes;
  EXPECT_NE(notes.find("EXACME"), std::string::npos) << notes;
}

TEST(NoteHeadingFields, EachAddressLabelCarriesTheDeliveryPostcodeWithTransportAddresses) {
  fixture::RunCompany company(note_heading_company_text(), "note_label_postcode", {"DA0820"});
  fixture::change_header_extension("0000100", [](ophead_xstruct& extension) {
    std::snprintf(extension.postcode, sizeof extension.postcode, "FT1 2AB");
  });
  int label_spool = 0;
  const std::string labels = printed(company, &label_spool);
  EXPECT_EQ(note_fixture::occurrences(labels, "1 High Street"), 2) << labels;
  EXPECT_EQ(note_fixture::occurrences(labels, "FT1 2AB"), 2) << labels;
}

// A reprinted list says so on every heading; the page within the order
// starts at 1 for each order while the run's page count goes on.
TEST(NoteHeadingFields, AReprintSaysSoAndPagesCountPerOrderAndPerRun) {
  fixture::RunCompany company(note_heading_company_text(), "note_reprint_pages");
  const std::string reprint = printed(company, nullptr, 5);
  EXPECT_EQ(note_fixture::occurrences(reprint, "REPRINT"), 2) << reprint;
  // The order's page, then the run's.
  const std::size_t first = reprint.find("Page:  1    1");
  const std::size_t second = reprint.find("Page:  1    2");
  ASSERT_NE(first, std::string::npos) << reprint;
  ASSERT_NE(second, std::string::npos) << reprint;
  EXPECT_LT(reprint.find("0000100"), first);
  EXPECT_LT(first, reprint.find("0000110"));
  EXPECT_LT(reprint.find("0000110"), second);
  const std::string again = printed(company, nullptr, 12);  // printed ones included, not a reprint
  EXPECT_EQ(again.find("REPRINT"), std::string::npos) << again;
  EXPECT_NE(again.find("0000110"), std::string::npos) << again;
}

}  // namespace
