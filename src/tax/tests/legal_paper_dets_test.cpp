// The legal-paper details screen: the checks by document kind, the transit
// digit against the delivery state, the second screen's checks, and the
// screen run with keystrokes: entries stored on F9, F4 and F1 leaving the
// rows as they came, F7 asking for the second screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/tax/legal_paper/legal_paper_dets.h"
#include "src/tax/legal_paper/legal_paper_dets_checks.h"
#include "src/tax/legal_paper/legal_paper_rows.h"
#include "tools/run_company.h"

namespace {

// The rows set what the checks accept: digits 1, 5, 6 and 7 with use code 01, the states SP, RJ
// and EX, carrier CARRIER1, customer CUST1 and comment EXEMPT. Values such as use code "99" or
// comment "NOSUCH" are refused because no row here has them. The one order line, 30.0 and 3.0, is
// the source of the 33.00 that F4 shows.
constexpr const char* kCompany = R"(
system LEGALPAPER "INVOICE"
system LPLOCSTATE "SP"
system LPEXPORT "EX"
system LPFREIGHT "FRETE"
system PL_INSTAL "YES"
system PLFILESDD "pl/"
table cenatype.m
table cenacode.m
table ceopcod.m
row
  transit_digit "1"
  use_code "01"
row
  transit_digit "5"
  use_code "01"
  nature_of_op "Sale within the state"
row
  transit_digit "6"
  use_code "01"
row
  transit_digit "7"
  use_code "01"
table cestate.m
row
  statcode "SP"
row
  statcode "RJ"
row
  statcode "EX"
table plsupp.m
row
  supplier "CARRIER1"
  name "Fast Freight"
table plsuppl.m
row
  supplier "CARRIER1"
  state "SP"
table slcust.m
row
  customer "CUST1"
table opcomm.m
row
  comment_code "EXEMPT"
table ophead.m
table opdet.m
row
  order_no "SO1"
  lineno "   1"
  16 "S"
  product "FRETE"
  250 30.0
  443 3.0
table opdetl.m
row
  order_line "SO1          1"
)";

// Answers for the messages of refused checks, which wait for a key. Nine cases of the first test
// are refused, so its twelve answers leave some over.
std::string enter_keys(int count) {
  std::string keys;
  for (int i = 0; i < count; ++i) keys += "<ENTER>\n";
  return keys;
}

// An invoice to a customer in the company's own state that passes every check.
void valid_invoice(ophead_rec* header, opheadl_rec* lp) {
  *header = ophead_rec{};
  *lp = opheadl_rec{};
  // The order number is padded to ten characters, as the keys of the order tables hold it.
  std::snprintf(header->order_no, sizeof header->order_no, "%-10.10s", "SO1");
  // Carrier and licence of the first document live in the order header and are reached through
  // these two functions; the other details are in the legal-paper row. That is why a case's change
  // gets both rows.
  std::strcpy(lp_header_carrier(header), "CARRIER1");
  std::strcpy(lp_header_licence(header), "ABC1234");
  std::strcpy(lp->order_no, "SO1       ");
  std::strcpy(lp->del_state, "SP");
  // Digit 5 suits a delivery to SP, the company's own state by LPLOCSTATE, and has a ceopcod row
  // with use code 01.
  std::strcpy(lp->transit_code, "5");
  std::strcpy(lp->use_code, "01");
  std::strcpy(lp->doc_type, "NF");
  std::strcpy(lp->doc_layout, "1");
  std::strcpy(lp->surcharge, "1");
  std::strcpy(lp->hour_of_ship, "10");
  std::strcpy(lp->min_of_ship, "30");
  std::strcpy(lp->vehicle_state, "SP");
}

