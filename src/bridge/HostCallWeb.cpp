/*
 * Carries one host call into the page's JavaScript and back as JSON text. call() dumps the
 * arguments, the JavaScript function runs the host method and writes its outcome to the heap, and
 * call() parses that reply, frees it and yields a value or a failure reason. Whether the value
 * fits the wanted type is left to the hostCall template.
 */
#include "bridge/HostCallWeb.h"

#include "engine/jni/JniHelper.h"

#include <emscripten.h>

#include <cstdlib>

// Answers a malloc'd UTF-8 JSON object: {"value": ...}, {"missing": true} or {"threw": "..."};
// null when the page has no host. Strings leave JavaScript well formed (a lone surrogate becomes
// U+FFFD), so the answer always parses.
EM_JS(char*, pomuta_js_host_call, (const char* cls, const char* method, const char* args), {
    const host = Module.pomutaHost;
    if (!host) return 0;
    const wellFormed = (s) => {
        if (s.toWellFormed) return s.toWellFormed();
        let out = '';
        for (let i = 0; i < s.length; i++) {
            const c = s.charCodeAt(i);
            // A pair such as D83D DE00 is kept whole and both units are skipped. For a high
            // surrogate at the end, charCodeAt gives NaN, the comparisons fail and it is replaced.
            const pair = c >= 0xD800 && c <= 0xDBFF && s.charCodeAt(i + 1) >= 0xDC00 && s.charCodeAt(i + 1) <= 0xDFFF;
            if (pair) {
                out += s[i] + s[i + 1];
                i++;
            } else {
                out += c >= 0xD800 && c <= 0xDFFF ? String.fromCharCode(0xFFFD) : s[i];
            }
        }
        return out;
    };
    let reply;
    try {
        const fn = host.method(UTF8ToString(cls), UTF8ToString(method));
        if (typeof fn !== 'function') {
            reply = { missing: true };
        } else {
            // The array is spread, so ["a",2] becomes fn("a", 2).
            const value = fn(...JSON.parse(UTF8ToString(args)));
            // JSON.stringify drops undefined properties; without the null, a void function's reply
            // would be {} and count as a missing method.
            reply = { value: value === undefined ? null : value };
        }
    } catch (e) {
        reply = { threw: String((e && e.message) || e) };
    }
    let text;
    try {
        // Throws on a cycle or a BigInt. NaN and infinities become null, which hostCall<double>
        // rejects as BadAnswer.
        text = JSON.stringify(reply, (k, v) => (typeof v === 'string' ? wellFormed(v) : v));
    } catch (e) {
        text = JSON.stringify({ threw: 'the answer cannot be sent: ' + wellFormed(String(e)) });
    }
    const bytes = new TextEncoder().encode(text);
    const p = _malloc(bytes.length + 1);
    HEAPU8.set(bytes, p);
    HEAPU8[p + bytes.length] = 0;
    return p;
});

EM_JS(int, pomuta_js_host_present, (), { return Module.pomutaHost ? 1 : 0; });

bool hostAvailable() { return pomuta_js_host_present() != 0; }

// The bridge's one log sink, the same on both transports (standard error unless redirected).
void hostLog(std::string_view line) { engine::JniHelper::log(line); }

namespace hostweb_detail {

std::optional<nlohmann::json> call(const HostMethod& method, const nlohmann::json& args,
                                   HostCallFailure& failure) {
    // Invalid UTF-8 in an argument is replaced, never sent on or refused.
    const std::string text = args.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    char* raw = pomuta_js_host_call(method.className(), method.methodName(), text.c_str());
    // No host at all is reported like a missing method.
    if (raw == nullptr) {
        failure = HostCallFailure::NoMethod;
        return std::nullopt;
    }
    // With exceptions off, unparsable text gives a discarded value, which the is_object() test
    // catches.
    nlohmann::json reply = nlohmann::json::parse(raw, nullptr, false);
    // The parsed reply holds its own copies, so the buffer from _malloc can go before any return
    // below.
    std::free(raw);
    if (!reply.is_object()) {
        failure = HostCallFailure::BadAnswer;
        hostLog(std::string(method.methodName()) + ": the host's answer is not JSON");
        return std::nullopt;
    }
    if (auto threw = reply.find("threw"); threw != reply.end()) {
        failure = HostCallFailure::Threw;
        hostLog(std::string(method.methodName()) + " threw: " +
                (threw->is_string() ? threw->get<std::string>() : threw->dump()));
        return std::nullopt;
    }
    // A JSON null is still an answer: the optional is filled, so void calls succeed.
    if (auto value = reply.find("value"); value != reply.end()) {
        return *value;
    }
    failure = HostCallFailure::NoMethod;
    return std::nullopt;
}

}  // namespace hostweb_detail
