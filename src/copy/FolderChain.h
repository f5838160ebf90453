#pragma once

#include <string>

namespace kalvendo {

// Creates the missing folders of `folder`, from the nearest existing one downwards. A folder
// that, without its trailing "\", is shorter than three characters (a drive such as "C:") counts
// as existing. A chain that climbs to an empty path (an empty folder, or a relative one whose
// first missing folder is three or more characters long), or to a path that ends in ":" and is
// not there (the "...\baza.gdb:" of a stream's name), throws before anything is created. Whether
// each folder could be created is not checked: a folder left missing makes the copy into it fail.
void CreateFolderChain(const std::wstring& folder);

}  // namespace kalvendo
