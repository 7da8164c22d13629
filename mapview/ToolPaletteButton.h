#pragma once
// One button of the map's tool box: an owner-drawn button with a bitmap face
// that latches down while its tool is current (pressing one releases the
// others of the box) and sends its command to the map view when pressed. A
// button with alternatives (the line styles of the link tools) shows a small
// triangle in its bottom-right corner; a click there opens the row of the
// alternatives' faces, and choosing one gives the button that alternative's
// faces and command.
#include <cstdint>
#include <string>
#include <vector>

#include "app/common/BarOptions.h"
#include "platform/Bitmap.h"
#include "platform/Button.h"

namespace pf {
class CmdTarget;
class ToolTipCtrl;
}  // namespace pf

// One entry of a button table (and of an alternatives table); a command of
// -1 ends a table.
struct ToolEntry {
    int32_t command = -1;
    int32_t bitmap = 0;        // face bitmap resource
    int32_t secondBitmap = 0;  // pressed face resource; 0 for none
    int32_t wide = 0;          // spans two columns
    int32_t inactive = 0;      // neither shows pressed nor sends
    const ToolEntry* alternatives = nullptr;
    std::string text{};
    std::string tip{};  // empty: from the command's string, after its line feed
    // Faces handed as pictures (a component's own bitmaps), used in place
    // of the resources when set.
    pf::Bitmap face{};
    pf::Bitmap pressedFace{};
};

class ToolPaletteButton : public pf::Button, public BarOptionsSource {
public:
    // The size of the corner triangle that opens the alternatives.
    static constexpr int32_t kTriangle = 11;

    ToolPaletteButton();

    // Not latching: never shown pressed, sends nothing of its own.
    virtual void SetLatching(int latching) { m_latching = latching; }
    void Press(int send, int force);
    void SetPressed(int pressed);
    bool IsPressed() const { return m_pressed != 0; }
    void SetFaces(const pf::Bitmap& face, const pf::Bitmap& pressedFace);
    void SetCommand(pf::CmdTarget* target, int command);
    int GetCommand() const { return m_command; }
    // The command sent: the current alternative's, else the button's own.
    int GetSentCommand() const;
    void SetTexts(const std::string& text, const std::string& tip);
    const std::string& GetTip() const { return m_tip; }
    void SetToolTip(pf::ToolTipCtrl* tip) { m_toolTip = tip; }
    // The table (ended by -1) and the bitmaps loaded for it.
    void SetAlternatives(const ToolEntry* table);
    bool HasAlternatives() const { return !m_alternatives.empty(); }
    int GetAlternative() const { return m_alternative; }
    // The alternative with that command becomes the current one; false
    // when the button has none such.
    bool SelectAlternativeOf(int command);
    void SetGroup(const std::vector<ToolPaletteButton*>* group) { m_group = group; }
    // Sends the target the key, as if typed on the map view.
    virtual void ForwardKey(unsigned key);
    // The alternative of the popup item (1..) was chosen.
    bool ChooseAlternative(int itemId);
    // The popup of the alternatives as it is opened: one item each.
    CBarOptions MakePopup();
    // Opens it at the client point.
    bool OpenPopup(pf::Point point);
    // The popup last opened (its row while open).
    CBarOptions& GetPopup() { return m_popup; }
    // The click is complete (the tool box passes it on).
    void OnClicked() { Press(1, 0); }
    // Whether the client point lies in the corner triangle.
    bool InTriangle(pf::Point point) const;

    // BarOptionsSource
    pf::Size GetBitmapSize() const override;
    const pf::Bitmap* GetAlternativeFace(int index) const override;
    const pf::Bitmap* GetAlternativePressedFace(int index) const override;

    void DrawItem(pf::DrawItemInfo* info) override;
    // The help hit test (wm::kHelpHitTest): the help context of the
    // command the button sends, 0x10000 + its id.
    pf::LResult WindowProc(unsigned message, pf::WParam wParam, pf::LParam lParam) override;
    // Draws the button's current look onto the context at (0, 0).
    void DrawFace(pf::DC& dc, bool down);

protected:
    void OnLButtonDown(unsigned flags, pf::Point point) override;
    void OnKeyDown(unsigned key, unsigned repeat, unsigned flags) override;
    // The popup's choice.
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;

private:
    struct Alternative {
        int command = 0;
        pf::Bitmap face;
        pf::Bitmap pressedFace;
    };
    void DrawTriangle(pf::DC& dc, bool down);

    int m_latching = 1;
    int m_pressed = 0;
    int m_command = 0;
    const std::vector<ToolPaletteButton*>* m_group = nullptr;
    pf::CmdTarget* m_target = nullptr;
    pf::Bitmap m_face;
    pf::Bitmap m_pressedFace;
    std::vector<Alternative> m_alternatives;
    std::string m_text;
    std::string m_tip;
    pf::ToolTipCtrl* m_toolTip = nullptr;
    int m_alternative = 0;
    CBarOptions m_popup;
};
