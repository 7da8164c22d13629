// The resource-script dialog templates: DIALOG and DIALOGEX with their
// controls, and the window classes and styles each control statement implies.
#include <cstdint>
#include <string>
#include <utility>

#include "platform/ResourceParser.h"

namespace pf {

namespace {

// The styles are unsigned because kWsPopup occupies the top bit of 32. kWsCaption (0x00C00000)
// contains the kWsBorder bit (0x00800000), so a dialog with a caption has a border as well.
constexpr std::uint32_t kWsChild = 0x40000000, kWsVisible = 0x10000000;
constexpr std::uint32_t kWsGroup = 0x00020000, kWsTabStop = 0x00010000, kWsBorder = 0x00800000;
constexpr std::uint32_t kWsPopup = 0x80000000, kWsSysMenu = 0x00080000, kWsCaption = 0x00C00000;
constexpr std::uint32_t kDsSetFont = 0x40;

// A control statement: its window class and the style bits it implies.
struct ControlKind {
    const char* keyword;
    const char* className;
    std::uint32_t style;
    // True when the statement gives a caption before its id, as LTEXT does; EDITTEXT begins at the
    // id. A wrong value shifts the reading of the fields that follow.
    bool hasText;
};

constexpr ControlKind kControlKinds[] = {
    {"LTEXT", "Static", 0x0 | kWsGroup, true},
    {"RTEXT", "Static", 0x2 | kWsGroup, true},
    {"CTEXT", "Static", 0x1 | kWsGroup, true},
    {"PUSHBUTTON", "Button", 0x0 | kWsTabStop, true},
    {"DEFPUSHBUTTON", "Button", 0x1 | kWsTabStop, true},
    {"CHECKBOX", "Button", 0x2 | kWsTabStop, true},
    {"AUTOCHECKBOX", "Button", 0x3 | kWsTabStop, true},
    {"RADIOBUTTON", "Button", 0x4, true},
    {"AUTORADIOBUTTON", "Button", 0x9, true},
    {"STATE3", "Button", 0x5 | kWsTabStop, true},
    {"AUTO3STATE", "Button", 0x6 | kWsTabStop, true},
    {"GROUPBOX", "Button", 0x7, true},
    {"PUSHBOX", "Button", 0xA | kWsTabStop, true},
    {"EDITTEXT", "Edit", 0x0 | kWsBorder | kWsTabStop, false},
    {"COMBOBOX", "ComboBox", 0x1 | kWsTabStop, false},
    {"LISTBOX", "ListBox", 0x1 | kWsBorder, false},
    {"SCROLLBAR", "ScrollBar", 0x0, false},
};

// Class names a CONTROL statement may give as a word.
constexpr std::pair<const char*, const char*> kClassWords[] = {
    {"BUTTON", "Button"},   {"EDIT", "Edit"},         {"STATIC", "Static"},
    {"LISTBOX", "ListBox"}, {"COMBOBOX", "ComboBox"}, {"SCROLLBAR", "ScrollBar"},
};

}  // namespace

// Reads one dialog: position and size, the head statements up to BEGIN, then one Control call for
// each statement up to END. The template is built in d and joins m_set only once END is reached,
// so a script error leaves no half-read dialog behind.
void ResourceParser::Dialog(const ResId& id, bool extended, int line) {
    DialogTemplate d;
    d.id = id;
    d.extended = extended;
    SkipMemoryOptions();
    d.x = Int();
    ExpectComma("y");
    d.y = Int();
    ExpectComma("width");
    d.cx = Int();
    ExpectComma("height");
    d.cy = Int();
    if (extended && SkipComma()) d.helpId = static_cast<std::uint32_t>(Expression());
    bool styleGiven = false;
    std::uint32_t style = 0;
    bool hasCaption = false, hasFont = false;
    while (Ok() && !IsBegin()) {
        if (IsWord("STYLE")) {
            Advance();
            style = Style(0);
            styleGiven = true;
        } else if (IsWord("EXSTYLE")) {
            Advance();
            d.exStyle = Style(0);
        } else if (IsWord("CAPTION")) {
            Advance();
            d.caption = ExpectString("the caption");
            hasCaption = true;
        } else if (IsWord("FONT")) {
            Advance();
            d.fontSize = Int();
            ExpectComma("the font name");
            d.fontFace = ExpectString("the font name");
            // Weight, italic and charset go by position, so a charset needs the two before it.
            // They are accepted in a plain DIALOG too.
            if (SkipComma()) {
                d.fontWeight = Int();
                if (SkipComma()) d.fontItalic = Int() != 0;
                if (SkipComma()) d.fontCharset = Int();
            }
            hasFont = true;
        } else if (IsWord("MENU")) {
            Advance();
            d.menu = Id();
        } else if (IsWord("CLASS")) {
            Advance();
            d.className = m_tok.kind == Tok::String ? ExpectString("the class") : Id().ToString();
        } else if (SkipInfoStatement()) {
        } else {
            return Fail("unexpected " + Describe(m_tok) + " in the head of dialog " +
                        id.ToString());
        }
    }
    if (!Ok()) return;
    // styleGiven tells STYLE 0 from no STYLE at all. The caption and font bits are added only
    // here, since a STYLE that follows CAPTION or FONT would overwrite them. A dialog with both
    // but no STYLE goes from 0x80880000 to 0x80C80000 to 0x80C80040.
    d.style = styleGiven ? style : (kWsPopup | kWsBorder | kWsSysMenu);
    if (hasCaption) d.style |= kWsCaption;
    if (hasFont) d.style |= kDsSetFont;
    ExpectBegin("the dialog");
    while (Ok() && !IsEnd()) {
        if (m_tok.kind == Tok::End) return Fail("dialog " + id.ToString() + " not closed with END");
        Control(d, extended);
    }
    if (!Ok()) return;
    Advance();
    m_set.Add(m_set.m_dialogs, id, std::move(d), Where(line), "dialog " + id.ToString());
}

// A control's caption: a text, or an image id.
void ResourceParser::Caption(DialogControl& c) {
    if (m_tok.kind == Tok::String) {
        c.caption = ExpectString("the caption");
    } else {
        c.captionId = Id();
    }
}

// Reads one control statement and appends it to d unless an error came up. The first word picks
// the layout: a keyword of kControlKinds takes class and base style from the table, ICON may leave
// out its size, and CONTROL spells out class and style itself.
void ResourceParser::Control(DialogTemplate& d, bool extended) {
    if (m_tok.kind != Tok::Word) return Fail("expected a control, found " + Describe(m_tok));
    DialogControl c;
    c.kind = m_tok.text;
    const int line = m_tok.line;
    Advance();
    // The optional end of a statement: the extended style and, in a DIALOGEX, the help id. ICON
    // passes false, so no help id is read for it.
    auto tail = [&](bool withHelp) {
        if (SkipComma()) {
            c.exStyle = Style(0);
            if (withHelp && extended && SkipComma()) {
                c.helpId = static_cast<std::uint32_t>(Expression());
            }
        }
    };
    auto rect = [&]() {
        c.x = Int();
        ExpectComma("y");
        c.y = Int();
        ExpectComma("width");
        c.cx = Int();
        ExpectComma("height");
        c.cy = Int();
    };
    const ControlKind* kind = nullptr;
    for (const auto& k : kControlKinds) {
        if (c.kind == k.keyword) kind = &k;
    }
    if (kind != nullptr) {
        c.className = kind->className;
        if (kind->hasText) {
            Caption(c);
            ExpectComma("the id");
        }
        // Ids are kept as 16 bits, so -1 becomes 65535.
        c.id = Int() & 0xFFFF;
        ExpectComma("x");
        rect();
        // The implied bits are set first and handed to Style as its argument when a style follows.
        // Without one they stand as they are: a PUSHBUTTON gets 0x50010000.
        c.style = kWsChild | kWsVisible | kind->style;
        if (SkipComma()) {
            c.style = Style(c.style);
            tail(true);
        }
    } else if (c.kind == "ICON") {
        c.className = "Static";
        Caption(c);
        ExpectComma("the id");
        c.id = Int() & 0xFFFF;
        ExpectComma("x");
        c.x = Int();
        ExpectComma("y");
        c.y = Int();
        c.style = kWsChild | kWsVisible | 0x3;  // SS_ICON
        // Width and height come as a pair, and a style can follow only after them; an ICON may
        // also end at y.
        if (SkipComma()) {
            c.cx = Int();
            ExpectComma("height");
            c.cy = Int();
            if (SkipComma()) {
                c.style = Style(c.style);
                tail(false);
            }
        }
    } else if (c.kind == "CONTROL") {
        Caption(c);
        ExpectComma("the id");
        c.id = Int() & 0xFFFF;
        ExpectComma("the class");
        // A quoted class is taken as written. A bare word must be in kClassWords, and a className
        // still empty after the loop means that none matched.
        if (m_tok.kind == Tok::String) {
            c.className = ExpectString("the class");
        } else if (m_tok.kind == Tok::Word) {
            const std::string w = Upper(m_tok.text);
            for (const auto& [word, name] : kClassWords) {
                if (w == word) c.className = name;
            }
            if (c.className.empty()) return Fail("unknown control class '" + m_tok.text + "'");
            Advance();
        } else {
            return Fail("expected the control class, found " + Describe(m_tok));
        }
        ExpectComma("the style");
        // Here the style is required and stands ahead of the position. The class adds no bits of
        // its own, so a tab stop or border must be written out.
        c.style = Style(kWsChild | kWsVisible);
        ExpectComma("x");
        rect();
        tail(true);
    } else {
        return Fail("unknown control '" + c.kind + "' in dialog " + d.id.ToString(), line);
    }
    if (Ok()) d.controls.push_back(std::move(c));
}

}  // namespace pf
