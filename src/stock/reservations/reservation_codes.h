// The result codes of the reservation routines and the message each one
// shows.
#pragma once

namespace reservation_code {
constexpr int ok = 0;
constexpr int stock_unread = 1;          // the stock record could not be read
constexpr int bad_project = 2;           // project code empty
constexpr int bad_stock_item = 3;        // stock key empty
constexpr int invalid_qty = 4;           // quantity below 0
constexpr int no_item_track = 6;         // the product is not batch-traced
constexpr int user_cancel = 7;           // the operator abandoned
constexpr int bad_key = 8;               // a key other than those offered
constexpr int not_enough_free = 11;      // not enough free stock to reserve
constexpr int no_reservation = 12;       // freeing a reservation that does not exist
constexpr int not_enough_good = 13;      // the shortfall is held, expiring or refused uninspected stock
constexpr int no_inspect = 14;           // uninspected stock may not be used
constexpr int insufficient_free = 100;   // the increase exceeds the queue record's free quantity
constexpr int queue_busy = 101;          // queue table or record not to be had
constexpr int batch_not_found = 102;     // no queue record with that key
constexpr int reservation_busy = 103;    // reservation table or row not to be had
constexpr int not_installed = 105;       // project reservations are not in use
}  // namespace reservation_code

// The message key of a result code; null for a code without one.
const char* ReservationMessageKey(int code);

// Shows the message of a result code ("No message!!!" for a code without
// one) as program "st_reserve_stock" of module "st", in a pop-up with an
// operator, else in the run's log; the caller's application state is kept.
void ShowReservationMessage(int code);

