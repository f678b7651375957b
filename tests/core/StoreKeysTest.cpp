// No store call spells its key in a string literal. A key is how one scene tells another something, so
// it is named once: in core/Vocabulary.h when more than one file uses it, or as a named constant in the
// one file that does. Only the vocabulary itself and the first-run table (the one list of every key's
// starting value) write keys out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace store_keys_test {

// The store's calls that take a key, with the position of the key among their arguments. Every function
// that hands one of its own arguments on to one of these as the key (Accounts::Add, a panel's helper,
// a lambda) is found in the sources and joins them.
struct Callee {
    std::string name;
    size_t keyArgument;
    bool operator==(const Callee&) const = default;
};
const std::vector<Callee> kStoreCalls = {{"GetInt", 0},    {"SetInt", 0},    {"GetFloat", 0}, {"SetFloat", 0},
                                         {"GetString", 0}, {"SetString", 0}, {"Peek", 0}};

// Files allowed to spell keys, relative to src/.
constexpr std::string_view kAllowed[] = {"core/Vocabulary.h", "core/GameStats.cpp"};

struct Finding {
    int line;
    std::string call;  // "SaveStore::GetInt(\"Level\""
};

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The source as the scanner sees it: comments blanked out (line breaks kept, so lines still count),
// and for each character whether it lies inside a string literal (quotes included).
struct Code {
    std::string text;
    std::vector<bool> inString;
};

Code Lex(const std::string& source) {
    Code code{source, std::vector<bool>(source.size(), false)};
    std::string& s = code.text;
    size_t i = 0, n = s.size();
    auto blank = [&](size_t from, size_t to) {
        for (size_t k = from; k < to && k < n; ++k)
            if (s[k] != '\n') s[k] = ' ';
    };
    auto mark = [&](size_t from, size_t to) {
        for (size_t k = from; k < to && k < n; ++k) code.inString[k] = true;
    };
    while (i < n) {
        char c = s[i];
        if (c == '/' && i + 1 < n && s[i + 1] == '/') {
            size_t end = s.find('\n', i);
            if (end == std::string::npos) end = n;
            blank(i, end);
            i = end;
        } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            size_t end = s.find("*/", i + 2);
            end = end == std::string::npos ? n : end + 2;
            blank(i, end);
            i = end;
        } else if (c == '"' && i > 0 && s[i - 1] == 'R') {
            // A raw string: R"delim( ... )delim"
            size_t open = s.find('(', i);
            std::string close = ")";
            close += s.substr(i + 1, open == std::string::npos ? 0 : open - i - 1);
            close += '"';
            size_t end = open == std::string::npos ? n : s.find(close, open);
            end = end == std::string::npos ? n : end + close.size();
            mark(i, end);
            i = end;
        } else if (c == '"') {
            size_t k = i + 1;
            while (k < n && s[k] != '"' && s[k] != '\n') k += s[k] == '\\' ? 2 : 1;
            mark(i, k + 1);
            i = k + 1;
        } else if (c == '\'' && !(i > 0 && IsWordChar(s[i - 1]))) {
            // A character literal (a quote after a digit separates digits: 10'000).
            size_t k = i + 1;
            while (k < n && s[k] != '\'' && s[k] != '\n') k += s[k] == '\\' ? 2 : 1;
            i = k + 1;
        } else {
            ++i;
        }
    }
    return code;
}

int LineAt(const std::string& text, size_t pos) {
    return 1 +
           static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(pos), '\n'));
}

bool IsWord(const std::string& s, size_t i) { return i < s.size() && IsWordChar(s[i]); }

size_t SkipSpace(const std::string& s, size_t i) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    return i;
}

// The bracket that closes the one at open (any of ( [ {), or npos.
size_t Closing(const Code& code, size_t open) {
    int depth = 0;
    for (size_t k = open; k < code.text.size(); ++k) {
        if (code.inString[k]) continue;
        char c = code.text[k];
        if (c == '(' || c == '[' || c == '{') ++depth;
        if ((c == ')' || c == ']' || c == '}') && --depth == 0) return k;
    }
    return std::string::npos;
}

// The arguments between the brackets at open and close: [begin, end) of each, split at top-level commas.
std::vector<std::pair<size_t, size_t>> Arguments(const Code& code, size_t open, size_t close) {
    std::vector<std::pair<size_t, size_t>> args;
    int depth = 0;
    size_t begin = open + 1;
    for (size_t k = open + 1; k < close; ++k) {
        if (code.inString[k]) continue;
        char c = code.text[k];
        if (c == '(' || c == '[' || c == '{') ++depth;
        if (c == ')' || c == ']' || c == '}') --depth;
        if (c == ',' && depth == 0) args.push_back({begin, k}), begin = k + 1;
    }
    args.push_back({begin, close});
    return args;
}

