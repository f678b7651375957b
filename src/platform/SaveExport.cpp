/*
 * Turns the save store's entries into one checksummed JSON text and back, and carries that text
 * through files. Going out, the store's dump passes through Text, and WriteNew puts the result
 * into a newly created file. Coming in, ImportFile reads a bounded amount, Parse checks the whole
 * text into a separate list, and ImportText replaces the store last, after the current save has
 * been exported to the keep folder. That order is what leaves the store untouched when an import
 * is refused.
 */
#include "platform/SaveExport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

namespace SaveExport {

namespace {

using Json = nlohmann::json;

uint64_t Fnv1a(std::string_view bytes) {
    uint64_t h = 14695981039346656037ull;
    // The bytes are taken as unsigned, so one above 0x7F is not sign-extended into the high bits.
    // The product wraps modulo 2^64, as the hash requires.
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

// The checksum of an export object without its checksum field.
std::string Checksum(const Json& body) {
    char buffer[40];
    // The compact dump lists fields in sorted order, so equal content gives equal text. A byte
    // that is not UTF-8 is hashed as U+FFFD, which is also what the file holds, so the sum still
    // matches when the file is read back.
    std::snprintf(
        buffer, sizeof buffer, "fnv1a64:%016llx",
        static_cast<unsigned long long>(Fnv1a(body.dump(-1, ' ', false, Json::error_handler_t::replace))));
    return buffer;
}

// JSON has no number for NaN or infinity, so these go out as words that Parse turns back into
// floats.
Json FloatJson(float f) {
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    return static_cast<double>(f);
}

// Writes text into a new file at path: never over a file that is there, never through a link.
bool WriteNew(const std::string& path, const std::string& text, std::string& error, bool* taken = nullptr) {
    // The kernel checks for an existing file and creates the new one in a single step, so no other
    // process can put a file there in between.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        // Lets the caller tell a name clash, which another name can cure, from every other
        // failure.
        if (taken) *taken = errno == EEXIST;
        error = std::strerror(errno);
        return false;
    }
    size_t done = 0;
    // One write may accept only part of the text, so done marks where the next one continues. A
    // call interrupted by a signal is simply repeated.
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so it is reported as a full device. The
            // message is built before close and unlink, which could change errno.
            error = std::strerror(n < 0 ? errno : ENOSPC);
            ::close(fd);
            ::unlink(path.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        error = std::strerror(errno);
        ::unlink(path.c_str());
        return false;
    }
    return true;
}

std::string Say(const std::string& what) { return "This save file can't be imported: " + what + "."; }

}  // namespace

std::string FileName(const DateTime& local) {
    CalendarTime c = local.local();
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "merlon-save-%04d%02d%02d-%02d%02d%02d.json", c.year, c.month, c.day,
                  c.hour, c.minute, c.second);
    return buffer;
}

std::string Text(const std::vector<SaveStore::Entry>& entries, const DateTime& now) {
    Json keys = Json::array();
    for (const auto& e : entries) {
        Json item = {{"key", e.key}};
        // The type name travels beside the value and Parse goes by it, so the float 1.5 and the
        // text "1.5" stay apart.
        if (auto* i = std::get_if<int32_t>(&e.value)) {
            item["type"] = "int";
            item["value"] = *i;
        } else if (auto* f = std::get_if<float>(&e.value)) {
            item["type"] = "float";
            item["value"] = FloatJson(*f);
        } else {
            item["type"] = "string";
            item["value"] = std::get<std::string>(e.value);
        }
        keys.push_back(std::move(item));
    }
    Json body = {{"format", kFormat}, {"game", kGameVersion}, {"time", now.ToText()}, {"keys", keys}};
    // The sum is taken before the field is added, over the same object Parse gets by erasing the
    // field.
    body["checksum"] = Checksum(body);
    // Bytes of a stored text that are not UTF-8 (a damaged value) go out as U+FFFD.
    return body.dump(1, ' ', false, Json::error_handler_t::replace) + "\n";
}

// Input that is not a JSON object comes back unchanged. The body must not hold a checksum yet: the
// old one would be summed too, while Parse sums without it.
std::string Seal(std::string_view bodyJson) {
    Json body = Json::parse(bodyJson, nullptr, false);
    if (!body.is_object()) return std::string(bodyJson);
    body["checksum"] = Checksum(body);
    return body.dump(1, ' ', false, Json::error_handler_t::replace) + "\n";
}

