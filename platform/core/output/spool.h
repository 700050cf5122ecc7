// Spool files: each report or document run is one plain-text file in the
// spool directory, named "<program>-<pid>-<number>.spl" so that no two runs
// share a name. The handle is the file's stream, used with useprint.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

struct PrintPageMark;

// spoolopn(class, title, &spool, &number, print-definition id or ""):
// creates the spool file (by the file policy, never through a planted link) and
// gives its stream and its number in this run. 0, or -1 with the status
// code -1 and a null handle when the file cannot be made. The class, title
// and print-definition id are not kept: there is no spooler queue.
int spoolopn(int spool_class, const char* title, FILE** spool, int* number,
             const char* print_definition);

// While one lives, the spool files opened are named after the program given
// rather than the current application's: a program that prints through
// another's messages and forms (despatch confirmation's ship note, under the
// picking-list program) names the files it writes.
class SpoolFilesOf {
 public:
  explicit SpoolFilesOf(const char* program);
  ~SpoolFilesOf();
  SpoolFilesOf(const SpoolFilesOf&) = delete;
  SpoolFilesOf& operator=(const SpoolFilesOf&) = delete;

 private:
  std::string earlier_;
};

// Closes the spool file. 0, or -1 when it was not open or a write failed.
int spoolcl(FILE* spool, int number);

// A spool a run opens when it first prints to it and closes once.
struct OpenSpool {
  FILE* stream = nullptr;
  int number = 0;
  // True when open (already, or now).
  bool open(int spool_class, const char* title) {
    return stream || spoolopn(spool_class, title, &stream, &number, "") == 0;
  }
  // True when closed whole, or never opened.
  bool close() {
    if (!stream) return true;
    FILE* closing = stream;
    stream = nullptr;
    return spoolcl(closing, number) == 0;
  }
};

// The stream of spool number n while it is open; null otherwise. Callers
// that pass spools on as numbers find the stream again with it.
FILE* spool_stream(int number);

// The path of spool file number n of this run ("" when never opened).
std::string spool_path(int number);

// sp_setpr(spool, paper): names the paper an open spool file is to be printed
// on (such as a pick zone); there is no spooler queue, so the name is kept
// with the file's number. 0, or -1 with the status code -1 when the spool is
// not open or the paper name is empty.
int sp_setpr(FILE* spool, const char* paper);

// The paper named for spool file number n ("" when none was named).
std::string spool_paper(int number);

// Where a document begins on an open spool: the file's length and the page
// state of its stream. A document that does not stand (its transaction rolled
// back) is taken off the spool again with spool_cut, so that the spool holds
// only the documents that were stored, and the next one prints where it
// would have printed without it.
struct SpoolMark {
  int number = 0;  // 0: no mark
  FILE* stream = nullptr;
  long length = 0;
  std::shared_ptr<const PrintPageMark> page;
};

// spool_mark(spool, &mark): the mark at the present end of an open spool.
// 0, or -1 (the mark left empty, status code -1) when the stream is not an
// open spool or its position cannot be told.
int spool_mark(FILE* spool, SpoolMark* mark);

// spool_cut(mark): takes off the spool everything written since the mark.
// While the spool is open its stream goes on writing at the mark with the
// page state put back as it was; a spool closed since is cut in its file.
// 0 (also for an empty mark: nothing to take off), or -1 with the status
// code -1 when the file could not be cut.
int spool_cut(const SpoolMark& mark);
