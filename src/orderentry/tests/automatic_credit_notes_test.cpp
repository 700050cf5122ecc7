// Automatic credit notes: the invoice named by the operator, the credit
// note's header and lines copied from it, the links both ways and their
// removal (never half when a link stays held), and whether an invoice's
// ledger item is still open.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/screen/forms.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/cyclor/rows/order_line_history.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/orderentry/frame/order_entry_run.h"
#include "src/orderentry/invoice/credit_notes/automatic_credit_notes.h"
#include "platform/globals/status.h"
#include "tools/child_at_terminal.h"
#include "tools/other_process.h"
#include "tools/run_company.h"

namespace {

// Invoices: 000017 creditable; 000018 already credited; 000019 at "7";
// 000020 consolidated; CN000021 a credit note. 000017 has two lines.
const char* const invoices = R"(
system OP_INSTAL "YES"
system RB_INSTAL "NO"
system LEGALPAPER "NONE"
system OPPARTREL "NO"
table ophead.m
row
  order_no "000017"
  customer "C1"
  status "8"
  344 "10/01/25"
  354 "INV17"
row
  order_no "000018"
  status "8"
row
  order_no "000019"
  status "7"
row
  order_no "000020"
  status "8"
  476 "O"
row
  order_no "CN000021"
  status "8"
table opheadn.m
table opdet.m
row
  order_no "000017"
  lineno "   1"
  product "BOLTS"
row
  order_no "000017"
  lineno "   2"
  product "NUTS"
row
  order_no "000017X"
  lineno "   1"
table opdetn.m
table slitem.m
)";

// The width bounds the scan, so a fixed field filled to its last byte does not run on into the
// next member. Trailing blanks are kept, which is why the tests expect padded values such as
// "CN000030  ".
std::string text(const char* field, std::size_t width) { return std::string(field, strnlen(field, width)); }

// Order numbers are keyed as ten characters, left-aligned and blank-filled, so "000017" is looked
// up as "000017    ". The read asks for no lock, so it can check a row without leaving it held for
// the steps that follow.
bool read_header(const char* number, ophead_rec* header, ophead_xstruct* extension) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", number);
  FXSelect(ophead_file, -1);
  return FileReadx(ophead_file, 3, -1, "D", 1, key, 0, header, extension, 0, 0, sizeof *extension) != 0;
}

// The pointer to member lets one helper set whichever link field a test needs. The row is read
// with a lock, rewritten with its header part unchanged and then released, so later steps do not
// find it in use. A failed ASSERT_TRUE leaves this function, not its caller.
void set_link(const char* number, char (ophead_xstruct::*field)[12], const char* value) {
  ophead_rec header{};
  ophead_xstruct extension{};
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", number);
  FXSelect(ophead_file, -1);
  ASSERT_TRUE(FileReadx(ophead_file, 2, -1, "D", 1, key, 1, &header, &extension, 0, 0, sizeof extension));
  // Ten padded characters and the terminator take 11 of the 12 bytes. A longer value would be cut
  // to ten.
  std::snprintf(extension.*field, 12, "%-10.10s", value);
  FXSelect(ophead_file, -1);
  ASSERT_TRUE(FileRewritex(ophead_file, 2, -1, &header, &extension, key, 0, sizeof extension));
  FileUnlock(ophead_file, 2);
}

// The base class is built first, so the tables exist by the time the constructor body links 000018
// to CN000005. That link is what makes 000018 count as already credited. The form is opened here
// because the tests call the prompt directly, without the program around it.
struct CreditNoteCompany : fixture::RunCompany {
  ScopedApp app{"op", "invoice_entry"};
  explicit CreditNoteCompany(const std::string& keys) : fixture::RunCompany(invoices, "acn", {"DA0611"}, keys) {
    set_link("000018", &ophead_xstruct::acn_created, "CN000005");
    openform("acn_from_invoice");
  }
};

}  // namespace

