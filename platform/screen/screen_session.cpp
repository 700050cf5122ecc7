// The screen session: one end per run, the capture file and the waits.
#include "platform/screen/screen_session.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/core/storage/dbi.h"
#include "platform/core/run/file_policy.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/run.h"
#include "platform/globals/globals.h"
#include "platform/screen/vscreen.h"

namespace {

struct Session {
  std::unique_ptr<ScreenEnd> end;
  std::FILE* capture = nullptr;
  std::string location = "START";
  int waits = 0;
  bool last_captured = false;  // a fatal text or the script's end closed the capture
};

Session& session() {
  static Session s;
  return s;
}

// The highlighted runs of a screen as "line:first-last" from 1, blank apart;
// empty when nothing is highlighted.
std::string highlighted_runs(const std::vector<std::string>& highlights) {
  std::string runs;
  for (std::size_t n = 0; n < highlights.size(); ++n) {
    const std::string& marks = highlights[n];
    for (std::size_t at = marks.find('*'); at != std::string::npos; at = marks.find('*', at)) {
      std::size_t end = marks.find_first_not_of('*', at);
      if (end == std::string::npos) end = marks.size();
      runs += (runs.empty() ? "" : " ") + std::to_string(n + 1) + ":" + std::to_string(at + 1) + "-" +
              std::to_string(end);
      at = end;
    }
  }
  return runs;
}

// Opens the capture file for writing from its start. A missing file is made
// by the file policy; an existing one is emptied only when it is a plain file
// known by this one name: a symbolic link, another name of some file, a
// device or a pipe at the name is refused, so the capture never writes over
// a file it was not meant for. Null with the reason on failure.
std::FILE* open_capture(const std::string& path, std::string& error) {
  int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) fd = file_policy::create_file(path, O_WRONLY);
  if (fd < 0) {
    error = "cannot write the screen capture " + path + " (" +
            (errno == ELOOP ? std::string("it is a symbolic link") : std::string(std::strerror(errno))) + ")";
    return nullptr;
  }
  struct stat st {};
  const bool plain = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1;
  if (!plain || ::fcntl(fd, F_SETFL, 0) != 0 || ::ftruncate(fd, 0) != 0) {
    error = "cannot write the screen capture " + path +
            (plain ? " (" + std::string(std::strerror(errno)) + ")" : " (it is not a plain file of its own)");
    ::close(fd);
    return nullptr;
  }
  std::FILE* stream = ::fdopen(fd, "w");
  if (!stream) {
    error = "cannot write the screen capture " + path + " (" + std::strerror(errno) + ")";
    ::close(fd);
  }
  return stream;
}

void close_capture() {
  Session& s = session();
  if (s.capture) std::fclose(s.capture);
  s.capture = nullptr;
}

void write_capture(const std::string& heading) {
  Session& s = session();
  if (!s.capture) return;
  std::fprintf(s.capture, "--- %s ---\n", heading.c_str());
  for (std::string line : vscreen().compose()) {
    line.erase(line.find_last_not_of(' ') + 1);
    std::fprintf(s.capture, "%s\n", line.c_str());
  }
  const std::string runs = highlighted_runs(vscreen().compose_highlights());
  if (!runs.empty()) std::fprintf(s.capture, "highlighted: %s\n", runs.c_str());
  std::fflush(s.capture);
}

// The screen as the run leaves it (pop-ups shown without a wait, a final
// count or closing message) is captured once more at the end.
void release_screen() {
  Session& s = session();
  set_fatal_reporter(nullptr);
  set_notice_reporter(nullptr);
  set_run_attended(false);
  if (s.end && s.capture && !s.last_captured) write_capture("end of run");
  if (s.end) s.end->close();
  s.end.reset();
  close_capture();
}

// A fatal text is shown in a box (and captured) before the run ends; at a
// terminal the operator reads it and presses a key.
void report_fatal(const char* text) {
  Session& s = session();
  if (s.end) {
    ScreenBox box;
    std::string all = text ? text : "";
    for (std::size_t start = 0;;) {
      std::size_t nl = all.find('\n', start);
      box.lines.push_back(all.substr(start, nl == std::string::npos ? nl : nl - start));
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
    vscreen().push_box(box);
    write_capture("fatal");
    s.last_captured = true;
    if (s.end->is_terminal()) {
      s.end->show(vscreen().compose(), vscreen().compose_highlights(), vscreen().cursor_line(),
                  vscreen().cursor_column());
      ScreenInput input;
      bool starts = false;
      s.end->next_input(input, starts);
    }
    release_screen();
  }
  std::fprintf(stderr, "%s\n", text ? text : "");
}

// A notice stands on the message line; the next screen shown carries it.
void show_notice(const char* text) { vscreen().set_message(text ? text : ""); }

void ensure_open() {
  if (session().end) return;
  std::string error;
  if (!screen_start(ScreenOptions{}, error)) aborterr(error.c_str());
}

}  // namespace

bool screen_start(const ScreenOptions& options, std::string& error) {
  Session& s = session();
  if (s.end) release_screen();
  if (!options.capture_path.empty()) {
    s.capture = open_capture(options.capture_path, error);
    if (!s.capture) return false;
  }
  s.end = options.script_path.empty() ? open_terminal_end(error) : open_script_end(options.script_path, error);
  if (!s.end) {
    close_capture();
    return false;
  }
  s.waits = 0;
  s.location = "START";
  onfinish_release(release_screen);
  set_fatal_reporter(report_fatal);
  set_notice_reporter(show_notice);
  set_run_attended(s.end->is_terminal());
  return true;
}

void screen_leave(bool quietly) {
  if (quietly) session().last_captured = true;
  release_screen();
}

void screen_set_location(const char* kind, const char* source, int line) {
  // A source given with its folders (__FILE__ holds the build machine's path)
  // is named by its file alone: the heading is the same on every machine.
  const std::string path = source ? source : "";
  const std::string file = path.substr(path.find_last_of('/') + 1);
  session().location = std::string(kind ? kind : "") + " " + file + ":" + std::to_string(line);
}

void screen_show() {
  Session& s = session();
  // Only a terminal draws the screen: a scripted run, which keeps nothing
  // shown, is spared composing it at every flush (a long run flushes for
  // each row it counts).
  if (!s.end || !s.end->is_terminal()) return;
  s.end->show(vscreen().compose(), vscreen().compose_highlights(), vscreen().cursor_line(),
              vscreen().cursor_column());
}

void screen_bell() {
  if (session().end) session().end->bell();
}

ScreenInput screen_input() {
  // Nothing of the database is held while the operator is waited for: a
  // document is rolled back and made again after the answer. Discrete
  // changes that cannot commit have failed the run, which says so.
  (void)dbi_before_wait();
  ensure_open();
  Session& s = session();
  screen_show();
  ScreenInput input;
  bool starts_wait = false;
  bool got = s.end->next_input(input, starts_wait);
  if (!got || starts_wait) {
    ++s.waits;
    write_capture("wait " + std::to_string(s.waits) + ": " + s.location);
  }
  if (!got) {
    std::string text = (s.end->is_terminal() ? "the terminal closed while waiting at "
                                             : "the keystroke script ran out of keys at ") +
                       s.location;
    if (s.capture) std::fprintf(s.capture, "--- %s ---\n", text.c_str());
    s.last_captured = true;
    release_screen();
    std::fprintf(stderr, "%s\n", text.c_str());
    finish(exit_status::script_ended);
  }
  return input;
}
