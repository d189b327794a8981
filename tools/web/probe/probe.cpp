// Uses each library of the browser build once and writes one "name: result" line per check into
// the page, which tools/web/check-deps reads back.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <emscripten.h>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <sqlite3.h>

#include <sys/stat.h>

#include <string>

namespace {

// Collects the lines in memory; main copies them to the page once, at its end.
std::string g_report;

void report(const std::string& name, const std::string& result) { g_report += name + ": " + result + "\n"; }

// Serves the image, font and mixer libraries too, since they report through SDL's error string.
// Call it right after the failing call, before another one replaces the message.
std::string sdlError(const char* what) { return std::string("FAIL ") + what + ": " + SDL_GetError(); }

// Writes a row, closes the database and reads the row through a second connection, so the value
// has to come from the file. FS.syncfs is not called, so this exercises the mounted folder, not
// the copying to IndexedDB.
void checkStore() {
    // The save lives in an IndexedDB-backed folder in the page, and the desktop store uses WAL.
    EM_ASM({ FS.mkdir('/store'); FS.mount(IDBFS, {}, '/store'); });
    sqlite3* db = nullptr;
    if (sqlite3_open("/store/save.sqlite3", &db) != SQLITE_OK) {
        report("sqlite", "FAIL open");
        return;
    }
    char* err = nullptr;
    // sqlite3_exec stops at the first statement that fails, so one rc and one message cover the
    // journal mode, the table and the transaction.
    int rc = sqlite3_exec(db,
                          "PRAGMA journal_mode = WAL; CREATE TABLE kv(key TEXT PRIMARY KEY, value);"
                          "BEGIN; INSERT INTO kv VALUES('coins', 42); COMMIT;",
                          nullptr, nullptr, &err);
    // The message in err is a separate allocation that outlives the connection, so closing first
    // is fine; it is released with sqlite3_free.
    sqlite3_close(db);
    if (rc != SQLITE_OK) {
        report("sqlite", std::string("FAIL ") + (err ? err : "write"));
        sqlite3_free(err);
        return;
    }
    sqlite3_open("/store/save.sqlite3", &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = 'coins'", -1, &st, nullptr);
    // A good read gives 42; -1 means that no row came back, which includes a statement that failed
    // to prepare.
    int value = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
    // The statement goes first, because sqlite3_close refuses to close a connection that still has
    // one open.
    sqlite3_finalize(st);
    sqlite3_close(db);
    report("sqlite", std::string(sqlite3_libversion()) + " read " + std::to_string(value));

    // The desktop store names its files by file: URIs without SQLITE_OPEN_URI, as Debian's
    // SQLite reads them; read otherwise, the name would become a file called "file:...".
    db = nullptr;
    sqlite3_open_v2("file:/store/uri.sqlite3?mode=rwc", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite creates the file lazily, so something must be written before stat can find it.
    rc = sqlite3_exec(db, "CREATE TABLE t(x)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    struct stat info {};
    report("sqlite uri", rc == SQLITE_OK && stat("/store/uri.sqlite3", &info) == 0 ? "ok" : "FAIL not read as a URI");
}

}  // namespace

// Runs the checks one after another. A failure becomes a line in the report and the later checks
// still run, so the exit code is 0 either way and the result is in the text.
int main() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) report("sdl", sdlError("SDL_Init"));
    SDL_Window* window = SDL_CreateWindow("probe", 0, 0, 320, 200, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    SDL_RendererInfo info{};
    if (renderer && SDL_GetRendererInfo(renderer, &info) == 0) report("renderer", info.name);
    else report("renderer", sdlError("SDL_CreateRenderer"));

    TTF_Font* font = TTF_Init() == 0 ? TTF_OpenFont("/files/font.ttf", 28) : nullptr;
    report("font", font ? "ok" : sdlError("TTF_OpenFont"));

    IMG_Init(IMG_INIT_PNG);
    SDL_Surface* picture = IMG_Load("/files/picture.png");
    report("png", picture ? std::to_string(picture->w) + "x" + std::to_string(picture->h) : sdlError("IMG_Load"));

    // Mix_Init returns a mask of the formats available, so the MP3 bit is tested rather than the
    // whole value.
    report("mixer", (Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) ? "mp3" : sdlError("Mix_Init"));
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0) {
        Mix_Music* music = Mix_LoadMUS("/files/sound.mp3");
        report("music", music && Mix_GetMusicType(music) == MUS_MP3 ? "mp3" : sdlError("Mix_LoadMUS"));
        // The same MP3 goes through both paths: as music, and here decoded whole into a sample
        // buffer whose byte length is alen. Loading a chunk needs the open audio device, whose
        // format it is converted to.
        Mix_Chunk* chunk = Mix_LoadWAV("/files/sound.mp3");
        report("effect", chunk && chunk->alen > 0 ? "decoded" : sdlError("Mix_LoadWAV"));
    } else {
        report("music", sdlError("Mix_OpenAudio"));
    }

    checkStore();

    pugi::xml_document doc;
    doc.load_string("<plist><dict><key>frames</key></dict></plist>");
    // pugixml returns empty nodes for missing children, so a failed parse reports an empty string
    // instead of crashing; a good one gives "frames".
    report("pugixml", doc.child("plist").child("dict").child_value("key"));
    report("json", nlohmann::json{{"ok", true}}.dump());

    if (renderer) {
        SDL_SetRenderDrawColor(renderer, 30, 30, 90, 255);
        SDL_RenderClear(renderer);
        if (picture) {
            SDL_Rect dst{10, 10, 64, 32};
            SDL_RenderCopy(renderer, SDL_CreateTextureFromSurface(renderer, picture), nullptr, &dst);
        }
        // The width stays 0 without a font, which skips the pixel count below and reports 0.
        SDL_Rect textRect{20, 80, 0, 0};
        if (font) {
            SDL_Surface* text = TTF_RenderUTF8_Blended(font, "ぽむた Hello", SDL_Color{255, 255, 0, 255});
            textRect.w = text->w;
            textRect.h = text->h;
            SDL_RenderCopy(renderer, SDL_CreateTextureFromSurface(renderer, text), nullptr, &textRect);
        }
        // Read back before presenting: WebGL may clear the buffer once the frame is shown.
        unsigned char px[4] = {};
        // This point lies inside the picture's target, which spans x 10 to 73 and y 10 to 41, so
        // it shows a picture pixel rather than the background.
        SDL_Rect red{20, 20, 1, 1};
        SDL_RenderReadPixels(renderer, &red, SDL_PIXELFORMAT_RGBA32, px, 4);
        report("picture pixel", std::to_string(px[0]) + "," + std::to_string(px[1]) + "," + std::to_string(px[2]));
        int yellow = 0;
        if (textRect.w > 0) {
            // Four bytes per pixel and a row pitch of w * 4, so the rows are packed without gaps.
            // RGBA32 fixes the byte order as R, G, B, A, which the loop relies on.
            std::string pixels(static_cast<size_t>(textRect.w * textRect.h * 4), '\0');
            SDL_RenderReadPixels(renderer, &textRect, SDL_PIXELFORMAT_RGBA32, pixels.data(), textRect.w * 4);
            for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
                auto r = static_cast<unsigned char>(pixels[i]), g = static_cast<unsigned char>(pixels[i + 1]),
                     b = static_cast<unsigned char>(pixels[i + 2]);
                // Pure text yellow (255, 255, 0) passes and the background (30, 30, 90) does not.
                // A half-blended edge, about (142, 142, 45), is left out too, so only nearly solid
                // glyph pixels count.
                if (r > 200 && g > 200 && b < 100) ++yellow;
            }
        }
        report("text pixels", std::to_string(yellow));
        SDL_RenderPresent(renderer);
    }
    // The title changes after the text is in place, so a reader that waits for "done" finds the
    // whole report. UTF8ToString copies the string out of the program's memory during the call.
    EM_ASM({
        document.getElementById('out').textContent = UTF8ToString($0);
        document.title = 'done';
    }, g_report.c_str());
    return 0;
}