// One call of the prompt works through all six entries. Each refused number uses up an F9 and an
// ENTER for its message, after which the prompt asks again; 000017 is accepted and ends the call
// with -1.
TEST(AutomaticCreditNotes, AnInvoiceIsCreditedInFullAndLinkedBothWays) {
  // Refused first: credited already, not invoiced, consolidated, a credit
  // note, missing; then 000017 is taken.
  CreditNoteCompany company(
      "000018<F9>\n<ENTER>\n000019<F9>\n<ENTER>\n000020<F9>\n<ENTER>\nCN000021<F9>\n<ENTER>\n000099<F9>\n<ENTER>\n"
      "000017<F9>\n");
  // The credit note starts zeroed apart from its own number, so any other value found in it
  // afterwards was put there by the prompt.
  ophead_rec credit{};
  ophead_xstruct credit_extension{};
  std::snprintf(credit.order_no, sizeof credit.order_no, "%-10.10s", "CN000030");
  ASSERT_EQ(acn_invoice_prompt(FileHandle(ophead_file, 2), &credit, &credit_extension), -1);
  for (const char* refused : {"000018", "000019", "000020", "CN000021", "000099"})
    EXPECT_NE(company.capture().find(std::string("Invoice ") + refused + " cannot be credited automatically"),
              std::string::npos)
        << refused;
  // The number stays the credit note's own while the customer comes from the invoice. The hold is
  // put on the credit note alone: the invoice's own indicator is checked below and is still empty.
  EXPECT_EQ(text(credit.order_no, 10), "CN000030  ");
  EXPECT_EQ(text(credit.customer, 10), "C1      ");
  EXPECT_EQ(text(credit.hold_indicator, 2), "H");
  EXPECT_EQ(text(credit.invoice_date, 10), "");
  EXPECT_EQ(text(credit.status, 2), "8");
  EXPECT_EQ(text(credit_extension.acn_from_order, 12), "000017    ");
  EXPECT_EQ(text(credit_extension.match_items, 2), "n");
  // The credit note's side of the link is checked in the caller's memory, but the invoice's side
  // is read back from the table, since the prompt must have stored it there before returning.
  ophead_rec invoice{};
  ophead_xstruct invoice_extension{};
  ASSERT_TRUE(read_header("000017", &invoice, &invoice_extension));
  EXPECT_EQ(text(invoice_extension.acn_created, 12), "CN000030  ");
  EXPECT_EQ(text(invoice.hold_indicator, 2), "");
}

// A result of 0 means no invoice was chosen, against -1 for one that was taken; the caller's
// extension must then carry no link.
TEST(AutomaticCreditNotes, F1LeavesTheCreditNoteAlone) {
  CreditNoteCompany company("<F1>\n");
  ophead_rec credit{};
  ophead_xstruct credit_extension{};
  EXPECT_EQ(acn_invoice_prompt(FileHandle(ophead_file, 2), &credit, &credit_extension), 0);
  EXPECT_EQ(text(credit_extension.acn_from_order, 12), "");
}

TEST(AutomaticCreditNotes, F2LooksUpTheInvoicesThatMayBeCredited) {
  // F2, the look-up by number: invoices at "8" that are not credit notes
  // nor consolidated; F9 takes the first, which the field then shows; F9.
  CreditNoteCompany company("<F2>\n<F9>\n<F9>\n<F9>\n");
  // Kept for comparison, because the prompt must hand the program mode back unchanged after a
  // look-up.
  const std::string saved_mode = order_program_mode;
  ophead_rec credit{};
  ophead_xstruct credit_extension{};
  std::snprintf(credit.order_no, sizeof credit.order_no, "%-10.10s", "CN000030");
  ASSERT_EQ(acn_invoice_prompt(FileHandle(ophead_file, 2), &credit, &credit_extension), -1) << company.capture();
  EXPECT_EQ(text(credit_extension.acn_from_order, 12), "000017    ");
  EXPECT_EQ(order_program_mode, saved_mode);
  const std::string screens = company.capture();
  // The first 000018 on the screens marks where the list begins, and the excluded numbers are
  // searched for from there on. 000018 is listed even though the prompt itself refuses it as
  // already credited: the list does not filter on that link.
  const std::size_t window = screens.find("000018");
  ASSERT_NE(window, std::string::npos) << screens;
  for (const char* hidden : {"000019", "000020", "CN000021"})
    EXPECT_EQ(screens.find(hidden, window), std::string::npos) << hidden;
}

