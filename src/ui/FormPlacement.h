#pragma once

#include <windows.h>

#include <optional>

#include "settings/SettingsSection.h"

namespace kalvendo {

// Keeps the window's position and shown state in the settings section, under the values
// "FormVersion", "Flags", "ShowCmd", "PixelsPerInch", "MinMaxPos", "NormPos" and "Visible"; the
// two position texts are also kept under their name followed by the screen size, "(%dx%d)",
// which reading prefers. Each restore and each save opens the section once.
class FormPlacement {
 public:
  FormPlacement(const SettingsSection& section, HWND window) : section_(section), window_(window) {}

  // Brings back the stored position (unless it was saved at another pixels-per-inch setting),
  // brought onto the nearest monitor's work area when the user could not reach the window where
  // it was, and answers the show command for the stored shown state; nothing when no placement
  // is stored. Store errors propagate.
  std::optional<int> Restore();

  // Writes the placement; `destroying` tells that the window is being destroyed without having
  // been closed. Store errors propagate.
  void Save(bool destroying);

 private:
  const SettingsSection& section_;
  HWND window_;
};

}  // namespace kalvendo
