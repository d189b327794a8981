/*
 * Reads the JSON manifest, checks it and expands entry families into a flat list of concrete
 * assets. parseManifest works entry by entry: expansions yields the variable sets, substitute
 * fills a copy of the entry for one set, and the require helpers then check and pull out the
 * fields. parseFrames repeats the same steps for the frames inside a sheet. Problems are thrown as
 * ManifestError through fail, with a prefix that tells which entry is meant.
 */
#include "Manifest.h"

#include <fstream>
#include <optional>
#include <sstream>

namespace assetgen {
namespace {

using json = nlohmann::json;
using Vars = std::vector<std::pair<std::string, int>>;

[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw ManifestError(where + ": " + what);
}

// Expands a placeholder body such as "n", "n-1" or "k+2"; nullopt when it names no variable.
std::optional<int> evalPlaceholder(const std::string& body, const Vars& vars) {
    // For "n-1" the operator is at index 1 and the name is "n". Without an operator, op is npos
    // and substr returns the entire body.
    size_t op = body.find_first_of("+-");
    std::string name = body.substr(0, op);
    for (const auto& [var, value] : vars) {
        if (var != name)
            continue;
        if (op == std::string::npos)
            return value;
        int k = 0;
        try {
            k = std::stoi(body.substr(op + 1));
        } catch (const std::exception&) {
            // An offset that does not start with a number, as in "n+", counts as no placeholder,
            // so the caller keeps the text as it was.
            return std::nullopt;
        }
        return body[op] == '+' ? value + k : value - k;
    }
    return std::nullopt;
}

// Copies the text and replaces known placeholders on the way. whole is set only when one
// placeholder spans the entire string, and wholeValue is written only in that case.
std::string substituteString(const std::string& s, const Vars& vars, bool& whole, int& wholeValue) {
    std::string out;
    whole = false;
    size_t i = 0;
    while (i < s.size()) {
        size_t open = s.find('{', i);
        if (open == std::string::npos) {
            out += s.substr(i);
            break;
        }
        size_t close = s.find('}', open);
        if (close == std::string::npos) {
            // An opening brace that is never closed is ordinary text, so the rest is copied
            // unchanged.
            out += s.substr(i);
            break;
        }
        auto value = evalPlaceholder(s.substr(open + 1, close - open - 1), vars);
        out += s.substr(i, open - i);
        if (value) {
            // "{n}" has its braces at 0 and size - 1 and counts as whole; in "{n}{m}" the first
            // closing brace is not the last character, so the result stays a string.
            if (open == 0 && close == s.size() - 1) {
                whole = true;
                wholeValue = *value;
            }
            out += std::to_string(*value);
        } else {
            // Unknown placeholders stay in place on purpose of a second pass: with n = 2 the asset
            // turns a frame name "f{n}_{k}" into "f2_{k}", and parseFrames later fills in k.
            out += s.substr(open, close - open + 1);
        }
        i = close + 1;
    }
    return out;
}

// The returned reference points into entry, so entry must outlive it. A value that is not an
// object contains no key and is reported as missing it.
const json& require(const json& entry, const char* key, const std::string& where) {
    if (!entry.contains(key))
        fail(where, std::string("missing \"") + key + "\"");
    return entry.at(key);
}

std::string requireString(const json& entry, const char* key, const std::string& where) {
    const json& v = require(entry, key, where);
    if (!v.is_string() || v.get<std::string>().empty())
        fail(where, std::string("\"") + key + "\" must be a non-empty string");
    return v.get<std::string>();
}

// Runs on substituted entries, so a size written as "{n}" has already become an integer and passes
// the type check.
std::pair<int, int> requireSize(const json& entry, const std::string& where) {
    const json& v = require(entry, "size", where);
    if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer())
        fail(where, "\"size\" must be [width, height] in whole points");
    int w = v[0].get<int>(), h = v[1].get<int>();
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096)
        fail(where, "\"size\" must lie within 1..4096");
    return {w, h};
}

