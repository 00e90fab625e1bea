#pragma once
#include <functional>
#include <string>

// Modal message boxes in the dialogs' look: a window of their own, centred
// like the dialogs (CentreDialogsOver), with the caption as its title (an
// empty caption shows none; the engine's loading problems are reported so).
// Enter and Escape answer them as their buttons do; they end unanswered when
// the program is asked to end. Without a display the text goes to standard
// error instead.

// The text and an OK button; Enter and Escape close it.
void PlatformMessageBox(const std::string& caption, const std::string& text);

// A question with YES and NO: true for YES. Enter answers YES, Escape NO, and
// so does an end request or a missing display (nothing is done then).
bool PlatformAskYesNo(const std::string& caption, const std::string& text);

// Tests install hooks to see (and silence) message boxes and to answer
// questions; nullptr removes them.
using MessageBoxHook = std::function<void(const std::string& caption, const std::string& text)>;
void SetMessageBoxHook(MessageBoxHook hook);
using QuestionHook = std::function<bool(const std::string& caption, const std::string& text)>;
void SetQuestionHook(QuestionHook hook);
