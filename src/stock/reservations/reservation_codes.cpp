// The result codes of the reservation routines and their messages.
#include "src/stock/reservations/reservation_codes.h"

#include "platform/core/run/appstate.h"
#include "platform/core/output/printlog.h"
#include "src/datafile/access/told_after.h"
#include "src/stock/queues/queue_receipt.h"
#include "src/stock/stock_app.h"

// Turns reservation result codes into message keys and shows them, at once or held over.
// ShowReservationMessageAfter shows directly while no ReservationMessagesAfter object is alive;
// otherwise it hands the key to tell_after_transaction_list. A code without a key, such as 9,
// gives null here and "no_message" when shown.
const char* ReservationMessageKey(int code) {
  switch (code) {
    case 0: return "strs_reservationok";
    case 1: return "strs_stockfileread";
    case 2: return "strs_badproject";
    case 3: return "strs_badstockitem";
    case 4: return "strs_invalidqty";
    case 5: return "strs_nobatchtrack";
    case 6: return "strs_noitemtrack";
    case 7: return "strs_usercancel";
    case 8: return "strs_badkeypress";
    case 10: return "strs_nolifofifo";
    case 11: return "strs_notenoughfree";
    case 12: return "strs_del_nores";
    case 13: return "strs_notenoughgood";
    case 14: return "strs_noinspect";
    case 100: return "strs_insuff_free";
    case 101: return "strs_stock_file_busy";
    case 102: return "strs_batch_not_found";
    case 103: return "strs_resrv_file_busy";
    case 104: return "strs_proj_not_auth";
    case 105: return "proj_not_installed";
    default: return nullptr;
  }
}

namespace {

int keepers = 0;  // ReservationMessagesAfter alive

// The reservation result code's message key.
const char* ReservationShownKey(int code) {
  const char* key = ReservationMessageKey(code);
  return key ? key : "no_message";
}

}  // namespace

void ShowReservationMessage(int code) {
  const ScopedApp app("st", "st_reserve_stock");
  StockShow(ReservationShownKey(code));
}

// A count and not a flag, so that these objects may nest: with two alive, the end of the inner one
// leaves 1 and messages are still held over.
ReservationMessagesAfter::ReservationMessagesAfter() { ++keepers; }

ReservationMessagesAfter::~ReservationMessagesAfter() { --keepers; }

void ShowReservationMessageAfter(int code) {
  if (keepers == 0) {
    ShowReservationMessage(code);
    return;
  }
  const ScopedApp app("st", "st_reserve_stock");
  // StockShowList goes along as the function to show the key with, since nothing is shown at this
  // point.
  tell_after_transaction_list(ReservationShownKey(code), {}, StockShowList);
}
