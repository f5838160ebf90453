#pragma once

#include <string>

namespace kalvendo {

// The full path of `path` in the form that reaches past 260 characters also where long paths are
// off: "\\?\" before a drive path and "\\?\UNC\" in place of the "\\" of a network path. Relative
// and drive-relative paths are taken against the current folders, "/" reads as "\", and "." and
// ".." are resolved, as the system does for a plain path. A path already in that form, a device
// path ("\\.\") and an empty path stay as they are.
std::wstring LongPathForm(const std::wstring& path);

// True when `path` names an existing file; a folder does not count. Like the folder functions
// below, it reaches paths longer than 260 characters too.
bool FileExists(const std::wstring& path);

// True when `path` names an existing folder.
bool FolderExists(const std::wstring& path);

// The folder part of a path: everything up to and including its last "\" or ":", or an empty
// text when it holds neither. Relative paths stay relative.
std::wstring FolderPart(const std::wstring& path);

}  // namespace kalvendo
