// Automatic credit notes made from an invoice, their lines, and the links
// between credit notes, invoices and automatic invoices.
#include "src/orderentry/invoice/credit_notes/automatic_credit_notes.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/times.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/stock/oi_pick_rows.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/cyclor/rows/order_line_history.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/discounts/charges/order_discounts.h"
#include "src/orderentry/frame/order_entry_run.h"
#include "src/orderlines/browses/order_browse.h"
#include "src/datafile/access/row_wait.h"
#include "src/salesledger/tables/slitem_table.h"
#include "src/orderentry/row_walk.h"

namespace {

// Makes an automatic credit note out of a stored invoice and keeps the linked documents naming
// each other. The prompt locks the invoice, builds the credit note in local copies, stores its
// number in the invoice and only then hands the copies to the caller. Lines are copied by a walk
// over the source document's keys, with history rows and discounts following under project DA0514.
// Links outside the prompt change through one locked read and rewrite, which the unlink routines
// call with an empty value. Copying and unlinking report failures by failing the open transaction,
// so they rely on the caller to run them inside one.
constexpr int opheadn_file = 663;
constexpr int every_extension = -1;
constexpr int link_instance = 4;   // opened for update
constexpr int lookup_instance = 3; // read only
constexpr int line_read_instance = 3;
// Copies are written through another instance than the one walking the source lines, so the walk's
// position does not depend on the writes.
constexpr int line_write_instance = 2;
constexpr int history_instance = 2;
constexpr int item_instance = 3;

void set_text(char* field, std::size_t width, const char* text) {
  // Zeroing the whole field first leaves no tail of a longer earlier text; at most width - 1
  // characters are kept, as the last byte is the terminator.
  std::memset(field, 0, width);
  std::snprintf(field, width, "%s", text);
}

// An invoice may be credited automatically: a stored invoice at "8", not a
// credit note, not already being credited and not consolidated.
bool creditable(const ophead_rec& invoice, const ophead_xstruct& extension) {
  // acn_created is filled by acn_invoice_prompt and blanked by acn_unlink_invoice, so an invoice
  // can be credited again once its credit note has been unlinked.
  return std::strncmp(invoice.order_no, "CN", 2) != 0 && invoice.status[0] == '8' &&
         blank(extension.acn_created, sizeof extension.acn_created) && invoice.consol_flag[0] != 'O';
}

// Clears one link field of the document named; a missing document has
// nothing to clear. Any other failure is shown and fails the open
// transaction: a document is never deleted while the other still names it.
void clear_link(const char* number, char (ophead_xstruct::*field)[12]) {
  if (blank(number, 12)) return;
  if (write_document_link(link_instance, number, field, "") || *Geterrcode() == dbstatus::missing) return;
  // Taken at once, because the calls that follow may replace the global status before it is told.
  const int status = *Geterrcode();
  const std::string why = "the link of document " + field_text(number, 10) + " could not be cleared";
  dbi_failx(why.c_str());
  tell_system_error_after_transaction(status);
}

// The history row of a copied line under its new key, its link key
// following the new number (the project-costing charge engine). False,
// shown, when the source row could not be read or the new one written.
bool copy_line_history(const std::string& source_key, const std::string& new_key, const char* new_number) {
  opdeth_rec history{};
  char key[121];
  std::snprintf(key, sizeof key, "%s", source_key.c_str());
  // A missing history row is no failure: an empty one is started instead, and only other read
  // errors end the copy.
  if (!FileRead(opdeth_file, history_instance, "D", 1, key, 0, &history, 0)) {
    if (*Geterrcode() != dbstatus::missing) {
      tell_system_error_after_transaction(*Geterrcode());
      return false;
    }
    history = opdeth_rec{};
    // The source key stands in for the display key, so the link built below finds the line number
    // at offset 10 in both cases.
    std::snprintf(history.display_key, sizeof history.display_key, "%s", source_key.c_str());
  }
  char link[sizeof history.display_key];
  // Only the first ten characters change: display key "1001      0020" copied to "CN55" becomes
  // "CN55      0020", padded to 18 characters.
  std::snprintf(link, sizeof link, "%-10.10s%-8.8s", new_number, field_text(history.display_key + 10, 8).c_str());
  std::memcpy(history.display_key, link, sizeof link);
  set_text(history.line_key, sizeof history.line_key, new_key.c_str());
  if (FileWrite(opdeth_file, history_instance, &history, 0)) return true;
  tell_system_error_after_transaction(*Geterrcode());
  return false;
}

// F2 at the invoice prompt: the order look-up offering the invoices that
// may be credited automatically; the chosen one is shown in the field. The
// look-up mode of the run is restored afterwards.
void invoice_lookup(int header_handle, char* number) {
  const char saved_mode = order_program_mode[0];
  // The mode is global to the run, so it is put back straight after the browse, before the key is
  // looked at and whichever way the operator left.
  order_program_mode[0] = 'A';
  char chosen[121];
  std::snprintf(chosen, sizeof chosen, "%s", number);
  const int last_key = order_browse(chosen, header_handle);
  order_program_mode[0] = saved_mode;
  if (last_key != fkey::accept) return;
  // Ten characters and the terminator fill the caller's 11-byte number; on another key than accept
  // the number typed so far stays.
  std::snprintf(number, 11, "%.10s", chosen);
  putfield("acn_from_invoice", "invoice_number", number, 0);
}

}  // namespace

