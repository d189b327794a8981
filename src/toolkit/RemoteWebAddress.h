#pragma once
// Web addresses that come from remote values (the recommended-apps page of the powerup tab).
// A remote value is outside the game's control, so only an absolute http or https address is
// ever handed to the host's web view or browser: an empty answer falls back to the built-in
// address, anything else is refused and logged. Main thread only (remote values are read through
// the bridge).

#include <string>

/// An absolute http:// or https:// address (scheme in any case) with a host name, and without
/// blanks or control characters anywhere.
bool isOpenableWebAddress(const std::string& address);

/// The remote string `key`: `fallback` when the host answers nothing (or an empty text); empty,
/// with a log line, when the answer is not an openable address.
std::string getRemoteWebAddress(const std::string& key, const std::string& fallback);

/// Opens the remote address of `key` in the host's web view; does nothing (logged) when it is
/// not openable. Returns whether it was opened.
bool openRemoteWebView(const std::string& key, const std::string& fallback);
