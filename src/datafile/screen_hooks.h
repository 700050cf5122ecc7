// Hooks a program calls around a sub-form's work and after a new record.
// They keep the calls' places for programs that want to act there; here
// they change nothing.
#pragma once

void clear_background_before();
void clear_screen_before();
void clear_screen_after();
void clear_background_after();
// Leave the application environment as they found it; they show nothing.
void new_record_popup();
void new_record_message();
