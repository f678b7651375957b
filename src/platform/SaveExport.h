#pragma once
// The save as a file a player can carry to another device: export and import.
//
// An export is one JSON object:
//   {"format": 1, "game": "Merlon 0.1", "time": "2027-01-01 12:00:00 +00:00",
//    "keys": [{"key": "Coins", "type": "int", "value": 500}, ...],
//    "checksum": "fnv1a64:0123456789abcdef"}
// The checksum is taken over the object without its checksum field, written compactly with its fields
// in name order, so a file re-indented by an editor still reads while one changed value does not. A
// float is a JSON number (exact: a float widened to a double reads back as the same float), or "nan",
// "inf" or "-inf".
//
// An import is outside input: it is checked whole before anything changes, against the limits below,
// and refused with one line saying why. Nothing in the file decides where the game writes.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"
#include "platform/SaveStore.h"

namespace SaveExport {

inline constexpr int kFormat = 1;
inline constexpr const char* kGameVersion = "Merlon 0.1";

// The limits of an import. A real save is a few kilobytes of a few hundred keys.
inline constexpr size_t kMaxFileBytes = 4u << 20;     // 4 MB
inline constexpr size_t kMaxKeys = 20000;             //
inline constexpr size_t kMaxKeyBytes = 256;           // a key's UTF-8 bytes
inline constexpr size_t kMaxStringBytes = 64u << 10;  // a text value's UTF-8 bytes
inline constexpr size_t kMaxVersionBytes = 64;        // the game and time fields

// "merlon-save-YYYYMMDD-HHMMSS.json" of a local time.
std::string FileName(const DateTime& local);
// The export of entries as made at `now`.
std::string Text(const std::vector<SaveStore::Entry>& entries, const DateTime& now);

// An export's text from the JSON text of its object without the checksum: the checksum added.
// Anyone can make one (the checksum finds damage, not intent), so tests forge files with it.
std::string Seal(std::string_view bodyJson);

// Reads an export; false with one line (for the player) when anything in it is wrong.
bool Parse(std::string_view text, std::vector<SaveStore::Entry>& out, std::string* error);

// Writes the current store into folder under FileName(now) (a "-2", "-3", ... before ".json" when that
// name is taken; never over a file, never through a link); returns the path, or nothing with a reason.
std::optional<std::string> ExportInto(const std::string& folder, std::string* error);
// Writes the current store to exactly this path (the command line's --export); false with a reason.
bool ExportTo(const std::string& path, std::string* error);

// An import of text: checked whole; then the current save is written into keepFolder as an export (its
// path in keptPath) and the store replaced by the file's keys in one operation. False with one line, and
// the save untouched, when the file is refused or the current save cannot be kept aside.
bool ImportText(std::string_view text, const std::string& keepFolder, std::string* keptPath,
                std::string* error);
// The same from a file (read at most kMaxFileBytes + 1 bytes of it).
bool ImportFile(const std::string& path, const std::string& keepFolder, std::string* keptPath,
                std::string* error);

// The folder beside the save file, where exports go on the desktop.
std::string SaveFolder();

}  // namespace SaveExport
