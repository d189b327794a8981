#pragma once
// `pomuta save export FILE` and `pomuta save import FILE`: copy the saved game of the data
// directory to a file or replace it by one. Each returns the exit code and prints what it did or
// why it refused; a refused import leaves the current save untouched. Main thread; run before
// any window or host starts.

#include <string>

namespace app {

int exportSaveCommand(const std::string& file);
int importSaveCommand(const std::string& file);

}  // namespace app
