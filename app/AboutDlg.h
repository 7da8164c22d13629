#pragma once
// The About box ("About Process Quarvin") and, made with the splash flag and
// created modeless, the splash screen of the start. It shows the program's
// picture with its title, version and build and the legal notices; a
// double-click with Ctrl and Alt held turns the About box into the credits:
// thirty small pictures in turn beside slowly scrolling credits.
#include <array>
#include <memory>
#include <string>

#include "platform/Dialog.h"
#include "platform/Font.h"
#include "platform/Gdi.h"

class VBitMap;
namespace pf {
class DC;
}

class CAboutDlg : public pf::Dialog {
public:
    static constexpr int kAboutTemplate = 100;
    static constexpr int kSplashTemplate = 205;
    static constexpr int kMoreButton = 1005;
    static constexpr int kCreditsTimer = 100;
    static constexpr int kFrameCount = 30;

    explicit CAboutDlg(bool splash = false);
    ~CAboutDlg() override;

    // The splash screen: modeless from its own template.
    bool CreateSplash(pf::Window* parent = nullptr);

    bool IsSplash() const { return m_splash; }
    bool InCredits() const { return m_credits != 0; }
    int FrameIndex() const { return m_frame; }
    int CreditsPosition() const { return m_creditsY; }
    int VersionLineBottom() const { return m_versionBottom; }
    pf::ColorRef BackgroundColor() const { return m_background; }
    // The picture area (a child covering the client area), for drawing and
    // for the user's clicks and keys.
    pf::Window* PictureWindow() const;

    // The box's own input, as its picture passes it on.
    void HandleChar();
    void HandleLButtonDown();
    void HandleLButtonDblClk();
    // Turns the box into the credits (the Ctrl+Alt double-click).
    void EnterCredits();
    void Paint(pf::DC& dc);
    // One credits tick (the timer's), also called by tests.
    void CreditsTick();

    // The version line as drawn: the version, and the build after a blank
    // when there is one.
    static std::string VersionLine(const char* version, const char* build);

protected:
    bool OnInitDialog() override;
    void OnTimer(uintptr_t id) override;
    void OnCancel() override;

private:
    class Picture;
    void Close();
    void EraseCredits(pf::DC& dc, const pf::Rect& client);
    pf::Rect CreditsArea(const pf::Rect& client) const;
    void DrawCredits(pf::DC& dc, const pf::Rect& area);

    bool m_splash;
    std::unique_ptr<VBitMap> m_main;
    int m_mainWidth = 0;
    int m_mainHeight = 0;
    int m_credits = 0;
    int m_frame = 0;
    std::array<std::unique_ptr<VBitMap>, kFrameCount> m_frames;
    int m_frameWidth = 0;
    int m_frameHeight = 0;
    int m_panelWidth = 0;
    int m_panelHeight = 0;
    int m_versionBottom = 0;
    int m_creditsY = 0;
    pf::ColorRef m_background = 0x800000;
    std::unique_ptr<Picture> m_picture;
};
