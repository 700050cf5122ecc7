// A receipt's questions put off through the stock library's turns, named
// for the line whose receipt it is.
#include "src/stock/queues/receipts/receipt_put_off.h"

#include <utility>

#include "src/stock/queues/stock_questions.h"

// Passes a receipt's questions to the stock question routines under a name made of the question
// and the current piece. Without a piece nothing is put off and no answer is found.
bool ReceiptPutOffStanding() { return StockQuestionsOfPiece() != nullptr; }

bool ReceiptPutOffNow() { return ReceiptPutOffStanding() && StockQuestionPutOffNow(); }

bool ReceiptPutOffGiven(const char* question, std::string* answer) {
  const std::string* piece = StockQuestionsOfPiece();
  // The piece is appended directly: question "bin" with piece "7" is looked up as "bin7". Meeting
  // and answering must use the same question text.
  return piece && StockQuestionAnswerText(question + *piece, answer);
}

void ReceiptPutOffMeet(const char* question, std::function<std::string()> ask) {
  // With no piece, ask is dropped without being run.
  if (const std::string* piece = StockQuestionsOfPiece()) StockQuestionPutOffText(question + *piece, std::move(ask));
}

bool ReceiptPutOffAnswer(const char* question, int* answer) {
  const std::string* piece = StockQuestionsOfPiece();
  return piece && StockQuestionAnswer(question + *piece, answer, true);
}

void ReceiptPutOffMeetKey(const char* question, std::function<int()> ask) {
  if (const std::string* piece = StockQuestionsOfPiece()) StockQuestionPutOff(question + *piece, std::move(ask));
}
