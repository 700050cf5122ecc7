// The screens of the capital-allowance run and of the asset reports: the
// progress window of the depreciation run, a six-line message panel, and a
// notice that a report is being made.
#pragma once

// Shows the text in the run's progress window, opening it first when the
// flag says it is closed (the flag is the caller's).
void cca_tick_show(int* open, const char* text);
void cca_tick_close(int* open);
// Six lines and F1/F9 to go on; waits for the key.
void fa_progress_show(const char* text1, const char* text2, const char* text3, const char* text4,
                      const char* text5, const char* text6);
void fa_creating_report_show(const char* text);
void fa_creating_report_close();
