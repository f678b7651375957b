#include "platform/SnapshotStore.h"

#include <cfloat>
#include <cmath>
#include <ctime>
#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace {

using json = nlohmann::json;

// A snapshot names its program and its layout, so a foreign item under our name is recognised as
// such instead of being taken over, and a newer layout is kept rather than misread.
constexpr const char* kApplication = "merlon";
// Decode accepts exactly this number, so raising it without teaching Decode the old layout makes
// Open set existing saves aside.
constexpr int kLayoutVersion = 1;

constexpr char kHex[] = "0123456789abcdef";

// Two lowercase digits per byte, high half first: byte 0xAF becomes "af". The loop variable is
// unsigned so that bytes from 0x80 up don't give a negative index.
std::string HexOf(std::string_view bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out;
}

// Reverses HexOf and accepts only what it writes: an odd length or an uppercase digit fails. After
// a failure `out` may hold the bytes decoded so far.
bool FromHex(std::string_view hex, std::string& out) {
    if (hex.size() % 2) return false;
    auto digit = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    out.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = digit(hex[i]), lo = digit(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out += char(hi << 4 | lo);
    }
    return true;
}

// Well-formed UTF-8: what a JSON text can hold as it is (the browser build has no exceptions to catch).
bool ValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits tell how many continuation bytes follow; -1 marks a byte that
        // can't start a character.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        // A sequence cut off by the end of the string fails here, before the loop below would read
        // past it. The added 1 exempts single bytes, which need nothing after them.
        if (extra < 0 || i + extra >= s.size() + (extra == 0)) return false;
        // The mask keeps the lead byte's payload bits. For C3 A9, 0xC3 & 0x1F is 3, and 3 << 6 |
        // 0x29 gives 0xE9.
        uint32_t c = extra == 0 ? b : b & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            auto n = static_cast<unsigned char>(s[i + k]);
            if ((n & 0xC0) != 0x80) return false;
            c = c << 6 | (n & 0x3F);
        }
        static constexpr uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        // Rejects overlong forms (C0 80 decodes to 0, below the two-byte minimum 0x80), values
        // past the Unicode range, and surrogates.
        if (c < kLeast[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// Each value becomes a two-element array of type name and content, so an int 1 and a float 1 stay
// distinct when read back.
json EntryOf(const SaveStore::Value& value) {
    if (auto* i = std::get_if<int32_t>(&value)) return {"int", *i};
    if (auto* f = std::get_if<float>(&value)) {
        // JSON has no NaN or infinities; they are written as words.
        if (std::isnan(*f)) return {"float", "nan"};
        if (std::isinf(*f)) return {"float", *f > 0 ? "inf" : "-inf"};
        // Widening to double is exact, so the cast in ValueOf gets the same float back.
        return {"float", double(*f)};
    }
    const auto& s = std::get<std::string>(value);
    // A string that is not UTF-8 (a JSON text cannot hold it) keeps its bytes as hexadecimal.
    if (!ValidUtf8(s)) return {"bytes", HexOf(s)};
    return {"string", s};
}

// Reads what EntryOf writes. `value` is assigned only on success; a wrong shape, unknown type name
// or out-of-range number returns false, and Decode then keeps the entry raw.
bool ValueOf(const json& entry, SaveStore::Value& value) {
    if (!entry.is_array() || entry.size() != 2 || !entry[0].is_string()) return false;
    const std::string type = entry[0].get<std::string>();
    const json& v = entry[1];
    if (type == "int" && v.is_number_integer()) {
        auto n = v.get<int64_t>();
        if (n < INT32_MIN || n > INT32_MAX) return false;
        value = static_cast<int32_t>(n);
        return true;
    }
    if (type == "float" && v.is_number()) {
        double d = v.get<double>();
        // Checked before the cast, because converting a double outside float's range is undefined.
        if (std::fabs(d) > FLT_MAX) return false;
        value = static_cast<float>(d);
        return true;
    }
    if (type == "float" && v.is_string()) {
        const std::string word = v.get<std::string>();
        if (word == "nan")
            value = std::nanf("");
        else if (word == "inf")
            value = HUGE_VALF;
        else if (word == "-inf")
            value = -HUGE_VALF;
        else
            return false;
        return true;
    }
    if (type == "string" && v.is_string()) {
        value = v.get<std::string>();
        return true;
    }
    if (type == "bytes" && v.is_string()) {
        std::string bytes;
        if (!FromHex(v.get<std::string>(), bytes)) return false;
        value = std::move(bytes);
        return true;
    }
    return false;
}

// Local time to the second, so two calls within one second can return the same text; Open adds a
// counter for that case.
std::string Stamp() {
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return stamp;
}

}  // namespace

std::string SnapshotStore::Encode(const std::map<std::string, Value, std::less<>>& values,
                                  const std::map<std::string, std::string, std::less<>>& kept) {
    json entries = json::object();
    // Kept entries go in first, so a current value under the same key replaces the raw one.
    // Parsing runs with exceptions off.
    for (const auto& [key, raw] : kept) entries[key] = json::parse(raw, nullptr, false);
    for (const auto& [key, value] : values) entries[key] = EntryOf(value);
    json j = {{"app", kApplication}, {"layout", kLayoutVersion}, {"entries", std::move(entries)}};
    // Keys the game writes are UTF-8; one that is not is written with a replacement sign rather than
    // losing the whole snapshot.
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

bool SnapshotStore::Decode(const std::string& text, std::map<std::string, Value, std::less<>>& values,
                           std::map<std::string, std::string, std::less<>>& kept, std::string& what) {
    values.clear();
    kept.clear();
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        // Each reason is phrased to follow the store's name, as Open builds its messages that way.
        what = "is damaged (not a readable snapshot)";
        return false;
    }
    if (!j.is_object() || !j.contains("app") || j["app"] != kApplication) {
        what = "is a stored item of another program";
        return false;
    }
    if (!j.contains("layout") || j["layout"] != kLayoutVersion) {
        what = "has save layout " + (j.contains("layout") ? j["layout"].dump() : std::string("(none)")) +
               ", which this version of the game does not know";
        return false;
    }
    if (!j.contains("entries") || !j["entries"].is_object()) {
        what = "is damaged (it has no entries)";
        return false;
    }
    for (const auto& [key, entry] : j["entries"].items()) {
        Value value;
        // An entry we could not have written is skipped, not taken as a reason to set the whole save
        // aside: the player's other progress is worth more than one value.
        if (ValueOf(entry, value))
            values.emplace(key, std::move(value));
        else
            kept.emplace(key, entry.dump());
    }
    return true;
}

bool SnapshotStore::Open(SnapshotMedium& medium, const std::string& name, std::string& error) {
    Close();
    values_.clear();
    kept_.clear();
    lost_ = false;
    std::vector<std::string> copies;
    std::string why;
    if (!medium.ReadCopies(name, copies, why)) {
        error = "cannot open the save store " + name + ": " + why;
        return false;
    }
    // The newest copy that reads is the save. Every newer one that does not is kept aside as it was,
    // so nothing the player had is thrown away, and the player is told once (the store counts as
    // having lost values).
    std::vector<std::pair<std::string, std::string>> damaged;  // text, what is wrong with it
    bool found = false;
    for (const std::string& text : copies) {
        std::string what;
        if (Decode(text, values_, kept_, what)) {
            found = true;
            break;
        }
        values_.clear();
        kept_.clear();
        bool seen = false;
        for (const auto& d : damaged) seen |= d.first == text;
        if (!seen) damaged.emplace_back(text, what);
    }
    for (const auto& [text, what] : damaged) {
        std::string aside = name + ".corrupt-" + Stamp();
        for (int n = 2; medium.Has(aside); ++n)
            aside = name + ".corrupt-" + Stamp() + "-" + std::to_string(n);
        if (!medium.Write(aside, text, why)) {
            error = "the save store " + name + " " + what + " and could not be moved aside: " + why;
            values_.clear();
            kept_.clear();
            return false;
        }
        lost_ = true;
        Log("save store: ", name, " ", what, "; kept it as ", aside,
            found ? " and went on from the older copy, which is whole" : " and started a fresh store");
    }
    if (!damaged.empty() && !found) medium.Remove(name);
    if (found && !kept_.empty()) {
        std::string keys;
        for (const auto& entry : kept_) keys += (keys.empty() ? "\"" : ", \"") + entry.first + "\"";
        lost_ = true;
        Log("save store: skipped ", kept_.size(), " unreadable value(s) in ", name, ": ", keys,
            "; they read as defaults until written again");
    }
    medium_ = &medium;
    name_ = name;
    dirty_ = failing_ = unsavedDeleteAll_ = false;
    unsaved_.clear();
    // A save taken from its older copy is written back at once, over the damaged one, so both copies
    // are whole again before the first frame.
    if (found && !damaged.empty()) {
        dirty_ = true;
        Flush();
    }
    return true;
}

// Flushes even inside an operation and leaves the depth as it is. The values stay readable through
// Find afterwards.
void SnapshotStore::Close() {
    Flush();
    medium_ = nullptr;
    name_.clear();
    dirty_ = failing_ = unsavedDeleteAll_ = false;
    unsaved_.clear();
}

const SnapshotStore::Value* SnapshotStore::Find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void SnapshotStore::Set(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
    // The new value supersedes the unreadable entry, which would otherwise linger in the kept map.
    if (auto k = kept_.find(key); k != kept_.end()) kept_.erase(k);
    dirty_ = true;
    if (medium_) unsaved_.emplace(key);
    // Runs after the change and before the flush, so an observer already finds the new value in
    // memory, though it may not be stored yet.
    if (observer) observer(key);
    if (depth_ == 0) Flush();
}

void SnapshotStore::DeleteAll() {
    values_.clear();
    kept_.clear();
    dirty_ = true;
    if (medium_) {
        // The wipe covers earlier unsaved keys, so they stop counting: two sets, a wipe and one
        // more set inside an operation give unsaved() 2.
        unsaved_.clear();
        unsavedDeleteAll_ = true;
    }
    if (observer) observer("");
    if (depth_ == 0) Flush();
}

void SnapshotStore::EndOperation() {
    // An unmatched call at depth 0 is ignored. At depth 2 the first call only counts down; the
    // second flushes.
    if (depth_ > 0 && --depth_ == 0) Flush();
}

bool SnapshotStore::Flush() {
    if (!medium_) {
        dirty_ = false;  // memory only: nothing to write to
        return true;
    }
    if (!dirty_) return true;
    std::string why;
    if (!medium_->Write(name_, Encode(values_, kept_), why)) {
        // Logs once per run of failures. The dirty flag stays set, so the end of an outermost
        // operation retries even when it changed nothing.
        if (!failing_)
            Log("save store: could not write the changes to ", name_, " (", why,
                "); keeping them in memory and trying again with the next change");
        failing_ = true;
        return false;
    }
    if (failing_)
        Log("save store: writing to ", name_, " again; the values kept in memory meanwhile are saved");
    failing_ = dirty_ = unsavedDeleteAll_ = false;
    unsaved_.clear();
    return true;
}