// The variable assignments an entry stands for: one empty set without "each", else the product
// of every range in the order written.
std::vector<Vars> expansions(const json& entry, const std::string& where) {
    // The one empty set is the seed of the product; starting from an empty list would leave
    // nothing to extend.
    std::vector<Vars> out{Vars{}};
    if (!entry.contains("each"))
        return out;
    const json& each = entry.at("each");
    if (!each.is_object() || each.empty())
        fail(where, "\"each\" must map variables to [first, last]");
    // nlohmann::json keeps object keys sorted, so variables are taken in key order. The last one
    // changes fastest: a = 1..2 and b = 0..1 give (1,0), (1,1), (2,0), (2,1).
    for (const auto& [var, range] : each.items()) {
        if (!range.is_array() || range.size() != 2 || !range[0].is_number_integer() ||
            !range[1].is_number_integer())
            fail(where, "range of \"" + var + "\" must be [first, last]");
        int first = range[0].get<int>(), last = range[1].get<int>();
        if (last < first)
            fail(where, "range of \"" + var + "\" is empty");
        std::vector<Vars> next;
        for (const Vars& base : out) {
            for (int v = first; v <= last; ++v) {
                Vars vars = base;
                vars.emplace_back(var, v);
                next.push_back(std::move(vars));
            }
        }
        out = std::move(next);
    }
    return out;
}

AssetKind parseKind(const std::string& kind, const std::string& where) {
    if (kind == "image")
        return AssetKind::Image;
    if (kind == "sheet")
        return AssetKind::Sheet;
    if (kind == "sound")
        return AssetKind::Sound;
    if (kind == "font")
        return AssetKind::Font;
    fail(where, "unknown kind \"" + kind + "\" (image, sheet, sound or font)");
}

// The name must not be empty, because front() is undefined then; the callers get it from
// requireString, which guarantees this. A brace left over here usually means a variable that
// "each" does not define.
void checkName(const std::string& name, const std::string& where) {
    if (name.find("..") != std::string::npos || name.front() == '/' || name.find('{') != std::string::npos)
        fail(where, "file name \"" + name + "\" must be relative, without \"..\" or unexpanded placeholders");
}

// The sheet passed in has the asset's variables filled in already, so a frame's own range may
// depend on them: [1, "{n}"] with n = 3 arrives as [1, 3].
std::vector<Frame> parseFrames(const json& sheet, const std::string& where) {
    const json& list = require(sheet, "frames", where);
    if (!list.is_array() || list.empty())
        fail(where, "\"frames\" must be a non-empty list");
    std::vector<Frame> frames;
    std::set<std::string> seen;
    for (size_t i = 0; i < list.size(); ++i) {
        std::string fwhere = where + " frame " + std::to_string(i);
        for (const Vars& vars : expansions(list[i], fwhere)) {
            json e = substitute(list[i], vars);
            Frame f;
            f.name = requireString(e, "name", fwhere);
            checkName(f.name, fwhere);
            auto [w, h] = requireSize(e, fwhere + " (" + f.name + ")");
            f.width = w;
            f.height = h;
            f.art = require(e, "art", fwhere + " (" + f.name + ")");
            // This set covers a single sheet; parseManifest compares names between sheets.
            if (!seen.insert(f.name).second)
                fail(fwhere, "duplicate frame \"" + f.name + "\"");
            frames.push_back(std::move(f));
        }
    }
    return frames;
}

}  // namespace

// Rebuilds the value recursively. Object keys are copied untouched, and numbers, booleans and null
// are returned as they are.
json substitute(const json& value, const Vars& vars) {
    if (value.is_string()) {
        bool whole = false;
        int wholeValue = 0;
        std::string s = substituteString(value.get<std::string>(), vars, whole, wholeValue);
        // Returning the integer itself lets numeric fields such as sizes be written as
        // placeholders.
        if (whole)
            return wholeValue;
        return s;
    }
    if (value.is_array()) {
        json out = json::array();
        for (const auto& v : value)
            out.push_back(substitute(v, vars));
        return out;
    }
    if (value.is_object()) {
        json out = json::object();
        for (const auto& [k, v] : value.items())
            out[k] = substitute(v, vars);
        return out;
    }
    return value;
}

