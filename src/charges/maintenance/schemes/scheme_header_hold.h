// A scheme header held for the whole life of its maintenance screen: read
// with its lock through a handle of its own, so that a second user is
// refused the scheme until the screen closes. The screen's transactions read
// and rewrite the header through other handles of this run; their commits
// release only the locks they took, never this hold.
#pragma once

#include <string>

class SchemeHeaderHold {
 public:
  explicit SchemeHeaderHold(const std::string& scheme_key);
  ~SchemeHeaderHold();
  SchemeHeaderHold(const SchemeHeaderHold&) = delete;
  SchemeHeaderHold& operator=(const SchemeHeaderHold&) = delete;

  // Reads the header with its lock: dbstatus::ok held, dbstatus::missing no
  // such header, dbstatus::locked another user holds it, or the failure of
  // the table (also left in the status code).
  int take();

 private:
  std::string key_;
  int handle_ = -1;
};