void acn_header_from_invoice(ophead_rec* new_header, ophead_xstruct* new_extension, const ophead_rec* invoice,
                             const ophead_xstruct* invoice_extension) {
  char number[sizeof new_header->order_no];
  // Saved first, since the structure copies below overwrite the whole header, the credit note's
  // own number included.
  std::memcpy(number, new_header->order_no, sizeof number);
  *new_header = *invoice;
  *new_extension = *invoice_extension;
  std::memcpy(new_header->order_no, number, sizeof number);
  set_text(new_header->hold_indicator, sizeof new_header->hold_indicator, "H");
  std::snprintf(new_extension->acn_from_order, sizeof new_extension->acn_from_order, "%-10.10s", invoice->order_no);
  set_text(new_extension->match_items, sizeof new_extension->match_items, "n");
  std::memset(new_header->invoice_date, 0, sizeof new_header->invoice_date);
  // Refreshes the system date and time texts, so that the date entered is today's and not one left
  // from earlier in the run.
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  set_text(new_header->date_entered, sizeof new_header->date_entered, Getsysdate());
  // The switch decides which fields are emptied: the extension's payment_category with it, the
  // header's pay_terms and unused_591 without it.
  if (UsingDA0417()) {
    std::memset(new_extension->payment_category, 0, sizeof new_extension->payment_category);
  } else {
    std::memset(new_header->unused_591, 0, sizeof new_header->unused_591);
    std::memset(new_header->pay_terms, 0, sizeof new_header->pay_terms);
  }
}

