// Test helpers for the screen layer.
#include "screen_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/run/appstate.h"
#include "platform/core/storage/database.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "platform/screen/screen_session.h"

namespace fs = std::filesystem;

// Gives the screen tests throwaway folders, the resources copied into them, and two ways to play a
// script. ScriptedScreen starts a screen session inside the test process, while run_demo starts
// the demo program through a shell; both put the script on file first and read the screens back
// from a capture file. The folder goes with the ScriptedScreen object or at the end of run_demo,
// so results have to be read before then.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Makes missing parent folders, as forms/t/t.frm needs. The unnamed stream is closed at the end of
// its statement, so the text is on file when the function returns.
void write_file(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The process id keeps test processes that run side by side apart. Within one process the same
// name gives the same folder, emptied first.
std::string test_dir(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("screen_test_" + std::to_string(getpid()) + "_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string();
}

void make_demo_resources(const std::string& dir, bool with_forms) {
  fs::create_directories(dir);
  fs::copy(fs::path(CYCLOR_SOURCE_DIR) / "resources" / "messages", fs::path(dir) / "messages",
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  if (with_forms)
    fs::copy(fs::path(CYCLOR_SOURCE_DIR) / "platform/screen/tests/fixtures/forms", fs::path(dir) / "forms",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

std::string in_demo_company(const std::string& dir) {
  const std::string company = dir + "/company";
  if (fs::exists(company)) return "cd '" + company + "' && ";
  fs::create_directories(company);
  if (storage::Database::create(company) != 0) throw std::runtime_error(storage::Database::last_error());
  if (dictionary::create_table("sysdir", (company + "/sysdir.m").c_str()) != 0)
    throw std::runtime_error("the demo company's system keys could not be made");
  dbi_close(-1, 0);
  return "cd '" + company + "' && ";
}

ScriptedScreen::ScriptedScreen(const std::string& name, const std::string& script, const std::string& forms)
    : dir_(test_dir(name)) {
  make_demo_resources(dir_, false);
  if (!forms.empty()) write_file(dir_ + "/forms/t/t.frm", forms);
  write_file(dir_ + "/script.keys", script);
  // Has to come before messages_reload, so that the messages are taken from this folder. The calls
  // that follow clear what an earlier test in the process left: screen, legend, ending keys and
  // allowed keys.
  setenv("CYCLOR_RESOURCES", dir_.c_str(), 1);
  messages_reload();
  setapp("t", "t", 0);
  blkscn();
  fkeys(0);
  setkeys(0);
  allowkey(0);
  std::string error;
  if (!screen_start({dir_ + "/script.keys", dir_ + "/capture.txt"}, error)) throw std::runtime_error(error);
}

ScriptedScreen::~ScriptedScreen() {
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

std::string ScriptedScreen::capture() const { return read_file(dir_ + "/capture.txt"); }

DemoRun run_demo(const std::string& name, const std::string& script, const std::string& command, bool with_forms) {
  std::string dir = test_dir(name);
  make_demo_resources(dir + "/resources", with_forms);
  write_file(dir + "/script.keys", script);
  std::string line = in_demo_company(dir) + "CYCLOR_RESOURCES='" + dir + "/resources' '" SCREEN_DEMO "' -k '" + dir + "/script.keys' -c '" +
                     dir + "/capture.txt' " + command + " >'" + dir + "/out.txt' 2>'" + dir + "/err.txt' </dev/null";
  int raw = std::system(line.c_str());
  DemoRun run;
  // -1 stands for a shell that did not exit normally.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = read_file(dir + "/out.txt");
  run.err = read_file(dir + "/err.txt");
  run.capture = read_file(dir + "/capture.txt");
  fs::remove_all(dir);
  return run;
}
