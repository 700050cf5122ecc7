// The compiler in the test's own process: what a parsed report leaves
// behind (declarations, the order of an output's events).
#include <gtest/gtest.h>

#include <string>

#include "src/qel/compile/names.h"
#include "src/qel/compile/parser.h"
#include "src/qel/compile/source.h"
#include "src/qel/compile/symbols.h"
#include "src/qel/compile/tree.h"
#include "src/qel/eval/type_nodes.h"
#include "src/qel/state.h"

namespace {

// Compiles short reports held in string literals and checks what the parse leaves in the returned
// report and in the process-wide symbol table. compile_text() clears the shared state, parses the
// text under the source name "c" and hands back the report, the error count and the captured
// standard error together. The tests then follow raw pointers into the tree and the symbols, so
// each declares its CompileReset first: it is destroyed last, after those uses.
struct CompiledText {
  qel::compiled_report report;
  int errors = 0;
  std::string messages;
};

CompiledText compile_text(const char* text) {
  qel::run_state_reset();
  qel::state().source_names.clear();
  qel::basic_types_setup();
  qel::src_push_string(text, "c");
  CompiledText c;
  testing::internal::CaptureStderr();
  // EXPECT does not leave the function on failure, so the capture begun above is still ended.
  EXPECT_EQ(qel::qel_parse(), 0);
  c.errors = qel::qel_compiled_report(c.report);
  c.messages = testing::internal::GetCapturedStderr();
  return c;
}

struct CompileReset {
  ~CompileReset() {
    qel::run_state_reset();
    qel::state().source_names.clear();
  }
};

TEST(QelCompile, GroupEventsFollowTheOrderOfTheirKeys) {
  CompileReset reset;
  const CompiledText c = compile_text(
      "define r record n integer, m char(3) end record "
      "output o record like r to file \"x\" order by n, m "
      "after group of m print m "
      "on every row print n "
      "before group of n print n "
      "end output");
  EXPECT_EQ(c.messages, "");
  ASSERT_EQ(c.errors, 0);
  ASSERT_NE(c.report.outputs, nullptr);
  const qel::output_decl* decl = qel::output_declaration(c.report.outputs->left.node);
  ASSERT_NE(decl, nullptr);
  // Each event becomes its kind number, its key's name if it has one, and + or - for with or
  // without statements. Undeclared group events are present too: 4n- and 2m- stand for groups the
  // text gives no statements.
  std::string shown;
  for (const qel::event_decl* e = decl->events; e; e = e->next) {
    shown += std::to_string(e->kind);
    if (e->key) shown += e->key->right.node->left.text;
    shown += e->statements ? "+ " : "- ";
  }
  // Before-group events outermost first, after-group events innermost first.
  EXPECT_EQ(shown, "2n+ 4m+ 4n- 2m- 3+ ");
}

TEST(QelCompile, DeclarationsKeepTheLatestAndTheirTypes) {
  CompileReset reset;
  const CompiledText c = compile_text(
      "define x integer\ndefine x char(12)\ndefine y like x\nprogram x := \"a\", y end program");
  EXPECT_EQ(c.messages, "\"c\", line 2, column 8: x redeclared; last declared on line 1\n");
  // The redeclaration counts as an error, yet the parse returns 0 and the tree is still built.
  EXPECT_EQ(c.errors, 1);
  const qel::sym_entry* x = qel::sym_lookup("x");
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->base.type->code, qel::T_STR);
  EXPECT_EQ(x->base.type->size, 12);
  // Compares pointers: y, declared after the second x, shares that x's type object.
  EXPECT_EQ(qel::sym_lookup("y")->base.type, x->base.type);
  ASSERT_NE(c.report.program, nullptr);
  // x := "a", y concatenates: one assignment of an O_CAT.
  EXPECT_EQ(qel::list_length(c.report.program), 1);
  EXPECT_EQ(c.report.program->left.node->op, qel::O_ASSIGN);
  EXPECT_EQ(c.report.program->left.node->right.node->op, qel::O_CAT);
}

}  // namespace

namespace {

TEST(QelCompile, OperatorNames) {
  EXPECT_STREQ(qel::opname(qel::O_ADD), "O_ADD");
  EXPECT_STREQ(qel::opname(qel::O_NULL), "O_NULL");
  // Built-ins without a name of their own, and codes out of range.
  for (int code : {int{qel::O_TOLOWER}, int{qel::O_MONEYVALUE}, 84, 89, -1}) EXPECT_STREQ(qel::opname(code), "?") << code;
}

}  // namespace
