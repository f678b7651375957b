// The notice while the save cannot be written: shown while writes fail, gone once one succeeds, over
// every screen without taking a press, and listed by the driver as a player would read it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/headless/Driver.h"
#include "app/headless/Headless.h"
#include "platform/FaultyDisk.h"
#include "platform/Log.h"
#include "platform/SaveNotice.h"
#include "platform/SaveStore.h"
#include "platform/Screen.h"
#include "platform/Ui.h"

namespace fs = std::filesystem;

namespace {

// Gives each test its own folder and a disk that can be filled and freed at will. The tests make
// writes fail or damage a save, run frames, and then look for the notice among the visible texts.
class SaveNoticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Logs::SetEcho(false);
        Screen::SetSize(1920, 1080);
        // An array and not a pointer to a literal, because mkdtemp writes the name it chose over
        // the X characters.
        char pattern[] = "/tmp/merlon-notice-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        SaveStore::Close();
        fs::remove_all(dir);
        // Taken after the close, which can itself log values it could not save, so that no line is
        // left for the next test.
        Logs::Take();
    }
    static bool NoticeShown() {
        for (Text* t : Ui::VisibleTexts())
            if (t->text == SaveNotice::kText) return true;
        return false;
    }
    // As a member it exists before a test opens its store and is destroyed after TearDown has
    // closed it.
    FaultyDisk disk;
    fs::path dir;
};

TEST_F(SaveNoticeTest, ShowsWhileWritesFailTakesNoPressAndGoesOnceOneSucceeds) {
    ASSERT_TRUE(SaveStore::Open(dir / "save.db"));
    Headless app;
    int pressed = 0;
    app.runtime().Register("Screen", [&](Scene& s) {
        // A control right under where the notice shows, near the top of the screen.
        auto& canvas = s.Create("Canvas");
        canvas.Add<UiCanvas>();
        auto& top = canvas.CreateChild("Top");
        top.Add<UiRect>().At({0.5f, 1}, {0, -100}, {1400, 400});
        top.Add<Image>();
        top.Add<Button>().Bind("Screen.Top", [&] {
            // The count makes each press store a new value, so the press itself brings about the
            // failed write and later the successful one.
            ++pressed;
            SaveStore::SetInt("Presses", pressed);
        });
    });
    app.runtime().LoadScene("Screen");
    app.Frame();
    EXPECT_FALSE(NoticeShown());

    FaultyDisk::Fill();
    EXPECT_TRUE(Ui::Press("Screen.Top").ok());
    EXPECT_TRUE(SaveStore::WritesFailing());
    app.Frame();
    EXPECT_TRUE(NoticeShown());
    // The notice covers the control's middle and still lets the press through.
    GameObject* notice = app.runtime().FindByName("Strip");
    ASSERT_NE(notice, nullptr);
    auto rect = Ui::ScreenRectOf(*notice);
    ASSERT_TRUE(rect);
    UiHit hit = Ui::HitTest(rect->center());
    ASSERT_NE(hit.button, nullptr);
    EXPECT_EQ(hit.button->label(), "Screen.Top");
    EXPECT_TRUE(Ui::IsVisible(app.runtime().FindByName("Top")->Get<Button>()->gameObject()));
    // Time passes here without a write. This notice depends on the state of the writes and not on
    // a timer, unlike the one for lost values.
    app.Step(1);
    EXPECT_TRUE(NoticeShown()) << "gone while nothing was saved";

    FaultyDisk::Free();
    EXPECT_TRUE(Ui::Press("Screen.Top").ok());
    app.Frame();
    EXPECT_FALSE(SaveStore::WritesFailing());
    EXPECT_FALSE(NoticeShown()) << "stays after a write succeeded";
    // The first press left "Presses" = 1 unsaved, and the second wrote 2. Nothing may still be
    // waiting after that.
    EXPECT_EQ(SaveStore::UnsavedValues(), 0u);

    // A second stretch of failures brings it back.
    FaultyDisk::Fill();
    SaveStore::SetInt("Coins", 3);
    app.Frame();
    EXPECT_TRUE(NoticeShown());
    // Makes room again, so that closing the store in TearDown does not meet a full disk.
    FaultyDisk::Free();
}

TEST_F(SaveNoticeTest, TheDriverListsItAmongTheTexts) {
    std::ostringstream out, err;
    Driver::Options options;
    options.store = (dir / "save.db").string();
    {
        Driver driver(options, out, err, [](Runtime& runtime) { runtime.Register("Empty", [](Scene&) {}); });
        auto run = [&](const std::string& line) {
            ASSERT_TRUE(driver.RunLine(line)) << line << ": " << err.str();
        };
        run("scene Empty");
        FaultyDisk::Fill();
        run("store set Coins int 5");
        run("step 0.1");
        // Empties the output of the earlier commands, so that the comparison sees what "texts"
        // prints and nothing else.
        out.str("");
        run("texts");
        // The scene is empty and adds no text of its own, so the notice and one line end must be
        // the whole list.
        EXPECT_EQ(out.str(), std::string(SaveNotice::kText) + "\n");
        FaultyDisk::Free();
        run("store set Coins int 6");
        run("step 0.1");
        out.str("");
        run("texts");
        EXPECT_EQ(out.str(), "");
    }
}

TEST_F(SaveNoticeTest, ASaveFoundDamagedIsToldForTheFirstSecondsOfPlay) {
    // A value whose row fails its check: written, then changed on the disk behind the game's back.
    const fs::path file = dir / "save.db";
    ASSERT_TRUE(SaveStore::Open(file));
    SaveStore::SetString("Name", "Aldric the Bold");
    // The store must be closed before the edit: the value is then in save.db itself, where the
    // search below looks, and not just in the journal.
    SaveStore::Close();
    {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        // These iterators read from the stream's buffer and do not set its end-of-file flag, so
        // the seek and the write below still work.
        std::string bytes((std::istreambuf_iterator<char>(f)), {});
        auto at = bytes.find("Aldric");
        ASSERT_NE(at, std::string::npos);
        f.seekp(static_cast<std::streamoff>(at));
        // "Aldric" becomes "Eldric", one letter for another. The length and the layout of the file
        // stay the same, so it is the check on the row that has to notice.
        f.put('E');
    }
    ASSERT_TRUE(SaveStore::Open(file));
    EXPECT_TRUE(SaveStore::ValuesLost());
    EXPECT_FALSE(SaveStore::Peek("Name"));
    Headless app;
    app.runtime().Register("Screen", [](Scene& s) { s.Create("Canvas").Add<UiCanvas>(); });
    app.runtime().LoadScene("Screen");
    auto shown = [] {
        for (Text* t : Ui::VisibleTexts())
            if (t->text == SaveNotice::kLostText) return true;
        return false;
    };
    app.Frame();
    EXPECT_TRUE(shown());
    // One second before the limit the notice must still be there. The 2 seconds that follow carry
    // the time about one second past it, so neither check falls right on the edge.
    app.Step(SaveNotice::kLostSeconds - 1);
    EXPECT_TRUE(shown());
    app.Step(2);
    EXPECT_FALSE(shown());
}

}  // namespace
