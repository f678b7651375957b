// The store of the browser build: SaveStore's calls on one snapshot (platform/SnapshotStore.h) kept in
// the page's local storage. Each operation's writes are one write of one item when it ends; the front
// end also flushes at the end of every frame, which retries a write the browser refused. Local storage is the
// page's own (per origin), synchronous, and kept by the browser outside the page: a killed or discarded tab
// keeps what was written.
#include <emscripten.h>

#include <cstdlib>

#include "platform/Log.h"
#include "platform/SaveStore.h"
#include "platform/SnapshotStore.h"

namespace {

// clang-format off
// Each call returns 1 on success; a failure leaves its reason (the browser's own words) for the next
// merlon_storage_error call. An item's text travels with its length: a damaged item may hold a NUL,
// and a copy cut at it would keep aside less than was there.
EM_JS(int, merlon_storage_read, (const char* name, char** text, size_t* length), {
    try {
        var v = window.localStorage.getItem(UTF8ToString(name));
        Module.merlonStorageError = "";
        if (v === null) { HEAPU32[text >> 2] = 0; HEAPU32[length >> 2] = 0; return 1; }
        var size = lengthBytesUTF8(v) + 1;
        var p = _malloc(size);
        stringToUTF8(v, p, size);
        HEAPU32[text >> 2] = p;
        HEAPU32[length >> 2] = size - 1;
        return 1;
    } catch (e) {
        Module.merlonStorageError = "the page may not use its local storage (" + e.name + ": " + e.message + ")";
        return 0;
    }
});

// The save's copy in IndexedDB (read by the page before the game started), and whether it is newer than
// the item by the sequence number kept with each (a tie goes to the item, written first). The next write
// takes the number after both.
EM_JS(void, merlon_storage_copy, (const char* name, char** text, size_t* length, int* newer), {
    HEAPU32[text >> 2] = 0;
    HEAPU32[length >> 2] = 0;
    HEAP32[newer >> 2] = 0;
    var key = UTF8ToString(name);
    if (key !== "merlon") return;
    var seq = 0;
    try { seq = Number(window.localStorage.getItem(key + ".seq")) || 0; } catch (e) {}
    var copy = Module.merlonSaveCopy;
    var whole = copy && typeof copy.text === "string" && typeof copy.seq === "number";
    Module.merlonSaveSeq = Math.max(seq, whole ? copy.seq : 0);
    if (!whole) return;
    HEAP32[newer >> 2] = copy.seq > seq ? 1 : 0;
    var size = lengthBytesUTF8(copy.text) + 1;
    var p = _malloc(size);
    stringToUTF8(copy.text, p, size);
    HEAPU32[text >> 2] = p;
    HEAPU32[length >> 2] = size - 1;
});

EM_JS(int, merlon_storage_write, (const char* name, const char* text, size_t length), {
    try {
        var key = UTF8ToString(name);
        var value = new TextDecoder().decode(HEAPU8.slice(text, text + length));
        var seq = 0;
        if (key === "merlon") {
            // The copy in IndexedDB first: a full local storage does not keep it from being written.
            seq = Module.merlonSaveSeq = (Module.merlonSaveSeq || 0) + 1;
            var db = Module.merlonSaveDb;
            if (db) try { db.transaction("save", "readwrite").objectStore("save").put({seq: seq, text: value}, key); } catch (e) {}
        }
        window.localStorage.setItem(key, value);
        if (seq) window.localStorage.setItem(key + ".seq", String(seq));
        return 1;
    } catch (e) {
        Module.merlonStorageError = e.name + ": " + e.message;
        return 0;
    }
});

EM_JS(void, merlon_storage_remove, (const char* name), {
    var key = UTF8ToString(name);
    try { window.localStorage.removeItem(key); } catch (e) {}
    // The save's copy goes with it: a save kept aside is not taken back from its copy at the next start.
    if (key === "merlon") {
        Module.merlonSaveCopy = null;
        var db = Module.merlonSaveDb;
        if (db) try { db.transaction("save", "readwrite").objectStore("save").delete(key); } catch (e) {}
    }
});

EM_JS(int, merlon_storage_has, (const char* name), {
    try { return window.localStorage.getItem(UTF8ToString(name)) === null ? 0 : 1; } catch (e) { return 0; }
});

EM_JS(char*, merlon_storage_error, (), {
    var v = Module.merlonStorageError || "unknown error";
    var size = lengthBytesUTF8(v) + 1;
    var p = _malloc(size);
    stringToUTF8(v, p, size);
    return p;
});
// clang-format on

std::string TakeText(char* p) {
    std::string s = p ? p : "";
    free(p);
    return s;
}

class LocalStorage final : public SnapshotMedium {
public:
    bool Read(const std::string& name, std::optional<std::string>& text, std::string& error) override {
        char* p = nullptr;
        size_t length = 0;
        if (!merlon_storage_read(name.c_str(), &p, &length)) {
            error = TakeText(merlon_storage_error());
            return false;
        }
        text.reset();
        if (p) {
            text = std::string(p, length);
            free(p);
        }
        return true;
    }
    bool Write(const std::string& name, const std::string& text, std::string& error) override {
        if (merlon_storage_write(name.c_str(), text.data(), text.size())) return true;
        error = TakeText(merlon_storage_error());
        return false;
    }
    bool ReadCopies(const std::string& name, std::vector<std::string>& texts, std::string& error) override {
        std::optional<std::string> item;
        if (!Read(name, item, error)) return false;
        char* p = nullptr;
        size_t length = 0;
        int newer = 0;
        merlon_storage_copy(name.c_str(), &p, &length, &newer);
        std::optional<std::string> copy;
        if (p) {
            copy = std::string(p, length);
            free(p);
        }
        texts.clear();
        if (copy && newer) texts.push_back(*copy);
        if (item) texts.push_back(std::move(*item));
        // The older copy is only wanted when the newer does not read; the same text twice is one copy.
        if (copy && !newer && (texts.empty() || texts.front() != *copy)) texts.push_back(std::move(*copy));
        return true;
    }
    void Remove(const std::string& name) override { merlon_storage_remove(name.c_str()); }
    bool Has(const std::string& name) override { return merlon_storage_has(name.c_str()) != 0; }
};

struct State {
    LocalStorage medium;
    SnapshotStore store;
    bool opened = false;
};

State& S() {
    static State state;
    return state;
}

template <class T>
T Read(std::string_view key, T def) {
    const SaveStore::Value* v = S().store.Find(key);
    if (!v) return def;
    if (auto* t = std::get_if<T>(v)) return *t;
    return def;
}

}  // namespace

