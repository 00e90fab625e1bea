#pragma once
#include <functional>
#include <string>

// A modal message box with an OK button. An empty caption shows none (the
// engine's loading problems are reported so). Without a display the text goes
// to standard error instead.
void PlatformMessageBox(const std::string& caption, const std::string& text);

// Tests install a hook to see (and silence) message boxes; nullptr removes it.
using MessageBoxHook = std::function<void(const std::string& caption, const std::string& text)>;
void SetMessageBoxHook(MessageBoxHook hook);
