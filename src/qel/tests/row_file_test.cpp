// Record-value files in the test's own process: stored forms read back,
// the external sort over several runs and merge passes, nulls and money
// in the order, and the files' removal.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/run/run.h"
#include "platform/core/storage/dbi.h"
#include "src/qel/compile/tree.h"
#include "src/qel/diagnostics.h"
#include "src/qel/eval/money.h"
#include "src/qel/eval/type_nodes.h"
#include "src/qel/eval/value.h"
#include "src/qel/input/row_file.h"
#include "src/qel/tests/qel_company.h"

namespace {

// USD 1.25 to GBP, the base currency.
constexpr const char* kRowFileRates = R"(
table currency_rate
row
  year "26"
  currency_code "USD"
  currency_type "SPOT"
  base_currency "GBP"
  from_date "20260301"
  rate 1.25
)";

struct RowRecord {
  qel::type_node* type = nullptr;
  qel::rval* holder = nullptr;
};

// A record of a text of the given width, an integer and a money value.
RowRecord row_record(int text_width) {
  static const char* const names[] = {"t", "n", "m"};
  qel::type_node* types[] = {qel::new_string_type(text_width), qel::basic().integer, qel::basic().money};
  RowRecord r;
  r.type = qel::new_record_type(3);
  for (int i = 0; i < 3; ++i) r.type->fields[i] = new qel::symbol{names[i], types[i], nullptr};
  r.holder = qel::rval_new(r.type);
  return r;
}

qel::tree_node* row_order(std::initializer_list<std::pair<const char*, bool>> items) {
  qel::tree_node* list = nullptr;
  for (const auto& [name, descending] : items) {
    qel::tree_node* field = qel::mknode(qel::O_DOT, nullptr, qel::mkstr(qel::O_STR, name));
    list = qel::list_append(list, qel::mknode(descending ? qel::O_ORDERDOWN : qel::O_ORDERUP, field, nullptr));
  }
  return list;
}

void row_put(qel::rvalfile* file, RowRecord& r, const char* text, int n, double amount, const char* currency) {
  std::strcpy(r.holder->fields[0]->text, text);
  r.holder->fields[1]->integer = n;
  r.holder->fields[2]->money->amount = amount;
  r.holder->fields[2]->money->currency = qel::code_intern(currency);
  r.holder->fields[2]->money->currency_type = qel::code_intern("SPOT");
  qel::rf_write(file, r.holder);
}

// The texts of the file's records from its current position.
std::string row_texts(qel::rvalfile* file, RowRecord& r) {
  std::string shown;
  while (!qel::rf_eof(file)) {
    qel::rf_read(file, r.holder);
    shown += std::string(r.holder->fields[0]->text) + " ";
  }
  return shown;
}

int row_files_in(const std::string& directory) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    if (entry.path().filename().string().rfind("zez", 0) == 0) ++count;
  }
  return count;
}

class RowFiles : public testing::Test {
 public:
  void SetUp() override { ASSERT_EQ(dictionary::install(), 0); }
  ~RowFiles() override { qel::rf_cleanup(); }
  std::string dir() const { return company_.company().path(); }

 private:
  qel_test::QelCompany company_{kRowFileRates, "qelrows"};
};

TEST_F(RowFiles, SortsNullsMoneyAndDirections) {
  RowRecord r = row_record(4);
  qel::rvalfile* file = qel::rf_open(r.type);
  // Stored forms: 4 text, 4 integer, 24 money (amount, two code pointers).
  EXPECT_EQ(file->record_length, 4 + 4 + qel::kStoredMoneySize);
  row_put(file, r, "a", 3, 90, "GBP");
  row_put(file, r, "b", qel::kNullInt, 100, "USD");  // USD 100 is GBP 80
  row_put(file, r, "c", 1, qel::kNullAmount, "GBP");
  row_put(file, r, "d", 2, 85, "GBP");
  struct {
    std::initializer_list<std::pair<const char*, bool>> order;
    const char* sorted;
  } cases[] = {
      {{{"n", false}}, "b c d a "},
      {{{"n", true}}, "a d c b "},
      {{{"m", false}}, "c b d a "},
      {{{"m", true}}, "a d b c "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qel::rf_sort(file, row_order(c.order)), 1);
    EXPECT_EQ(row_texts(file, r), c.sorted);
  }
  // The values come back whole.
  qel::rf_start(file);
  qel::rf_read(file, r.holder);
  EXPECT_STREQ(r.holder->fields[0]->text, "a");
  EXPECT_EQ(r.holder->fields[1]->integer, 3);
  EXPECT_EQ(r.holder->fields[2]->money->amount, 90);
  EXPECT_EQ(r.holder->fields[2]->money->currency, qel::code_intern("GBP"));
}