// Loops until an invoice is taken, the operator abandons or a database error is shown. An
// unsuitable number gives a message and another try.
int acn_invoice_prompt(int header_handle, ophead_rec* new_header, ophead_xstruct* new_extension) {
  fkeys(join_msgs("1", "2", "9", nullptr), 0);
  char number[11] = "";
  putfield("acn_from_invoice", "invoice_number", number, 0);
  for (;;) {
    setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::accept, 1, 0);
    getfield("acn_from_invoice", 1, 1, "invoice_number", number, "S10", 0);
    setkeys(0);
    const int key = *Getfnkey();
    if (key == fkey::abandon) return 0;
    if (key == fkey::lookup) {
      // The look-up only fills the field; the operator still has to accept the number, which then
      // passes the same checks as a typed one.
      invoice_lookup(header_handle, number);
      continue;
    }
    if (key != fkey::accept) continue;
    char read_key[121];
    std::snprintf(read_key, sizeof read_key, "%-10.10s", number);
    ophead_rec invoice{};
    ophead_xstruct extension{};
    int found;
    // Repeats only while another user holds the invoice, with a pop-up each time. The lock gained
    // here is kept until the link is rewritten, so no one else can credit the invoice in between.
    for (;;) {
      FXSelect(ophead_file, every_extension);
      found = readx(ophead_file, header_handle, "D", 1, read_key, 1, &invoice, &extension, 0, 0, sizeof extension);
      if (found || *Geterrcode() != dbstatus::locked) break;
      fpopmsg("order_locked", trimmed_right(number).c_str(), 0);
    }
    // A missing invoice falls through to the invalid-invoice message below; other errors end the
    // prompt.
    if (!found && *Geterrcode() != dbstatus::missing) {
      oi_system_error(*Geterrcode());
      return 0;
    }
    if (!found || !creditable(invoice, extension)) {
      // The lock is released before the pop-up, so the invoice is not held while the operator
      // reads it.
      dbi_unlock(header_handle, 0);
      fpopmsg("invalid_orig_inv", number, 0);
      continue;
    }
    // Built in copies, so the caller's header and extension stay untouched if the link cannot be
    // stored.
    ophead_rec credit_note = *new_header;
    ophead_xstruct credit_extension = *new_extension;
    acn_header_from_invoice(&credit_note, &credit_extension, &invoice, &extension);
    // Set only after the credit note's extension was copied from this one; done earlier, the
    // credit note would carry its own number in acn_created.
    std::snprintf(extension.acn_created, sizeof extension.acn_created, "%-10.10s", credit_note.order_no);
    FXSelect(ophead_file, every_extension);
    // An invoice whose link to its credit note is not stored could be
    // credited again: no credit note is made from it.
    const bool linked = rewritex(ophead_file, header_handle, &invoice, &extension, read_key, 0, sizeof extension);
    const int status = *Geterrcode();
    dbi_unlock(header_handle, 0);
    if (!linked) {
      oi_system_error(status);
      return 0;
    }
    *new_header = credit_note;
    *new_extension = credit_extension;
    return -1;
  }
}

// Walks the source's lines in key order and writes each under the new number with its line number
// kept. After a failed write the walk goes on; the failed transaction covers the whole copy.
void document_lines_copy(const char* source_number, const char* new_number, const char* kind,
                         const ophead_xstruct* new_extension) {
  // Kinds other than "ACN" are handled as an automatic invoice.
  const bool credit_note = std::strcmp(kind, "ACN") == 0;
  const bool charges = UsingProject("DA0514");
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", source_number);
  const std::string source = key;
  // Positioned at the source's first line: the instance may still stand
  // where an earlier walk left it.
  if (!walk_placed(FileHandle(opdet_file, line_read_instance), key)) {
    dbi_failx("the lines of the document could not be read for copying");
    return;
  }
  opdet_rec line{};
  opdet_xstruct extension{};
  for (;;) {
    FXSelect(opdet_file, every_extension);
    if (!FileReadx(opdet_file, line_read_instance, -1, "N", 1, key, 0, &line, &extension, 0, 0, sizeof extension)) {
      // Missing and end of file are the normal ends of the walk when no further line follows in
      // the table.
      if (*Geterrcode() != dbstatus::missing && *Geterrcode() != dbstatus::end_of_file) {
        tell_system_error_after_transaction(*Geterrcode());
        dbi_failx("a line of the document could not be read for copying");
      }
      break;
    }
    // The read runs on into the next document. The blank-padded number keeps "1234" from matching
    // the lines of "12345".
    if (std::strncmp(key, source.c_str(), 10) != 0) break;
    char source_key[15];
    // Built before the line is renumbered, as the history row is looked up under the old key:
    // order "1234", line "0010" gives "1234      0010".
    std::snprintf(source_key, sizeof source_key, "%-10.10s%-4.4s", line.order_no, field_text(line.lineno, 4).c_str());
    char new_key[15];
    std::snprintf(new_key, sizeof new_key, "%-10.10s%-4.4s", new_number, field_text(line.lineno, 4).c_str());
    if (charges && !copy_line_history(source_key, new_key, new_number))
      dbi_failx("the history row of a copied line could not be written");
    // Fourteen bytes replace order number and line number together, which relies on lineno
    // following a ten-byte order_no directly in the row.
    std::memcpy(line.order_no, new_key, 14);
    set_text(extension.update_stk, sizeof extension.update_stk, "n");
    // An automatic invoice carries no return reasons. A credit note's lines take the reason of its
    // header, or keep their own when that is blank.
    if (!credit_note) {
      std::memset(extension.return_reason, 0, sizeof extension.return_reason);
    } else if (!blank(new_extension->return_reason, sizeof new_extension->return_reason)) {
      std::memcpy(extension.return_reason, new_extension->return_reason, sizeof extension.return_reason);
    }
    FXSelect(opdet_file, every_extension);
    if (!FileWritex(opdet_file, line_write_instance, -1, &line, &extension, 0, 0, sizeof extension)) {
      tell_system_error_after_transaction(*Geterrcode());
      dbi_failx("a copied line could not be written");
    }
  }
  if (charges && order_discounts_copy(source_number, new_number, 0) < 0) {
    tell_system_error_after_transaction(*Geterrcode());
    dbi_failx("the discounts of the document could not be copied");
  }
}

