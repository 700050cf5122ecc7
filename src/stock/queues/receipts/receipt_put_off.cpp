// The questions of a receipt put off while its owner's transaction is open.
#include "src/stock/queues/receipts/receipt_put_off.h"

#include <map>
#include <utility>

#include "platform/core/storage/dbi.h"
#include "src/stock/queues/queue_receipt.h"

namespace {

struct PutOffState {
  bool standing = false;
  std::map<std::string, std::string> given;
  std::string met_name;
  std::function<std::string()> met;
};

PutOffState& put_off() {
  static PutOffState state;
  return state;
}

}  // namespace

bool ReceiptPutOffStanding() { return put_off().standing; }

bool ReceiptPutOffNow() { return put_off().standing && dbi_in_transaction(); }

bool ReceiptPutOffGiven(const char* question, std::string* answer) {
  PutOffState& state = put_off();
  if (!state.standing) return false;
  const auto given = state.given.find(question);
  if (given == state.given.end()) return false;
  *answer = std::move(given->second);
  state.given.erase(given);
  return true;
}

void ReceiptPutOffMeet(const char* question, std::function<std::string()> ask) {
  PutOffState& state = put_off();
  if (state.met) return;
  state.met_name = question;
  state.met = std::move(ask);
}

bool ReceiptPutOffMet() { return put_off().standing && static_cast<bool>(put_off().met); }

ReceiptQuestionsPutOff::ReceiptQuestionsPutOff(std::map<std::string, std::string> given) {
  put_off() = PutOffState{};
  put_off().standing = true;
  put_off().given = std::move(given);
}

ReceiptQuestionsPutOff::~ReceiptQuestionsPutOff() { put_off() = PutOffState{}; }

bool ReceiptQuestionsPutOff::met() const { return static_cast<bool>(put_off().met); }

std::string ReceiptQuestionsPutOff::met_name() const { return put_off().met_name; }

std::function<std::string()> ReceiptQuestionsPutOff::question() const { return put_off().met; }
