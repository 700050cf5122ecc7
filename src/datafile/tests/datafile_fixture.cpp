// Folders, resources and scripted screens of the data file layer's tests.
#include "datafile_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/core/storage/database.h"
#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "platform/screen/screen_session.h"

namespace fs = std::filesystem;

namespace {
// Each test gets a private data directory and resource tree, and the process is pointed at them
// through global paths and environment variables. The constructor copies the shared resources,
// adds the test's own texts and reloads the messages; the destructor puts the resource setting
// back and reloads again. In between, script() starts a screen fed from a key file and capture()
// reads what it showed. Because this state belongs to the whole process, two fixtures must not
// overlap.
void write_text(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}
}  // namespace

// A file that cannot be opened gives an empty string and no error.
std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

DatafileFixture::DatafileFixture(const std::string& name, const Texts& texts) : folder_("datafile-" + name) {
  const fs::path dir = folder_.path();
  fs::create_directories(dir / "data");
  storage::Database::create((dir / "data").string());
  fs::create_directories(dir / "resources");
  // The copy creates the last directory but not its parents, so "resources" is made first.
  fs::copy(fs::path(CYCLOR_SOURCE_DIR) / "resources" / "messages", dir / "resources" / "messages",
           fs::copy_options::recursive);
  // The row display of the trace window (F8) is the audit enquiry's, with its forms and prints.
  for (const char* kind : {"forms", "prints"}) {
    fs::create_directories(dir / "resources" / kind);
    fs::copy(fs::path(CYCLOR_SOURCE_DIR) / "resources" / kind / "au", dir / "resources" / kind / "au",
             fs::copy_options::recursive);
  }
  // The message file is written even when empty; forms and prints only when the test has some.
  write_text(dir / "resources/messages/t/t.msg", texts.messages);
  if (!texts.forms.empty()) write_text(dir / "resources/forms/t/t.frm", texts.forms);
  if (!texts.prints.empty()) write_text(dir / "resources/prints/t/t.prt", texts.prints);
  // The old value is copied before setenv replaces it, and the flag tells an unset variable from
  // an empty one.
  if (const char* resources = std::getenv("CYCLOR_RESOURCES")) had_resources_ = true, saved_resources_ = resources;
  std::strcpy(Get_mdpath(), (dir / "data").c_str());
  std::strcpy(Get_wdpath(), (dir / "data").c_str());
  setenv("CYCLOR_RESOURCES", (dir / "resources").c_str(), 1);
  setenv("CYCLOR_SPOOLDIR", (dir / "spool").c_str(), 1);
  // Must follow the change of CYCLOR_RESOURCES to pick up the test's own messages.
  messages_reload();
  setapp("t", "t", 0);
}

DatafileFixture::~DatafileFixture() {
  dbi_close(-1, 0);
  if (had_resources_) {
    setenv("CYCLOR_RESOURCES", saved_resources_.c_str(), 1);
  } else {
    unsetenv("CYCLOR_RESOURCES");
  }
  unsetenv("CYCLOR_SPOOLDIR");
  messages_reload();
}

void DatafileFixture::script(const std::string& keys) {
  write_text(fs::path(dir()) / "script.keys", keys);
  blkscn();
  fkeys(0);
  setkeys(0);
  allowkey(0);
  std::string error;
  // Throwing fails the test with the reason, where carrying on would leave it without a scripted
  // screen.
  if (!screen_start({dir() + "/script.keys", dir() + "/capture.txt"}, error)) throw std::runtime_error(error);
}

std::string DatafileFixture::capture() const { return read_text(dir() + "/capture.txt"); }
