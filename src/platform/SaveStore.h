#pragma once
// The game's one persistent store: case-sensitive keys to 32-bit ints, 32-bit floats or strings.
//
// Reads come from memory. Every set is written through to an SQLite file (WAL journal,
// synchronous=NORMAL) before it returns, so a value written survives the process being killed right
// after the call. Flush() checkpoints the journal into the main file; the runtime calls it when the
// game loses the foreground and when it quits. A value of another type under a key reads as the
// reader's default, exactly as an absent key does.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class SaveStore {
public:
    using Value = std::variant<int32_t, float, std::string>;
    struct Entry {
        std::string key;
        Value value;
    };

    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue = 0.f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetString(std::string_view key, std::string_view value);
    static void DeleteAll();

    // --- set-up, used by the front ends and tests --------------------------------------------------

    // Opens (creating if needed) the store file at path. The file is made owner-only before SQLite
    // opens it. A corrupt or foreign file is kept beside the new one under a timestamped name, one
    // line is logged, and the game starts from a fresh store. Returns false (with a reason) only when
    // no store could be opened at all, for example when another running copy of the game holds it.
    static bool Open(const std::string& path, std::string* error = nullptr);
    // A store that lives in memory only (tests).
    static void OpenInMemory();
    // Flushes and closes the file, releases it for another copy, and leaves an empty memory-only store.
    static void Close();
    // Whether Open or OpenInMemory is in force. Before either (and after Close) the store still works,
    // in memory only.
    static bool IsOpen();
    // The file of the open store; empty when the store lives in memory only.
    static std::string Path();
    // Checkpoints the journal into the main file and syncs it (focus lost, quit).
    static void Flush();
    // The store's file: $MERLON_SAVE if set, else $XDG_DATA_HOME/merlon/save.db, else
    // ~/.local/share/merlon/save.db.
    static std::string DefaultPath();
    // Every key with its value, ordered by key.
    static std::vector<Entry> Dump();
    // The raw value under a key, of whatever type (the driver prints it).
    static std::optional<Value> Peek(std::string_view key);
    // Tests: every set and delete-all reports its key ("" for delete-all) here, in order.
    static void SetWriteObserver(std::function<void(std::string_view key)> observer);
};