TEST(LegalPaperDetails, ChecksByDocumentKind) {
  fixture::RunCompany company(kCompany, "lp_dets_checks", {}, enter_keys(12));
  ScopedApp app("ce", "ce_legal_paper_dets");
  // Each case starts from the valid invoice and changes just what it names, so a refusal can be
  // put down to that change. The functions capture nothing, which lets them be stored as plain
  // function pointers.
  struct Case {
    const char* name;
    int kind;
    void (*change)(ophead_rec*, opheadl_rec*);
    const char* failed;  // "" when the checks pass
  } const cases[] = {
      {"valid invoice", lp_kind::invoice, [](ophead_rec*, opheadl_rec*) {}, ""},
      {"hour 24 minute 60", lp_kind::invoice,
       [](ophead_rec*, opheadl_rec* lp) {
         // The upper limits belong to the range: hour 24 and minute 60 pass, while hour 25 in the
         // next case does not.
         std::strcpy(lp->hour_of_ship, "24");
         std::strcpy(lp->min_of_ship, "60");
       },
       ""},
      {"hour 25", lp_kind::invoice, [](ophead_rec*, opheadl_rec* lp) { std::strcpy(lp->hour_of_ship, "25"); },
       "hour_of_ship"},
      {"invoice without hour", lp_kind::invoice, [](ophead_rec*, opheadl_rec* lp) { lp->hour_of_ship[0] = 0; },
       "hour_of_ship"},
      {"order without hour, state or carrier", lp_kind::order,
       [](ophead_rec* header, opheadl_rec* lp) {
         // An order may still lack the shipping details; the same gaps in an invoice are refused
         // in the neighbouring cases.
         lp->hour_of_ship[0] = lp->vehicle_state[0] = 0;
         lp_header_carrier(header)[0] = 0;
       },
       ""},
      {"invoice without vehicle state", lp_kind::invoice,
       [](ophead_rec*, opheadl_rec* lp) { lp->vehicle_state[0] = 0; }, "vehicle_state"},
      {"invoice without carrier", lp_kind::invoice,
       [](ophead_rec* header, opheadl_rec*) { lp_header_carrier(header)[0] = 0; }, "freight_comp"},
      {"credit note without layout or licence", lp_kind::credit_note,
       [](ophead_rec* header, opheadl_rec* lp) {
         // A credit note passes without the layout that an invoice must have, and without a
         // licence.
         lp->doc_layout[0] = 0;
         lp_header_licence(header)[0] = 0;
         // The invoice's digit 5 would be refused here, as the next case shows, so the digit is
         // changed to 1.
         std::strcpy(lp->transit_code, "1");
       },
       ""},
      {"credit note going out", lp_kind::credit_note, [](ophead_rec*, opheadl_rec*) {}, "transit_code"},
      {"export with digit 6", lp_kind::invoice,
       [](ophead_rec*, opheadl_rec* lp) {
         // EX is the export state by LPEXPORT and calls for digit 7. Digit 6 has its own ceopcod
         // row, so the refusal comes from the state and not from an unknown operation code.
         std::strcpy(lp->del_state, "EX");
         std::strcpy(lp->transit_code, "6");
       },
       "transit_code"},
      {"unknown operation code", lp_kind::invoice, [](ophead_rec*, opheadl_rec* lp) { std::strcpy(lp->use_code, "99"); },
       "transit_code"},
      {"invoice without layout", lp_kind::invoice, [](ophead_rec*, opheadl_rec* lp) { lp->doc_layout[0] = 0; },
       "doc_layout"},
      {"surcharge 3", lp_kind::order, [](ophead_rec*, opheadl_rec* lp) { std::strcpy(lp->surcharge, "3"); },
       "surcharge"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ophead_rec header{};
    opheadl_rec lp{};
    // Both rows are built again for each case, so no change carries over to the next.
    valid_invoice(&header, &lp);
    c.change(&header, &lp);
    std::string failed;
    const int result = lp_dets_checks(false, c.kind, &header, &lp, &failed);
    // The checks return -1 when all is accepted and 0 when a field is refused; the refused field's
    // name comes back in failed, which stays empty on a pass.
    EXPECT_EQ(result, *c.failed ? 0 : -1);
    EXPECT_EQ(failed, c.failed);
  }
  // The capture holds the screens of the whole run, so one look after the loop covers the messages
  // of all cases.
  const std::string screens = company.capture();
  EXPECT_NE(screens.find("The delivery state is export: the transit digit must be 7"), std::string::npos) << screens;
  EXPECT_NE(screens.find("The hour of shipment must be 0 to 24"), std::string::npos);
}

// Set 2 as a valid second document, but for its third party.
void second_document(opheadl_rec* lp) {
  std::strcpy(lp->lp2_transit_code, "5");
  std::strcpy(lp->lp2_use_code, "01");
  std::strcpy(lp->lp2_doc_type, "NF");
  std::strcpy(lp->lp2_doc_layout, "1");
  std::strcpy(lp->lp2_surcharge, "1");
  std::strcpy(lp->lp2_hour_of_ship, "08");
  std::strcpy(lp->lp2_min_of_ship, "00");
  std::strcpy(lp->lp2_vehicle_state, "RJ");
  // The second document keeps its carrier and licence in the legal-paper row, unlike the first,
  // whose values are in the order header.
  std::strcpy(lp->lp2_freight_comp, "CARRIER1");
  std::strcpy(lp->lp2_licence, "XYZ9876");
  std::strcpy(lp->del_state2, "RJ");
  // EXEMPT is the one comment on file, so this field passes and the test can bring in an unknown
  // one through comment2.
  std::strcpy(lp->comment1, "EXEMPT");
}

TEST(LegalPaperDetails, SecondScreenNeedsAThirdPartyAndKnownComments) {
  fixture::RunCompany company(kCompany, "lp_dets_second", {}, enter_keys(12));
  ScopedApp app("ce", "ce_legal_paper_dets");
  ophead_rec header{};
  opheadl_rec lp{};
  valid_invoice(&header, &lp);
  second_document(&lp);
  // With these two fields empty the first screen's checks would refuse an invoice, so the pass
  // further down shows that they are left out here.
  lp.hour_of_ship[0] = 0;  // set 1 is not checked on the second screen
  lp_header_carrier(&header)[0] = 0;
  std::string failed;
  // The first argument, true, selects the second screen's checks.
  EXPECT_EQ(lp_dets_checks(true, lp_kind::invoice, &header, &lp, &failed), 0);
  EXPECT_EQ(failed, "third_party");
  std::strcpy(lp.third_party, "CUST1");
  // Emptied so that the text shown if the next check fails is that check's own field and not the
  // earlier "third_party".
  failed.clear();
  EXPECT_EQ(lp_dets_checks(true, lp_kind::invoice, &header, &lp, &failed), -1) << failed;
  // The third party now passes, so the refusal has to come from the second comment.
  std::strcpy(lp.comment2, "NOSUCH");
  EXPECT_EQ(lp_dets_checks(true, lp_kind::invoice, &header, &lp, &failed), 0);
  EXPECT_EQ(failed, "comment2");
  EXPECT_NE(company.capture().find("The third party must be a customer"), std::string::npos);
}

// The screen opens on the transit digit; <DOWN> steps through carrier, use
// code, document type, layout, surcharge, transport, licence, hour, minute
// and vehicle state to the comments.
constexpr const char* kToComments = "<DOWN><DOWN><DOWN><DOWN><DOWN><DOWN><DOWN><DOWN><DOWN><DOWN><DOWN>";

TEST(LegalPaperDetails, ScreenStoresEntriesOnF9AndKeepsTheRowsOnF1) {
  // Eleven steps lead from the transit digit to the comments. A field added to the screen or moved
  // on it changes this count.
  std::string keys = kToComments;
  // One run of keys serves three calls of the screen. F9 ends the first, F1 the second and F7 the
  // third; a call that took a key too many or too few would put the later ones out of step.
  keys.append("Fragile goods<F9>\n")   // entered and accepted
      .append("<F4>\n<ENTER>\n<F1>\n")  // services worked out, then abandoned
      .append("<F7>\n");                // second screen asked for
  fixture::RunCompany company(kCompany, "lp_dets_screen", {}, keys);
  ophead_rec header{};
  opheadl_rec lp{};
  valid_invoice(&header, &lp);
  // A value unlike the 33 that the service line adds up to, so it would show if F9 or F4 put the
  // computed freight into the row.
  lp.freight_val = 7;
  char freight[21] = "", insurance[21] = "";
  const int lines = FileHandle(opdet_file, 1);
  // The screen returns 0 both for accepted entries and for leaving with F1; -1 is kept for the
  // request for the second screen.
  EXPECT_EQ(ce_legal_paper_dets("ENTRY", &header, &lp, 2, lines, freight, insurance, lp_kind::invoice), 0);
  EXPECT_STREQ(lp.comments, "Fragile goods");
  EXPECT_DOUBLE_EQ(lp.freight_val, 7);

  // The second call works out the services with F4 and then leaves with F1. Comparing the whole
  // row byte by byte catches a change to any field, not just to the amounts.
  const opheadl_rec before = lp;
  EXPECT_EQ(ce_legal_paper_dets("ENTRY", &header, &lp, 2, lines, freight, insurance, lp_kind::invoice), 0);
  EXPECT_EQ(std::memcmp(&before, &lp, sizeof lp), 0);
  EXPECT_EQ(ce_legal_paper_dets("ENTRY", &header, &lp, 2, lines, freight, insurance, lp_kind::invoice), -1);

  const std::string screens = company.capture();
  EXPECT_NE(screens.find("Legal-paper details of the invoice"), std::string::npos) << screens;
  // The texts behind the codes are shown as well: the nature of the operation for digit 5 with use
  // code 01, and below it the carrier's name from plsupp.
  EXPECT_NE(screens.find("Sale within the state"), std::string::npos);
  EXPECT_NE(screens.find("Fast Freight"), std::string::npos);
  EXPECT_NE(screens.find("33.00"), std::string::npos);  // the freight line worked out by F4
}

TEST(LegalPaperDetails, RefusedHourTakesTheCursorBack) {
  // Eight steps lead to the hour. After the refusal of 25 and the ENTER for its message, the keys
  // type 23 without moving, which works only if the cursor is back on the hour.
  const std::string keys =
      "<DOWN><DOWN><DOWN><DOWN><DOWN><DOWN><DOWN><DOWN><CLEAR>25<F9>\n<ENTER>\n<CLEAR>23<F9>\n";
  fixture::RunCompany company(kCompany, "lp_dets_hour", {}, keys);
  ophead_rec header{};
  opheadl_rec lp{};
  valid_invoice(&header, &lp);
  char freight[21] = "", insurance[21] = "";
  EXPECT_EQ(ce_legal_paper_dets("ENTRY", &header, &lp, 2, FileHandle(opdet_file, 1), freight, insurance,
                                lp_kind::invoice),
            0);
  EXPECT_STREQ(lp.hour_of_ship, "23");
  EXPECT_NE(company.capture().find("The hour of shipment must be 0 to 24"), std::string::npos);
}

// The second screen takes the third party where its check sent the cursor
// and stores set 2's amounts; the display leaves with F1 and changes nothing.
TEST(LegalPaperDetails, SecondScreenAndDisplay) {
  // The first F9 is refused for the missing third party, ENTER answers the message and CUST1 is
  // typed where the cursor then stands. The final F1 belongs to the second call, the display.
  fixture::RunCompany company(kCompany, "lp_dets_second_screen", {}, "<F9>\n<ENTER>\nCUST1<F9>\n<F1>\n");
  ophead_rec header{};
  opheadl_rec lp{};
  valid_invoice(&header, &lp);
  second_document(&lp);
  // The two freight amounts differ so that the sets cannot be confused: the second screen must
  // store 12.5 for its own set and leave the 7 of the first alone.
  lp.lp2_freight_val = 12.5;
  lp.freight_val = 7;
  char freight[21] = "", insurance[21] = "";
  const int lines = FileHandle(opdet_file, 1);
  EXPECT_EQ(ce_legal_paper_dets("ENTRY2", &header, &lp, 2, lines, freight, insurance, lp_kind::invoice), 0);
  EXPECT_STREQ(lp.third_party, "CUST1");
  EXPECT_DOUBLE_EQ(lp.lp2_freight_val, 12.5);
  EXPECT_DOUBLE_EQ(lp.freight_val, 7);

  const opheadl_rec before = lp;
  // The display is opened with kind 0, which names no document.
  EXPECT_EQ(ce_legal_paper_dets("DISPLAY", &header, &lp, 2, lines, freight, insurance, 0), 0);
  EXPECT_EQ(std::memcmp(&before, &lp, sizeof lp), 0);
  const std::string screens = company.capture();
  EXPECT_NE(screens.find("The third party must be a customer"), std::string::npos) << screens;
  EXPECT_NE(screens.find("Third party"), std::string::npos);
  // The line break in the text sought makes sure that the title ends there, without the "of the
  // invoice" that the entry screen adds.
  EXPECT_NE(screens.find("Legal-paper details\n"), std::string::npos);
}

}  // namespace
