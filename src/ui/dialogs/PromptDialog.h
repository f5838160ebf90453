#pragma once

#include <windows.h>

#include <string>

namespace kalvendo {

// The most characters a prompt's entry takes.
inline constexpr int kPromptEntryLimit = 255;

// Asks for one line of text under `caption`, with `promptLine` above an entry that starts with
// `defaultText`, selected. Returns the entry when closed with OK and `defaultText` otherwise.
// A masked entry shows a placeholder for every typed character.
std::wstring ShowPrompt(HWND owner, const std::wstring& caption, const std::wstring& promptLine,
                        const std::wstring& defaultText, bool masked);

}  // namespace kalvendo
