#pragma once
// Picking the bitmap of an iconic map object: a one-row, sideways
// scrolling list of the seven built-in icons (texts "1" to "7"), the bitmaps
// stored in the process (under their names) and the bitmap files of the
// program's "ICONS" folder (under their file names; a stored bitmap of the
// same name hides the file). `IconButton` beside it previews the selection.
#include <memory>
#include <string>
#include <vector>

#include "foundation/VOwnedCollect.h"
#include "platform/Button.h"
#include "platform/ListBox.h"

class VBitMap;

// What the list asks of the page's process (an adapter over the model).
class IconSource {
public:
    // Built-in icon 1..7, owned by the program; null for another number.
    virtual VBitMap* GetBuiltInIcon(int number) = 0;
    // The bitmaps stored in the process, with their names (the process
    // keeps them).
    virtual std::vector<std::pair<std::string, VBitMap*>> GetStoredBitmaps() = 0;
    // Loads the icon file of that name from the icon folder; null when it
    // cannot be read.
    virtual std::unique_ptr<VBitMap> LoadIconBitmap(const std::string& fileName) = 0;
    // The folder the icon files are listed from ("<program>/ICONS/").
    virtual std::string IconFolder() = 0;

protected:
    ~IconSource() = default;
};

class IconListBox : public pf::ListBox {
public:
    IconListBox();
    ~IconListBox() override;

    // The source and preview stay the page's; `fileList` (a hidden list of
    // the page, may be null) receives the file names found.
    void Init(IconSource* source, pf::Window* preview, pf::ListBox* fileList);
    void Fill();
    // Number 1..7 selects that built-in icon; 0 the entry named exactly so,
    // or nothing when there is none.
    void SelectIcon(int number, const std::string& name);
    // The selected entry's bitmap, or null; number 1..7 for a built-in icon,
    // else 0 with the entry's name.
    VBitMap* GetSelectedIcon(int& number, std::string& name) const;
    // The selected entry as a page keeps an icon: its number 1..7 and no
    // file, or 0 and the entry's name. False, and nothing changed, while
    // no entry is selected.
    bool TakeSelection(int& number, std::string& file) const;
    // What a page shows of the icon it keeps: "Internal Bitmap # n" (string
    // 306) for a built-in icon, else the file's name.
    static std::string DescribeIcon(int number, const std::string& file);
    // Shows an icon (by number 1..7 or name; else the selection) in the
    // preview window: the window repaints through its owner drawing.
    void DrawPreview(int number, const std::string& name);
    // The preview's owner drawing: the icon DrawPreview named, raised.
    void PaintPreview(pf::DC& dc, const pf::Rect& client);

    int CellWidth() const { return m_cellWidth; }
    int CellHeight() const { return m_cellHeight; }

    void DrawItem(pf::DrawItemInfo* info) override;
    void MeasureItem(pf::MeasureItemInfo* info) override;

private:
    IconSource* m_source = nullptr;
    VOwnedCollect<VBitMap> m_loaded;
    pf::Window* m_preview = nullptr;
    pf::ListBox* m_fileList = nullptr;
    int m_cellWidth = 0;
    int m_cellHeight = 0;
    int m_previewNumber = -1;
    std::string m_previewName;
};

class IconButton : public pf::Button {
public:
    void SetListBox(IconListBox* list) { m_list = list; }
    void DrawItem(pf::DrawItemInfo* info) override;

private:
    IconListBox* m_list = nullptr;
};

// Draws a bitmap in a cell at (left, top): the picture two pixels in, a
// black frame with cut corners, and a raised or (selected) sunken edge.
void DrawIconCell(pf::DC& dc, const VBitMap* bitmap, int left, int top, int width, int height,
                  bool sunken);
