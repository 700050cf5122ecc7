// Receipt of stock into the cost queues: a quantity of one product in one
// warehouse comes into stock as a new queue record at the movement costs of
// stock_settings, and the stock row and its history are brought up to date.
#pragma once

#include <functional>
#include <string>

struct stock_rec;

// Letters: F works-order receipt, G goods received, J return from a project,
// K component returned from a works order, N and T transfers in, P
// production, R customer return, V reversed sale. Module "ou" counts as "st"
// when outbound publishing is installed. The movement costs hold the total
// cost of the quantity before the call; after it the cost of what was
// received (0 on every refusal). The traceability texts in and out (bin, lot,
// expiry, inspection, certificate) receive the new record's. The quantity
// received; 0 when refused. In transaction mode a stock row that cannot be
// read again sets *abort_flag, aborts the transaction and gives 0.
double QueueReceipt(const char* letter, const char* module, int stock_handle, stock_rec* stock, double quantity,
                    const char* date, const char* source, const char* reference, const char* history_type,
                    const char* narrative, char* bin, char* lot_no, char* expiry_date, char* inspected,
                    char* inspector, char* inspection_date, const char* po_line_key, void* po_line,
                    void* stock_extension, char* certificate, const char* best_before, const char* sell_by,
                    const char* serial_no, const char* time_text, int* abort_flag, const char* project,
                    const char* transfer_batch);

// While one lives, a reservation a receipt was refused inside a
// transaction is told once the transaction is over
// (ShowReservationMessageAfter), in the order met: made by the owner of a
// transaction that has its receipts' refusals wait for its end.
class ReservationMessagesAfter {
 public:
  ReservationMessagesAfter();
  ~ReservationMessagesAfter();
  ReservationMessagesAfter(const ReservationMessagesAfter&) = delete;
  ReservationMessagesAfter& operator=(const ReservationMessagesAfter&) = delete;
};
// The reservation result code's message now (ShowReservationMessage), or,
// while a ReservationMessagesAfter lives and a transaction is open, once
// that transaction is over.
void ShowReservationMessageAfter(int code);

// A receipt's batch form ("batch_inspection") met while a transaction is
// open whose owner can roll it back and run the receipt again (the row loop
// of line entry): while one lives, the form does not wait on the operator
// inside the transaction. The receipt that meets it is refused there, told
// nothing, and the form is kept (`met`, `question`) to be shown once the
// transaction is rolled back. Made with the entries that showing gave, the
// receipt run again takes them instead of the form: F1 as the form left,
// F9 with the bin's status as the operator answered it then. A receipt for
// a purchase line or with a stock extension shows its form as before.
class ReceiptFormPutOff {
 public:
  explicit ReceiptFormPutOff(std::string given = {});
  ~ReceiptFormPutOff();
  ReceiptFormPutOff(const ReceiptFormPutOff&) = delete;
  ReceiptFormPutOff& operator=(const ReceiptFormPutOff&) = delete;
  bool met() const;
  // The form as it was met, shown with no transaction open; it answers its
  // entries as this class takes them back.
  std::function<std::string()> question() const;
};
