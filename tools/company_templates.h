// For tests: companies built once and copied. A test program run by CTest
// finds the directory CYCLOR_TEST_COMPANIES in its environment; the second
// test that asks for a fixture builds it there, and every later test (in
// this process or another, in this run or a later one) of the same program
// copies that company instead of building it again. (Most fixtures belong
// to one test: keeping those at their first sight would only cost.) The templates are kept per program file, so a
// rebuilt program (whose table definitions may have changed) never meets
// the companies of the one before.
#pragma once

#include <string>

#include "tools/fixture.h"

namespace fixture {

// Makes the company of a fixture at target (a path that does not exist yet,
// in a directory that does), from its template when templates are kept,
// else by building it. text is the fixture text the template is known by.
// Throws Error for a fault in the fixture, as build_company does.
void make_company(const Fixture& fixture, const std::string& text, const std::string& target);

}  // namespace fixture