bool Parse(std::string_view text, std::vector<SaveStore::Entry>& out, std::string* error) {
    out.clear();
    // Each refusal goes through here, so the caller gets an empty list and not the entries read so
    // far. A null error is allowed.
    auto fail = [&](const std::string& what) {
        if (error) *error = Say(what);
        out.clear();
        return false;
    };
    if (text.size() > kMaxFileBytes)
        return fail("it is larger than " + std::to_string(kMaxFileBytes >> 20) + " MB");
    Json j;
    try {
        j = Json::parse(text);
    } catch (const Json::exception&) {
        return fail("it is not a Merlon save (not JSON, or cut short)");
    }
    // These checks come before the lookups by name, because operator[] on a non-const object adds
    // a null member for a missing one.
    if (!j.is_object() || !j.contains("format") || !j.contains("keys"))
        return fail("it is not a Merlon save");
    const Json& format = j["format"];
    // An unsigned number past the int64 range turns negative in the conversion and so is refused
    // here as well.
    if (!format.is_number_integer() || format.get<int64_t>() < 1) return fail("its format is unknown");
    // Tested before the field names, so a newer file with added fields is reported as newer rather
    // than as having an unknown field.
    if (format.get<int64_t>() > kFormat)
        return fail("it was made by a newer version of the game (save format " +
                    std::to_string(format.get<int64_t>()) + "; this version reads up to " +
                    std::to_string(kFormat) + ")");
    static const std::set<std::string> kFields = {"format", "game", "time", "keys", "checksum"};
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!kFields.count(it.key())) return fail("it has a field this game does not know");
    for (const char* field : {"game", "time"})
        if (!j.contains(field) || !j[field].is_string() ||
            j[field].get_ref<const std::string&>().size() > kMaxVersionBytes)
            return fail(std::string("its ") + field + " field is missing or malformed");
    if (!j.contains("checksum") || !j["checksum"].is_string()) return fail("it has no checksum");
    // The field is erased from a copy, since j must still supply the stored checksum for the
    // comparison.
    Json body = j;
    body.erase("checksum");
    if (Checksum(body) != j["checksum"].get_ref<const std::string&>())
        return fail("its checksum does not match (the file is damaged or was changed)");

    const Json& keys = j["keys"];
    if (!keys.is_array()) return fail("its keys are not a list");
    if (keys.size() > kMaxKeys) return fail("it has more than " + std::to_string(kMaxKeys) + " keys");
    std::set<std::string, std::less<>> seen;
    size_t index = 0;
    for (const Json& item : keys) {
        ++index;
        const std::string where = "key " + std::to_string(index);
        // Exactly three members, with all three names present, leaves no room for an extra one.
        if (!item.is_object() || item.size() != 3 || !item.contains("key") || !item.contains("type") ||
            !item.contains("value"))
            return fail(where + " is not a key, a type and a value");
        if (!item["key"].is_string() || !item["type"].is_string()) return fail(where + " is malformed");
        const std::string& key = item["key"].get_ref<const std::string&>();
        if (key.size() > kMaxKeyBytes)
            return fail(where + " is longer than " + std::to_string(kMaxKeyBytes) + " bytes");
        if (!seen.insert(key).second) return fail(where + " (\"" + key.substr(0, 40) + "\") comes twice");
        const std::string& type = item["type"].get_ref<const std::string&>();
        const Json& value = item["value"];
        // The 0 is a placeholder: each branch below either sets the value or refuses the file.
        SaveStore::Entry entry{key, 0};
        if (type == "int") {
            if (!value.is_number_integer()) return fail(where + " is an int without a whole number");
            // The parser keeps non-negative whole numbers as unsigned, and these are compared as
            // such. Read as int64, 18446744073709551615 would become -1 and pass. 2147483647 and
            // -2147483648 are the last values accepted.
            if (value.is_number_unsigned()
                    ? value.get<uint64_t>() > uint64_t(INT32_MAX)
                    : (value.get<int64_t>() < INT32_MIN || value.get<int64_t>() > INT32_MAX))
                return fail(where + " is past the 32-bit range");
            entry.value = static_cast<int32_t>(value.get<int64_t>());
        } else if (type == "float") {
            if (value.is_number()) {
                double d = value.get<double>();
                // Checked while still a double, because converting a value outside the float range
                // is undefined: 1e39 is refused, 3.4e38 passes. A whole number such as 2 is
                // accepted as a float.
                if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max())
                    return fail(where + " is past the float range");
                entry.value = static_cast<float>(d);
            } else if (value == "nan") {
                entry.value = std::numeric_limits<float>::quiet_NaN();
            } else if (value == "inf" || value == "-inf") {
                entry.value = value == "inf" ? std::numeric_limits<float>::infinity()
                                             : -std::numeric_limits<float>::infinity();
            } else {
                return fail(where + " is a float without a number");
            }
        } else if (type == "string") {
            if (!value.is_string()) return fail(where + " is a string without a text");
            if (value.get_ref<const std::string&>().size() > kMaxStringBytes)
                return fail(where + "'s text is longer than " + std::to_string(kMaxStringBytes >> 10) +
                            " KB");
            entry.value = value.get<std::string>();
        } else {
            return fail(where + " has an unknown type");
        }
        out.push_back(std::move(entry));
    }
    return true;
}