// The pointer refers into assets and is valid only until that vector is changed; nullptr means no
// such name.
const Asset* Manifest::find(const std::string& name) const {
    for (const Asset& a : assets)
        if (a.name == name)
            return &a;
    return nullptr;
}

// removeStale keeps the names returned here and writeList records them, so a new kind of output
// file must be added here too, or it will not be tracked between runs.
std::vector<std::string> Manifest::fileNames() const {
    std::vector<std::string> out;
    for (const Asset& a : assets) {
        out.push_back(a.name);
        if (a.kind == AssetKind::Sheet)
            out.push_back(a.texture);
        if (a.kind == AssetKind::Font && !a.licenceName.empty())
            out.push_back(a.licenceName);
    }
    return out;
}

std::set<std::string> Manifest::frameNames() const {
    std::set<std::string> out;
    for (const Asset& a : assets)
        for (const Frame& f : a.frames)
            out.insert(f.name);
    return out;
}

Manifest parseManifest(const std::string& text) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        throw ManifestError(std::string("manifest is not valid JSON: ") + e.what());
    }
    if (!root.is_object() || !root.contains("assets") || !root.at("assets").is_array())
        throw ManifestError("manifest: expected an object with an \"assets\" list");

    Manifest m;
    std::set<std::string> files;
    std::set<std::string> frames;  // the engine keeps one frame cache, so names are unique across sheets
    const json& list = root.at("assets");
    for (size_t i = 0; i < list.size(); ++i) {
        std::string where = "asset " + std::to_string(i);
        // The key is tested before the lookup because operator[] on a const json requires it to
        // exist. The name is still unexpanded at this point; awhere below uses the concrete one.
        if (list[i].contains("name") && list[i]["name"].is_string())
            where += " (" + list[i]["name"].get<std::string>() + ")";
        // The sets files and frames live outside this loop, so two members of one family that
        // expand to the same name are caught as well.
        for (const Vars& vars : expansions(list[i], where)) {
            json e = substitute(list[i], vars);
            Asset a;
            a.name = requireString(e, "name", where);
            checkName(a.name, where);
            std::string awhere = "asset \"" + a.name + "\"";
            a.kind = parseKind(requireString(e, "kind", awhere), awhere);
            a.about = requireString(e, "about", awhere);
            switch (a.kind) {
                case AssetKind::Image: {
                    auto [w, h] = requireSize(e, awhere);
                    a.width = w;
                    a.height = h;
                    a.art = require(e, "art", awhere);
                    break;
                }
                case AssetKind::Sheet:
                    a.texture = requireString(e, "texture", awhere);
                    checkName(a.texture, awhere);
                    a.frames = parseFrames(e, awhere);
                    break;
                case AssetKind::Sound:
                    a.synth = require(e, "synth", awhere);
                    break;
                case AssetKind::Font:
                    a.source = requireString(e, "source", awhere);
                    if (e.contains("licence")) {
                        // A licence path makes licenceName mandatory; without a licence both stay
                        // empty and are skipped by the file check below.
                        a.licence = requireString(e, "licence", awhere);
                        a.licenceName = requireString(e, "licenceName", awhere);
                    }
                    break;
            }
            for (const Frame& f : a.frames) {
                if (!frames.insert(f.name).second)
                    fail(awhere, "frame \"" + f.name + "\" is in another sheet too");
            }
            // Empty strings are fields that this kind does not use. The check also rejects a sheet
            // whose texture has the plist's own name, and two fonts that share a licenceName.
            for (const std::string& f : {a.name, a.texture, a.licenceName}) {
                if (!f.empty() && !files.insert(f).second)
                    fail(awhere, "file \"" + f + "\" is listed twice");
            }
            m.assets.push_back(std::move(a));
        }
    }
    return m;
}

Manifest loadManifest(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw ManifestError("cannot read the manifest " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return parseManifest(text.str());
}

}  // namespace assetgen
