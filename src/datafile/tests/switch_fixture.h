// A company whose feature file the test writes, and runs of a switch in a
// fresh process (switches hold their answers for the run).
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/storage/database.h"
#include "platform/core/run/features.h"
#include "platform/globals/globals.h"
#include "tools/temp_dir.h"

class FeatureCompany {
 public:
  explicit FeatureCompany(const std::string& name) : folder_("switch-" + name) {
    std::snprintf(Get_mdpath(), 4096, "%s", folder_.path().c_str());
    storage::Database::create(folder_.path());
    install("");
  }
  // Replaces the installed items ("DA0514 DA0619") and has them read again.
  void install(std::string items) {
    for (char& c : items)
      if (c == ' ') c = '\n';  // the feature file holds one item a line
    std::ofstream(folder_.file("features")) << items << "\n";
    features_reload();
  }
  std::string dir() const { return folder_.path(); }

 private:
  fixture::TempDir folder_;
};

// The answer of a switch in a forked run with the given items installed:
// nothing it holds reaches this process. -100 when the run ended instead.
template <class Switch>
int answer_in_fresh_run(FeatureCompany& company, const std::string& items, Switch ask) {
  int channel[2];
  if (pipe(channel) != 0) return -100;
  std::fflush(nullptr);
  pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    company.install(items);
    int answer = ask();
    _exit(write(channel[1], &answer, sizeof answer) == sizeof answer ? 0 : 1);
  }
  close(channel[1]);
  int answer = -100;
  if (read(channel[0], &answer, sizeof answer) != sizeof answer) answer = -100;
  close(channel[0]);
  waitpid(child, nullptr, 0);
  return answer;
}
