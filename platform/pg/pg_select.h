// A report's select over tables on the company's server: run on a
// connection of its own, read only, outside the run transaction, so that a
// statement the server refuses fails that statement alone. Each table it
// names is seen through a temporary view whose columns are the described
// columns of the record as the row readers decode them: texts that compare
// and sort with trailing blanks ignored (in byte order), day numbers for
// dates (0 for no day), and the row's sequence and key bytes, which order
// its rows as the keyed reads do.
#pragma once

#include <libpq-fe.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pg {

// A column a view gives: its name (an identifier) and how the row readers
// give it.
struct SelectColumn {
  enum Kind { text, integer, real };
  std::string name;
  Kind kind = text;
  int offset = 0;  // its place in the record: a text is given as the record holds it
  int length = 0;
};

class Select {
 public:
  // A connection to the server of a connection string; null with the reason.
  static std::unique_ptr<Select> connect(const std::string& connection, std::string& error);
  ~Select();
  Select(const Select&) = delete;
  Select& operator=(const Select&) = delete;

  // The view of a table on the server (its name there) with those of the
  // columns the server keeps in a form it can give so: made on first
  // naming: its quoted name (living as long as the statement), or null
  // with the reason.
  const char* view_of(const std::string& table, const std::vector<SelectColumn>& columns, std::string& error);
  // Prepares one select, its "?" placeholders numbered in order (none is
  // read inside quotes). 0, or -1 with the reason.
  int prepare(const std::string& text, std::string& error);
  // A placeholder's value (from 1) as the text the server reads.
  int bind(int position, std::string value, std::string& error);
  int execute(std::string& error);
  // The next row: 0 a row, 1 the end, -1 a failure with the reason.
  int fetch(std::string& error);
  int columns() const { return result_columns_; }
  bool null(int column) const;  // from 0, of the row fetched
  const char* value(int column) const;
  int length(int column) const;

 private:
  explicit Select(PGconn* conn) : conn_(conn) {}
  std::string failure(const char* what) const;
  void finish_query();

  PGconn* conn_;
  std::map<std::string, std::string> views_;  // table -> quoted view name
  bool prepared_ = false;
  int result_columns_ = 0;
  std::vector<std::string> values_;
  std::vector<bool> bound_;
  bool running_ = false;
  PGresult* row_ = nullptr;  // the row fetched, or the first answer before it
  bool row_read_ = true;     // whether row_ was handed out
};

}  // namespace pg