TEST_F(RowFiles, ManyRunsMergeInPasses) {
  struct {
    int width;
    int records;
    int passes;
  } cases[] = {
      {8000, 20, 3},   // four records a run: five runs, the fifth copied through
      {8000, 4, 0},    // one run: no merge pass
      {40000, 3, 2},   // longer than a run's memory: one record a run
      {8000, 0, 0},
  };
  for (const auto& c : cases) {
    RowRecord r = row_record(c.width);
    qel::rvalfile* file = qel::rf_open(r.type);
    std::string expected;
    for (int i = 0; i < c.records; ++i) {
      const int n = (i * 7) % c.records;  // a permutation of 0 .. records-1
      row_put(file, r, std::to_string(n).c_str(), n, 1, "GBP");
    }
    for (int n = c.records - 1; n >= 0; --n) expected += std::to_string(n) + " ";
    EXPECT_EQ(qel::rf_merge_passes(c.records, file->record_length), c.passes) << c.width << " " << c.records;
    qel::rf_sort(file, row_order({{"n", true}}));
    EXPECT_EQ(row_texts(file, r), expected) << c.width << " " << c.records;
    EXPECT_EQ(file->flags & 1U, static_cast<unsigned>(c.passes % 2));
    qel::rf_close(file);
  }
}

TEST_F(RowFiles, FilesArePrivateAndRemoved) {
  RowRecord r = row_record(4);
  qel::rvalfile* first = qel::rf_open(r.type);
  qel::rf_open(r.type);
  struct stat about {};
  ASSERT_EQ(stat(first->path, &about), 0);
  EXPECT_EQ(about.st_mode & 0777, 0600u);
  EXPECT_EQ(row_files_in(dir()), 2);
  qel::rf_close(first);
  EXPECT_EQ(row_files_in(dir()), 1);
  qel::rf_cleanup();
  EXPECT_EQ(row_files_in(dir()), 0);
}

// The run's exit removes the files opened since the finish routines last
// ran, although the routine that removes them has been run already.
TEST_F(RowFiles, TheRunsExitRemovesItsFiles) {
  RowRecord r = row_record(4);
  qel::rf_open(r.type);
  cleanup();
  EXPECT_EQ(row_files_in(dir()), 0);
  qel::rf_open(r.type);
  EXPECT_EQ(row_files_in(dir()), 1);
  EXPECT_EXIT(qel::qel_exit(0), testing::ExitedWithCode(0), "");
  EXPECT_EQ(row_files_in(dir()), 0);
}

TEST_F(RowFiles, AMergePassThatCannotBeWrittenEndsTheRun) {
  // Two runs of four records: the merge pass writes the file's second
  // half, and a file size limit one byte short of that refuses the last
  // of it, which stays buffered until the pass ends.
  RowRecord r = row_record(8000);
  qel::rvalfile* file = qel::rf_open(r.type);
  for (int i = 0; i < 8; ++i) row_put(file, r, std::to_string(i).c_str(), i, 1, "GBP");
  const auto sort_within = [file](rlim_t size) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = size;
    setrlimit(RLIMIT_FSIZE, &limit);
    qel::rf_sort(file, row_order({{"n", true}}));
    std::exit(0);
  };
  EXPECT_EXIT(sort_within(static_cast<rlim_t>(2 * 8 * file->record_length) - 1), testing::ExitedWithCode(1),
              "fwrite error in merge");
}

TEST_F(RowFiles, ARecordFieldCannotOrder) {
  RowRecord inner = row_record(4);
  qel::type_node* outer = qel::new_record_type(1);
  outer->fields[0] = new qel::symbol{"inner", inner.type, nullptr};
  qel::rvalfile* file = qel::rf_open(outer);
  qel::rval* holder = qel::rval_new(outer);
  qel::rf_write(file, holder);
  qel::rf_write(file, holder);
  EXPECT_EXIT(qel::rf_sort(file, row_order({{"inner", false}})), testing::ExitedWithCode(1),
              "attempt to order by a field of record type");
}

}  // namespace
