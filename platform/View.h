#pragma once
// A view: a child window of a frame that shows its document. The document
// tells its views of changes through update hints (OnUpdate); the frame
// tells a view when it becomes or stops being the active one.
#include "platform/CmdTarget.h"
#include "platform/Window.h"

namespace pf {

class DC;
class Document;
class MdiChild;

class View : public Window, public CmdTarget {
public:
    View();
    ~View() override;

    // The window id of a frame's first view.
    static constexpr int kFirstPaneId = 0xE900;

    Document* GetDocument() const { return m_document; }
    MdiChild* GetParentFrame() const { return m_frame; }

    // Called once after the frame and the document are ready; the base
    // calls OnUpdate(null, 0, null).
    virtual void OnInitialUpdate();
    virtual void OnUpdate(View* sender, LParam hint, void* hintObject);
    virtual void OnActivateView(bool activate, View* activated, View* deactivated);
    // Draws the view (the base paints it and calls this).
    virtual void OnDraw(DC& dc);

protected:
    // A view takes the keyboard focus when it is clicked (its keys scroll
    // it, or go to its tools).
    HostBase* NewPlainHost() override;
    void OnPaint() override;
    void OnDestroy() override;
    void OnLButtonDown(unsigned flags, Point point) override;

private:
    friend class DocTemplate;
    friend class MdiChild;
    friend class Document;
    Document* m_document = nullptr;
    MdiChild* m_frame = nullptr;
};

}  // namespace pf
