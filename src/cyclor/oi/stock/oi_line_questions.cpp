// Questions of a line's stock work put off until the row's transaction is
// rolled back.
#include "src/cyclor/oi/stock/oi_line_questions.h"

#include <map>
#include <utility>

#include "platform/core/storage/dbi.h"

namespace {

struct row_questions {
  bool standing = false;
  bool rerun = false;
  int at_once = 0;
  std::map<std::string, int> answers;
  std::string waiting_name;
  std::function<int()> waiting;
};

row_questions& state() {
  static row_questions questions;
  return questions;
}

}  // namespace

line_question_scope::line_question_scope() {
  state() = row_questions{};
  state().standing = true;
}

line_question_scope::~line_question_scope() { state() = row_questions{}; }

void line_question_rerun_possible(bool possible) { state().rerun = possible; }

line_questions_asked_at_once::line_questions_asked_at_once() { ++state().at_once; }
line_questions_asked_at_once::~line_questions_asked_at_once() { --state().at_once; }

bool line_question_put_off_now() {
  const row_questions& questions = state();
  return questions.standing && questions.rerun && questions.at_once == 0 && dbi_in_transaction();
}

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
  if (questions.waiting) return;
  questions.waiting_name = name;
  questions.waiting = std::move(ask);
}

void line_question_answers_forget() { state().answers.clear(); }

bool line_question_waiting() { return static_cast<bool>(state().waiting); }

bool line_question_ask_waiting() {
  row_questions& questions = state();
  if (!questions.waiting) return false;
  const std::function<int()> ask = std::move(questions.waiting);
  const std::string name = std::move(questions.waiting_name);
  questions.waiting = nullptr;
  questions.waiting_name.clear();
  const int answer = ask();
  state().answers[name] = answer;
  return true;
}
