#pragma once
// "Select Object": the small modal list of the objects a view can show,
// sorted by text; choosing one (OK or a double click) hands it back to the
// view, which selects and shows it. The views build the input from what
// they hold (they stand above this folder), so the elements travel as
// untyped addresses the view gave and gets back.
#include <memory>
#include <string>
#include <vector>

#include "platform/Dialog.h"

namespace pf {
class Font;
class ListBox;
}  // namespace pf

// One element a view offers: its object's long name, the element itself,
// and (data view) the kind of its tree entry.
struct SelectableObject {
    std::string name;
    void* element = nullptr;
    int kind = 1;
};

// One shape of the map's registry.
struct SelectableShape {
    void* shape = nullptr;
    // A workflow loop, a component icon or a group: the shapes listed.
    bool listed = false;
    std::string longName;
    // The object lies in a collapsed group: the outermost enclosing group's
    // name is shown, with " *" when more than one group encloses it.
    bool hidden = false;
    std::string outermostGroupName;
    int enclosingGroups = 0;
};

// The text a shape is listed under: "Review", "Review (Intake)",
// "Review (Front Office *)".
std::string SelectShapeText(const SelectableShape& shape);

class SelectObjectDlg : public pf::Dialog {
public:
    static constexpr int kTemplateId = 151;
    static constexpr int kList = 1002;

    ~SelectObjectDlg() override;
    // The chosen element (after OK); Cancel leaves it as it was.
    void* GetResult() const { return m_result; }

    bool OnInitDialog() override;
    void OnOK() override;

protected:
    SelectObjectDlg(pf::Window* parent, void* current, bool okFollowsSelection);
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;
    // Adds the entries; answers the element to select (null: none).
    virtual void* Fill(pf::ListBox& list) = 0;
    int Add(pf::ListBox& list, const std::string& text, void* element);

    void* m_result;

private:
    std::unique_ptr<pf::Font> m_font;
    bool m_okFollowsSelection;
};

// Data view: only the entries of kind 1.
class DataSelectObjectDlg : public SelectObjectDlg {
public:
    DataSelectObjectDlg(pf::Window* parent, std::vector<SelectableObject> entries, void* current);

protected:
    void* Fill(pf::ListBox& list) override;

private:
    std::vector<SelectableObject> m_entries;
};

// Protocol settings and form fields views.
class SettingsSelectObjectDlg : public SelectObjectDlg {
public:
    SettingsSelectObjectDlg(pf::Window* parent, std::vector<SelectableObject> objects,
                            void* current);

protected:
    void* Fill(pf::ListBox& list) override;

private:
    std::vector<SelectableObject> m_objects;
};

// Script view.
class ScriptSelectObjectDlg : public SelectObjectDlg {
public:
    ScriptSelectObjectDlg(pf::Window* parent, std::vector<SelectableObject> objects, void* current);

protected:
    void* Fill(pf::ListBox& list) override;

private:
    std::vector<SelectableObject> m_objects;
};

// Map view: the shapes of its registry in registry order; the first entry
// is selected and OK stays usable.
class MapSelectObjectDlg : public SelectObjectDlg {
public:
    MapSelectObjectDlg(pf::Window* mapView, std::vector<SelectableShape> shapes);

protected:
    void* Fill(pf::ListBox& list) override;

private:
    std::vector<SelectableShape> m_shapes;
};
