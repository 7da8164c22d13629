#pragma once
// The two dialogs of the named display option sets: "New Option Name"
// asks the name under which the General options page saves a set, "Select
// Option" picks one of the sets beyond the nine of the "O&ptions" submenu.
#include <memory>
#include <string>

#include "platform/Dialog.h"
#include "platform/Font.h"

class MapView;

class NewSectionDlg : public pf::Dialog {
public:
    static constexpr int kTemplateId = 292;
    static constexpr int kName = 1227;
    static constexpr int kMaxName = 64;

    NewSectionDlg(pf::Window* parent, const std::string& proposed);
    ~NewSectionDlg() override;

    // The name as typed (the caller trims and checks it).
    const std::string& GetName() const { return m_name; }

    bool OnInitDialog() override;
    void DoDataExchange(pf::DataExchange* dx) override;

private:
    std::string m_name;
    std::unique_ptr<pf::Font> m_font;
};

class SelOptionDlg : public pf::Dialog {
public:
    static constexpr int kTemplateId = 304;
    static constexpr int kList = 1236;

    explicit SelOptionDlg(MapView* view, pf::Window* parent = nullptr);
    ~SelOptionDlg() override;

    // The entry chosen (9 until the dialog has run).
    int GetSelected() const { return m_selected; }

    bool OnInitDialog() override;
    void DoDataExchange(pf::DataExchange* dx) override;

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;

private:
    void EnableOk();

    int m_selected = 9;
    std::unique_ptr<pf::Font> m_font;
    MapView* m_view;
};
