#pragma once

class CScreenSurface;

// The question the save dialog asks before it writes over an existing file:
// title is "Replace?", fileName the name of the file as shown. True means
// yes. The studio installs its Yes/No message popup here; until something is
// installed the answer is no, so that no file is ever replaced unasked.
using ReplaceQuestion = bool (*)(void* context, CScreenSurface& screen, const char* title, const char* fileName);

void SetReplaceQuestion(ReplaceQuestion question, void* context);
bool AskReplace(CScreenSurface& screen, const char* fileName);
