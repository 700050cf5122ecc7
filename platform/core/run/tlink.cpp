// Child processes started with an argument vector.
#include "platform/core/run/tlink.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"

// Runs a command line as a child process with no shell between, so wildcards, variables and
// redirections reach the program as plain text. t_link starts nothing unless split_command_line
// succeeds and yields a word, and its status stays -1 until the child has been waited for.
extern char** environ;

bool split_command_line(const char* command, std::vector<std::string>& words) {
  words.clear();
  if (!command) return false;
  std::string word;
  // Kept apart from word being empty, so that a pair of quotes with nothing inside still counts: a
  // "" b gives three words.
  bool in_word = false;
  char quote = '\0';
  for (const char* p = command; *p; ++p) {
    char c = *p;
    if (quote == '\'') {
      if (c == '\'') quote = '\0';
      else word += c;
      continue;
    }
    // Tested before the double-quote case, so \" inside "..." adds a quote mark instead of closing
    // the word's quotes.
    if (c == '\\') {
      if (!p[1]) return false;
      word += *++p;
      in_word = true;
      continue;
    }
    if (quote == '"') {
      if (c == '"') quote = '\0';
      else word += c;
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
      in_word = true;
    } else if (c == ' ' || c == '\t' || c == '\n') {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (quote) return false;
  if (in_word) words.push_back(word);
  return true;
}

int t_link(const char* command, int /*flag*/) {
  std::vector<std::string> words;
  int status = -1;
  if (split_command_line(command, words) && !words.empty()) {
    std::vector<char*> argv;
    // argv points into the strings of words, which must stay unchanged until the child is started.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);  // the child must not repeat our buffered output
    // Nor wait for anything of the database this process holds. Discrete
    // changes that cannot commit have failed the run, which says so.
    (void)dbi_before_wait();
    pid_t child = 0;
    if (::posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) == 0) {
      int wait_status = 0;
      pid_t done;
      do {
        // A caught signal can interrupt the wait; without the retry the child's exit status would
        // be lost.
        done = ::waitpid(child, &wait_status, 0);
      } while (done < 0 && errno == EINTR);
      if (done == child) {
        if (WIFEXITED(wait_status)) status = WEXITSTATUS(wait_status);
        else if (WIFSIGNALED(wait_status)) status = 128 + WTERMSIG(wait_status);
      }
    }
  }
  *Geterrcode() = status;
  return status;
}
