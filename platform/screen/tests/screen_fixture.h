// Test helpers: a private resources folder and a scripted screen session in
// the test process, or a run of the demo program.
#pragma once

#include <string>

// A resources folder of its own (the shared messages and the given form
// text as forms/t/t.frm), current as module "t", program "t", with a
// keystroke script and a capture file.
class ScriptedScreen {
 public:
  ScriptedScreen(const std::string& name, const std::string& script, const std::string& forms = "");
  ~ScriptedScreen();
  std::string capture() const;
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
};

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& text);

// A unique empty folder for one test.
std::string test_dir(const std::string& name);

// The demo program run with a keystroke script (its text) and a capture file.
struct DemoRun {
  int status = -1;
  std::string out, err, capture;
};
DemoRun run_demo(const std::string& name, const std::string& script, const std::string& command = "demo:form",
                 bool with_forms = true);

// Resources for the demo (messages and the demo's forms) under dir.
void make_demo_resources(const std::string& dir, bool with_forms);

// A company for the demo to run in, made in dir/company (its database and
// its system keys' table): the start of a shell line, "cd" into it.
std::string in_demo_company(const std::string& dir);
