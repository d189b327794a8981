/*
 * Checks tuning arguments and passes them to the Java host shell. parseTuning splits and validates
 * one argument without touching the shell; applyTunings starts the shell if it must, points the
 * game's remote value source at the native getters, then sets each pair. Bad input and failed
 * starts come back as false, with the reason in error unless that is null. applyTunings does not
 * repeat parseTuning's checks, so pairs belong through parseTuning first.
 */
#include "TuningHost.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "bridge/HostShell.h"
#include "bridge/Native.h"
#include "engine/jni/JniVm.h"
#include "game/RemoteValues.h"

namespace balance {

bool parseTuning(const std::string& argument, std::pair<std::string, std::string>& out, std::string* error) {
    const auto fail = [error](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    const size_t eq = argument.find('=');
    if (eq == std::string::npos)
        return fail("--tune wants KEY=VALUE, not \"" + argument + "\"");
    const std::string key = argument.substr(0, eq);
    const std::string value = argument.substr(eq + 1);
    // An empty value has to stop here: strtod and strtoll would leave end on the terminating zero,
    // and the checks below would accept it as 0.
    if (value.empty())
        return fail("--tune " + key + "= has no value");
    // The conversions set errno on a range error but do not clear it, so a stale ERANGE would
    // reject a good value.
    errno = 0;
    char* end = nullptr;
    if (key == "sbc") {
        const double v = std::strtod(value.c_str(), &end);
        // The whole value must be consumed, so "1.5x" fails at the x. strtod also reads "inf" and
        // "nan", which isfinite turns away.
        if (*end != '\0' || errno == ERANGE || !std::isfinite(v)) {
            return fail("--tune sbc wants a number (the boost multiplier), not \"" + value + "\"");
        }
    } else if (key == "sbt" || key == "sbi") {
        const long long v = std::strtoll(value.c_str(), &end, 10);
        // Parsing as long long lets 3000000000 be read and then refused for not fitting an int.
        if (*end != '\0' || errno == ERANGE || v < std::numeric_limits<int>::min() ||
            v > std::numeric_limits<int>::max()) {
            return fail("--tune " + key + " wants whole seconds, not \"" + value + "\"");
        }
    } else {
        return fail("--tune " + key +
                    ": only sbc (boost multiplier), sbt (boost seconds) and sbi (seconds "
                    "before the next boost) change the economy");
    }
    out = {key, value};
    return true;
}

bool applyTunings(const std::vector<std::pair<std::string, std::string>>& tunings, const std::string& dataDir,
                  std::string* error) {
    const auto fail = [error](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    if (tunings.empty())
        return true;
    // A shell that is already running is reused, and dataDir then has no effect.
    if (!isHostShellRunning()) {
        if (engine::JniVm::findLibjvm().empty()) {
            return fail(
                "--tune needs the Java host shell, and no JDK was found (install openjdk-17-jdk or set "
                "JAVA_HOME)");
        }
        HostOptions options;
        options.dataDir = dataDir;
        options.scripted = true;  // no file watching on the per-frame reads
        if (!startHostShell(options)) {
            return fail(
                "--tune needs the Java host shell, and it could not start (is pomuta-host.jar built? "
                "set POMUTA_HOST_JAR)");
        }
        Native_InitPronounce();
    }
    // The rules read the host's values as the game does, once per frame at most.
    setRemoteValueSource({&Native_GetFrameIntPronounce, &Native_GetFrameDoublePronounce});
    for (const auto& [key, value] : tunings) {
        std::string why;
        // The first refusal ends the loop; values set before it stay set.
        if (!hostSet("tuning." + key, value, &why)) {
            std::string message = "--tune ";
            message += key;
            message += '=';
            message += value;
            message += ": ";
            message += why;
            return fail(message);
        }
    }
    return true;
}

}  // namespace balance
