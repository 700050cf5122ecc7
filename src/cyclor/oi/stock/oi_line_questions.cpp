// Questions of a line's stock work put off until the row's transaction is
// rolled back.
#include "src/cyclor/oi/stock/oi_line_questions.h"

#include <map>
#include <utility>

#include "platform/core/storage/dbi.h"
#include "src/stock/queues/stock_questions.h"

namespace {

// The free functions of this file all work on this one record. At most one question waits at a
// time, so `waiting_name` serves both kinds and only one of `waiting` and `waiting_text` is set.
// Answers outlive their question: they stay under its name until taken once, forgotten, or the
// scope ends.
struct row_questions {
  bool standing = false;
  bool rerun = false;
  // A count rather than a flag, so that these scopes may nest: questions are put off again only
  // after the outermost one ends.
  int at_once = 0;
  std::map<std::string, int> answers;
  std::map<std::string, std::string> text_answers;
  std::map<std::string, std::any> kept;
  std::string waiting_name;
  std::function<int()> waiting;
  std::function<std::string()> waiting_text;
};

row_questions& state() {
  static row_questions questions;
  return questions;
}

// The stock library's questions are put off through the same list.
const StockQuestionTurns stock_turns{
    [] { return line_question_put_off_now(); },
    [](const std::string& name, int* answer, bool once) { return line_question_answer(name, answer, once); },
    [](const std::string& name, std::string* answer) { return line_question_answer_text(name, answer); },
    [](const std::string& name) { line_question_answer_text_forget(name); },
    [](const std::string& name, std::function<int()> ask) { line_question_put_off(name, std::move(ask)); },
    [](const std::string& name, std::function<std::string()> ask) {
      line_question_put_off_text(name, std::move(ask));
    }};

}  // namespace

// The fresh record also clears `rerun`, so nothing is put off until the loop declares a step
// repeatable. It resets `at_once` too, so a line_questions_asked_at_once must not stand across the
// opening or end of this scope.
line_question_scope::line_question_scope() {
  state() = row_questions{};
  state().standing = true;
  SetStockQuestionTurns(&stock_turns);
}

line_question_scope::~line_question_scope() {
  state() = row_questions{};
  SetStockQuestionTurns(nullptr);
}

void line_question_rerun_possible(bool possible) { state().rerun = possible; }

line_questions_asked_at_once::line_questions_asked_at_once() { ++state().at_once; }
line_questions_asked_at_once::~line_questions_asked_at_once() { --state().at_once; }

bool line_question_put_off_now() {
  const row_questions& questions = state();
  return questions.standing && questions.rerun && questions.at_once == 0 && dbi_in_transaction();
}

// On false `*answer` is left untouched, so a caller's default survives.
bool line_question_answer(const std::string& name, int* answer, bool once) {
  row_questions& questions = state();
  const auto kept = questions.answers.find(name);
  if (kept == questions.answers.end()) return false;
  *answer = kept->second;
  if (once) questions.answers.erase(kept);
  return true;
}

void line_question_put_off(const std::string& name, std::function<int()> ask) {
  row_questions& questions = state();
  if (questions.waiting || questions.waiting_text) return;
  questions.waiting_name = name;
  questions.waiting = std::move(ask);
}

void line_question_put_off_text(const std::string& name, std::function<std::string()> ask) {
  row_questions& questions = state();
  if (questions.waiting || questions.waiting_text) return;
  questions.waiting_name = name;
  questions.waiting_text = std::move(ask);
}

bool line_question_answer_text(const std::string& name, std::string* answer) {
  const row_questions& questions = state();
  const auto kept = questions.text_answers.find(name);
  if (kept == questions.text_answers.end()) return false;
  *answer = kept->second;
  return true;
}

void line_question_answer_text_forget(const std::string& name) { state().text_answers.erase(name); }

void line_question_keep(const std::string& name, std::any kept) { state().kept[name] = std::move(kept); }

// The pointer leads into the map: it holds while other names are added, but not after the answers
// are forgotten or the scope ends.
const std::any* line_question_kept(const std::string& name) {
  const auto found = state().kept.find(name);
  return found == state().kept.end() ? nullptr : &found->second;
}

// A question still waiting is not dropped here.
void line_question_answers_forget() {
  state().answers.clear();
  state().text_answers.clear();
  state().kept.clear();
}

bool line_question_waiting() { return state().waiting || state().waiting_text; }

bool line_question_ask_waiting() {
  row_questions& questions = state();
  if (!questions.waiting && !questions.waiting_text) return false;
  // Taken out and cleared before it is run, so a question put off while `ask` runs finds the place
  // free and is still waiting afterwards.
  const std::function<int()> ask = std::move(questions.waiting);
  const std::function<std::string()> ask_text = std::move(questions.waiting_text);
  const std::string name = std::move(questions.waiting_name);
  // A moved-from function has an unspecified state; without the explicit null
  // line_question_waiting might still answer true.
  questions.waiting = nullptr;
  questions.waiting_text = nullptr;
  questions.waiting_name.clear();
  if (ask_text) {
    std::string answer = ask_text();
    state().text_answers[name] = std::move(answer);
  } else {
    const int answer = ask();
    state().answers[name] = answer;
  }
  return true;
}
