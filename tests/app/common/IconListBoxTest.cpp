// The icon list of the style pages: the seven built-in icons, the stored
// bitmaps and the icon folder's files (a stored name hiding the file), the
// numbers and names it reports, and its one row of cells.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/common/IconListBox.h"
#include "foundation/VBitMap.h"
#include "platform/Brush.h"
#include "platform/DC.h"
#include "platform/TestDriver.h"

namespace {

// Builds an icon list over a fake source and a real temporary folder, then checks which entries it
// holds and what it reports for each selection. The fixture creates the page, the list, the
// preview button and a second list box first, links them through Init and only then calls Fill, so
// each test starts from a filled list. The source owns the bitmaps and hands out raw pointers,
// which lets the tests compare entries by address. It also logs each file name it is asked to
// load, which shows the files the list passed over.
class FakeSource : public IconSource {
public:
    explicit FakeSource(std::string folder) : m_folder(std::move(folder)) {
        for (int i = 0; i < 7; ++i) {
            m_builtIn.push_back(std::make_unique<VBitMap>(32, 32, false));
            // The colour follows i, from Rgb(0, 200, 120) for icon 1 to Rgb(240, 50, 120) for icon
            // 7, so the cells can be told apart in the saved picture.
            Paint(*m_builtIn.back(), pf::Rgb(40 * i, 200 - 25 * i, 120));
        }
        m_stored.push_back(std::make_unique<VBitMap>(32, 32, false));
        m_stored.push_back(std::make_unique<VBitMap>(32, 32, false));
    }
    VBitMap* GetBuiltInIcon(int number) override {
        // Icon numbers start at 1 and the vector at 0: number 7 reads index 6, while 0 and 8 give
        // null instead of reading outside the vector.
        return number >= 1 && number <= 7 ? m_builtIn[static_cast<size_t>(number - 1)].get()
                                          : nullptr;
    }
    std::vector<std::pair<std::string, VBitMap*>> GetStoredBitmaps() override {
        // STAR.BMP also exists as a file in the folder, which sets up the name clash. The null
        // entry "empty" must not reach the list.
        return {{"STAR.BMP", m_stored[0].get()}, {"Logo", m_stored[1].get()}, {"empty", nullptr}};
    }
    std::unique_ptr<VBitMap> LoadIconBitmap(const std::string& fileName) override {
        // Logged before the failure check, so a load that fails still counts as an attempt.
        loaded.push_back(fileName);
        if (fileName == "broken.bmp") return nullptr;
        return std::make_unique<VBitMap>(32, 32, false);
    }
    std::string IconFolder() override { return m_folder; }
    static void Paint(VBitMap& bitmap, pf::ColorRef color) {
        std::unique_ptr<pf::DC> dc = pf::DC::CreateMemory();
        dc->SelectBitmap(bitmap.GetBitmap());
        pf::Brush fill(color);
        dc->FillRect(pf::Rect{0, 0, 32, 32}, &fill);
        pf::Brush mark(pf::Rgb(255, 255, 255));
        dc->FillRect(pf::Rect{8, 8, 24, 24}, &mark);
        // Takes the bitmap out of the DC before the DC goes away, since the bitmap lives on.
        dc->SelectBitmap(nullptr);
    }
    std::vector<std::string> loaded;
    VBitMap* Stored(int i) { return m_stored[static_cast<size_t>(i)].get(); }

private:
    std::string m_folder;
    std::vector<std::unique_ptr<VBitMap>> m_builtIn;
    std::vector<std::unique_ptr<VBitMap>> m_stored;
};

class IconFixture : public ::testing::Test {
protected:
    void SetUp() override {
        folder =
            std::filesystem::temp_directory_path() / ("quarvin-icons-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        // One file for each outcome: a name already stored, a loadable bitmap, a bitmap that fails
        // to load and a file of another type. The content does not matter, because the fake source
        // never opens the files.
        for (const char* name : {"STAR.BMP", "arrow.bmp", "broken.bmp", "notes.txt"})
            std::ofstream(folder / name) << "x";
        source = std::make_unique<FakeSource>(folder.string() + "/");
        ASSERT_TRUE(page.CreateTopLevel("Style", pf::Rect{0, 0, 400, 200}, pf::ws::kVisible));
        ASSERT_TRUE(list.Create(pf::lbs::kOwnerDrawFixed | pf::lbs::kMultiColumn |
                                    pf::lbs::kNotify | pf::ws::kHScroll | pf::ws::kVisible,
                                pf::Rect{10, 10, 300, 80}, &page, 1200));
        ASSERT_TRUE(preview.Create("", pf::bs::kOwnerDraw | pf::ws::kVisible,
                                   pf::Rect{310, 10, 350, 50}, &page, 1201));
        ASSERT_TRUE(files.Create(0, pf::Rect{0, 0, 10, 10}, &page, 1202));
        preview.SetListBox(&list);
        list.Init(source.get(), &preview, &files);
        list.Fill();
    }
    void TearDown() override {
        page.DestroyWindow();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
    // Declared before the windows and so destroyed after them; the list's item data points at
    // bitmaps this object owns.
    std::unique_ptr<FakeSource> source;
    pf::Window page;
    IconListBox list;
    IconButton preview;
    pf::ListBox files;
};

TEST_F(IconFixture, ListsBuiltInsStoredAndFilesOnce) {
    std::vector<std::string> texts;
    for (int i = 0; i < list.GetCount(); ++i) texts.push_back(list.GetText(i));
    EXPECT_EQ(texts, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "STAR.BMP",
                                               "Logo", "arrow.bmp"}));
    // Index 7 is the first entry behind the built-in icons at 0 to 6.
    EXPECT_EQ(list.GetItemData(7), reinterpret_cast<std::uintptr_t>(source->Stored(0)))
        << "the stored bitmap, not the file";
    EXPECT_EQ(source->loaded, (std::vector<std::string>{"arrow.bmp", "broken.bmp"}));
    // STAR.BMP, arrow.bmp and broken.bmp count as found, even though the first is hidden and the
    // last fails to load.
    EXPECT_EQ(files.GetCount(), 3) << "the hidden list holds the files found";
    EXPECT_EQ(list.GetCurSel(), 0);
}

TEST_F(IconFixture, NumbersAndNames) {
    int number = -1;
    std::string name;
    list.SelectIcon(3, "");
    EXPECT_NE(list.GetSelectedIcon(number, name), nullptr);
    EXPECT_EQ(number, 3);
    // Number 0 makes the name decide; a built-in icon is chosen by its number with an empty name.
    list.SelectIcon(0, "arrow.bmp");
    EXPECT_NE(list.GetSelectedIcon(number, name), nullptr);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(name, "arrow.bmp");
    list.SelectIcon(0, "Logo");
    EXPECT_EQ(list.GetSelectedIcon(number, name), source->Stored(1));
    list.SelectIcon(0, "ARROW.BMP");
    EXPECT_EQ(list.GetSelectedIcon(number, name), nullptr) << "names match exactly";
    // The failed lookup clears the selection instead of leaving "Logo" selected.
    EXPECT_EQ(list.GetCurSel(), pf::kLbErr);
    // The user picks a cell.
    ASSERT_TRUE(pf::test::ChooseEntry(list, 5));
    EXPECT_NE(list.GetSelectedIcon(number, name), nullptr);
    EXPECT_EQ(number, 6);
}

TEST_F(IconFixture, OneRowOfWholeCells) {
    EXPECT_EQ(list.CellWidth(), 32);
    const pf::Rect r = list.GetWindowRect();
    // The list is created 290 wide and a cell takes 36, the icon's 32 plus 4. 290 / 36 gives 8
    // whole columns, and 36 * 8 + 2 is 290 again.
    const int columns = 290 / 36;
    EXPECT_EQ(r.right - r.left, 36 * columns + 2);
    EXPECT_EQ(r.bottom - r.top, 32 + 16 + 2 + 4);
    const pf::Rect p = preview.GetWindowRect();
    // The preview is created 40 by 40 and ends up as large as one cell.
    EXPECT_EQ(p.right - p.left, 36);
    EXPECT_EQ(p.bottom - p.top, 36);
    pf::MeasureItemInfo m;
    list.MeasureItem(&m);
    EXPECT_EQ(m.itemHeight, 36);
    list.SelectIcon(2, "");
    list.Invalidate();
    ASSERT_TRUE(pf::test::SaveImage(page, "icon_list.png"));
    pf::Rect first, second;
    list.GetItemRect(0, first);
    list.GetItemRect(1, second);
    EXPECT_EQ(first.top, second.top) << "cells side by side";
}

}  // namespace
