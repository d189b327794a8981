// The floor under the game's start-up, for bench_coldstart: what any program in our place must do
// before its first frame: open an SDL window with a renderer, present once and create a JVM
// (with the same small-footprint options and the host jar on the class path, as the game does).
// Prints the moment it is done (CLOCK_MONOTONIC) and its resident memory, in the game's words.
//
// usage: coldstart_bare LIBJVM JAR SCALE

#include <SDL.h>
#include <dlfcn.h>
#include <jni.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s LIBJVM JAR SCALE\n", argv[0]);
        return 2;
    }
    const double scale = std::atof(argv[3]);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "no display: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          static_cast<int>(640 * scale), static_cast<int>(1136 * scale),
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
               : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "no renderer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);

    void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    using CreateVm = jint (*)(JavaVM**, void**, void*);
    auto create = lib ? reinterpret_cast<CreateVm>(dlsym(lib, "JNI_CreateJavaVM")) : nullptr;
    if (!create) {
        std::fprintf(stderr, "cannot load %s\n", argv[1]);
        return 1;
    }
    std::vector<std::string> texts = {"-Xms8m",
                                      "-Xmx64m",
                                      "-Xss512k",
                                      "-XX:+UseSerialGC",
                                      "-XX:TieredStopAtLevel=1",
                                      "-XX:CICompilerCount=1",
                                      "-XX:ReservedCodeCacheSize=16m",
                                      "-XX:MaxMetaspaceSize=64m",
                                      "-XX:-UsePerfData",
                                      "-Dfile.encoding=UTF-8",
                                      "-Xrs",
                                      std::string{"-Djava.class.path="} + argv[2]};
    std::vector<JavaVMOption> options;
    options.reserve(texts.size());
    for (auto& t : texts)
        options.push_back(JavaVMOption{t.data(), nullptr});
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(options.size());
    args.options = options.data();
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    if (create(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
        std::fprintf(stderr, "no JVM\n");
        return 1;
    }

    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    std::printf("pomuta: first frame at monotonic %.6f s, resident %ld KiB then\n",
                static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9, resident * 4);
    std::fflush(stdout);
    std::_Exit(0);
}
