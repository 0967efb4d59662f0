/*
 * Holds one callback with its context for the whole program; installing another replaces both, and
 * null removes it.
 */
#include "ui/ReplaceQuestion.h"

namespace {
ReplaceQuestion g_Question = nullptr;
void* g_Context = nullptr;
}  // namespace

void SetReplaceQuestion(ReplaceQuestion question, void* context) {
  g_Question = question;
  g_Context = context;
}

bool AskReplace(CScreenSurface& screen, const char* fileName) {
  return g_Question && g_Question(g_Context, screen, "Replace?", fileName);
}
