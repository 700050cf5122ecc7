// The result codes of the reservation routines and their messages.
#include "src/stock/reservations/reservation_codes.h"

#include <utility>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/printlog.h"
#include "src/stock/queues/queue_receipt.h"
#include "src/stock/stock_app.h"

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

void ShowReservationMessage(int code) {
  const ScopedApp app("st", "st_reserve_stock");
  if (const char* key = ReservationMessageKey(code)) {
    StockShow(key);
    return;
  }
  StockShow("no_message");
}

namespace {

int keepers = 0;  // ReservationMessagesAfter alive

std::vector<int>& kept_codes() {
  static std::vector<int> codes;
  return codes;
}

}  // namespace

ReservationMessagesAfter::ReservationMessagesAfter() { ++keepers; }

ReservationMessagesAfter::~ReservationMessagesAfter() {
  if (--keepers > 0) return;
  const std::vector<int> codes = std::move(kept_codes());
  kept_codes().clear();
  for (const int code : codes) ShowReservationMessage(code);
}

void ShowReservationMessageAfter(int code) {
  if (keepers > 0 && dbi_in_transaction())
    kept_codes().push_back(code);
  else
    ShowReservationMessage(code);
}
