#pragma once
// Making the Qt widgets of the controls, for the platform's own files: the
// dialog builder makes each template control through MakeControl, and each
// control class's Create goes the same way.
#include <QPainter>
#include <QValidator>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Window_qt.h"

namespace pf {

// The widget (with its host) of a control of the class ("Button", "Edit",
// "Static", "ListBox", "ComboBox", "SysTreeView32", "SysListView32", "SysTabControl32",
// "msctls_updown32", "msctls_progress32"; letter case ignored) and style.
// When `owner` is null the host gets a wrapper object of the kind's class of
// its own; else `owner` receives the messages. Null for an unknown class.
HostBase* MakeControl(const std::string& className, uint32_t style, QWidget* parent, Window* owner);

// Creates a control for one of the control classes' Create operations.
bool CreateControl(const char* className, Window* self, uint32_t style, const Rect& rect,
                   Window* parent, int id, std::string_view text = {});

// Per kind (each in its control's file); `style` is the complete style.
HostBase* NewStaticWidget(uint32_t style, QWidget* parent);
HostBase* NewButtonWidget(uint32_t style, QWidget* parent);
HostBase* NewEditWidget(uint32_t style, QWidget* parent);
HostBase* NewListBoxWidget(uint32_t style, QWidget* parent);
HostBase* NewComboBoxWidget(uint32_t style, QWidget* parent);
HostBase* NewTreeViewWidget(uint32_t style, QWidget* parent);
HostBase* NewTabCtrlWidget(uint32_t style, QWidget* parent);
HostBase* NewUpDownWidget(uint32_t style, QWidget* parent);
HostBase* NewProgressWidget(uint32_t style, QWidget* parent);
HostBase* NewListCtrlWidget(uint32_t style, QWidget* parent);
std::unique_ptr<Window> NewWrapperFor(const std::string& className, uint32_t style);

// A caption for the screen: "&&" is one "&", a single "&" marks the next
// character as the mnemonic and is not shown.
QString CaptionText(const std::string& cp1252);
// A label's caption as rich text with the mnemonic letter underlined.
QString MnemonicHtml(const std::string& cp1252);
// The caption without its mnemonic mark ("&&" stays one "&"), for widgets
// that would make a shortcut of it.
QString PlainCaption(const std::string& cp1252);
// The mnemonic letter of a caption (upper case), or 0.
char MnemonicOf(const std::string& cp1252);

// The controls of the group `host` belongs to: from the nearest control at or
// before it with ws::kGroup up to the next one, among its siblings in
// creation order.
std::vector<HostBase*> DialogGroupOf(HostBase& host);
// The sibling controls of a parent in creation order.
std::vector<HostBase*> ChildHosts(QWidget* parent);
// The type of a button host (bs:: type), or -1 when it is no button.
int ButtonTypeOf(HostBase& host);

// Tells the user, beside the field, which characters it refused because a
// map cannot keep them (the edit fields and editable combo boxes call it
// when a typed or pasted text held such characters).
void ShowRefusedCharacters(HostBase& field, const QString& refused);
// The line field's check of what the user types: the composed form, only
// characters the map can store (refused ones are reported through
// `refused`), and the case or digits the edit style `style` asks for.
QValidator* NewFieldValidator(uint32_t style, std::function<void(const QString&)> refused,
                              QObject* parent);

// Case-insensitive ordering of Windows-1252 texts for sorted lists.
int CompareNoCase(const std::string& a, const std::string& b);
bool StartsWithNoCase(const std::string& text, const std::string& prefix);

// Draws an owner-drawn item: asks the parent (wm::kDrawItem) to draw the
// item's rectangle into an image through a DC, then shows the image.
void PaintOwnerDrawn(HostBase& host, QPainter& painter, const QRect& itemRect, unsigned ctlType,
                     int itemId, unsigned action, unsigned state, std::uintptr_t itemData);
// Asks an owner-drawn control's window to paint its background
// (wm::kEraseBkgnd with a DC over an image of the size); shows the image
// when the window answered non-zero, and answers whether it did.
bool PaintOwnerBackground(HostBase& host, QPainter& painter, const QSize& size);

}  // namespace pf
