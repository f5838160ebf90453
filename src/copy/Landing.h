#pragma once

#include <optional>
#include <string>

namespace kalvendo {

// Where a copy to a destination lands: the folder that really holds it, found as the system finds
// it with every link on the way followed, and the name in that folder. When the destination is a
// link to a file, that is the file the link names, so the link stays a link, as with a plain copy.
// A run finds it once, and asks what is there (KindOf) when it copies.
struct Landing {
  std::wstring folder;  // in long form, ending in "\"
  std::wstring name;

  std::wstring Path() const { return folder + name; }
};

// Nothing when the destination is a folder, or its folder cannot be reached.
std::optional<Landing> FindLanding(const std::wstring& destination);

// What is at a landing now.
enum class LandingKind {
  kNew,        // no file of that name, as far as the system shows
  kExisting,   // a file, reached through any links
  kUnreached,  // a name the system lists but cannot open as a file: a link that leads nowhere
  kNone,       // a folder, or a name that cannot be asked about: no copy lands there
};
LandingKind KindOf(const Landing& landing);

}  // namespace kalvendo
