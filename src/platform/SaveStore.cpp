// Placeholder: memory only. Replaced by the SQLite write-through store.
#include "platform/SaveStore.h"

#include <cstdlib>
#include <map>

namespace {
std::map<std::string, SaveStore::Value, std::less<>> gValues;
std::function<void(std::string_view)> gObserver;
void Notify(std::string_view key) {
    if (gObserver) gObserver(key);
}
template <class T>
T Read(std::string_view key, T def) {
    auto it = gValues.find(key);
    if (it == gValues.end()) return def;
    if (auto* v = std::get_if<T>(&it->second)) return *v;
    return def;
}
}  // namespace

int SaveStore::GetInt(std::string_view key, int def) { return Read<int32_t>(key, def); }
void SaveStore::SetInt(std::string_view key, int value) {
    gValues[std::string(key)] = int32_t(value);
    Notify(key);
}
float SaveStore::GetFloat(std::string_view key, float def) { return Read<float>(key, def); }
void SaveStore::SetFloat(std::string_view key, float value) {
    gValues[std::string(key)] = value;
    Notify(key);
}
std::string SaveStore::GetString(std::string_view key, std::string_view def) {
    return Read<std::string>(key, std::string(def));
}
void SaveStore::SetString(std::string_view key, std::string_view value) {
    gValues[std::string(key)] = std::string(value);
    Notify(key);
}
void SaveStore::DeleteAll() {
    gValues.clear();
    Notify("");
}
bool SaveStore::Open(const std::string&, std::string*) {
    gValues.clear();
    return true;
}
void SaveStore::OpenInMemory() { gValues.clear(); }
void SaveStore::Close() { gValues.clear(); }
bool SaveStore::IsOpen() { return true; }
void SaveStore::Flush() {}
std::string SaveStore::DefaultPath() { return "save.db"; }
std::vector<SaveStore::Entry> SaveStore::Dump() {
    std::vector<Entry> out;
    for (auto& [k, v] : gValues) out.push_back({k, v});
    return out;
}
std::optional<SaveStore::Value> SaveStore::Peek(std::string_view key) {
    auto it = gValues.find(key);
    if (it == gValues.end()) return std::nullopt;
    return it->second;
}
void SaveStore::SetWriteObserver(std::function<void(std::string_view)> observer) { gObserver = std::move(observer); }
