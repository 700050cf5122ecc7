// The payment-detail tables of contract and service documents: one access
// layer for both shapes, which differ in file, key width and row length.
#include "src/contracts/payments/payment_details.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/core/values/times.h"
#include "platform/core/values/strings.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/contracts/forms/edited_rows.h"
#include "src/contracts/upper_calls.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/salesledger/tables/slcust_table.h"

namespace {

// Reads, writes and removes payment-term rows of two tables through one template, PaymentTable,
// whose static methods share one handle per table. That handle must be opened or adopted through
// handle before read, write or erase uses it; erase_all opens and closes it itself. Above the
// template, the payer functions decide whether a customer pays by category and run the window over
// instalments held in memory. ContractRowStoredWithPayments later puts those instalments and the
// document's row into one transaction.
constexpr int term_width = 3;

// Copies a text field into another, reading no further than the source
// field and cut to fit the destination.
template <std::size_t N, std::size_t M>
void put_text(char (&field)[N], const char (&text)[M]) {
  // The source may fill its field without a zero byte, so the search stops at M. N - 1 leaves room
  // for the terminator: a three-byte field takes at most two characters.
  const std::size_t length = std::min(strnlen(text, M), N - 1);
  std::memcpy(field, text, length);
  field[length] = '\0';
}

// Row needs a key of KeyWidth + term_width + 1 bytes followed by detail: 53 + 3 + 1 = 57 for
// contracts, 30 + 3 + 1 = 34 for services.
template <class Row, int File, int KeyWidth>
class PaymentTable {
 public:
  static int handle(int command, int value) {
    int& held = held_handle();
    switch (command) {
      case 1: {
        const std::string path = std::string(FilePrefix(File)) + FileName(File);
        AOpen(path.c_str(), nullptr, value, &held, 1, 0);
        break;
      }
      case 2:
        *Geterrcode() = dbi_close(held, 0);
        // The handle counts as closed whatever dbi_close answers; the outcome is left only in the
        // status code.
        held = -1;
        break;
      case 4:
        held = value;
        break;
      default:
        break;
    }
    return held;
  }

  // Mode "N" goes on from where the handle stands and uses document_key only to test the row
  // found, so a caller must place the table first, as erase_all does. On 0, header and term stay
  // untouched.
  static int read(const char* mode, const char* document_key, const char* term_number, int lock,
                  payment_header* header, payment_term* term) {
    Row row{};
    std::string key = row_key(document_key, term_number);
    if (mode && std::strcmp(mode, "D") == 0) {
      if (ARead(held_handle(), readmode::exact, key.data(), 1, lock, &row, sizeof row) < 0) return 0;
    } else if (mode && std::strcmp(mode, "N") == 0) {
      char found[121] = "";
      if (ARead(held_handle(), readmode::next, found, 1, lock, &row, sizeof row) < 0) {
        if (*Geterrcode() == dbstatus::end_of_file) {
          // Past the last row the position goes back before the first.
          Row scratch{};
          char start[1] = "";
          const int rewound = ARead(held_handle(), readmode::exact, start, 1, lockflag::none, &scratch, sizeof scratch);
          // The rewinding read leaves a status of its own, so end of file is put back for the
          // caller. If the rewind itself fails, its status stays instead.
          if (rewound >= 0 || dbstatus::no_row(rewound)) *Geterrcode() = dbstatus::end_of_file;
        }
        return 0;
      }
      // The comparison covers the full padded width, so document "A1" does not take a row of
      // "A10". The status code is not set here, which lets erase_all tell this ending from a
      // failure.
      if (std::memcmp(row.key, fit_text(document_key, KeyWidth).data(), KeyWidth) != 0) return 0;
    } else {
      return 0;
    }
    unpack(row, header, term);
    return 1;
  }

  // Both header and term are required, as they are read without a null test.
  static int write(const char* document_key, const payment_header* header, const payment_term* term) {
    Row row{};
    const std::string number(term->term_number, strnlen(term->term_number, sizeof term->term_number));
    const std::string key = row_key(document_key, number.c_str());
    // Copies the key without a terminator; the last byte of row.key stays zero from the
    // initialisation of row.
    std::memcpy(row.key, key.data(), key.size());
    payment_detail_fields& detail = row.detail;
    put_text(detail.method, header->method);
    put_text(detail.class_code, header->class_code);
    put_text(detail.sales_type, header->sales_type);
    put_text(detail.charge, header->charge_ind);
    put_text(detail.description, header->description);
    put_text(detail.terms, term->terms);
    detail.apport = term->apport;
    detail.amount = term->amount;
    put_text(detail.balance_ind, term->balance_ind);
    put_text(detail.payment_type, term->payment_type);
    put_text(detail.status_ind, term->status_ind);
    return AWrite(held_handle(), &row, sizeof row, 0) >= 0;
  }

  static int erase(const char* document_key, const char* term_number) {
    Row row{};
    std::string key = row_key(document_key, term_number);
    // AErase is given only the handle, so this exact read has to make the wanted row the current
    // one first.
    if (ARead(held_handle(), readmode::exact, key.data(), 1, lockflag::lock, &row, sizeof row) < 0) return 0;
    return AErase(held_handle()) >= 0;
  }

