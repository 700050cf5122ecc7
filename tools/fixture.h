// Company fixtures: the readable text that describes a company directory
// (its system keys, and the rows of its tables field by field), parsed into
// a model that keeps the line of every item for the messages.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fixture {

// A fault in a fixture or in building from it; line 0 when no line is at fault.
class Error : public std::runtime_error {
 public:
  Error(int line, const std::string& message);
  int line() const { return line_; }
  const std::string& message() const { return message_; }

 private:
  int line_;
  std::string message_;
};

struct Value {
  enum class Kind { text, integer, real };
  Kind kind = Kind::text;
  std::string text;
  long long integer = 0;
  double real = 0.0;
};

// One field of a row: a column name, or a byte offset when column is empty.
struct Field {
  int line = 0;
  std::string column;
  int element = 0;  // "codes[2]": the second value of a repeated column; 0 the column whole
  int offset = -1;
  Value value;
};

struct Row {
  int line = 0;
  std::vector<Field> fields;
};

// A table by dictionary name, file name ("ophead.m") or file number.
struct Table {
  int line = 0;
  std::string name;
  std::vector<Row> rows;
};

struct SystemKey {
  int line = 0;
  std::string name;
  std::string value;
};

struct Fixture {
  std::vector<SystemKey> system_keys;
  std::vector<Table> tables;
};

// Parses fixture text; a faulty line throws Error with its number.
Fixture parse(std::string_view text);
// The text of a file; an unreadable file throws Error (line 0).
std::string read_file(const std::string& path);
// Reads and parses a fixture file; an unreadable file throws Error (line 0).
Fixture parse_file(const std::string& path);

}  // namespace fixture
