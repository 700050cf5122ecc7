// The frame the four reservation summaries share: the form with its header,
// pages of ten lines, the keys that page, change and move to another
// summary, and the line under the cursor.
#pragma once

#include <string>
#include <vector>

struct stock_rec;

// The quantity in the format of the reservation screens (trailing blanks
// left out: QuantityText fills the field, this the message or the input).
std::string QuantityText(const std::string& format, double value);
std::string QuantityValue(const std::string& format, double value);
// The input mask of a quantity in the format ("N10.2" for "%-10.2f").
std::string QuantityMask(const std::string& format);
// The quantity rounded to the decimals of the format, so that quantities
// added up compare as the user sees and enters them.
double QuantityRounded(const std::string& format, double value);
struct prpj_rec;
// Reads the project's row; false when there is no such project.
bool ReadProjectRow(const char* code, prpj_rec* row);
// The project's description; blank when there is no such project.
std::string ProjectDescription(const char* code);
// Whether the user may reserve for the project; "proj_not_auth" when not.
bool CheckReservingProject(const char* project);
// The free stock of the item: in stock less what its queue records have
// allocated and what every project has reserved. The two totals into
// *allocated and *reserved when given. A total that could not be read is
// told by its reservation message (the figures then stand short).
double SummaryFreeStock(const stock_rec& stock, const char* stock_key, double* allocated, double* reserved);
// Whether project reservations are in use; "proj_not_installed" when not.
bool SummariesInUse();
// The reservation rows for reading (stresrv.m, instance 1); -1 when the
// table cannot be opened, the reason told unless it is not there, so that
// a table held by another user is never shown as holding no reservations.
int ReservationRows();

// "%-10.<d>f" with the product's own quantity decimals, or those of
// "STQTYDEC" when the stock row is null or its digit is blank.
std::string SummaryQuantityFormat(const stock_rec* stock);

class SummaryScreen {
 public:
  static constexpr int kLines = 10;

  struct Layout {
    const char* form;
    const char* key_field;     // the field of a line the cursor moves over
    const char* key_format;
    const char* empty_message;
    const char* no_selection_message;
    std::vector<std::pair<int, const char*>> navigation;  // key and its label message
    const char* own_key_label = nullptr;  // F2 of the screen's own, with its label message
  };

  SummaryScreen(Layout layout, char mode) : layout_(std::move(layout)), mode_(mode) {}
  virtual ~SummaryScreen() = default;
  SummaryScreen(const SummaryScreen&) = delete;
  SummaryScreen& operator=(const SummaryScreen&) = delete;

  // Runs the screen until F1 or a navigation key, which then opens the
  // other summary for the line under the cursor.
  void run();

 protected:
  // Whether F4, F5 and F9 are offered (the mode is not "E" and, where the
  // screen says so, the project may be reserved for).
  virtual bool changes_offered() { return mode_ != 'E'; }
  // The work table built again after a change, where the screen has one.
  virtual void rebuild() {}
  virtual void show_header() = 0;
  // Fills the page from its first line; the count of all the screen's lines.
  virtual int fill(int first) = 0;
  virtual void add() = 0;
  virtual void modify(int line) = 0;
  virtual void remove(int line) = 0;
  virtual void navigate(int key, int line) = 0;
  // F2, where the screen has a key of its own.
  virtual void own_key() {}

  // The key a line of the page stands for (from 0), empty below the last,
  // and the text its key field shows.
  std::string line_keys_[kLines];
  std::string line_texts_[kLines];
  int first_ = 1;
  Layout layout_;
  char mode_;

 private:
  int choose_line(int lines, int* line);
  void show_page();
  int total_ = 0;
};
