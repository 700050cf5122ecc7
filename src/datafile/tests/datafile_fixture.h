// A test's own folder: a master data directory, resources (the shared
// messages, the audit screens' forms and print forms, the test's own
// messages, forms and print forms as module "t", program "t") and, when a
// keystroke script is given, a scripted screen whose captured screens the
// test can read.
#pragma once

#include <string>

#include "tools/temp_dir.h"

class DatafileFixture {
 public:
  struct Texts {
    std::string messages;  // t/t.msg
    std::string forms;     // t/t.frm
    std::string prints;    // t/t.prt
  };
  DatafileFixture(const std::string& name, const Texts& texts);
  ~DatafileFixture();
  DatafileFixture(const DatafileFixture&) = delete;
  DatafileFixture& operator=(const DatafileFixture&) = delete;

  // Starts a scripted screen reading these keys (one wait a line).
  void script(const std::string& keys);
  std::string capture() const;
  const std::string& dir() const { return folder_.path(); }

 private:
  fixture::TempDir folder_;
  std::string saved_resources_;
  bool had_resources_ = false;
};

std::string read_text(const std::string& path);
