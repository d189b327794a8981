// The browser transport through a JavaScript test host installed on the module, as the page's
// host shell installs itself: names, arguments and answers as they cross, a host that throws, is
// missing or answers the wrong type, and the poll rules with a host that took the request.

#include "bridge/Callbacks.h"
#include "bridge/HostCall.h"
#include "bridge/Native.h"
#include "bridge/PendingCallbacks.h"

#include <emscripten.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Every call is recorded as [class, method, ...args]; an answer is a function body per method.
EM_JS(void, install_test_host, (), {
    Module.testCalls = [];
    Module.testAnswers = {};
    Module.testMissing = new Set();
    Module.pomutaHost = {
        method: (cls, name) => (Module.testMissing.has(name) ? undefined : (...args) => {
            Module.testCalls.push([cls, name, ...args]);
            const answer = Module.testAnswers[name];
            return answer ? answer(...args) : undefined;
        }),
    };
});
// Takes away only the host object. Recorded calls, answers and missing names stay on the module
// until install_test_host replaces them.
EM_JS(void, remove_test_host, (), { delete Module.pomutaHost; });
// The body becomes a function whose args array holds what the host method received, without the
// class and method names. It stays in force for that method until it is replaced or the host is
// installed again.
EM_JS(void, answer_with, (const char* name, const char* body), {
    Module.testAnswers[UTF8ToString(name)] = new Function('...args', UTF8ToString(body));
});
// The host then returns undefined when asked for this method, so there is no function to call and
// nothing is recorded.
EM_JS(void, make_missing, (const char* name), { Module.testMissing.add(UTF8ToString(name)); });
// Returns a malloc'd, null-terminated copy that the caller must free. The size comes from the
// encoded bytes rather than the JavaScript string length, since a Japanese character such as ぽ
// takes three bytes in UTF-8. With no call recorded the text is "null".
EM_JS(char*, last_call_json, (), {
    const bytes = new TextEncoder().encode(JSON.stringify(Module.testCalls.at(-1) ?? null));
    const p = _malloc(bytes.length + 1);
    HEAPU8.set(bytes, p);
    HEAPU8[p + bytes.length] = 0;
    return p;
});
EM_JS(int, call_count, (), { return Module.testCalls.length; });

// Copies the text into a string before freeing the buffer that last_call_json allocated.
std::string lastCall() {
    char* raw = last_call_json();
    std::string out(raw);
    std::free(raw);
    return out;
}

// Installs a fresh host for each test, so recorded calls, answers and missing names do not carry
// over. PendingCallbacks is shared by the whole process and is reset at both ends, because the
// closures here capture locals of the test body.
class WebTransport : public ::testing::Test {
protected:
    void SetUp() override {
        install_test_host();
        PendingCallbacks::instance().reset();
    }
    void TearDown() override {
        remove_test_host();
        PendingCallbacks::instance().reset();
    }
};

// Comparing the whole JSON text checks the types as well as the values: 90 must cross as a number
// and false as a boolean, not as strings.
TEST_F(WebTransport, EachOperationCallsItsClassAndMethodWithItsArguments) {
    Native_AdBannerShow();
    EXPECT_EQ(lastCall(), R"(["tarvek/ulmora/pomuta/MainActivity","Native_AdBannerShow"])");
    Native_ScheduleLocalNotification(90, "ぽむたが待っています");
    EXPECT_EQ(lastCall(), R"(["tarvek/ulmora/util/NotificationUtils","Native_ScheduleLocalNotification",90,"ぽむたが待っています"])");
    // A null C string reaches the host as an empty string, not as a JSON null.
    Native_ScheduleLocalNotification(5, nullptr);
    EXPECT_EQ(lastCall(), R"(["tarvek/ulmora/util/NotificationUtils","Native_ScheduleLocalNotification",5,""])");
    Native_AnalyticsSelectContent("enemy", 3);
    EXPECT_EQ(lastCall(), R"(["tarvek/ulmora/util/AnalyticsUtils","Native_AnalyticsSelectContent","enemy",3])");
    Native_ShowPronounceLaunchAlertView(false);
    EXPECT_EQ(lastCall(), R"(["tarvek/ulmora/util/HttpUtils","Native_ShowPronounceLaunchAlertView",false])");
}