  // Places the table before the document's terms, then reads and erases one row at a time until
  // read gives 0. That 0 can mean another document's row, the end of the table or a failure, and
  // the status code decides which.
  static int erase_all(const char* document_key) {
    if (handle(1, 1) < 0) return 0;
    // When no transaction could be begun here, the code works as part of the caller's and must
    // neither commit nor abort it.
    const bool own_transaction = dbi_beginx() >= 0;
    Row row{};
    std::string key = row_key(document_key, "");
    // The document's key alone places the table before its first row.
    const int placed = ARead(held_handle(), readmode::exact, key.data(), 1, lockflag::none, &row, sizeof row);
    // Finding no row is fine here, as the key with a blank term number serves only to set the
    // position.
    bool removed = placed >= 0 || dbstatus::no_row(placed);
    payment_header header{};
    payment_term term{};
    while (removed && read("N", document_key, "", lockflag::lock, &header, &term)) {
      if (AErase(held_handle()) < 0) {
        removed = false;
        break;
      }
    }
    // Taken before the commit, abort or close below can change the status code. If the placing
    // read itself failed, its own result is the status.
    const int status = removed || placed >= 0 || dbstatus::no_row(placed) ? *Geterrcode() : placed;
    // End of file is the normal end of the loop; any other negative status means rows may be left,
    // so the removal counts as failed.
    if (status < 0 && status != dbstatus::end_of_file) removed = false;
    if (own_transaction) {
      if (removed)
        removed = dbi_commitx() >= 0;
      else
        dbi_abortx();
    } else if (!removed) {
      dbi_failx("the payment details of a document could not be removed");
    }
    handle(2, 0);
    // Closing the handle has overwritten the status code, so the cause of the failure is put back
    // for the caller.
    if (!removed) *Geterrcode() = status;
    return removed ? 1 : 0;
  }

 private:
  // Each instantiation of the template has its own static, so the contract and service handles are
  // independent.
  static int& held_handle() {
    static int held = -1;
    return held;
  }

  // Both parts have fixed widths, so the term number starts at offset KeyWidth; read and unpack
  // rely on that.
  static std::string row_key(const char* document_key, const char* term_number) {
    return fit_text(document_key, KeyWidth) + fit_text(term_number, term_width);
  }

  // Either target may be null and is then skipped.
  static void unpack(const Row& row, payment_header* header, payment_term* term) {
    const payment_detail_fields& detail = row.detail;
    if (header) {
      *header = payment_header{};
      put_text(header->method, detail.method);
      put_text(header->class_code, detail.class_code);
      put_text(header->sales_type, detail.sales_type);
      put_text(header->charge_ind, detail.charge);
      put_text(header->description, detail.description);
    }
    if (term) {
      *term = payment_term{};
      // Three bytes go into a four-byte field, whose last byte is already zero from the reset
      // above.
      std::memcpy(term->term_number, row.key + KeyWidth, term_width);
      put_text(term->terms, detail.terms);
      term->apport = detail.apport;
      term->amount = detail.amount;
      put_text(term->balance_ind, detail.balance_ind);
      put_text(term->payment_type, detail.payment_type);
      put_text(term->status_ind, detail.status_ind);
    }
  }
};

using ContractPayments = PaymentTable<rbconp_rec, rbconp_file, 53>;
using ServicePayments = PaymentTable<sbcservp_rec, sbcservp_file, 30>;

}  // namespace

int ContractPaymentHandle(int command, int value) { return ContractPayments::handle(command, value); }
int ContractPaymentRead(const char* mode, const char* document_key, const char* term_number, int lock,
                        payment_header* header, payment_term* term) {
  return ContractPayments::read(mode, document_key, term_number, lock, header, term);
}
int ContractPaymentWrite(const char* document_key, const payment_header* header, const payment_term* term) {
  return ContractPayments::write(document_key, header, term);
}
int ContractPaymentDelete(const char* document_key, const char* term_number) {
  return ContractPayments::erase(document_key, term_number);
}
int ContractPaymentsDelete(const char* document_key) { return ContractPayments::erase_all(document_key); }

bool ContractPaymentsKept() { return UsingDA0417() && UsingDA0477() && SysKeyYes("CM_INSTAL", "10"); }

int ContractPayingCustomer(const char* code, slcust_rec* customer, slcust_xstruct* extension) {
  constexpr int own_category_at = 746, own_category_width = 2;  // without DA0417
  *customer = slcust_rec{};
  *extension = slcust_xstruct{};
  const CustomerRead read = contracts_upper_calls().read_customer_on_instance(1, code, customer, extension, -1);
  // Only a customer that is missing gives 0. Other results give -1, so that payer_window can
  // report a failed read instead of treating the customer as one without a category.
  if (read != CustomerRead::found) return read == CustomerRead::missing ? 0 : -1;
  if (UsingDA0417()) return blank_text(extension->payment_category, static_cast<int>(sizeof extension->payment_category) - 1) ? 0 : 1;
  // The category is taken straight from bytes 746 and 747 of the customer row, so this depends on
  // the layout of slcust_rec.
  return blank_text(reinterpret_cast<const char*>(customer) + own_category_at, own_category_width) ? 0 : 1;
}

