#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kalvendo {

// The named streams of a file, which NTFS keeps beside its data: "baza.gdb:Zone.Identifier", the
// mark Windows gives a file that came from the internet and that SmartScreen and Office's Protected
// View read. A plain copy carries them with the file, and so does this program's. File systems
// without streams (FAT, Wine on Linux) list none.
class NamedStreams {
 public:
  virtual ~NamedStreams() = default;
  // The names of the file's streams besides its data ("Zone.Identifier"); nothing when they cannot
  // be listed.
  virtual std::optional<std::vector<std::wstring>> Of(const std::wstring& path) const = 0;
  // Whether the file system that holds the file at `path` keeps named streams (NTFS does, FAT and
  // exFAT do not); true where it cannot be told, so that a stream not written fails the copy.
  virtual bool KeptAt(const std::wstring& path) const = 0;
  // Writes stream `name` of the file at `from` as stream `name` of the file at `to`, replacing one
  // of that name, and leaves the last-write time of `to` as it was; false when it could not be
  // written whole.
  virtual bool Copy(const std::wstring& from, const std::wstring& to,
                    const std::wstring& name) const = 0;
};

// The streams as the file system keeps them.
const NamedStreams& SystemStreams();

// Writes every named stream of `from` into `to`; false when one could not be listed or written.
// Where `to` is on a file system without streams, none is written, as a plain copy writes none.
bool CopyNamedStreams(const NamedStreams& streams, const std::wstring& from,
                      const std::wstring& to);

}  // namespace kalvendo
