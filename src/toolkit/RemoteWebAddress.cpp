/*
 * Fetches a web address by key, checks its form and opens it in the web view. openRemoteWebView()
 * relies on getRemoteWebAddress(), which returns an empty string for whatever
 * isOpenableWebAddress() refuses, so empty means nothing to open.
 */
#include "toolkit/RemoteWebAddress.h"

#include <cctype>
#include <string_view>

#include "bridge/Native.h"
#include "engine/Log.h"

namespace {

// Only text is lowered, so prefix must already be lower case.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        // The cast matters because tolower is undefined for negative char values.
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    }
    return true;
}

}  // namespace

bool isOpenableWebAddress(const std::string& address) {
    std::string_view rest;
    if (startsWithNoCase(address, "https://")) {
        rest = std::string_view(address).substr(8);
    } else if (startsWithNoCase(address, "http://")) {
        rest = std::string_view(address).substr(7);
    } else {
        return false;
    }
    for (const char c : address) {
        const auto u = static_cast<unsigned char>(c);
        // Refuses spaces and control characters anywhere in the address; bytes from 0x80 up pass.
        if (u <= 0x20 || u == 0x7f)
            return false;
    }
    // A host must follow the scheme: "https:///x" or "https://?q" name none.
    const size_t hostEnd = rest.find_first_of("/?#");
    // Without a delimiter hostEnd is npos and substr takes the whole rest. From "u@host:80/x" the
    // authority is "u@host:80" and the host part "host:80"; "u@:80" is refused.
    const std::string_view authority = rest.substr(0, hostEnd);
    const size_t at = authority.rfind('@');
    const std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
    return !host.empty() && host.front() != ':';
}

std::string getRemoteWebAddress(const std::string& key, const std::string& fallback) {
    std::string value = Native_GetStringPronounce(key, fallback);
    // An empty answer means the built-in address, which passes the same check.
    if (value.empty())
        value = fallback;
    // A non-empty value that fails is not replaced by the fallback.
    if (isOpenableWebAddress(value))
        return value;
    engine::log("remote value \"" + key + "\" is not an http or https address; not opened: " + value);
    return {};
}

bool openRemoteWebView(const std::string& key, const std::string& fallback) {
    const std::string address = getRemoteWebAddress(key, fallback);
    if (address.empty())
        return false;
    Native_OpenWebView(address.c_str());
    return true;
}
