// The turns through which the stock library puts its questions off.
#include "src/stock/queues/stock_questions.h"

#include <optional>
#include <utility>

#include "platform/core/storage/dbi.h"
#include "platform/globals/keys.h"
#include "src/stock/stock_app.h"

namespace {

// Keeps the caller's turns, a running count and the piece's name in one shared state, and passes
// the stock library's questions through them. A routine first looks for a kept answer, then either
// puts the question off or asks it at once. While no turns are set there are no answers and
// nothing is put off.
struct stock_questions {
  const StockQuestionTurns* turns = nullptr;
  int put_off = 0;
  std::optional<std::string> piece;
};

stock_questions& questions() {
  static stock_questions kept;
  return kept;
}

}  // namespace

void SetStockQuestionTurns(const StockQuestionTurns* turns) { questions().turns = turns; }

// The turns are consulted only inside an open transaction; outside one the answer is false
// whatever they would say.
bool StockQuestionPutOffNow() {
  const StockQuestionTurns* turns = questions().turns;
  return turns && dbi_in_transaction() && turns->put_off_now();
}

bool StockQuestionAnswer(const std::string& name, int* answer, bool once) {
  const StockQuestionTurns* turns = questions().turns;
  return turns && turns->answer(name, answer, once);
}

bool StockQuestionAnswerText(const std::string& name, std::string* answer) {
  const StockQuestionTurns* turns = questions().turns;
  return turns && turns->answer_text(name, answer);
}

void StockQuestionAnswerTextForget(const std::string& name) {
  if (const StockQuestionTurns* turns = questions().turns) turns->forget_text(name);
}

// The abandon key may also be a real answer, so only *put_off tells the two apart. It is never
// cleared here: the caller sets it false beforehand.
int StockQuestionAsked(const std::string& name, const std::function<int()>& ask, bool* put_off) {
  int answer = 0;
  if (StockQuestionAnswer(name, &answer)) return answer;
  if (!StockQuestionPutOffNow()) return ask();
  StockQuestionPutOff(name, ask);
  *put_off = true;
  return fkey::abandon;
}

void StockQuestionPutOff(const std::string& name, std::function<int()> ask) {
  const StockQuestionTurns* turns = questions().turns;
  if (!turns) return;
  // The question runs later, so it is moved into the lambda, and the scope is opened when it runs.
  turns->put_off(name, [ask = std::move(ask)] {
    StockAppScope scope;
    return ask();
  });
  ++questions().put_off;
}

void StockQuestionPutOffText(const std::string& name, std::function<std::string()> ask) {
  const StockQuestionTurns* turns = questions().turns;
  if (!turns) return;
  turns->put_off_text(name, [ask = std::move(ask)] {
    StockAppScope scope;
    return ask();
  });
  ++questions().put_off;
}

int StockQuestionsPutOff() { return questions().put_off; }

StockQuestionsOf::StockQuestionsOf(std::string of) { questions().piece = std::move(of); }

StockQuestionsOf::~StockQuestionsOf() { questions().piece.reset(); }

// The pointer holds only while the piece stands.
const std::string* StockQuestionsOfPiece() {
  const std::optional<std::string>& piece = questions().piece;
  return piece ? &*piece : nullptr;
}
