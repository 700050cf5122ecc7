// Serial-numbered receipts.
#include "src/stock/traced/serial_receipt.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/access/file_open.h"
#include "src/stock/history/stock_history.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/queues/queue_receipt.h"
#include "src/stock/queues/receipts/receipt_put_off.h"
#include "src/stock/queues/receipts/receipt_steps.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/stock_app.h"
#include "src/stock/stock_settings.h"
#include "src/stock/traced/pallet_work_file.h"
#include "src/stock/traced/serial_counter.h"
#include "src/stock/traced/serial_entry.h"

namespace {

// One unit's receipt with its number: the pallet, the record, the operator's
// note and the history row. False when the unit could not be received.
struct UnitReceipt {
  const char* module;
  const char* letter;
  const stock_rec* stock;
  stque_rec* record;
  const char* date;
  const char* reference;
  const char* history_type;
  const char* narrative;
  const char* time_text;
  int decimals;
  const char* project;
  bool pallets;
  bool outbound;
  bool first_pallet = true;

  bool receive(const char* serial_no) {
    queue_xstruct& extension = ReceiptHandover().extension;
    if (pallets) {
      if (!NextSerialPallet(extension.pallet_number, first_pallet)) return false;
      first_pallet = false;
    }
    std::snprintf(record->serial_no, sizeof record->serial_no, "%-20.20s", serial_no);
    record->qty_remaining = record->qty_free = 1;
    if (!WriteQueueRecord(module, letter, -1, stock, record, date, time_text, decimals, project)) return false;
    if (!outbound && StockOperatorPresent()) {
      popup(fmsg("serial_posting", trimmed_right(serial_no).c_str(), 0), nullptr);
      popdown();
    }
    const stque_rec shown = HistoryCosts(*record, stock);
    WriteStockHistory(stock_key(stock->warehouse, stock->product).c_str(), date, reference, history_type, narrative,
                      1, &shown, letter, stock, time_text, pallets ? extension.pallet_number : nullptr, project);
    return true;
  }
};

std::string serial_receipt_placeholders() { return std::string(stock_settings.serial_chars, 2); }

// Generated numbers for the units still to receive; the count received.
int receive_generated(UnitReceipt& unit, int units, const char* given_serial) {
  const std::string marks = serial_receipt_placeholders();
  const bool transaction = MasterOrDA0651() != 0;
  const int generated = units - (given_serial ? 1 : 0);
  if (transaction && generated > 0 && !ReserveSerialList(generated, marks.c_str())) {
    FreeSerialList();
    if (!unit.outbound) StockShow("no_more_serial");
    return 0;
  }
  int received = 0;
  bool first_reserved = true;
  for (; received < units; ++received) {
    char serial_no[21] = "";
    int result = 0;
    if (received == 0 && given_serial) {
      std::snprintf(serial_no, sizeof serial_no, "%.20s", given_serial);
    } else if (transaction) {
      result = TakeReservedSerial(first_reserved, serial_no, units - received, marks.c_str());
      first_reserved = false;
    } else {
      char format[21], counter[31];
      result = NextSerialNumber(format, marks.c_str(), counter, serial_no);
    }
    if (result != 0) {
      StockShow(result == 2 ? "format_problem" : "system_keys_blank");
      break;
    }
    if (!unit.receive(serial_no)) break;
  }
  if (transaction) FreeSerialList();
  return received;
}

// A round of the serial numbers' question as the operator answered it: the
// key, and for F8 the numbers typed.
struct SerialRound {
  int key = 0;
  SerialLines lines{};
};

std::string rounds_text(const std::vector<SerialRound>& rounds) {
  std::string text;
  for (const SerialRound& round : rounds) text.append(reinterpret_cast<const char*>(&round), sizeof round);
  return text;
}

std::vector<SerialRound> rounds_of(const std::string& text) {
  std::vector<SerialRound> rounds(text.size() / sizeof(SerialRound));
  if (!rounds.empty()) std::memcpy(rounds.data(), text.data(), rounds.size() * sizeof(SerialRound));
  return rounds;
}

std::string line_number(const char* line) { return trimmed_right(std::string(line, strnlen(line, 20))); }

// The units received round by round as next_round gives each round (false
// when there are no more): F1 stops, F4 generates the rest, F8 receives the
// numbers typed. A unit refused ends the receipt. The count received.
int receive_rounds(UnitReceipt& unit, int units, const char* given_serial,
                   const std::function<bool(SerialRound*, int left)>& next_round) {
  int received = 0;
  SerialRound round;
  while (received < units && next_round(&round, units - received)) {
    if (round.key == fkey::abandon) break;
    if (round.key == fkey::f4) {
      received += receive_generated(unit, units - received, given_serial);
      break;
    }
    for (const auto& line : round.lines) {
      if (blank_text(line, 20)) continue;
      if (!unit.receive(line)) return received;
      ++received;
    }
  }
  return received;
}

// The question as met, shown with no transaction open: its rounds are
// asked until the units are covered, F1 or F4; nothing is written. A number
// typed in an earlier round is refused as the entry refuses a repeat.
std::function<std::string()> serial_question(const std::string& letter, const stock_rec& stock,
                                             const stque_rec& record, int units) {
  return [=]() {
    StockAppScope scope;
    const int queue = FileHandle(kStqueFile, 2);
    const std::string key_text = StockKeyText(&stock);
    std::vector<SerialRound> rounds;
    std::vector<std::string> planned;
    int left = units;
    while (left > 0) {
      allowkey(fkey::abandon, fkey::f4, fkey::f8, 0);
      const int key = poplist(fmsg("enter_serial_numbers", key_text.c_str(), 0), fmsg("list_148", 0), nullptr);
      if (key == fkey::abandon || key == fkey::f4) {
        rounds.push_back(SerialRound{key, {}});
        break;
      }
      if (key != fkey::f8 || queue < 0) continue;
      SerialRound round{fkey::f8, {}};
      const int count = SerialEntryForm(letter.c_str(), queue, &stock, &record, round.lines, left);
      if (count <= 0) continue;
      bool repeated = false;
      for (const auto& line : round.lines)
        for (const std::string& number : planned) repeated = repeated || (!blank_text(line, 20) && line_number(line) == number);
      if (repeated) {
        fpopmsg("serial_number_dup", fit_text(fmsg("serial_error", 0), 20).c_str(),
                fit_text(fmsg("serial_file_error", 0), 20).c_str(), 0);
        continue;
      }
      for (const auto& line : round.lines)
        if (!blank_text(line, 20)) planned.push_back(line_number(line));
      rounds.push_back(round);
      left -= count;
    }
    allowkey(0);
    if (queue >= 0) dbi_unlock(queue, 0);
    return rounds_text(rounds);
  };
}

}  // namespace

