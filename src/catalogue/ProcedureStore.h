#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/CopyProcedure.h"
#include "settings/SettingsSection.h"

namespace kalvendo {

// The copy procedures as the settings section keeps them: the count "BrojProcedura" and, for each
// procedure n, "Procedura"n, "IzFajl"n, "UFajl"n, "PrepisiAkoPostoji"n and
// "KreirajDirektorijum"n, n in plain decimal ("UFajl10"). Every value is read or written with one
// access of the section; store errors are thrown with the section's texts.
class ProcedureStore {
 public:
  explicit ProcedureStore(const SettingsSection& section) : section_(section) {}

  // How many procedures there are: a stored number outside 16 bits keeps its low 16 bits, read as
  // signed; 0 or less means none.
  std::int16_t Count() const;
  void StoreCount(std::int16_t count) const;

  // Procedure `index`'s name; empty where none is stored.
  std::wstring Name(int index) const;
  void StoreName(int index, const std::wstring& name) const;
  // The names of procedures 1 to Count(), as the window lists them.
  std::vector<std::wstring> Names() const;

  // The two paths and two options of procedure `index` (not its name), read in that order. A flag
  // is on only where its stored number is 1. Indexes that are never written (0, -1) read as empty
  // paths and options off.
  CopyProcedure Read(std::int16_t index) const;
  // The five values of the procedure, name first, one access each.
  void Write(const CopyProcedure& procedure) const;

  // How many replaced copies procedure `index` keeps as versions, "Verzije"n: 0 (off) where it is
  // missing, 0 or less, or not a whole number; at most kMostVersions, which a larger number reads
  // as. The window writes no such value: it is set in the store by hand.
  int Versions(int index) const;
  static constexpr int kMostVersions = 99;

 private:
  const SettingsSection& section_;
};

}  // namespace kalvendo
