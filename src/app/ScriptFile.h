#pragma once
// Reading a driver script from disk. Only a regular file of at most kMaxScriptBytes is read: a
// device (/dev/zero) would fill the memory and a FIFO would block the run before its first frame.

#include <cstddef>
#include <optional>
#include <string>

namespace app {

/// Far more than any real script (a few kilobytes), far less than would strain the memory.
inline constexpr std::size_t kMaxScriptBytes = 4 * 1024 * 1024;

/// The whole text of the script at `path`, or nothing with `error` set to a message naming it.
std::optional<std::string> readScriptFile(const std::string& path, std::string& error);

}  // namespace app
