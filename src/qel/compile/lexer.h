// The lexer: turns the source characters into tokens for the parser
// (keywords, names, string and number constants, operators), skipping white
// space and comments and handling `include' lines itself.
#pragma once

#include "src/qel/state.h"

namespace qel {

enum token : int {
  TK_EOF = 0,
  TK_ERROR = 256,
  K_AFTER = 257, K_ELSE = 258, K_HEADER = 259, K_MARGIN = 260, K_OUTPUT = 261,
  K_SUBFORM = 262, K_AND = 263, K_ELSIF = 264, K_IF = 265, K_MONEY = 266,
  K_PAGE = 267, K_TITLE = 268, K_BEFORE = 269, K_END = 270, K_INDEX = 271,
  K_NEED = 272, K_PRINT = 273, K_TODAY = 274, K_BOTTOM = 275, K_INPUT = 276,
  K_NEWPAGE = 277, K_RECORD = 278, K_TOP = 279, K_BY = 280, K_EVERY = 281,
  K_INTEGER = 282, K_NOT = 283, K_RETAIN = 284, K_TRAILER = 285, K_CHAR = 286,
  K_EXIT = 287, K_INTERFACE = 288, K_NULL = 289, K_RIGHT = 290, K_TRANSFER = 291,
  K_CLIPPED = 292, K_FILE = 293, K_IS = 294, K_OF = 295, K_ROW = 296,
  K_USING = 297, K_COLUMN = 298, K_FIRST = 299, K_LAST = 300, K_OLD = 301,
  K_WHERE = 303, K_CONTINUE = 304, K_FLOAT = 305, K_LEFT = 306, K_ON = 307,
  K_SELECT = 308, K_NOW = 309, K_DATE = 310, K_FROM = 311, K_OR = 313,
  K_DEFINE = 315, K_GROUP = 316, K_LIKE = 317, K_ORDER = 318, K_SPACE = 319,
  K_SORT = 320, K_WHILE = 321, K_TO = 322, K_PROGRAM = 323, K_INCREASING = 324,
  K_DECREASING = 325, K_PRINTER = 326, K_PARAMETER = 327, K_DBDEFINE = 328,
  K_CONSTANT = 329, K_READ = 330, K_WRITE = 331, K_WITH = 332, K_REPEAT = 333,
  K_LOOP = 334, K_FORM = 335, K_OUTER = 336, K_FIELD = 337, K_INCLUDE = 338,
  K_CALL = 339, K_TIME = 340, K_DURATION = 341, K_UNIT = 342,
  TK_IDENT = 343, TK_STRING = 344, TK_INT = 345, TK_FLOATNUM = 346,
  TK_ASSIGN = 347, TK_LE = 348, TK_GE = 349, TK_NE = 350,
};

// The value of the last token: the interned text of a name, string or
// floating-point number, or the integer's value.
struct token_value {
  const char* text = nullptr;
  int number = 0;
  source_position at;  // where the token begins
};

// The next token (-1 at the end of input) and its value.
int qel_lex(token_value& value);
// The keyword's token, or -1.
int keyword_lookup(const char* text);

}  // namespace qel
