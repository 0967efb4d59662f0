#pragma once

// Whether a JACK server answers now, without starting one.
bool JackServerAnswers();
// JACK's library prints several lines when no server answers; the studio
// says one itself. Silences the library for good.
void QuietJackMessages();
