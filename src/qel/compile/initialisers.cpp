/*
 * Converts the constant that starts a variable or field into the node its declared type needs.
 * store_initialiser is the way in for declarations: it sorts out null, today and now, lets
 * cvstatic convert by type code, and then checks that a date, time or duration is a real value.
 * cvstatic picks one helper per type; several helpers rewrite the given node in place, others
 * answer a new one, so callers must use the returned node. Errors are reported and a node still
 * comes back, which lets compiling go on.
 */
#include "src/qel/compile/initialisers.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/values/dates.h"
#include "platform/core/values/report_times.h"
#include "src/qel/compile/names.h"
#include "src/qel/compile/tree.h"
#include "src/qel/diagnostics.h"
#include "src/qel/eval/type_nodes.h"
#include "src/qel/eval/values.h"

namespace qel {
namespace {

// A number literal with a point reaches the tree as its text (O_FLOAT):
// like a string, it is read as the declared type needs.
bool initialiser_is_text(const tree_node* n) { return n->op == O_STR || n->op == O_FLOAT; }

tree_node* initialiser_text(tree_node* n, const char* text) {
  n->op = O_STR;
  n->left.text = text;
  return n;
}

// A whole text read with strtod: "illegal %s value" when it is no number,
// "%s value out of range" when it overflows.
void initialiser_check_number(const char* text, const char* what) {
  // strtod sets errno only on failure, so an ERANGE left by an earlier call would otherwise be
  // taken for this one.
  errno = 0;
  char* end = nullptr;
  std::strtod(text, &end);
  if (end == text || *end != '\0') comp_error("illegal %s value", what);
  else if (errno == ERANGE) comp_error("%s value out of range", what);
}

// An optional "-" and digits only, within the 32-bit range.
bool initialiser_int_text(const char* text) {
  const char* p = text + (*text == '-');
  if (!*p) return false;
  for (const char* d = p; *d; ++d) {
    if (*d < '0' || *d > '9') return false;
  }
  errno = 0;
  const long long value = std::strtoll(text, nullptr, 10);
  return errno != ERANGE && value >= -2147483648LL && value <= 2147483647LL;
}

tree_node* initialiser_date(tree_node* n) {
  if (!initialiser_is_text(n)) {
    comp_error("bad date");
    // The error has been told; the replacement text gives the later steps a date to work with in
    // place of a number.
    return initialiser_text(n, "1/1/1900");
  }
  int d = 0, m = 0, y = 0;
  // A text that does not read is reported but kept. store_initialiser reads it again, fails the
  // same way and skips its own check, so the text is reported once.
  if (!strtodmy(n->left.text, &d, &m, &y)) comp_error("bad date: %s", n->left.text);
  return initialiser_text(n, n->left.text);
}

tree_node* initialiser_time(tree_node* n) {
  if (!initialiser_is_text(n)) {
    comp_error("bad time");
    return initialiser_text(n, "0:0:0");
  }
  int h = 0, m = 0, s = 0;
  if (!strtohms(n->left.text, &h, &m, &s)) comp_error("bad time: %s", n->left.text);
  return initialiser_text(n, n->left.text);
}

tree_node* initialiser_duration(tree_node* n) {
  if (!initialiser_is_text(n)) {
    comp_error("bad duration");
    return initialiser_text(n, "0d 0h 0m 0s");
  }
  long d = 0;
  int h = 0, m = 0, s = 0;
  if (!strtodhms(n->left.text, &d, &h, &m, &s)) comp_error("bad duration: %s", n->left.text);
  return initialiser_text(n, n->left.text);
}

// A quoted "42" becomes the integer 42, while a literal 4.5 arrives as text, fails on the point
// and becomes 0.
tree_node* initialiser_int(tree_node* n) {
  if (n->op == O_INT) return n;
  if (!initialiser_int_text(n->left.text)) {
    comp_error("`%s' is not an integer", n->left.text);
    return mkint(0);
  }
  return mkint(std::strtol(n->left.text, nullptr, 10));
}

tree_node* initialiser_float(tree_node* n) {
  if (n->op == O_INT) {
    // Long enough for any 64-bit value: at most 20 characters with the sign, and the terminator.
    char text[24];
    std::snprintf(text, sizeof text, "%ld", n->left.number);
    return mkstr(O_FLOAT, qel_strsave(text));
  }
  initialiser_check_number(n->left.text, "floating-point");
  // Only the kind changes; the value stays text, so a string "1.5" becomes an O_FLOAT that still
  // holds "1.5".
  n->op = O_FLOAT;
  return n;
}

// Money and units: a plain number is checked here; a moneyvalue() or
// unitvalue() call is made when the run starts, its amount (null or a
// constant) checked as a float now.
tree_node* initialiser_amount(tree_node* n, int call, const char* what) {
  if (n->op == O_INT) return n;
  if (n->op == call) {
    tree_node* arguments = n->left.node;
    if (arguments && arguments->left.node && arguments->left.node->op != O_NULL) {
      // Goes back through cvstatic, so moneyvalue(5) ends up with the floating-point text "5" as
      // its amount, and an amount that is no constant is reported there.
      arguments->left.node = cvstatic(arguments->left.node, basic().real);
    }
    return n;
  }
  initialiser_check_number(n->left.text, what);
  return n;
}

}  // namespace

tree_node* cvstatic(tree_node* n, const type_node* type) {
  // Not to be reached from a parameter section; dclvars and dclrecord send those initialisers to
  // add_param_init.
  if (section_flag_on(section_flag::parameters)) comp_abandon("cvstatic");
  const int code = type ? type->code : T_VOID;
  const bool constant = is_constant(n);
  // Two things pass without being constant: unitvalue() for a unit and moneyvalue() for money.
  // Each is refused for the other's type with a message of its own.
  if (!constant && !(n->op == O_UNITVALUE && code == T_UNIT) && !(n->op == O_MONEYVALUE && code == T_CASH)) {
    if (n->op == O_UNITVALUE) comp_error("only unit variables can be initialised with unitvalue()");
    else if (n->op == O_MONEYVALUE) comp_error("only money variables can be initialised with moneyvalue()");
    else comp_error("initialiser must be constant");
    return mkint(0);
  }
  switch (code) {
    case T_STR:
      // A number with a point is already text and keeps its spelling, so 1.50 stays "1.50"; only
      // an integer has to be printed.
      if (n->op != O_INT) return initialiser_text(n, n->left.text);
      {
        char text[24];
        std::snprintf(text, sizeof text, "%ld", n->left.number);
        return mkstr(O_STR, qel_strsave(text));
      }
    case T_DATE: return initialiser_date(n);
    case T_FLOAT: return initialiser_float(n);
    case T_INT: return initialiser_int(n);
    case T_CASH: return initialiser_amount(n, O_MONEYVALUE, "money");
    case T_TIME: return initialiser_time(n);
    case T_DUR: return initialiser_duration(n);
    case T_UNIT: return initialiser_amount(n, O_UNITVALUE, "unit");
    default:
      comp_error("illegal type of initialiser");
      return n;
  }
}

tree_node* store_initialiser(const char* name, tree_node* initialiser, const type_node* type) {
  if (!initialiser || initialiser->op == O_NULL) return nullptr;
  // today and now take the day and time the run starts.
  if (initialiser->op == O_TODAY || initialiser->op == O_NOW) return initialiser;
  tree_node* n = cvstatic(initialiser, type);
  if (!type || type->code == T_REC || type->code == T_VOID) {
    comp_error("illegal initialiser for %s", name);
    return n;
  }
  // Dates, times and durations come back from cvstatic as O_STR, so other nodes are finished here.
  // A plain string passes the three type tests below unchanged.
  if (n->op != O_STR) return n;
  if (type->code == T_DATE) {
    int d = 0, m = 0, y = 0;
    // Two steps: the text must read as a date, and the day it names must exist, which day_from_dmy
    // denies with -1. Times and durations follow the same pattern.
    if (strtodmy(n->left.text, &d, &m, &y) && day_from_dmy(d, m, y) == -1) {
      comp_error("invalid date initialiser for %s", name);
    }
  } else if (type->code == T_TIME) {
    int h = 0, mi = 0, s = 0;
    if (strtohms(n->left.text, &h, &mi, &s) && hmstotime(h, mi, s) == -1) {
      comp_error("invalid time initialiser for %s", name);
    }
  } else if (type->code == T_DUR) {
    long d = 0;
    int h = 0, mi = 0, s = 0;
    if (strtodhms(n->left.text, &d, &h, &mi, &s) && dhmstodur(d, h, mi, s) == -1) {
      comp_error("invalid duration initialiser for %s", name);
    }
  }
  return n;
}

}  // namespace qel
