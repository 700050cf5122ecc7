// The payment letters' tables held open for a posting run that closes the
// letters its items pay off.
#pragma once

// The letters and their audit rows kept open for a run that closes
// letters (each left alone when a caller already holds it open).
class letter_close_tables {
 public:
  letter_close_tables();
  ~letter_close_tables();
  letter_close_tables(const letter_close_tables&) = delete;
  letter_close_tables& operator=(const letter_close_tables&) = delete;
  bool ok() const;

 private:
  bool letters_opened_;
  bool audits_opened_;
};
