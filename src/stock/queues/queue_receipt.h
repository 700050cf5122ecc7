// Receipt of stock into the cost queues: a quantity of one product in one
// warehouse comes into stock as a new queue record at the movement costs of
// stock_settings, and the stock row and its history are brought up to date.
#pragma once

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

// The questions of a receipt met while a transaction is open whose owner
// can roll it back and run the receipt again (a line's receipt in the row
// loop of line entry, with a StockQuestionsOf of the line standing:
// stock_questions.h): its batch form ("batch_inspection", with the bin's
// "set_bin" offer) and the serial numbers' question ("enter_serial_numbers",
// with the entry of the numbers F8 leads to). They do not wait on the
// operator inside the transaction: the receipt that meets one is refused
// there, told nothing, and the question is put off (its answer is the
// entries as text). Run again, the receipt takes the answers given instead
// of asking: the form's F1 as the form left, its F9 with the entries and
// the bin's status answered then; the serial numbers as generated or typed
// then. A receipt for a purchase line or with a stock extension shows its
// form as before.
constexpr const char* kBatchFormQuestion = "batch_inspection";
constexpr const char* kSerialQuestion = "enter_serial_numbers";
