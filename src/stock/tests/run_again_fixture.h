// A caller that can run its document again, as the row loop of line entry
// does: the work runs inside a transaction; a question put off rolls it
// back, is asked with none open, and the work runs again.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "platform/core/storage/dbi.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/queues/stock_questions.h"
#include "tools/order_stock_fixture.h"

struct RunAgain {
  std::map<std::string, int> answers;
  std::map<std::string, std::string> text_answers;
  std::function<void()> waiting;
  static inline RunAgain* current = nullptr;
  const StockQuestionTurns turns{
      [] { return true; },
      [](const std::string& name, int* answer, bool once) {
        const auto kept = current->answers.find(name);
        if (kept == current->answers.end()) return false;
        *answer = kept->second;
        if (once) current->answers.erase(kept);
        return true;
      },
      [](const std::string& name, std::string* answer) {
        const auto kept = current->text_answers.find(name);
        if (kept == current->text_answers.end()) return false;
        *answer = kept->second;
        return true;
      },
      [](const std::string& name) { current->text_answers.erase(name); },
      [](const std::string& name, std::function<int()> ask) {
        if (!current->waiting) current->waiting = [name, ask] { current->answers[name] = ask(); };
      },
      [](const std::string& name, std::function<std::string()> ask) {
        if (!current->waiting) current->waiting = [name, ask] { current->text_answers[name] = ask(); };
      }};
  RunAgain() {
    current = this;
    SetStockQuestionTurns(&turns);
  }
  ~RunAgain() { SetStockQuestionTurns(nullptr); }
  // The work run until no question stands, then committed; between the
  // question and the run after it, meanwhile() plays another user. The
  // runs it took, and what the screen showed while a transaction was open.
  int run(const order_stock::Company& company, const std::function<double()>& work, double* result,
          std::string* shown_inside, const std::function<void(int asked)>& meanwhile = nullptr) {
    for (int runs = 1;; ++runs) {
      const std::size_t before = company.capture().size();
      EXPECT_GE(dbi_beginx(), 0);
      *result = work();
      *shown_inside += company.capture().substr(before);
      if (!waiting) {
        EXPECT_GE(dbi_commitx(), 0);
        return runs;
      }
      dbi_abortx();
      EXPECT_FALSE(dbi_in_transaction());
      const std::function<void()> ask = std::move(waiting);
      waiting = nullptr;
      ask();
      if (meanwhile) meanwhile(runs);
      if (runs > 5) return runs;
    }
  }
};

// Another user's change of a row of the company's table, as made between
// runs: read by its key under lock, changed and written back.
template <class Row>
void change_meanwhile(const order_stock::Company& company, const char* table, const std::string& key,
                      const std::function<void(Row&)>& change) {
  const int handle = dbi_open(company.file(table).c_str(), 2, 0, 0);
  ASSERT_GE(handle, 0);
  char text[121];
  std::snprintf(text, sizeof text, "%s", key.c_str());
  Row row{};
  ASSERT_GE(dbi_read(handle, 1, text, 1, 1, &row, sizeof row), 0) << key;
  change(row);
  ASSERT_GE(dbi_rewrt(handle, &row, sizeof row, 1), 0);
  dbi_unlock(handle, 0);
  dbi_close(handle, 0);
}

// The same for WIDGET's queue record of the sequence number.
inline void change_queue_record(const order_stock::Company& company, const char* seq,
                                const std::function<void(stque_rec&)>& change) {
  char key[29];
  std::snprintf(key, sizeof key, "%-22.22s%-6.6s", "01WIDGET", seq);
  change_meanwhile<stque_rec>(company, "st/stque.m", key, change);
}