int SerialReceipt(const char* module, const char* letter, const stock_rec* stock, stque_rec* record,
                  const char* date, const char* reference, const char* history_type, const char* narrative,
                  bool silent, const char* time_text, int decimals, const char* project,
                  const char* given_serial, bool outbound) {
  const int queue = FileHandle(kStqueFile, 2);
  if (queue < 0) return 0;
  UnitReceipt unit{module, letter, stock, record, date, reference, history_type, narrative, time_text, decimals,
                   project, ReceiptTakesPallets(stock, letter[0], module), outbound};
  if (unit.pallets) FileHandle(kStqueaFile, 2);
  const int units = static_cast<int>(record->qty_remaining);
  int received = 0;
  const std::string key_text = StockKeyText(stock);
  const bool asks = !silent && !given_serial && StockOperatorPresent();
  // Inside a transaction that its owner can run again, the question waits
  // with the transaction rolled back (receipt_put_off.h); run again,
  // the receipt takes the rounds answered there.
  std::string given;
  if (asks && ReceiptPutOffGiven(kSerialQuestion, &given)) {
    // The rounds answered before, received as the operator's keys were.
    const std::vector<SerialRound> rounds = rounds_of(given);
    std::size_t next = 0;
    received = receive_rounds(unit, units, nullptr, [&](SerialRound* round, int) {
      if (next >= rounds.size()) return false;
      *round = rounds[next++];
      return true;
    });
    dbi_unlock(queue, 0);
    return received;
  }
  if (asks && ReceiptPutOffNow()) {
    ReceiptPutOffMeet(kSerialQuestion, serial_question(letter, *stock, *record, units));
    dbi_unlock(queue, 0);
    return 0;
  }
  received = receive_rounds(unit, units, given_serial, [&](SerialRound* round, int left) {
    for (;;) {
      int key = fkey::f4;
      if (asks) {
        allowkey(fkey::abandon, fkey::f4, fkey::f8, 0);
        key = poplist(fmsg("enter_serial_numbers", key_text.c_str(), 0), fmsg("list_148", 0), nullptr);
      }
      *round = SerialRound{key, {}};
      if (key == fkey::abandon || key == fkey::f4) return true;
      if (key == fkey::f8 && SerialEntryForm(letter, queue, stock, record, round->lines, left) > 0) return true;
    }
  });
  allowkey(0);
  dbi_unlock(queue, 0);
  return received;
}
