// For crash tests: a copy of a company as it is now, in a directory of its
// own - a company to run on, or the state to put a company back into before
// each run it kills. A company on a PostgreSQL server is copied with its
// tables, into a schema of the test run's server of its own (the copy's
// file "postgresql" names it), dropped with the object.
#pragma once

#include <string>

#include "tools/temp_dir.h"

namespace fixture {

class KeptCompany {
 public:
  // Copies the company directory. Throws std::runtime_error when its
  // tables cannot be copied.
  KeptCompany(const std::string& company, const std::string& tag);
  ~KeptCompany();
  KeptCompany(const KeptCompany&) = delete;
  KeptCompany& operator=(const KeptCompany&) = delete;

  // The copy: a company directory.
  const std::string& path() const { return path_; }
  std::string file(const std::string& relative) const { return path_ + "/" + relative; }

  // Makes a company directory what the copy holds again: its files, and on
  // a server its tables, in the schema that the company's own file
  // "postgresql" names. Every table the process has open is closed first.
  // Throws std::runtime_error when it cannot.
  void put_back(const std::string& company) const;

 private:
  TempDir dir_;
  std::string path_;
  std::string schema_;  // the copy's schema on the server; "" in its company database
};

}  // namespace fixture