// An invoice another user holds is waited for: the operator is told and it
// is read again, never refused as not creditable.
TEST(AutomaticCreditNotes, AnInvoiceInUseIsWaitedFor) {
  CreditNoteCompany company("000017<F9>\n<ENTER>\n<ENTER>\n");
  // The parent takes the lock through a handle of its own and the prompt runs in a child process,
  // so to the prompt the row is held by somebody else. The handle is closed after the child has
  // ended, so no retry in between can succeed.
  const int held = dbi_open(company.file("op/ophead.m").c_str(), 2, 0, 0);
  char key[121] = "000017    ";
  ophead_rec row{};
  ASSERT_GE(dbi_read(held, 1, key, 1, 1, &row, sizeof row), 0);
  const int child = fixture::in_child([] {
    ophead_rec credit{};
    ophead_xstruct credit_extension{};
    std::snprintf(credit.order_no, sizeof credit.order_no, "%-10.10s", "CN000030");
    acn_invoice_prompt(FileHandle(ophead_file, 2), &credit, &credit_extension);
    // Reached if the prompt returns at all. The expected exit code 3 therefore shows that it was
    // still asking, not that it gave up or took the invoice.
    return 0;
  });
  dbi_close(held, 0);
  // Still waiting when the keys ran out.
  EXPECT_EQ(child, 3);
  const std::string screens = company.capture();
  EXPECT_NE(screens.find("Order 000017 is in use by another user"), std::string::npos) << screens;
  EXPECT_EQ(screens.find("cannot be credited automatically"), std::string::npos) << screens;
  ophead_rec invoice{};
  ophead_xstruct invoice_extension{};
  ASSERT_TRUE(read_header("000017", &invoice, &invoice_extension));
  EXPECT_EQ(text(invoice_extension.acn_created, 12), "");
}

