// What each platform's files.cpp (platforms/posix, platforms/win32) gives the
// shared half of the player's files (kit_files.cpp). Inside the kit only.
#pragma once

#include <ctime>
#include <string>

namespace kit_files {

// The folder of a path ("." for a bare name); kit_files.cpp's own.
std::string Parent(const std::string &path);
bool Exists(const std::string &path);
// Only a process that is not there: another user's game is.
bool ProcessGone(unsigned long pid);
// The file a link names, or the path itself.
std::string Followed(const std::string &path);
// The bytes in a new temporary file beside path, flushed; its name in *temporary. "" or why not.
std::string WriteTemporary(const std::string &path, const std::string &bytes, std::string *temporary);
// The temporary given path's name, over a file there (replace) or only where none is
// (*taken otherwise), and the folder flushed. "" or why not.
std::string MoveInto(const std::string &temporary, const std::string &path, bool replace, bool *taken);
// A file moved (or copied, copy) to a new name; false when it cannot be.
bool MoveAside(const std::string &from, const std::string &to, bool copy);
bool LocalTime(std::time_t t, std::tm *out);

} // namespace kit_files
