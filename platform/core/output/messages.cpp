// The message store: parsed message files, cached by path.
#include "platform/core/output/messages.h"

#include <array>
#include <set>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <unordered_map>

#include "platform/core/output/resources.h"
#include "platform/core/run/run.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"

namespace {

using MessageFile = std::unordered_map<std::string, std::string>;

// "key = text": the text is everything after the first " = "; "\n" in a text
// stands for a line break; lines starting with "#" are comments.
MessageFile parse_file(const std::string& path) {
  MessageFile file;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    // getline leaves the carriage return of a CRLF line end.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    auto eq = line.find(" = ");
    std::string key, text;
    if (eq == std::string::npos) {
      // A line that ends in " =" gives its key an empty text; other lines without " = " are
      // skipped.
      auto bare = line.find(" =");
      if (bare == std::string::npos || bare + 2 != line.size()) continue;
      key = line.substr(0, bare);
    } else {
      key = line.substr(0, eq);
      text = line.substr(eq + 3);
    }
    while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
    std::string unescaped;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
        unescaped += '\n';
        ++i;
      } else {
        unescaped += text[i];
      }
    }
    // emplace keeps the first text of a key that appears twice in a file.
    file.emplace(key, unescaped);
  }
  return file;
}

std::map<std::string, MessageFile>& cache() {
  static std::map<std::string, MessageFile> files;
  return files;
}

// The first file in the order of resource_files that has the key wins. A file that cannot be
// opened is cached as empty and not tried again until messages_reload, which also ends the life of
// the returned pointers.
const std::string* lookup(const char* key) {
  if (!key) return nullptr;
  for (const std::string& path : resource_files("messages", Get_module(), Getc_appid(), ".msg")) {
    auto& files = cache();
    auto it = files.find(path);
    if (it == files.end()) it = files.emplace(path, parse_file(path)).first;
    auto found = it->second.find(key);
    if (found != it->second.end()) return &found->second;
  }
  return nullptr;
}

// Fills each %s from a null-ended list and turns %% into %. With the one text "3", "%s of %s, 5%%"
// becomes "3 of , 5%": a %s left without a text vanishes. Inserted texts are not scanned again.
std::string fill(const std::string& text, const char* const* texts) {
  std::string out;
  bool args_left = texts && *texts;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size()) {
      if (text[i + 1] == 's') {
        if (args_left) {
          out += *texts++;
          args_left = *texts != nullptr;
        }
        ++i;
        continue;
      }
      if (text[i + 1] == '%') {
        out += '%';
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

void report_to_stderr(const char* text) { std::fprintf(stderr, "%s\n", text); }

FatalReporter& fatal_reporter() {
  static FatalReporter reporter = report_to_stderr;
  return reporter;
}

NoticeReporter& notice_reporter() {
  static NoticeReporter reporter = nullptr;
  return reporter;
}

}  // namespace

const char* fmsg_list(const char* key, const char* const* texts) {
  // A ring of results, so that a few fmsg calls in one expression stay valid.
  static std::array<std::string, 16> ring;
  static std::size_t next = 0;
  // A result stays valid for the next 15 calls; the sixteenth takes its slot.
  std::string& slot = ring[next++ % ring.size()];
  const std::string* text = lookup(key);
  // An unknown key "X1" comes back as "%%X1", so the caller still gets a text that shows which key
  // was asked for.
  slot = text ? fill(*text, texts) : std::string("%%") + (key ? key : "");
  return slot.c_str();
}

bool message_exists(const char* key) { return lookup(key) != nullptr; }

void aborterr(const char* text) {
  // The open transaction goes first: nothing it wrote or holds outlives the
  // run, and no other user waits on its rows while the operator reads why.
  if (dbi_in_transaction()) dbi_abortx();
  fatal_reporter()(text ? text : "");
  finish(exit_status::failed);
}

// A null reporter brings back the one that writes to standard error.
void set_fatal_reporter(FatalReporter reporter) {
  fatal_reporter() = reporter ? reporter : report_to_stderr;
}

void run_notice(const char* text) {
  static std::set<std::string> said;
  // Each distinct text is said once per process; insert tells whether it is new.
  if (!text || !said.insert(text).second) return;
  std::fprintf(stderr, "%s\n", text);
  if (notice_reporter()) notice_reporter()(text);
}

// Null is allowed and leaves notices to standard error alone.
void set_notice_reporter(NoticeReporter reporter) { notice_reporter() = reporter; }

void messages_reload() {
  cache().clear();
  resource_files_forget();
}