// For a credit note ("ACN") the document's reason wins when there is one, and otherwise the
// invoice line's is kept: "WRONG" over "DAMAGED" gives "WRONG", an empty one gives "DAMAGED". For
// "AINV" the copied line carries no reason, whatever the two sources hold.
TEST(AutomaticCreditNotes, LinesAreCopiedWithTheReturnReason) {
  const struct {
    const char* kind;
    const char* document_reason;  // of the new document
    const char* line_reason;      // the invoice line's
    const char* copied;
  } cases[] = {
      {"ACN", "", "DAMAGED", "DAMAGED"},
      {"ACN", "WRONG", "DAMAGED", "WRONG"},
      {"AINV", "WRONG", "DAMAGED", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.document_reason);
    // Each case gets a new company, so lines copied under CN000030 by the case before cannot
    // satisfy the checks.
    CreditNoteCompany company("");
    // The first invoice line carries a return reason.
    char key[121] = "000017       1";
    opdet_rec line{};
    opdet_xstruct line_extension{};
    FXSelect(opdet_file, -1);
    ASSERT_TRUE(FileReadx(opdet_file, 2, -1, "D", 1, key, 1, &line, &line_extension, 0, 0, sizeof line_extension));
    std::snprintf(line_extension.return_reason, sizeof line_extension.return_reason, "%s", c.line_reason);
    FXSelect(opdet_file, -1);
    ASSERT_TRUE(FileRewritex(opdet_file, 2, -1, &line, &line_extension, key, 0, sizeof line_extension));
    // Released before the copy, which has to read this same line.
    FileUnlock(opdet_file, 2);

    ophead_xstruct document{};
    std::snprintf(document.return_reason, sizeof document.return_reason, "%s", c.document_reason);
    document_lines_copy("000017", "CN000030", c.kind, &document);
    // A line key is the ten-character order number followed by the line number right-aligned in
    // four: "CN000030  " and "   1" give "CN000030     1".
    for (const char* copied_key : {"CN000030     1", "CN000030     2"}) {
      std::snprintf(key, sizeof key, "%s", copied_key);
      FXSelect(opdet_file, -1);
      ASSERT_TRUE(FileReadx(opdet_file, 2, -1, "D", 1, key, 0, &line, &line_extension, 0, 0, sizeof line_extension))
          << copied_key;
      EXPECT_EQ(text(line_extension.update_stk, 2), "n");
    }
    EXPECT_EQ(text(line.product, 4), "NUTS");
    std::snprintf(key, sizeof key, "%s", "CN000030     1");
    FXSelect(opdet_file, -1);
    ASSERT_TRUE(FileReadx(opdet_file, 2, -1, "D", 1, key, 0, &line, &line_extension, 0, 0, sizeof line_extension));
    EXPECT_EQ(text(line_extension.return_reason, 11), c.copied);
    // The other order's line stays where it was.
    std::snprintf(key, sizeof key, "%s", "CN000030     3");
    // 000017X begins with the same six characters as 000017, so lines must be matched on the whole
    // padded order number. A third copied line would show that the copy had run on into the other
    // order.
    EXPECT_FALSE(FileRead(opdet_file, 2, "D", 1, key, 0, &line, 0));
  }
}

// With project costing: the invoice's first line has a history row placed
// after a line of another document, the second none.
constexpr const char* charge_tables = "table cgsrule.m\ntable cgcrit.m\ntable cgchgsch.m\ntable cgrepos.m\ntable cgchcode.m\n";
constexpr const char* history_rows = "table opdeth.m\nrow\n  0 \"000017       1\"\n  15 \"000017    0009\"\n";

// The caller supplies the history table itself, which lets one test leave it out and put something
// unusable in its place. No form is opened, since these tests copy lines without going through the
// prompt.
struct CostedCreditNoteCompany : fixture::RunCompany {
  ScopedApp app{"op", "invoice_entry"};
  explicit CostedCreditNoteCompany(const std::string& tables, const std::string& keys = "")
      : fixture::RunCompany(std::string(invoices) + charge_tables + tables, "acn-costed", {"DA0611", "DA0514"},
                            keys) {}
};

bool read_history(const char* line_key, opdeth_rec* history) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", line_key);
  return FileRead(opdeth_file, 2, "D", 1, key, 0, history, 0) != 0;
}

TEST(AutomaticCreditNotes, CopiedLinesTakeTheirHistoryRowsAlong) {
  CostedCreditNoteCompany company(history_rows);
  ophead_xstruct document{};
  ASSERT_GE(dbi_beginx(), 0);
  document_lines_copy("000017", "CN000030", "ACN", &document);
  ASSERT_GE(dbi_commitx(), 0);
  const struct {
    const char* line_key;
    const char* link;
  } cases[] = {{"CN000030     1", "CN000030  0009    "}, {"CN000030     2", "CN000030     2    "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line_key);
    opdeth_rec history{};
    ASSERT_TRUE(read_history(c.line_key, &history));
    EXPECT_EQ(text(history.display_key, sizeof history.display_key), c.link);
    EXPECT_EQ(text(history.text, sizeof history.text), "");
  }
  // The invoice's own row stays.
  opdeth_rec history{};
  ASSERT_TRUE(read_history("000017       1", &history));
  EXPECT_EQ(text(history.display_key, sizeof history.display_key), "000017    0009    ");
}