std::string document_ledger_account(const ophead_rec& header) {
  // The first field that is not blank wins: with customer_stat blank and customer_inv "C200" the
  // account is "C200", whatever customer holds.
  const char* account = !blank(header.customer_stat, sizeof header.customer_stat)  ? header.customer_stat
                        : !blank(header.customer_inv, sizeof header.customer_inv) ? header.customer_inv
                                                                                    : header.customer;
  return field_text(account, 10);
}

int invoice_still_open(const char* invoice_number, char* item_reference) {
  // Emptied before the reads, so that every result but -1 leaves an empty reference.
  item_reference[0] = '\0';
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", invoice_number);
  ophead_rec invoice{};
  if (!FileRead(ophead_file, lookup_instance, "D", 1, key, 0, &invoice, 0))
    return dbstatus::no_row(*Geterrcode()) ? 0 : 1;
  const std::string reference = field_text(invoice.invoice_no, sizeof invoice.invoice_no);
  // The item's key is the account cut or padded to 8 characters and the reference padded to 10.
  std::snprintf(key, sizeof key, "%-8.8s%-10.10s", document_ledger_account(invoice).c_str(), reference.c_str());
  slitem_rec item{};
  if (!FileRead(slitem_file_no, item_instance, "D", 1, key, 0, &item, 0))
    return dbstatus::no_row(*Geterrcode()) ? 0 : 1;
  if (item.open_indicator[0] == 'C') return 0;
  std::snprintf(item_reference, 11, "%s", reference.c_str());
  return -1;
}

bool write_document_link(int instance, const char* number, char (ophead_xstruct::*field)[12], const char* value) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", number);
  ophead_rec header{};
  ophead_xstruct extension{};
  const std::string order = field_text(number, 10);
  const int found = read_while_held({"order_locked", order, "order header " + order, true}, [&] {
    char read_key[121];
    // Each try reads with a fresh copy, so key still names this document for the rewrite below,
    // whatever the read leaves in its buffer.
    std::snprintf(read_key, sizeof read_key, "%s", key);
    FXSelect(ophead_file, opheadn_file);
    (void)FileReadx(ophead_file, instance, -1, "D", 1, read_key, lockflag::lock, &header, &extension, 0, 0,
                    sizeof extension);  // the status code tells
    return *Geterrcode();
  });
  if (found < 0) return false;
  std::memset(extension.*field, 0, sizeof(extension.*field));
  // An empty value leaves the field all zeros, which clears the link; a number is padded to ten
  // characters, as in the keys.
  if (*value) std::snprintf(extension.*field, sizeof(extension.*field), "%-10.10s", value);
  FXSelect(ophead_file, opheadn_file);
  const bool rewritten =
      FileRewritex(ophead_file, instance, -1, &header, &extension, key, 0, sizeof extension) != 0;
  // Released whether or not the rewrite succeeded, so a failure does not leave the document held.
  FileUnlock(ophead_file, instance);
  return rewritten;
}

void acn_unlink_invoice(const ophead_xstruct* credit_extension) {
  // The stored link says which document to visit, the member which of its fields points back: the
  // invoice names the credit note in acn_created, the automatic invoice in from_acn.
  clear_link(credit_extension->acn_from_order, &ophead_xstruct::acn_created);
  clear_link(credit_extension->auto_inv_created, &ophead_xstruct::from_acn);
}

void auto_invoice_unlink(const ophead_xstruct* invoice_extension) {
  clear_link(invoice_extension->from_acn, &ophead_xstruct::auto_inv_created);
}
