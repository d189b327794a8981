// What a per-frame remote-value read costs over the real desktop host shell, against the floor
// of a bare JNI static call with one string argument and cached ids, and against a lookup
// without the cache. Also the JVM's start-up time and the memory it adds to the process.

#include "bridge/HostShell.h"
#include "bridge/Native.h"
#include "engine/jni/JniHelper.h"
#include "engine/jni/JniVm.h"

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr const char* kHttp = "tarvek/ulmora/util/HttpUtils";
constexpr const char* kMethod = "Native_GetDoublePronounce";
constexpr const char* kSig = "(Ljava/lang/String;D)D";

double g_startSeconds = 0.0;
double g_residentBeforeMiB = 0.0;
double g_residentAfterMiB = 0.0;

double residentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

bool startHost() {
    const auto dir = std::filesystem::temp_directory_path() / ("pomuta-bench-" + std::to_string(getpid()));
    HostOptions options;
    options.jarPath = POMUTA_DESKTOP_HOST_JAR;
    options.dataDir = dir.string();
    g_residentBeforeMiB = residentMiB();
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = startHostShell(options);
    g_startSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    g_residentAfterMiB = residentMiB();
    Native_InitPronounce();
    return ok;
}

// The cost that the game pays each frame for the boost multiplier.
void BM_RemoteValueRead(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(Native_GetDoublePronounce("sbc", 2.0));
    }
}
BENCHMARK(BM_RemoteValueRead);

// The floor: ids looked up once by hand, the key made with the cheapest string call.
void BM_BareCachedJniCall(benchmark::State& state) {
    JNIEnv* env = engine::JniHelper::getEnv();
    jclass cls = engine::JniHelper::getClass(kHttp);
    jmethodID id = env->GetStaticMethodID(cls, kMethod, kSig);
    for (auto _ : state) {
        jstring key = env->NewStringUTF("sbc");
        const jdouble v = env->CallStaticDoubleMethod(cls, id, key, 2.0);
        env->DeleteLocalRef(key);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_BareCachedJniCall);

// What the cache saves: class resolution through the loader and the method lookup on every call.
void BM_UncachedLookupAndCall(benchmark::State& state) {
    for (auto _ : state) {
        engine::JniMethodInfo info;
        if (!engine::JniHelper::getStaticMethodInfoUncached(info, kHttp, kMethod, kSig)) {
            state.SkipWithError("lookup failed");
            break;
        }
        jstring key = info.env->NewStringUTF("sbc");
        const jdouble v = info.env->CallStaticDoubleMethod(info.classID, info.methodID, key, 2.0);
        info.env->DeleteLocalRef(key);
        info.env->DeleteLocalRef(info.classID);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_UncachedLookupAndCall);

// Start-up measured once before the benchmarks ran; reported here as counters.
void BM_JvmStartup(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(g_startSeconds);
    }
    state.counters["start_ms"] = g_startSeconds * 1000.0;
    state.counters["create_vm_ms"] = engine::JniVm::startupSeconds() * 1000.0;
    state.counters["rss_before_MiB"] = g_residentBeforeMiB;
    state.counters["rss_added_MiB"] = g_residentAfterMiB - g_residentBeforeMiB;
}
BENCHMARK(BM_JvmStartup)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (!startHost()) {
        std::fprintf(stderr, "bench_bridge: no JVM or host jar; nothing to measure\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
