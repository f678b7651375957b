#pragma once
// The game's one persistent store: case-sensitive keys to 32-bit ints, 32-bit floats or strings.
//
// Reads come from memory. Writes reach an SQLite file (WAL journal, synchronous=NORMAL) one operation
// at a time: the writes of an Operation are committed together when it ends, all of them or none, and
// a write outside any operation is committed before it returns. A committed operation survives the
// process being killed right after it. The runtime makes every hook call an operation (see Scene.cpp).
// Writes the disk refuses stay in memory and are tried again; while they fail, WritesFailing() is true
// and the player sees a notice. The journal is copied into the main file only at still moments
// (Checkpoint, Flush) or, past a size bound, at the end of a frame (CheckpointIfDue), never inside a
// set. A value of another type under a key reads as the reader's default, exactly as an absent key does.
// Every row in the file carries a check of its key, type and value; a row that fails it (damage on the
// disk) reads as absent, as an unreadable value does.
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

    // One operation: every write made while it lives reaches the file in one transaction when the
    // outermost operation ends (a nested one joins the outer). Main thread only, like every store call.
    class Operation {
    public:
        Operation();
        ~Operation();
        Operation(const Operation&) = delete;
        Operation& operator=(const Operation&) = delete;
    };

    // --- set-up, used by the front ends and tests --------------------------------------------------

    // Opens (creating if needed) the store file at path. The file is made owner-only before SQLite
    // opens it. A corrupt or foreign file (a file whose size is not a whole number of pages included) is
    // kept beside the new one under a timestamped name, one line is logged, and the game starts from a
    // fresh store. Returns false (with a one-line reason) when no store can be opened: another running
    // copy of the game holds it, the file or its folder may not be read or written (a permission
    // problem: nothing is moved aside and no fresh game is started), or the disk takes no first write.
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
    // Tries the writes that failed once more, then copies the journal into the main file, syncs it and
    // empties the journal (focus lost, quit).
    static void Flush();
    // Copies the journal into the main file (loading screens, the pause menu: moments without play).
    static void Checkpoint();
    // Copies the journal into the main file only when it has grown past its bound (end of every frame).
    static void CheckpointIfDue();
    // Whether the latest writes failed (the disk is full or refuses them): the "can't be saved" notice
    // shows while this holds, and goes once a write succeeds.
    static bool WritesFailing();
    // Whether the latest Open found saved values it could not keep: rows that failed their check or
    // could not be read, a journal cut short at a damaged frame, a damaged file set aside. Each was
    // logged in one line; the player is told by a notice.
    static bool ValuesLost();
    // How many values are in memory only, waiting for the disk to take them.
    static size_t UnsavedValues();
    // Pages in the journal not yet copied into the main file (tests, the benchmark).
    static int JournalPages();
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
