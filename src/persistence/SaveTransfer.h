#pragma once
// Copying the saved game in and out of the data directory, for `pomuta save export FILE` and
// `pomuta save import FILE`. Both go through SQLite's backup API, never a raw copy of a live file,
// so a save that is being written (or still sits in its WAL) is copied as one consistent state.
//
// Both return false with a sentence for the player in *error (when not null) and leave every
// existing file as it was. Main thread; not while the game in another process has the save open
// (import notices that and refuses). In this process import closes engine::UserDefault first:
// changes not yet flushed are dropped, and the next use of the store reads the imported save.

#include <string>

/// Writes a self-contained copy of DATA_DIR/save.sqlite3 (as last flushed) to `dest`. An existing
/// `dest` is replaced only when it is itself a save; never a folder, never the save itself.
/// Refuses when there is no save or it is not readable.
bool exportSave(const std::string& dest, std::string* error);

/// Replaces the save with the one in `src`, after checking that `src` is a save this version can
/// read. The current save, if any, is first copied to DATA_DIR/save.sqlite3.before-import-<UTC
/// stamp>; that path goes to *keptAside (empty when there was no save).
bool importSave(const std::string& src, std::string* error, std::string* keptAside = nullptr);
