#pragma once
// The list of the findings of a check: "Consistency Errors" (the process's
// error list after Check Consistency, Generate and View Last Errors) and
// "Script Validation" (the script errors of the Scripts tab's Validate).
// Each row shows the severity icon, the code (or the script line) and the
// object or script concerned; below the list the chosen record's message
// and, for consistency errors, the rule it breaks. The dialog is modal and
// tells its caller which record the designer chose to go to.
//
// Two controls draw the list: `ErrorListBox`, the owner-drawn list box of
// the rows (its background: the light grey icon column, a dark grey line at
// x 18, white beyond; the rows are drawn by the dialog), and
// `ErrorHeaderStatic`, the column captions above it.

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/VOwnedCollect.h"
#include "foundation/VString.h"
#include "platform/Dialog.h"
#include "platform/ListBox.h"

class LinkError;
class VBitMap;
class WfComponent;
namespace pf {
class DC;
class Font;
}  // namespace pf

// Where Go to Object leads: the window that shows the map selects the
// object's shape (the application hands it in).
class ErrorObjectTarget {
public:
    virtual ~ErrorObjectTarget() = default;
    // The object of the chosen record; null for the business process.
    virtual void GoToObject(WfComponent* object) = 0;
    // Error navigation: the chosen record as a whole (a script error goes to
    // its script line); by default to the record's object.
    virtual void GoToError(LinkError* error);
};

// The rows' list box: subclasses the dialog's owner-drawn list box and
// paints the background under the rows.
class ErrorListBox : public pf::ListBox {
public:
    static constexpr int kIconColumn = 18;  // the icon column's right edge
    static constexpr pf::ColorRef kIconColumnColour = pf::Rgb(192, 192, 192);
    static constexpr pf::ColorRef kLineColour = pf::Rgb(127, 127, 127);

    // The background over the client rectangle.
    static void PaintBackground(pf::DC& dc, const pf::Rect& client);

    pf::LResult WindowProc(unsigned message, pf::WParam wParam, pf::LParam lParam) override;
};

// The column captions: the text of the dialog's header static, split at its
// first two "/", drawn in bold over the icon, number and text columns. It
// takes the static's place (the static is hidden) and its id.
class ErrorHeaderStatic : public pf::Window {
public:
    // The static `id` of the dialog; `font` the dialog's (not owned), W is
    // measured with it and the captions are drawn in its bold form.
    bool Attach(pf::Window* dialog, int id, const pf::Font* font);
    // Caption 0..2 (mnemonic marks kept; they show as underlines).
    const std::string& GetCaption(int index) const { return m_captions[index]; }
    void OnPaint() override;

private:
    std::string m_captions[3];
    const pf::Font* m_font = nullptr;
    std::unique_ptr<pf::Font> m_bold;
};

class ErrorListDlg : public pf::Dialog {
public:
    static constexpr int kConsistencyTemplate = 181;
    static constexpr int kScriptTemplate = 358;
    static constexpr int32_t kScriptMode = 1;
    static constexpr int kHeader = 1074;
    static constexpr int kList = 1060;
    static constexpr int kDescription = 1063;
    static constexpr int kRuleLabel = 1333;
    static constexpr int kRule = 1064;
    static constexpr int kGoTo = 1062;
    static constexpr int kClose = 1061;
    static constexpr int kIconStrip = 184;  // 12 x 12 icons: warning, fatal, information
    static constexpr int kIconSize = 12;

    // The list is not owned and must not change while the dialog runs;
    // mode 1 lists script errors, any other consistency errors. A null or
    // empty title keeps the template's caption.
    ErrorListDlg(pf::Window* parent, const VOwnedCollect<LinkError>* errors, const char* title,
                 int32_t mode);
    ~ErrorListDlg() override;

    // After Go to Object (dlgid::kOk): the record of the current row, null
    // when none; after Close: null.
    LinkError* GetSelected() const { return m_selected; }

    // The text of a row.
    static VString RowText(const LinkError& error, int32_t mode);
    // The number a row shows: the line (script errors) or the code, blank
    // below 1.
    static VString RowNumber(const LinkError& error, int32_t mode);

    // The icon cell of a severity (0 warning, 1 fatal, 2 information) in
    // the strip: its left edge.
    static int IconLeft(int32_t severity) { return kIconSize * severity; }

    bool OnInitDialog() override;
    void OnSelChange();
    void OnGoToObject();
    void OnCloseButton();
    int GetCurrentIndex() const { return m_current; }
    ErrorListBox* GetList() const { return m_list.get(); }
    ErrorHeaderStatic* GetHeader() const { return m_header.get(); }
    // The record a row shows (null for a bad row).
    const LinkError* RecordOf(int row) const;

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;
    void OnDrawItem(int id, pf::DrawItemInfo* info) override;
    void OnMeasureItem(int id, pf::MeasureItemInfo* info) override;

private:
    // W: the width of "W" in the dialog's font.
    int LetterWidth() const;

    const VOwnedCollect<LinkError>* m_errors;  // not owned
    int32_t m_mode;
    VString m_title;
    LinkError* m_selected = nullptr;
    int m_current = -1;
    std::unique_ptr<pf::Font> m_font;
    std::unique_ptr<VBitMap> m_icons;
    std::unique_ptr<ErrorListBox> m_list;
    std::unique_ptr<ErrorHeaderStatic> m_header;
};

// Runs the dialog over the process's consistency errors; on Go to Object
// hands the chosen record's object to the target (when there is one).
// Answers the dialog's result.
int ShowConsistencyErrors(pf::Window* parent, const VOwnedCollect<LinkError>* errors,
                          ErrorObjectTarget* target);
