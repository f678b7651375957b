// The save store's open-and-read path, fed a file's bytes: whatever is on the disk, opening it ends in
// a store that works (the file read, or set aside for a fresh one) or in a one-line refusal, never in
// a crash. An input may carry a journal after the main file, split by the line "--wal--".
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/Log.h"
#include "platform/SaveStore.h"

namespace fs = std::filesystem;

namespace {

const fs::path& Folder() {
    static const fs::path dir = [] {
        // In memory where there is such a folder: the store syncs its file, and a disk's sync would
        // hold each input back a hundred times longer than reading it.
        std::string pattern = fs::is_directory("/dev/shm") ? "/dev/shm/merlon-fuzz-store-XXXXXX"
                                                           : "/tmp/merlon-fuzz-store-XXXXXX";
        const char* made = ::mkdtemp(pattern.data());
        if (!made) std::abort();
        Logs::SetEcho(false);
        static std::string made_ = made;
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(made_, ignored);
        });
        return fs::path(made);
    }();
    return dir;
}

void Write(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path& dir = Folder();
    for (auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    constexpr std::string_view kSplit = "\n--wal--\n";
    const fs::path file = dir / "save.db";
    if (auto at = bytes.find(kSplit); at != std::string_view::npos) {
        Write(file, bytes.substr(0, at));
        Write(file.string() + "-wal", bytes.substr(at + kSplit.size()));
    } else {
        Write(file, bytes);
    }
    std::string error;
    if (SaveStore::Open(file.string(), &error)) {
        // Everything read is usable: every value, and a write and a read back after it.
        for (const auto& entry : SaveStore::Dump()) {
            (void)SaveStore::GetInt(entry.key);
            (void)SaveStore::GetFloat(entry.key);
            (void)SaveStore::GetString(entry.key);
        }
        SaveStore::SetInt("Coins", 1);
        if (SaveStore::GetInt("Coins") != 1) std::abort();
        SaveStore::Close();
    } else if (error.empty() || error.find('\n') != std::string::npos) {
        std::abort();  // a refusal is one line that says why
    }
    Logs::Take();
    return 0;
}
