// Services every part of the charge engine shares: the trace switch
// ("VORDACGDEBUG"), the error level ("CGERROR") with the report of engine
// messages, and quote stripping.
#pragma once

#include <initializer_list>
#include <string>

// -1 when traces are on ("VORDACGDEBUG" exactly "Y", read once a run), else 0.
int CGDebugOn();
// Writes a trace line to the standard error stream while traces are on.
void cg_trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// 2 "ABANDON", 1 "WARNING", 0 anything else: system key "CGERROR", read once.
int CGErrorLevel();
// Reports an engine message by the error level: logged; at level 1 also
// shown to an operator present (once the transaction open has ended); at
// level 2 the run ends with it.
void CGReportError(const char* text);

// Shows a text (and a second line, or none) to an operator present: at once,
// or once the transaction open has ended, never while it holds its rows.
void cg_tell_operator(const char* text, const char* second_line = nullptr);

// The text of an engine message key filled with the texts, looked up in the
// engine's own messages ("ce", "ce_charge_calc") whoever called; the status
// code is kept.
std::string cg_message(const char* key, std::initializer_list<const char*> texts = {});

// In place: drops a leading double quote and cuts the text at the next one.
char* CGStripQuotes(char* text);
