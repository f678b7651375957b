#pragma once
// The save store of the browser build, kept as one snapshot: every key with its value, written as one
// text item of the page's local storage. A browser writes one item whole or not at all, so writing the
// whole snapshot when an operation ends (the runtime makes every hook call one) makes all of that
// operation's writes durable together, before the next frame: a reload, a killed tab or a discarded
// page loses nothing that was shown, and never keeps half of one operation. The save is a few
// kilobytes, so writing it whole costs less than a frame's drawing.
//
// The medium is an interface so the same store runs in the tests on a map (SaveStoreBrowser.cpp gives
// the page's local storage). What happens to damaged data and storage that cannot be used follows the
// desktop's store: a damaged or foreign snapshot is kept under a timestamped name beside a fresh one,
// with one log line, unless an older copy of it is whole: then the game goes on from that copy; unreadable
// values are skipped (and kept as they are until written again); a write that fails is kept in memory and
// tried again with the next change; storage the page may not use at all refuses to open, with the reason.
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/SaveStore.h"

class SnapshotMedium {
public:
    virtual ~SnapshotMedium() = default;
    // The item's text, nullopt when there is none. False (with a reason) when the storage cannot be
    // read at all (the page may not use it).
    virtual bool Read(const std::string& name, std::optional<std::string>& text, std::string& error) = 0;
    // Every copy of the item the medium keeps, the newest first: the item alone unless the medium keeps
    // a second copy elsewhere (the page's IndexedDB). False as Read.
    virtual bool ReadCopies(const std::string& name, std::vector<std::string>& texts, std::string& error) {
        std::optional<std::string> text;
        if (!Read(name, text, error)) return false;
        texts.clear();
        if (text) texts.push_back(std::move(*text));
        return true;
    }
    // Replaces the item whole; false with a reason (full, refused) leaves the old text in place.
    virtual bool Write(const std::string& name, const std::string& text, std::string& error) = 0;
    virtual void Remove(const std::string& name) = 0;
    virtual bool Has(const std::string& name) = 0;
};

class SnapshotStore {
public:
    using Value = SaveStore::Value;

    // Reads the snapshot under `name` (none yet: an empty store). False with a reason when the medium
    // cannot be used or a damaged snapshot cannot be moved aside.
    bool Open(SnapshotMedium& medium, const std::string& name, std::string& error);
    void Close();  // writes what is pending, then forgets the medium (memory only)
    bool isOpen() const { return medium_ != nullptr; }
    const std::string& name() const { return name_; }

    const Value* Find(std::string_view key) const;
    // A write outside an operation is written at once; inside one, when the outermost operation ends.
    void Set(std::string_view key, Value value);
    void DeleteAll();
    // Operations nest; the writes of all of them reach the medium together when the outermost ends.
    void BeginOperation() { ++depth_; }
    void EndOperation();
    // Writes the snapshot if anything changed since the last write. True when nothing is left unwritten.
    bool Flush();
    bool pending() const { return dirty_; }
    bool failing() const { return failing_; }
    // Whether Open set a damaged snapshot aside or skipped values it could not read.
    bool lost() const { return lost_; }
    // Values changed in memory that the medium has not taken yet (a pending delete-all counts as one).
    size_t unsaved() const { return unsaved_.size() + (unsavedDeleteAll_ ? 1 : 0); }

    const std::map<std::string, Value, std::less<>>& values() const { return values_; }
    std::function<void(std::string_view key)> observer;

    // The snapshot's text for a set of values (keys ordered), and the reverse. Decode fills `values` and
    // the keys of entries it could not read (`skipped`, kept raw in `kept`); false with a reason when the
    // text is not a snapshot of ours.
    static std::string Encode(const std::map<std::string, Value, std::less<>>& values,
                              const std::map<std::string, std::string, std::less<>>& kept = {});
    static bool Decode(const std::string& text, std::map<std::string, Value, std::less<>>& values,
                       std::map<std::string, std::string, std::less<>>& kept, std::string& what);

private:
    SnapshotMedium* medium_ = nullptr;
    std::string name_;
    std::map<std::string, Value, std::less<>> values_;
    // Entries of the snapshot this version could not read, as they were: written back unchanged until
    // their key is set again, so a newer game's value is not lost to an older one.
    std::map<std::string, std::string, std::less<>> kept_;
    std::set<std::string, std::less<>> unsaved_;
    bool unsavedDeleteAll_ = false;
    int depth_ = 0;
    bool dirty_ = false;
    bool failing_ = false;
    bool lost_ = false;
};
