// Questions of a line's stock work whose answer decides what the line
// writes ("return_to_res", the "must_ent_bin" retry list), met while the
// row's transaction of line entry is open. The row loop cannot leave that
// transaction waiting on the operator, and the work cannot go on without
// the answer: the question is put off. The work stops where it met it (it
// reports that as it reports the operator's giving up), the row loop rolls
// the row's transaction back, asks the question with no transaction open
// and runs the row's storing steps again from the one that began the
// transaction, on the row as it stood then; the routine that asked then
// takes the answer given instead of asking. Outside such a loop (or with
// no transaction open) the question is asked at once, as before.
#pragma once

#include <any>
#include <functional>
#include <string>

// While one stands the row loop may be asked to run the row again: it
// holds the answers given for the row and the question put off. Scopes do
// not nest (the loop opens one for a row).
class line_question_scope {
 public:
  line_question_scope();
  ~line_question_scope();
  line_question_scope(const line_question_scope&) = delete;
  line_question_scope& operator=(const line_question_scope&) = delete;
};

// Set by the row loop around a step that it can run again.
void line_question_rerun_possible(bool possible);

// While one stands questions are asked where they are met: a screen that
// itself waits inside the row's transaction asks its own questions as it
// goes rather than sending the row round again.
class line_questions_asked_at_once {
 public:
  line_questions_asked_at_once();
  ~line_questions_asked_at_once();
  line_questions_asked_at_once(const line_questions_asked_at_once&) = delete;
  line_questions_asked_at_once& operator=(const line_questions_asked_at_once&) = delete;
};

// Whether a question met now is put off: a row loop stands that can run
// the row again, and a transaction is open.
bool line_question_put_off_now();

// The answer kept under the question's name (its message key with what
// tells the line and the stock apart); false when none was given. A taken
// answer stays for the rest of the row unless `once`.
bool line_question_answer(const std::string& name, int* answer, bool once = false);

// Puts the question off: `ask` is run by the row loop once the row's
// transaction is rolled back, and gives the answer, kept under `name`. A
// second question met before the loop has asked the first is dropped (the
// run again meets it once more).
void line_question_put_off(const std::string& name, std::function<int()> ask);

// A question whose answer is more than a key (a form's entries, as text):
// put off, and its answer taken, as above; `forget` drops the answer kept
// (the form is to be asked afresh when it is met again).
void line_question_put_off_text(const std::string& name, std::function<std::string()> ask);
bool line_question_answer_text(const std::string& name, std::string* answer);
void line_question_answer_text_forget(const std::string& name);

// What an answer leaves beside its key for the run again to apply (the
// plan made on the batch allocation screen), kept under the question's
// name with the row's answers: dropped with them and when the row ends.
void line_question_keep(const std::string& name, std::any kept);
// What was kept under the name; null when nothing stands.
const std::any* line_question_kept(const std::string& name);

// For the row loop: the answers (and what they keep) dropped when the row
// goes back to the operator (the line may change before it is stored
// again).
void line_question_answers_forget();

// For the row loop: whether a question is waiting, and asking it (the
// answer kept). False from the second when none waits.
bool line_question_waiting();
bool line_question_ask_waiting();