int SaveStore::GetInt(std::string_view key, int def) { return Read<int32_t>(key, def); }
void SaveStore::SetInt(std::string_view key, int value) { S().store.Set(key, Value(int32_t(value))); }
float SaveStore::GetFloat(std::string_view key, float def) { return Read<float>(key, def); }
void SaveStore::SetFloat(std::string_view key, float value) { S().store.Set(key, Value(value)); }
std::string SaveStore::GetString(std::string_view key, std::string_view def) {
    const Value* v = S().store.Find(key);
    if (v)
        if (auto* s = std::get_if<std::string>(v)) return *s;
    return std::string(def);
}
void SaveStore::SetString(std::string_view key, std::string_view value) {
    S().store.Set(key, Value(std::in_place_type<std::string>, value));
}
void SaveStore::DeleteAll() { S().store.DeleteAll(); }
void SaveStore::ReplaceAll(const std::vector<Entry>& entries) {
    Operation op;  // one snapshot written: the old save or the new one
    S().store.DeleteAll();
    for (const auto& e : entries) S().store.Set(e.key, e.value);
}

SaveStore::Operation::Operation() { S().store.BeginOperation(); }
SaveStore::Operation::~Operation() { S().store.EndOperation(); }

// `path` is the item's name in the page's local storage.
bool SaveStore::Open(const std::string& path, std::string* error) {
    Close();
    std::string why;
    if (S().store.Open(S().medium, path, why)) {
        S().opened = true;
        return true;
    }
    Log("save store: ", why);
    if (error) *error = why;
    return false;
}

void SaveStore::OpenInMemory() {
    Close();
    S().opened = true;
}

void SaveStore::Close() {
    auto observer = std::move(S().store.observer);
    S().store.Close();
    S().store = SnapshotStore();  // an empty store in memory only
    S().store.observer = std::move(observer);
    S().opened = false;
}

bool SaveStore::IsOpen() { return S().opened; }
std::string SaveStore::Path() { return S().store.name(); }
void SaveStore::Flush() { S().store.Flush(); }
// The snapshot has no journal to copy: these write what is pending, which is nothing between operations.
void SaveStore::Checkpoint() { S().store.Flush(); }
void SaveStore::CheckpointIfDue() { S().store.Flush(); }
bool SaveStore::WritesFailing() { return S().store.failing(); }
bool SaveStore::ValuesLost() { return S().store.lost(); }
size_t SaveStore::UnsavedValues() { return S().store.unsaved(); }
int SaveStore::JournalPages() { return 0; }
std::string SaveStore::DefaultPath() { return "merlon"; }

std::vector<SaveStore::Entry> SaveStore::Dump() {
    std::vector<Entry> out;
    for (const auto& [k, v] : S().store.values()) out.push_back({k, v});
    return out;
}

std::optional<SaveStore::Value> SaveStore::Peek(std::string_view key) {
    const Value* v = S().store.Find(key);
    if (!v) return std::nullopt;
    return *v;
}

void SaveStore::SetWriteObserver(std::function<void(std::string_view)> observer) {
    S().store.observer = std::move(observer);
}