namespace {

// The window for the payer over the held list, or only showing the stored
// details with display_only; false when the payer does not pay by a
// category, cannot be read (told) or the window did not end with F9.
bool payer_window(const char* document_key, const char* payer, bool display_only, held_terms* held) {
  slcust_rec customer{};
  slcust_xstruct extension{};
  const int paying = ContractPayingCustomer(payer, &customer, &extension);
  if (paying < 0) {
    char code[9];
    // At most eight characters are read from payer, which fills code exactly with its terminator.
    std::snprintf(code, sizeof code, "%.8s", payer);
    fpopmsg(display_only ? "bill_to_not_shown" : "bill_to_not_read", trimmed_right(code).c_str(), 0);
  }
  if (paying <= 0) return false;
  return ContractPaymentEntry(document_key, customer, extension, display_only, held);
}

}  // namespace

bool ContractPaymentEntry(const char* document_key, const slcust_rec& customer, const slcust_xstruct& extension,
                          bool enquiry, held_terms* held) {
  // Refreshes the system date before Getsysdate passes it to the window, so that a session running
  // past midnight does not use yesterday's.
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  return contracts_upper_calls().document_payment_entry(rbconp_file, document_key, customer, extension, Getsysdate(),
                                                        enquiry, held);
}

held_terms_ptr ContractPayerPaymentChoice(const char* document_key, const char* payer, bool from_stored) {
  held_terms_ptr held = contracts_upper_calls().hold_terms(rbconp_file, document_key, from_stored);
  // Leaving the window without F9, or a payer without a category, drops the held list through its
  // deleter, and the caller gets null.
  if (held && !payer_window(document_key, payer, false, held.get())) held.reset();
  return held;
}

// From "C100" to "C200", *remove is true and the window starts with no instalments. From "C100" to
// blank, *remove is true and null comes back, so the caller only removes. The codes are compared
// whole, so trailing blanks count as a difference.
held_terms_ptr ContractBillToPaymentChoice(const char* document_key, bool payments, const std::string& bill_to_before,
                                           const std::string& bill_to, bool* remove) {
  *remove = !blank(std::string_view(bill_to_before)) && bill_to_before != bill_to;
  if (!payments || blank(std::string_view(bill_to))) return nullptr;
  return ContractPayerPaymentChoice(document_key, bill_to.c_str(), !*remove);
}

void ContractPayerPaymentShow(const char* document_key, const char* payer) {
  payer_window(document_key, payer, true, nullptr);
}

bool ContractPaymentsStore(const char* document_key, const held_terms& held) {
  return contracts_upper_calls().store_held_terms(rbconp_file, document_key, held);
}

// Given details take precedence over remove, because storing them already replaces the stored
// rows. With neither, the row is written alone, without a transaction scope here.
bool ContractRowStoredWithPayments(int file, const void* row, bool is_new, const char* payments_key, bool remove,
                                   const held_terms* details, const contract_row_messages& messages) {
  if (!remove && !details)
    return EditedRowWrite(file, row, is_new, messages.not_written, messages.not_written_text.c_str());
  bool removal_failed = false, failed = false;
  {
    // The inner block ends the scope before a message is shown, so no transaction waits on the
    // user.
    TransactionScope rows;
    if (details && !ContractPaymentsStore(payments_key, *details)) {
      rows.fail("the payment details of the bill-to could not be written");
      failed = true;
    } else if (!details && !ContractPaymentsDelete(payments_key)) {
      // Without details this point is reached only when remove is set, because of the early return
      // above.
      rows.fail("the payment details of the previous bill-to could not be removed");
      failed = removal_failed = true;
    } else if (!EditedRowPut(file, row, is_new) || !rows.commit()) {
      // Reached when the row is refused or when the commit fails; commit is not tried after a
      // refused row.
      rows.fail("the row could not be written");
      failed = true;
    }
  }
  if (!failed) return true;
  if (removal_failed)
    fpopmsg(messages.not_removed, messages.not_removed_text.c_str(), 0);
  else
    fpopmsg(messages.not_written, messages.not_written_text.c_str(), 0);
  return false;
}

// The service functions run the same template code with a 30-character document key. The payer and
// held-instalment functions above work on rbconp_file only.
int ServicePaymentHandle(int command, int value) { return ServicePayments::handle(command, value); }
int ServicePaymentRead(const char* mode, const char* document_key, const char* term_number, int lock,
                       payment_header* header, payment_term* term) {
  return ServicePayments::read(mode, document_key, term_number, lock, header, term);
}
int ServicePaymentWrite(const char* document_key, const payment_header* header, const payment_term* term) {
  return ServicePayments::write(document_key, header, term);
}
int ServicePaymentDelete(const char* document_key, const char* term_number) {
  return ServicePayments::erase(document_key, term_number);
}
int ServicePaymentsDelete(const char* document_key) { return ServicePayments::erase_all(document_key); }