TEST_F(WebTransport, StringsArriveAsUtf8WithInvalidSequencesReplaced) {
    // The bytes ff and fe can never occur in UTF-8, so each becomes its own U+FFFD. The pair e3 81
    // is a three-byte character cut short and becomes a single one. The literal is split before
    // "b" because a hex escape would otherwise take the b as another digit.
    Native_AnalyticsCustom("日本語", "a\xff\xfe" "b", "\xe3\x81");
    EXPECT_EQ(lastCall(), "[\"tarvek/ulmora/util/AnalyticsUtils\",\"Native_AnalyticsCustom\",\"日本語\",\"a\xEF\xBF\xBD\xEF\xBF\xBD" "b\",\"\xEF\xBF\xBD\"]");
}

// Expected results are kept as text so that one table can cover all four types. Doubles are
// written the way std::to_string prints them, so 3.5 is "3.500000".
struct RemoteCase {
    const char* answer;  // body of the host's function
    const char* kind;    // int, double, bool, string
    const char* expected;
};

// The defaults passed here, 60, 2.0, false and "default tail", are what the table expects whenever
// an answer is rejected. Any kind other than the first three is treated as a string.
std::string remote(const std::string& kind) {
    if (kind == "int")
        return std::to_string(Native_GetIntPronounce("sbt", 60));
    if (kind == "double")
        return std::to_string(Native_GetDoublePronounce("sbc", 2.0));
    if (kind == "bool")
        return Native_GetBoolPronounce("eal", false) ? "true" : "false";
    return Native_GetStringPronounce("tail", "default tail");
}

TEST_F(WebTransport, RemoteValuesTakeOnlyAnswersOfTheirTypeElseTheDefault) {
    // An int must be a whole number that fits: 2.5 has a fraction, and 1e12 is beyond a 32-bit
    // int, so both give 60. Null is the case that differs by type, as a string query turns it into
    // an empty string while the int query falls back to its default. A lone surrogate, which has
    // no UTF-8 form, arrives as U+FFFD.
    const RemoteCase cases[] = {
        {"return 120", "int", "120"},
        {"return -5", "int", "-5"},
        {"return '120'", "int", "60"},
        {"return 2.5", "int", "60"},
        {"return 1e12", "int", "60"},
        {"return null", "int", "60"},
        {"throw new Error('no network')", "int", "60"},
        {"return 3.5", "double", "3.500000"},
        {"return NaN", "double", "2.000000"},  // JSON has no NaN: it arrives as null
        {"return 'x'", "double", "2.000000"},
        {"return true", "bool", "true"},
        {"return 1", "bool", "false"},
        {"throw 'odd'", "bool", "false"},
        {"return 'ぽむた'", "string", "ぽむた"},
        {"return null", "string", ""},
        {"return 5", "string", "default tail"},
        {"return 'a\\uD800b'", "string", "a\xEF\xBF\xBD" "b"},
        {"return args[1]", "string", "default tail"},
    };
    for (const RemoteCase& c : cases) {
        // Builds the name the host will be asked for, so "int" gives Native_GetIntPronounce.
        // Wrapping each literal in std::string makes the comparison one of contents rather than of
        // pointers.
        const std::string method = std::string("Native_Get") +
                                   (c.kind == std::string("int")      ? "Int"
                                    : c.kind == std::string("double") ? "Double"
                                    : c.kind == std::string("bool")   ? "Bool"
                                                                      : "String") +
                                   "Pronounce";
        answer_with(method.c_str(), c.answer);
        EXPECT_EQ(remote(c.kind), c.expected) << c.kind << " answered by: " << c.answer;
    }
}

