// Waiting for a row another user holds while a document is being written.
#pragma once

#include <functional>
#include <string>

struct RowWait {
  const char* held_message;  // told to an operator with `shown` after each refusal
  std::string shown;
  std::string what;  // names the row in the reason of a failed wait ("stock row 01WIDGET")
  bool operator_present;
};

// Runs read (a read with lock that answers its status code) again while
// another user holds the row. With an operator at the terminal (present in
// an attended run) and no transaction open the message is shown after each
// refusal; otherwise (inside a document's transaction too) the run waits in
// short sleeps up to its bound (CYCLOR_LOCKWAIT), after which the open
// transaction is marked failed. The last read's status:
// dbstatus::locked when the wait gave up.
int read_while_held(const RowWait& wait, const std::function<int()>& read);
