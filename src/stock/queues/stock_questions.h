// The stock library's questions whose answer decides what a document
// writes, met while the transaction of a caller that can run its document
// again is open (the row loop of line entry, F5's erasure, the invoice
// deletion, an order's despatch, a picking pass, an order made ready for
// its pick list: oi_line_questions.h sets the turns). Met there, a question does
// not wait on the operator: the routine that meets it puts it off and
// stops, writing nothing more; the caller rolls its transaction back, asks
// the question with no transaction open and runs its document again, and
// the routine then takes the answer given, kept under the question's name
// (its message key with what tells the stock and the document apart).
// Answers are a key, or text for more than a key (a form's entries, a
// plan of the batch selection screen). Without such a caller, or with no
// transaction open, the question is asked at once as before.
#pragma once

#include <functional>
#include <string>

// How the caller keeps the answers and the question put off.
struct StockQuestionTurns {
  // Whether a question met now is put off.
  bool (*put_off_now)();
  // The answer kept under the name; false when none was given. A taken
  // answer stays for the rest of the document unless `once`.
  bool (*answer)(const std::string& name, int* answer, bool once);
  bool (*answer_text)(const std::string& name, std::string* answer);
  // Drops the text answer kept (the form is asked afresh when met again).
  void (*forget_text)(const std::string& name);
  // Puts the question off: `ask` is run once the transaction is rolled back
  // and gives the answer, kept under the name.
  void (*put_off)(const std::string& name, std::function<int()> ask);
  void (*put_off_text)(const std::string& name, std::function<std::string()> ask);
};

// Set by the caller for as long as it can run its document again (null:
// none can).
void SetStockQuestionTurns(const StockQuestionTurns* turns);

// Whether a question met now is put off: turns are set, they say so and a
// transaction is open.
bool StockQuestionPutOffNow();
bool StockQuestionAnswer(const std::string& name, int* answer, bool once = false);
bool StockQuestionAnswerText(const std::string& name, std::string* answer);
void StockQuestionAnswerTextForget(const std::string& name);
// The question's key: the answer kept under the name; else, when it is put
// off now, put off (put_off set, the abandon key: the routine stops); else
// asked at once.
int StockQuestionAsked(const std::string& name, const std::function<int()>& ask, bool* put_off);
// Put off through the turns; `ask` runs inside the stock library's scope.
void StockQuestionPutOff(const std::string& name, std::function<int()> ask);
void StockQuestionPutOffText(const std::string& name, std::function<std::string()> ask);
// How many questions were put off in the run: a routine that sees it grow
// while it works stops where it stands.
int StockQuestionsPutOff();

// Set by a caller around a piece of its document whose questions the piece
// cannot tell apart itself and which the caller can run again (a line's
// receipt: the line's key and its stock): `of` is added to their names.
// While none stands those questions are asked at once.
class StockQuestionsOf {
 public:
  explicit StockQuestionsOf(std::string of);
  ~StockQuestionsOf();
  StockQuestionsOf(const StockQuestionsOf&) = delete;
  StockQuestionsOf& operator=(const StockQuestionsOf&) = delete;
};
// The text of the piece standing; null when none stands.
const std::string* StockQuestionsOfPiece();
