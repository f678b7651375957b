// Recordings as outside input: a damaged, cut short or newer file is refused with a line saying where,
// before anything is played; a recording made here reads back entry for entry.
#include <gtest/gtest.h>

#include <string>

#include "platform/Clock.h"
#include "platform/InputRecord.h"
#include "platform/SaveStore.h"

namespace {

const std::string kStart =
    "merlon-input 1\n"
    "seed 7\n"
    "start-clock 1 17672688000000000 0 3600\n"
    "start-screen 1920 1080\n"
    "start-consent unknown\n"
    "start-ads 1\n"
    "start-save [[\"Coins\",\"int\",5],[\"Speed\",\"float\",\"1.5\"],[\"farmState\",\"string\",\"built\"]]\n";

// The counts in the text must agree with each other: 59 + 1 frames come before "hash 60", and 5
// more make the 65 that the end line states. The reader checks these numbers, so changing one f
// line means changing the later totals.
TEST(InputRecordTest, AWellFormedRecordingReadsWhole) {
    const std::string text = kStart +
                             "scene \"Start\"\nstep 0.016666666666666666\nf 59\nd 10.5 20 t\nu 10.5 20 t\n"
                             "f 1\nhash 60 0123456789abcdef\nkd back\nku back\nfocus 0\nclock 1 1 2 0\n"
                             "press 2 \"CityBuilder.ToFightScene\"\nset [\"Gems\",\"int\",-3]\nf 5\n"
                             "end 65 fedcba9876543210\n";
    InputRecord::Recording r;
    std::string error;
    // An assertion that stops the test, since the entries and save values are indexed further
    // down.
    ASSERT_TRUE(InputRecord::Parse(text, r, &error)) << error;
    EXPECT_EQ(r.start.seed, 7u);
    EXPECT_EQ(r.start.clock.offset, 3600);
    ASSERT_EQ(r.start.save.size(), 3u);
    EXPECT_EQ(std::get<float>(r.start.save[1].value), 1.5f);
    EXPECT_EQ(r.frames, 65);
    // One entry per line after the start, the end line included; runs of frames are not expanded.
    // Indexes count from 0, so 9 is the focus line and 11 the press.
    ASSERT_EQ(r.entries.size(), 15u);
    EXPECT_EQ(r.entries[9].kind, InputRecord::Entry::Focus);
    EXPECT_EQ(r.entries[11].text, "CityBuilder.ToFightScene");
    EXPECT_EQ(r.entries[11].count, 2);
}

TEST(InputRecordTest, ADamagedRecordingIsRefusedSayingWhere) {
    struct Case {
        const char* name;
        std::string text;
        // A part of the expected message, not all of it, so the wording around it can change
        // freely.
        const char* says;
    };
    // Each text should be wrong in the way its name says before anything else is noticed. Most
    // therefore close with "end 0", which matches having no frames. The misplaced hash has no end
    // line, so its error must be raised before the missing end is.
    const Case cases[] = {
        {"empty", "", "empty"},
        {"another file", "PK\x03\x04 zip\n", "line 1: not a recording"},
        {"a newer format", "merlon-input 2\n", "newer version of the game (format 2"},
        {"cut short", kStart + "f 10\n", "cut short (no end line)"},
        {"cut mid-line", kStart + "f 10\nend 10 0123", "cut short (no line break"},
        {"the start missing", "merlon-input 1\nf 1\nend 1 0123456789abcdef\n", "line 2: the start"},
        {"an unknown entry", kStart + "teleport 1 2\nend 0 0123456789abcdef\n", "line 8: unknown entry"},
        {"a malformed frame run", kStart + "f -3\nend 0 0123456789abcdef\n", "line 8: malformed f"},
        {"a pointer without its place", kStart + "d 10\nend 0 0123456789abcdef\n", "malformed d"},
        {"an unknown key", kStart + "kd F13\nend 0 0123456789abcdef\n", "malformed kd"},
        {"a clock no clock can show", kStart + "clock 1 0 720720 0\nend 0 0123456789abcdef\n",
         "malformed clock"},
        {"a hash at the wrong frame", kStart + "f 10\nhash 60 0123456789abcdef\n", "a hash after frame 60"},
        {"a value of the wrong type", kStart + "set [\"Coins\",\"int\",\"five\"]\nend 0 0123456789abcdef\n",
         "malformed set"},
        {"entries after the end", kStart + "end 0 0123456789abcdef\nf 1\n", "after the end line"},
        {"a step past a day", kStart + "step 90000\nend 0 0123456789abcdef\n", "malformed step"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputRecord::Recording r;
        std::string error;
        EXPECT_FALSE(InputRecord::Parse(c.text, r, &error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

// What the recorder writes, the reader takes: the start as it was and the entries in their order.
TEST(InputRecordTest, ARecordingMadeHereReadsBack) {
    SaveStore::OpenInMemory();
    SaveStore::SetInt("Coins", 40);
    SaveStore::SetString("Name", "\"quoted\"\n");
    Clock::UseTestClock("2026-01-01 12:00:00", 0);
    // The store and clock are set up first because the recording's start is taken from them: the
    // save read back below holds these two keys with these values.
    InputRecord::Begin(99, false);
    Clock::Advance(1.0 / 60);
    InputRecord::NoteFrameStart(1.0 / 60);
    InputRecord::NoteFrameEnd();
    InputRecord::NotePointer('d', {1.25f, 2.5f}, PointerKind::Mouse);
    InputRecord::NoteStoreSet("Name", std::string("two\nlines"));
    InputRecord::NotePress("Label with \"quotes\"", 3);
    // No Note call reports this jump, yet a SetClock entry is expected just before Focus. The
    // earlier 1/60 advance matches the noted step and yields no such entry.
    Clock::Advance(3600);
    InputRecord::NoteFocus(true);
    // Taken before Stop, and already complete: the End entry expected below comes from this text.
    const std::string text = InputRecord::Text();
    InputRecord::Stop();
    // The clock and store are shared by the whole process, so they are put back before the first
    // assertion that could leave the test early.
    Clock::UseSystemClock();
    SaveStore::Close();

    InputRecord::Recording r;
    std::string error;
    ASSERT_TRUE(InputRecord::Parse(text, r, &error)) << error << "\n" << text;
    EXPECT_EQ(r.start.seed, 99u);
    EXPECT_FALSE(r.start.adsFill);
    ASSERT_EQ(r.start.save.size(), 2u);
    // The value from the start, not the later "two\nlines", which belongs to the StoreSet entry
    // alone.
    EXPECT_EQ(std::get<std::string>(r.start.save[1].value), "\"quoted\"\n");
    EXPECT_EQ(r.frames, 1);
    std::vector<InputRecord::Entry::Kind> kinds;
    for (auto& e : r.entries) kinds.push_back(e.kind);
    using E = InputRecord::Entry;
    EXPECT_EQ(kinds, (std::vector<E::Kind>{E::Step, E::Frames, E::Pointer, E::StoreSet, E::Press, E::SetClock,
                                           E::Focus, E::End}));
    EXPECT_EQ(r.entries[2].pointerKind, PointerKind::Mouse);
    // 1.25 is exact in binary, so plain equality holds after the trip through text.
    EXPECT_EQ(r.entries[2].position.x, 1.25f);
    EXPECT_EQ(std::get<std::string>(r.entries[3].value), "two\nlines");
    EXPECT_EQ(r.entries[4].text, "Label with \"quotes\"");
    EXPECT_EQ(r.entries[4].count, 3);
}

}  // namespace