// History rows that cannot be copied (their table's file unusable) fail
// the copy's transaction: no copied line is left behind.
TEST(AutomaticCreditNotes, AHistoryRowThatCannotBeCopiedFailsTheCopy) {
  CostedCreditNoteCompany company("", "<ENTER>\n<ENTER>\n<ENTER>\n");
  // A directory under the table's name cannot be opened as a file, so work on the history table
  // fails while the order line table stays usable.
  std::filesystem::create_directories(company.file("op/opdeth.m"));
  const int child = fixture::in_child([] {
    ophead_xstruct document{};
    if (dbi_beginx() < 0) return 10;
    document_lines_copy("000017", "CN000030", "ACN", &document);
    // The exit code tells the outcomes apart: 0 for a refused commit, 1 for one that went through,
    // 10 for a transaction that did not start.
    return dbi_commitx() < 0 ? 0 : 1;
  });
  EXPECT_EQ(child, 0) << "1: the copy's transaction committed";
  opdet_rec line{};
  char key[121] = "CN000030     1";
  EXPECT_FALSE(FileRead(opdet_file, 2, "D", 1, key, 0, &line, 0));
}

// Each link is stored at both ends: acn_from_order answers to the invoice's acn_created, and
// auto_inv_created to the automatic invoice's from_acn. The unlink functions take the extension of
// the document being deleted and clear the field at the far end.
TEST(AutomaticCreditNotes, DeletingLinkedDocumentsClearsTheirLinks) {
  CreditNoteCompany company("");
  set_link("000017", &ophead_xstruct::acn_created, "CN000030");
  set_link("000019", &ophead_xstruct::from_acn, "CN000030");
  ophead_xstruct credit_extension{};
  std::snprintf(credit_extension.acn_from_order, 12, "%-10.10s", "000017");
  std::snprintf(credit_extension.auto_inv_created, 12, "%-10.10s", "000019");
  acn_unlink_invoice(&credit_extension);
  ophead_rec header{};
  ophead_xstruct extension{};
  ASSERT_TRUE(read_header("000017", &header, &extension));
  EXPECT_EQ(text(extension.acn_created, 12), "");
  ASSERT_TRUE(read_header("000019", &header, &extension));
  EXPECT_EQ(text(extension.from_acn, 12), "");
  // The automatic invoice's own deletion clears the credit note's link.
  set_link("000020", &ophead_xstruct::auto_inv_created, "000019");
  ophead_xstruct invoice_extension{};
  std::snprintf(invoice_extension.from_acn, 12, "%-10.10s", "000020");
  auto_invoice_unlink(&invoice_extension);
  ASSERT_TRUE(read_header("000020", &header, &extension));
  EXPECT_EQ(text(extension.auto_inv_created, 12), "");
}

// The automatic invoice stays held by another user past the wait while the
// credit note's links are cleared: the deletion's transaction fails, so the
// invoice keeps its link as well, and the operator is told.
TEST(AutomaticCreditNotes, ALinkThatCannotBeClearedFailsTheDeletion) {
  CreditNoteCompany company("<ENTER>\n<ENTER>\n");
  set_link("000017", &ophead_xstruct::acn_created, "CN000030");
  set_link("000019", &ophead_xstruct::from_acn, "CN000030");
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);  // the scripted run waits unattended
  int child = -1;
  // 000017 is free throughout and 000019 is held, so one of the two links could be cleared and the
  // other could not. That 000017 still has its link afterwards shows that the whole transaction
  // was undone.
  fixture::while_row_held_elsewhere(company.file("op/ophead.m"), "000019    ", [&] {
    child = fixture::in_child([] {
      ophead_xstruct credit_extension{};
      std::snprintf(credit_extension.acn_from_order, 12, "%-10.10s", "000017");
      std::snprintf(credit_extension.auto_inv_created, 12, "%-10.10s", "000019");
      if (dbi_beginx() < 0) return 10;
      acn_unlink_invoice(&credit_extension);
      return dbi_commitx() < 0 ? 0 : 1;
    });
  });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_EQ(child, 0) << "1: the deletion's transaction committed";
  ophead_rec header{};
  ophead_xstruct extension{};
  ASSERT_TRUE(read_header("000017", &header, &extension));
  EXPECT_EQ(text(extension.acn_created, 12), "CN000030  ");
  ASSERT_TRUE(read_header("000019", &header, &extension));
  EXPECT_EQ(text(extension.from_acn, 12), "CN000030  ");
}