TEST_F(WebTransport, MissingOrThrowingQueriesAnswerFalse) {
    // The true answer comes first to show that the host's reply is really used. The false that
    // follows must then come from the exception, which ends in the transport instead of reaching
    // the caller.
    answer_with("Native_AdCanGetInsentive", "return true");
    EXPECT_TRUE(Native_AdCanGetInsentive());
    answer_with("Native_AdCanGetInsentive", "throw new Error('broken')");
    EXPECT_FALSE(Native_AdCanGetInsentive());
    make_missing("Native_AdMovieIsPlaying");
    EXPECT_FALSE(Native_AdMovieIsPlaying());
}

TEST_F(WebTransport, WithoutAHostNothingIsCalledAndDefaultsHold) {
    // With no host, queries that take a default return it, those without one return false, and an
    // operation with no result simply returns.
    remove_test_host();
    EXPECT_FALSE(hostAvailable());
    EXPECT_EQ(Native_GetIntPronounce("sbt", 60), 60);
    EXPECT_EQ(Native_GetStringPronounce("tail", "t"), "t");
    EXPECT_FALSE(Native_AdCanGetInsentive());
    Native_AdBannerShow();
    install_test_host();
    EXPECT_TRUE(hostAvailable());
    EXPECT_EQ(call_count(), 0);
}

TEST_F(WebTransport, AnAlertTheHostTookWaitsForItsAnswerAndOneThatThrewLeavesTheEarlierOne) {
    std::vector<std::string> events;
    Native_AlertView("", "動画再生に失敗しました", "OK", [&] { events.push_back("first"); });
    EXPECT_EQ(lastCall(), R"(["tarvek/ulmora/util/AlertUtils","Native_AlertView","","動画再生に失敗しました","OK"])");
    // Set only after the first alert was taken, so just the second one throws. Its closure is not
    // registered, and the answer raised below goes to "first".
    answer_with("Native_AlertView", "throw new Error('no modal')");
    Native_AlertView("", "m", "OK", [&] { events.push_back("never shown"); });
    Java_tarvek_ulmora_util_AlertUtils_alert0CallbackJni(nullptr, nullptr);
    Native_CheckPollingAll();
    EXPECT_EQ(events, std::vector<std::string>{"first"});
}

TEST_F(WebTransport, AdAnswersThroughTheExportedCallbacksRunAtThePollInOrder) {
    std::vector<std::string> events;
    Native_AdInsentiveShow([&](int v) { events.push_back("rewarded " + std::to_string(v)); },
                           [&] { events.push_back("closed"); }, [&] { events.push_back("failed"); });
    // Only the class and method cross to the host. The closures stay on the C++ side, and the host
    // answers through the exported callbacks.
    EXPECT_EQ(lastCall(), R"(["tarvek/ulmora/pomuta/MainActivity","Native_AdInsentiveShow"])");
    Java_tarvek_ulmora_pomuta_MainActivity_incentiveClosedCallbackJni(nullptr, nullptr);
    Java_tarvek_ulmora_pomuta_MainActivity_incentiveCallbackJni(nullptr, nullptr, 5);
    EXPECT_TRUE(events.empty()) << "nothing runs before the poll";
    Native_CheckPollingAll();
    EXPECT_EQ(events, (std::vector<std::string>{"rewarded 5", "closed"}));
    EXPECT_EQ(PendingCallbacks::instance().rewardValue(), 1);
}

TEST_F(WebTransport, APostReachesTheHostWithItsTextAndLink) {
    // Only the success closure is given and the others take their defaults. The empty second
    // string still crosses as "", which keeps the link in third place.
    Native_TwitterPost("ヒーローが100人", "", "https://example.invalid/p", [] {});
    EXPECT_EQ(lastCall(), R"(["tarvek/ulmora/util/TwitterUtils","Native_TwitterPost","ヒーローが100人","","https://example.invalid/p"])");
}

}  // namespace