std::string Trimmed(const std::string& s, size_t begin, size_t end) {
    while (begin < end && std::isspace(static_cast<unsigned char>(s[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(s[end - 1]))) --end;
    return s.substr(begin, end - begin);
}

// Every call of a callee in code: the callee, where its name starts, and its key argument.
struct Call {
    const Callee* callee;
    size_t nameStart, open;
    std::pair<size_t, size_t> key;
};
template <class F>
void ForEachCall(const Code& code, const std::vector<Callee>& callees, size_t from, size_t to, F&& visit) {
    const std::string& s = code.text;
    for (size_t i = from; i < to; ++i) {
        if (code.inString[i] || !IsWordChar(s[i]) || (i > 0 && IsWordChar(s[i - 1]))) continue;
        size_t end = i;
        while (IsWord(s, end)) ++end;
        size_t open = SkipSpace(s, end);
        if (open < s.size() && s[open] == '(') {
            std::string_view word(s.data() + i, end - i);
            size_t close = Closing(code, open);
            for (const Callee& c : callees) {
                if (c.name != word || close == std::string::npos) continue;
                auto args = Arguments(code, open, close);
                if (c.keyArgument < args.size()) visit(Call{&c, i, open, args[c.keyArgument]});
            }
        }
        i = end - 1;
    }
}

const char* const kNotFunctions[] = {"if", "for", "while", "switch", "catch", "return", "sizeof", "decltype"};

// Functions and lambdas in code that pass one of their parameters to a callee as its key: each is a
// callee too, its key the position of that parameter.
void FindWrappers(const Code& code, std::vector<Callee>& callees) {
    const std::string& s = code.text;
    for (size_t open = 0; open < s.size(); ++open) {
        if (s[open] != '(' || code.inString[open]) continue;
        // The name: an identifier before the bracket, or a lambda's variable (name = [...](...)).
        size_t before = open;
        while (before > 0 && std::isspace(static_cast<unsigned char>(s[before - 1]))) --before;
        size_t nameEnd = before, nameStart = before;
        if (before > 0 && s[before - 1] == ']') {
            size_t capture = before - 1;
            int depth = 0;
            while (capture > 0) {
                if (s[capture] == ']') ++depth;
                if (s[capture] == '[' && --depth == 0) break;
                --capture;
            }
            nameEnd = capture;
            while (nameEnd > 0 && std::isspace(static_cast<unsigned char>(s[nameEnd - 1]))) --nameEnd;
            if (nameEnd == 0 || s[nameEnd - 1] != '=') continue;
            --nameEnd;
            while (nameEnd > 0 && std::isspace(static_cast<unsigned char>(s[nameEnd - 1]))) --nameEnd;
        }
        nameStart = nameEnd;
        while (nameStart > 0 && IsWordChar(s[nameStart - 1])) --nameStart;
        if (nameStart == nameEnd) continue;
        std::string name = s.substr(nameStart, nameEnd - nameStart);
        if (std::find(std::begin(kNotFunctions), std::end(kNotFunctions), name) != std::end(kNotFunctions))
            continue;
        size_t close = Closing(code, open);
        if (close == std::string::npos) continue;
        // A definition: the body follows, after any qualifiers or a trailing return type.
        size_t body = close + 1;
        while (body < s.size() && s[body] != '{' && s[body] != ';' && s[body] != '(' && s[body] != ')' &&
               s[body] != ',' && s[body] != '=' && s[body] != ':')
            ++body;
        if (body >= s.size() || s[body] != '{') continue;
        size_t bodyEnd = Closing(code, body);
        if (bodyEnd == std::string::npos) continue;
        // Each parameter's name: its last word before any default.
        std::vector<std::string> params;
        for (auto [b, e] : Arguments(code, open, close)) {
            std::string param = Trimmed(s, b, e);
            param = param.substr(0, param.find('='));
            size_t last = param.size();
            while (last > 0 && !IsWordChar(param[last - 1])) --last;
            size_t first = last;
            while (first > 0 && IsWordChar(param[first - 1])) --first;
            params.push_back(param.substr(first, last - first));
        }
        ForEachCall(code, std::vector<Callee>(callees), body, bodyEnd, [&](const Call& call) {
            std::string key = Trimmed(s, call.key.first, call.key.second);
            for (size_t p = 0; p < params.size(); ++p) {
                Callee wrapper{name, p};
                if (key == params[p] && std::find(callees.begin(), callees.end(), wrapper) == callees.end())
                    callees.push_back(wrapper);
            }
        });
    }
}

// The store's calls and every wrapper of them found in the given sources, until no new one turns up.
std::vector<Callee> KeyTakers(const std::vector<Code>& sources) {
    std::vector<Callee> callees = kStoreCalls;
    for (size_t known = 0; known != callees.size();) {
        known = callees.size();
        for (const Code& code : sources) FindWrappers(code, callees);
    }
    return callees;
}

// Every call of a callee whose key argument holds a string literal.
std::vector<Finding> LiteralKeys(const Code& code, const std::vector<Callee>& callees) {
    std::vector<Finding> found;
    const std::string& s = code.text;
    ForEachCall(code, callees, 0, s.size(), [&](const Call& call) {
        for (size_t k = call.key.first; k < call.key.second; ++k) {
            if (!code.inString[k]) continue;
            size_t start = call.nameStart;
            while (start > 0 && (IsWordChar(s[start - 1]) || s[start - 1] == ':')) --start;
            size_t end = k + 1;
            while (end < s.size() && code.inString[end] && s[end] != '"') ++end;
            std::string call_text = s.substr(start, call.open + 1 - start) +
                                    (call.callee->keyArgument ? "..., " : "") + s.substr(k, end + 1 - k);
            found.push_back({LineAt(s, k), call_text});
            return;
        }
    });
    return found;
}

std::vector<Finding> LiteralKeys(const std::string& source) {
    Code code = Lex(source);
    return LiteralKeys(code, KeyTakers({code}));
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(StoreKeys, TheScannerFindsLiteralKeysAndOnlyThose) {
    struct Case {
        const char* source;
        std::vector<int> lines;  // of the literal keys it must report
    };
    const Case cases[] = {
        {"int a = SaveStore::GetInt(\"Level\");", {1}},
        {"SaveStore::SetString(Keys::Level, \"built\");", {}},  // a literal value is not a key
        {"SaveStore::SetInt(\n    \"TutorialStage\",\n    1);", {2}},
        {"SaveStore::SetInt(\"House\" + std::to_string(i) + \"Purchased\", 1);", {1}},
        {"SaveStore::GetInt(std::string(prefix) + \"Level\"); SaveStore::GetInt(std::string(\"Food\"));",
         {1, 1}},
        {"SaveStore::SetInt(kind == 0 ? Keys::Food : Keys::Wood, n); Peek(\"x\");", {1}},
        // Functions that hand a parameter on as the key, wrappers of wrappers, and lambdas.
        {"void Mission::ClaimDaily(bool reached, const char* flagKey, int gems) {\n"
         "    if (!reached || SaveStore::GetInt(flagKey) != 0) return;\n"
         "}\n"
         "void Mission::Collect() { ClaimDaily(true, \"_DailyKillsRewardCollected\", 5); }",
         {4}},
        {"int Add(std::string_view key, int64_t d) { SaveStore::SetInt(key, d); return 0; }\n"
         "int Spend(std::string_view key, int64_t a) { return Add(key, -a); }\n"
         "void F() { Spend(\"Coins\", 5); Add(Keys::Coins, 1); }",
         {3}},
        {"auto defender = [this](const std::string& kind, const char* key) {\n"
         "    SaveStore::SetString(key, kind);\n"
         "};\n"
         "defender(unitOne, \"Defender1\");",
         {4}},
        {"template <class P>\n"
         "void CheckSlot(P& p, size_t slot, const char* key, const char* name) {\n"
         "    if (SaveStore::GetInt(key) > 0) Log(name);\n"
         "}\n"
         "CheckSlot(p, 0, row.slot2Key, \"2\");\n"
         "CheckSlot(p, 1, \"InfantryTier2\", \"2\");",
         {6}},
        {"void Say(const char* text) { SaveStore::SetString(Keys::Level, text); }\nSay(\"hello\");", {}},
        // What only looks like a call.
        {"// SaveStore::GetInt(\"Level\")\n/* SetInt(\"a\", 1) */ int x;", {}},
        {"Log(\"SaveStore::GetInt(\\\"Level\\\")\");", {}},
        {"auto q = R\"(SetInt(\"a\", 1))\"; char c = '\"'; int m = 10'000; GetFloat(\"f\");", {1}},
        {"static int GetInt(std::string_view key, int defaultValue = 0);", {}},
        {"SetText(label, \"Level\"); Show(panel, true); AddExtra(\"npa\", \"1\");", {}},
    };
    for (const Case& c : cases) {
        std::vector<int> lines;
        for (const Finding& f : LiteralKeys(c.source)) lines.push_back(f.line);
        EXPECT_EQ(lines, c.lines) << c.source;
    }
}

TEST(StoreKeys, NoFileButTheVocabularyAndTheFirstRunTableSpellsAKey) {
    const std::filesystem::path root = std::filesystem::path(MERLON_SOURCE_DIR) / "src";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h")) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    ASSERT_GT(files.size(), 100u) << "the source tree was not found under " << root;

    std::vector<Code> sources;
    for (const auto& path : files) sources.push_back(Lex(ReadFile(path)));
    const std::vector<Callee> callees = KeyTakers(sources);

    std::string report;
    for (size_t i = 0; i < files.size(); ++i) {
        std::string relative = files[i].lexically_relative(root).generic_string();
        if (std::find(std::begin(kAllowed), std::end(kAllowed), relative) != std::end(kAllowed)) continue;
        for (const Finding& f : LiteralKeys(sources[i], callees))
            report += "  src/" + relative + ":" + std::to_string(f.line) + ": " + f.call + "\n";
    }
    EXPECT_TRUE(report.empty()) << "Store keys spelt as literals (name them in core/Vocabulary.h, or as a "
                                   "constant of the one file that uses them):\n"
                                << report;
}

}  // namespace store_keys_test