std::string SaveFolder() {
    const std::filesystem::path path = SaveStore::Path();
    if (path.empty()) return {};  // a store in memory has no folder
    // A bare file name such as "save.db" has no parent, so the current folder stands in. Empty is
    // kept for the store in memory, and ExportInto refuses it.
    std::filesystem::path folder = path.parent_path();
    return folder.empty() ? "." : folder.string();
}

std::optional<std::string> ExportInto(const std::string& folder, std::string* error) {
    if (folder.empty()) {
        if (error) *error = "the save is not kept in a file";
        return std::nullopt;
    }
    // One reading of the clock serves both, so the time inside the file and the one in its name
    // agree.
    const DateTime now = Clock::Now();
    const std::string text = Text(SaveStore::Dump(), now);
    std::string name = FileName(now);
    std::string why;
    for (int n = 1; n <= 100; ++n) {
        std::string file = name;
        if (n > 1) {
            std::string count = "-";
            count += std::to_string(n);
            // The 5 is the length of ".json", so FileName must keep that ending:
            // merlon-save-20270101-120000.json becomes merlon-save-20270101-120000-2.json. The
            // last name tried ends in -100.
            file.insert(file.size() - 5, count);
        }
        std::string path = (std::filesystem::path(folder) / file).string();
        bool taken = false;
        if (WriteNew(path, text, why, &taken)) return path;
        // Another name would not cure a missing folder or a full device, so the loop ends with the
        // reason in why.
        if (!taken) break;
    }
    if (error) *error = "cannot write an export into " + folder + ": " + why;
    return std::nullopt;
}

bool ExportTo(const std::string& path, std::string* error) {
    std::string why;
    // The path is taken as given: if something is already there the export fails, and no numbered
    // name is tried.
    if (WriteNew(path, Text(SaveStore::Dump(), Clock::Now()), why)) return true;
    if (error) *error = "cannot write " + path + ": " + why;
    return false;
}

bool ImportText(std::string_view text, const std::string& keepFolder, std::string* keptPath,
                std::string* error) {
    std::vector<SaveStore::Entry> entries;
    if (!Parse(text, entries, error)) return false;
    std::string why;
    // Must succeed before ReplaceAll, or the old progress would have no copy. An empty keepFolder
    // therefore refuses the import.
    auto kept = ExportInto(keepFolder, &why);
    if (!kept) {
        if (error)
            *error = "The save was not imported: the current one could not be kept aside (" + why + ").";
        return false;
    }
    if (keptPath) *keptPath = *kept;
    SaveStore::ReplaceAll(entries);
    return true;
}

bool ImportFile(const std::string& path, const std::string& keepFolder, std::string* keptPath,
                std::string* error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error =
                "This save file can't be imported: cannot read " + path + " (" + std::strerror(errno) + ").";
        return false;
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (error)
                *error = "This save file can't be imported: cannot read " + path + " (" +
                         std::strerror(errno) + ").";
            ::close(fd);
            return false;
        }
        // End of file. An empty file reaches Parse as empty text and is refused there as not JSON.
        if (n == 0) break;
        text.append(buffer, static_cast<size_t>(n));
        // Tested after each block, so the text passes the limit by at most one buffer, and Parse
        // then refuses it by its size.
        if (text.size() > kMaxFileBytes) break;  // enough to say it is too large
    }
    ::close(fd);
    return ImportText(text, keepFolder, keptPath, error);
}

}  // namespace SaveExport
