#pragma once
// Every amount of a resource on the screen has the resource's icon beside it: a text that names a
// resource ("500 coins", "+10 gems for an ad", a balance's "Wood" caption) carries the icon on its own
// object, or a visible icon of that resource stands within a line of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/Vocabulary.h"
#include "platform/Ui.h"

namespace icons_beside {

// The icon a word names, by the word's start as a player writes it.
inline std::optional<std::string> IconNamedBy(std::string word) {
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::pair<const char*, const char*> kWords[] = {{"coin", Keys::Coins},
                                                          {"wood", Keys::Wood},
                                                          {"food", Keys::Food},
                                                          {"gem", Keys::Gems},
                                                          {"metal", Keys::UpgradeMaterials},
                                                          {"silver", Keys::Silver},
                                                          {"experience", "experience"},
                                                          {"xp", "experience"},
                                                          {"dust", Keys::BlacksmithUpgradeDust}};
    for (const auto& [start, icon] : kWords)
        if (word.starts_with(start)) return icon;
    return std::nullopt;
}

// The resources a text shows an amount of: it names one and either holds a number or is a caption of
// one word, or two before a colon (a balance's name over its figure, "Your coins:"). Sentences and
// headings that merely mention one ("Buy wood") are left alone.
inline std::vector<std::string> ResourcesShownBy(const std::string& text) {
    std::vector<std::string> words, icons;
    std::string word;
    for (char c : text + " ") {
        if (std::isalpha(static_cast<unsigned char>(c))) {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    const bool number = std::any_of(text.begin(), text.end(), [](char c) { return std::isdigit(c); });
    const bool caption = words.size() == 1 || (words.size() == 2 && text.ends_with(":"));
    if (!number && !caption) return {};
    for (const std::string& w : words)
        if (auto icon = IconNamedBy(w); icon && std::find(icons.begin(), icons.end(), *icon) == icons.end())
            icons.push_back(*icon);
    return icons;
}

inline float Gap(const ScreenRect& a, const ScreenRect& b) {
    float across = std::max({0.f, a.xMin - b.xMax, b.xMin - a.xMax});
    float up = std::max({0.f, a.yMin - b.yMax, b.yMin - a.yMax});
    return std::max(across, up);
}

// Fails the running test for each amount on the screen now without its icon.
inline void ExpectIconsBesideAmounts() {
    std::vector<std::pair<std::string, ScreenRect>> icons;
    for (const UiNode& n : Ui::DrawList())
        if (!n.covered && n.image && n.image->sprite.starts_with("icon:") && Ui::IsVisible(*n.object))
            icons.push_back({n.image->sprite.substr(5), n.rect});
    for (Text* t : Ui::VisibleTexts()) {
        if (t->text.empty()) continue;
        const Image* own = t->gameObject().Get<Image>();
        auto rect = Ui::ScreenRectOf(t->gameObject());
        if (!rect) continue;
        const float line = t->fontSize * Ui::ScaleOf(t->gameObject()).value_or(1);
        for (const std::string& resource : ResourcesShownBy(t->text)) {
            if (own && own->enabled() && own->sprite == "icon:" + resource) continue;
            bool near = std::any_of(icons.begin(), icons.end(), [&](const auto& icon) {
                return icon.first == resource && Gap(icon.second, *rect) <= line;
            });
            EXPECT_TRUE(near) << "\"" << t->text << "\" (" << t->gameObject().name << ") shows " << resource
                              << " without its icon";
        }
    }
}

}  // namespace icons_beside