// At the terminal the same failure is told once the deletion's transaction
// has ended: while the operator reads it, the invoice whose link had been
// cleared is no longer held.
TEST(AutomaticCreditNotes, ALinkNotClearedIsToldOnceTheTransactionHasEnded) {
  CreditNoteCompany company("");
  set_link("000017", &ophead_xstruct::acn_created, "CN000030");
  set_link("000019", &ophead_xstruct::from_acn, "CN000030");
  fixture::RowHeldElsewhere held(company.file("op/ophead.m"), "000019    ");
  ASSERT_TRUE(held.held());
  // The short wait is set inside the child, so the parent's environment needs no restoring.
  fixture::ChildAtTerminal child([] {
    setenv("CYCLOR_LOCKWAIT", "0.2", 1);
    ophead_xstruct credit_extension{};
    std::snprintf(credit_extension.acn_from_order, 12, "%-10.10s", "000017");
    std::snprintf(credit_extension.auto_inv_created, 12, "%-10.10s", "000019");
    if (dbi_beginx() < 0) return 10;
    acn_unlink_invoice(&credit_extension);
    return dbi_commitx() < 0 ? 0 : 1;
  });
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.shows("Unexpected status"));
  const std::string path = company.file("op/ophead.m");
  // The probe runs while the message is still on the screen. It is a third process, so a lock kept
  // by the waiting child would be reported to it as locked; it asks for 000017, the row whose link
  // was cleared before the failure.
  const int locked = fixture::in_child([&] {
    const int handle = dbi_open(path.c_str(), 1, 0, 0);
    char key[121] = "000017    ";
    return dbi_read(handle, readmode::exact, key, 1, lockflag::lock, nullptr, 0) == dbstatus::locked ? 1 : 0;
  });
  EXPECT_EQ(locked, 0) << "the pop-up waited inside the transaction";
  // Enter dismisses the message and lets the child finish; its exit code 0 means the commit was
  // refused.
  child.type("\r");
  EXPECT_EQ(child.exit_code(), 0);
  held.release();
  ophead_rec header{};
  ophead_xstruct extension{};
  ASSERT_TRUE(read_header("000017", &header, &extension));
  EXPECT_EQ(text(extension.acn_created, 12), "CN000030  ");
}

// The order number leads to the ledger item through the header's customer and invoice reference,
// here C1 and INV17. Items at "O" and "P" give -1, while a closed item and a missing one both give
// 0.
TEST(AutomaticCreditNotes, AnInvoiceIsOpenWhileItsLedgerItemIsNotClosed) {
  const struct {
    const char* item_status;  // "" no item
    int open;
  } cases[] = {{"O", -1}, {"", 0}, {"C", 0}, {"P", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item_status);
    CreditNoteCompany company("");
    if (*c.item_status) {
      char row[443] = {};
      // The ledger row starts with the customer in eight characters and the reference in ten; the
      // status is the byte at offset 96. The rest stays zero.
      std::snprintf(row, sizeof row, "%-8.8s%-10.10s", "C1", "INV17");
      row[96] = c.item_status[0];
      ASSERT_TRUE(FileWrite(76, 2, row, 0));
    }
    // The reference starts as "x" so that the empty result expected for a closed or missing item
    // proves the function cleared it, and did not just leave it alone.
    char reference[11] = "x";
    EXPECT_EQ(invoice_still_open("000017", reference), c.open);
    EXPECT_EQ(std::string(reference), c.open ? "INV17" : "");
  }
}
