#include "platform/Resources.h"

#include <cctype>
#include <mutex>

#include "platform/Text.h"
#include "resources/Embedded.h"

namespace pf {

// ---------------------------------------------------------------- ids

namespace {

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

ResId::ResId(const char* n) : ResId(std::string_view(n != nullptr ? n : "")) {}

ResId::ResId(std::string_view n) : name(Upper(n)) {}

std::string ResId::ToString() const {
    return IsName() ? name : std::to_string(number);
}

// ---------------------------------------------------------------- symbols

namespace {

struct Symbol {
    const char* name;
    std::int64_t value;
};

// Symbols every script may use: dialog results, window, dialog and control
// styles, and virtual-key codes. The values are those of the stored formats
// the templates describe.
constexpr Symbol kSymbols[] = {
    {"IDOK", 1},
    {"IDCANCEL", 2},
    {"IDABORT", 3},
    {"IDRETRY", 4},
    {"IDIGNORE", 5},
    {"IDYES", 6},
    {"IDNO", 7},
    {"IDCLOSE", 8},
    {"IDHELP", 9},
    {"IDC_STATIC", -1},
    // window styles
    {"WS_OVERLAPPED", 0},
    {"WS_POPUP", 0x80000000},
    {"WS_CHILD", 0x40000000},
    {"WS_MINIMIZE", 0x20000000},
    {"WS_VISIBLE", 0x10000000},
    {"WS_DISABLED", 0x08000000},
    {"WS_CLIPSIBLINGS", 0x04000000},
    {"WS_CLIPCHILDREN", 0x02000000},
    {"WS_MAXIMIZE", 0x01000000},
    {"WS_CAPTION", 0x00C00000},
    {"WS_BORDER", 0x00800000},
    {"WS_DLGFRAME", 0x00400000},
    {"WS_VSCROLL", 0x00200000},
    {"WS_HSCROLL", 0x00100000},
    {"WS_SYSMENU", 0x00080000},
    {"WS_THICKFRAME", 0x00040000},
    {"WS_GROUP", 0x00020000},
    {"WS_TABSTOP", 0x00010000},
    {"WS_MINIMIZEBOX", 0x00020000},
    {"WS_MAXIMIZEBOX", 0x00010000},
    {"WS_EX_DLGMODALFRAME", 0x1},
    {"WS_EX_NOPARENTNOTIFY", 0x4},
    {"WS_EX_TOPMOST", 0x8},
    {"WS_EX_ACCEPTFILES", 0x10},
    {"WS_EX_TRANSPARENT", 0x20},
    {"WS_EX_TOOLWINDOW", 0x80},
    {"WS_EX_WINDOWEDGE", 0x100},
    {"WS_EX_CLIENTEDGE", 0x200},
    {"WS_EX_CONTEXTHELP", 0x400},
    {"WS_EX_RIGHT", 0x1000},
    {"WS_EX_CONTROLPARENT", 0x10000},
    {"WS_EX_STATICEDGE", 0x20000},
    {"WS_EX_APPWINDOW", 0x40000},
    // dialog styles
    {"DS_ABSALIGN", 0x1},
    {"DS_SYSMODAL", 0x2},
    {"DS_3DLOOK", 0x4},
    {"DS_FIXEDSYS", 0x8},
    {"DS_NOFAILCREATE", 0x10},
    {"DS_LOCALEDIT", 0x20},
    {"DS_SETFONT", 0x40},
    {"DS_MODALFRAME", 0x80},
    {"DS_NOIDLEMSG", 0x100},
    {"DS_SETFOREGROUND", 0x200},
    {"DS_CONTROL", 0x400},
    {"DS_CENTER", 0x800},
    {"DS_CENTERMOUSE", 0x1000},
    {"DS_CONTEXTHELP", 0x2000},
    {"DS_SHELLFONT", 0x48},
    // edit
    {"ES_LEFT", 0},
    {"ES_CENTER", 0x1},
    {"ES_RIGHT", 0x2},
    {"ES_MULTILINE", 0x4},
    {"ES_UPPERCASE", 0x8},
    {"ES_LOWERCASE", 0x10},
    {"ES_PASSWORD", 0x20},
    {"ES_AUTOVSCROLL", 0x40},
    {"ES_AUTOHSCROLL", 0x80},
    {"ES_NOHIDESEL", 0x100},
    {"ES_OEMCONVERT", 0x400},
    {"ES_READONLY", 0x800},
    {"ES_WANTRETURN", 0x1000},
    {"ES_NUMBER", 0x2000},
    // buttons
    {"BS_PUSHBUTTON", 0},
    {"BS_DEFPUSHBUTTON", 0x1},
    {"BS_CHECKBOX", 0x2},
    {"BS_AUTOCHECKBOX", 0x3},
    {"BS_RADIOBUTTON", 0x4},
    {"BS_3STATE", 0x5},
    {"BS_AUTO3STATE", 0x6},
    {"BS_GROUPBOX", 0x7},
    {"BS_USERBUTTON", 0x8},
    {"BS_AUTORADIOBUTTON", 0x9},
    {"BS_PUSHBOX", 0xA},
    {"BS_OWNERDRAW", 0xB},
    {"BS_LEFTTEXT", 0x20},
    {"BS_TEXT", 0},
    {"BS_ICON", 0x40},
    {"BS_BITMAP", 0x80},
    {"BS_LEFT", 0x100},
    {"BS_RIGHT", 0x200},
    {"BS_CENTER", 0x300},
    {"BS_TOP", 0x400},
    {"BS_BOTTOM", 0x800},
    {"BS_VCENTER", 0xC00},
    {"BS_PUSHLIKE", 0x1000},
    {"BS_MULTILINE", 0x2000},
    {"BS_NOTIFY", 0x4000},
    {"BS_FLAT", 0x8000},
    // statics
    {"SS_LEFT", 0},
    {"SS_CENTER", 0x1},
    {"SS_RIGHT", 0x2},
    {"SS_ICON", 0x3},
    {"SS_BLACKRECT", 0x4},
    {"SS_GRAYRECT", 0x5},
    {"SS_WHITERECT", 0x6},
    {"SS_BLACKFRAME", 0x7},
    {"SS_GRAYFRAME", 0x8},
    {"SS_WHITEFRAME", 0x9},
    {"SS_USERITEM", 0xA},
    {"SS_SIMPLE", 0xB},
    {"SS_LEFTNOWORDWRAP", 0xC},
    {"SS_OWNERDRAW", 0xD},
    {"SS_BITMAP", 0xE},
    {"SS_ENHMETAFILE", 0xF},
    {"SS_ETCHEDHORZ", 0x10},
    {"SS_ETCHEDVERT", 0x11},
    {"SS_ETCHEDFRAME", 0x12},
    {"SS_NOPREFIX", 0x80},
    {"SS_NOTIFY", 0x100},
    {"SS_CENTERIMAGE", 0x200},
    {"SS_RIGHTJUST", 0x400},
    {"SS_REALSIZEIMAGE", 0x800},
    {"SS_SUNKEN", 0x1000},
    {"SS_ENDELLIPSIS", 0x4000},
    {"SS_PATHELLIPSIS", 0x8000},
    {"SS_WORDELLIPSIS", 0xC000},
    // list boxes
    {"LBS_NOTIFY", 0x1},
    {"LBS_SORT", 0x2},
    {"LBS_NOREDRAW", 0x4},
    {"LBS_MULTIPLESEL", 0x8},
    {"LBS_OWNERDRAWFIXED", 0x10},
    {"LBS_OWNERDRAWVARIABLE", 0x20},
    {"LBS_HASSTRINGS", 0x40},
    {"LBS_USETABSTOPS", 0x80},
    {"LBS_NOINTEGRALHEIGHT", 0x100},
    {"LBS_MULTICOLUMN", 0x200},
    {"LBS_WANTKEYBOARDINPUT", 0x400},
    {"LBS_EXTENDEDSEL", 0x800},
    {"LBS_DISABLENOSCROLL", 0x1000},
    {"LBS_NODATA", 0x2000},
    {"LBS_NOSEL", 0x4000},
    {"LBS_STANDARD", 0x00A00003},
    // combo boxes
    {"CBS_SIMPLE", 0x1},
    {"CBS_DROPDOWN", 0x2},
    {"CBS_DROPDOWNLIST", 0x3},
    {"CBS_OWNERDRAWFIXED", 0x10},
    {"CBS_OWNERDRAWVARIABLE", 0x20},
    {"CBS_AUTOHSCROLL", 0x40},
    {"CBS_OEMCONVERT", 0x80},
    {"CBS_SORT", 0x100},
    {"CBS_HASSTRINGS", 0x200},
    {"CBS_NOINTEGRALHEIGHT", 0x400},
    {"CBS_DISABLENOSCROLL", 0x800},
    {"CBS_UPPERCASE", 0x2000},
    {"CBS_LOWERCASE", 0x4000},
    // scroll bars
    {"SBS_HORZ", 0},
    {"SBS_VERT", 0x1},
    {"SBS_TOPALIGN", 0x2},
    {"SBS_LEFTALIGN", 0x2},
    {"SBS_BOTTOMALIGN", 0x4},
    {"SBS_RIGHTALIGN", 0x4},
    {"SBS_SIZEBOX", 0x8},
    {"SBS_SIZEGRIP", 0x10},
    // trees, lists, spin buttons
    {"TVS_HASBUTTONS", 0x1},
    {"TVS_HASLINES", 0x2},
    {"TVS_LINESATROOT", 0x4},
    {"TVS_EDITLABELS", 0x8},
    {"TVS_DISABLEDRAGDROP", 0x10},
    {"TVS_SHOWSELALWAYS", 0x20},
    {"LVS_ICON", 0},
    {"LVS_REPORT", 0x1},
    {"LVS_SMALLICON", 0x2},
    {"LVS_LIST", 0x3},
    {"LVS_SINGLESEL", 0x4},
    {"LVS_SHOWSELALWAYS", 0x8},
    {"LVS_SORTASCENDING", 0x10},
    {"LVS_SORTDESCENDING", 0x20},
    {"LVS_SHAREIMAGELISTS", 0x40},
    {"LVS_NOLABELWRAP", 0x80},
    {"LVS_AUTOARRANGE", 0x100},
    {"LVS_EDITLABELS", 0x200},
    {"LVS_NOSCROLL", 0x2000},
    {"LVS_NOCOLUMNHEADER", 0x4000},
    {"LVS_NOSORTHEADER", 0x8000},
    {"UDS_WRAP", 0x1},
    {"UDS_SETBUDDYINT", 0x2},
    {"UDS_ALIGNRIGHT", 0x4},
    {"UDS_ALIGNLEFT", 0x8},
    {"UDS_AUTOBUDDY", 0x10},
    {"UDS_ARROWKEYS", 0x20},
    {"UDS_HORZ", 0x40},
    {"UDS_NOTHOUSANDS", 0x80},
    // virtual keys
    {"VK_CANCEL", 0x03},
    {"VK_BACK", 0x08},
    {"VK_TAB", 0x09},
    {"VK_RETURN", 0x0D},
    {"VK_SHIFT", 0x10},
    {"VK_CONTROL", 0x11},
    {"VK_MENU", 0x12},
    {"VK_PAUSE", 0x13},
    {"VK_ESCAPE", 0x1B},
    {"VK_SPACE", 0x20},
    {"VK_PRIOR", 0x21},
    {"VK_NEXT", 0x22},
    {"VK_END", 0x23},
    {"VK_HOME", 0x24},
    {"VK_LEFT", 0x25},
    {"VK_UP", 0x26},
    {"VK_RIGHT", 0x27},
    {"VK_DOWN", 0x28},
    {"VK_INSERT", 0x2D},
    {"VK_DELETE", 0x2E},
    {"VK_HELP", 0x2F},
    {"VK_NUMPAD0", 0x60},
    {"VK_NUMPAD1", 0x61},
    {"VK_NUMPAD2", 0x62},
    {"VK_NUMPAD3", 0x63},
    {"VK_NUMPAD4", 0x64},
    {"VK_NUMPAD5", 0x65},
    {"VK_NUMPAD6", 0x66},
    {"VK_NUMPAD7", 0x67},
    {"VK_NUMPAD8", 0x68},
    {"VK_NUMPAD9", 0x69},
    {"VK_MULTIPLY", 0x6A},
    {"VK_ADD", 0x6B},
    {"VK_SEPARATOR", 0x6C},
    {"VK_SUBTRACT", 0x6D},
    {"VK_DECIMAL", 0x6E},
    {"VK_DIVIDE", 0x6F},
    {"VK_F1", 0x70},
    {"VK_F2", 0x71},
    {"VK_F3", 0x72},
    {"VK_F4", 0x73},
    {"VK_F5", 0x74},
    {"VK_F6", 0x75},
    {"VK_F7", 0x76},
    {"VK_F8", 0x77},
    {"VK_F9", 0x78},
    {"VK_F10", 0x79},
    {"VK_F11", 0x7A},
    {"VK_F12", 0x7B},
    {"VK_F13", 0x7C},
    {"VK_F14", 0x7D},
    {"VK_F15", 0x7E},
    {"VK_F16", 0x7F},
    {"VK_F17", 0x80},
    {"VK_F18", 0x81},
    {"VK_F19", 0x82},
    {"VK_F20", 0x83},
    {"VK_F21", 0x84},
    {"VK_F22", 0x85},
    {"VK_F23", 0x86},
    {"VK_F24", 0x87},
};

constexpr std::uint32_t kWsChild = 0x40000000, kWsVisible = 0x10000000;
constexpr std::uint32_t kWsGroup = 0x00020000, kWsTabStop = 0x00010000, kWsBorder = 0x00800000;
constexpr std::uint32_t kWsPopup = 0x80000000, kWsSysMenu = 0x00080000, kWsCaption = 0x00C00000;
constexpr std::uint32_t kDsSetFont = 0x40;

// A control statement: its window class and the style bits it implies.
struct ControlKind {
    const char* keyword;
    const char* className;
    std::uint32_t style;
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

bool IsMemoryOption(std::string_view w) {
    static const char* const kWords[] = {"DISCARDABLE", "MOVEABLE", "FIXED",
                                         "PURE",        "IMPURE",   "PRELOAD",
                                         "LOADONCALL",  "SHARED",   "NONSHARED"};
    for (const char* k : kWords) {
        if (w == k) return true;
    }
    return false;
}

}  // namespace

bool LookupResourceSymbol(std::string_view name, std::int64_t& value) {
    for (const auto& s : kSymbols) {
        if (name == s.name) {
            value = s.value;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- lexer

namespace {

enum class Tok { End, Number, String, Word, Punct, Directive };

struct Token {
    Tok kind = Tok::End;
    std::string text;  // word, punctuation, directive line, or the string's bytes
    std::int64_t value = 0;
    bool isLong = false;  // a number with an L suffix
    int line = 0;
};

constexpr int kMaxDepth = 32;
constexpr std::size_t kMaxStringBytes = 1u << 20;

}  // namespace

// The parser of one script. On the first error it records the message and
// every further step does nothing.
class ResourceParser {
public:
    ResourceParser(ResourceSet& set, std::string_view text, std::string_view file)
        : m_set(set), m_text(text), m_file(file) {
        Advance();
    }

    bool Run(std::string* error) {
        while (Ok() && m_tok.kind != Tok::End) Statement();
        if (!Ok() && error != nullptr) *error = m_error;
        return Ok();
    }

private:
    // ------------------------------------------------------------ errors

    bool Ok() const { return m_error.empty(); }

    void Fail(const std::string& message, int line = 0) {
        if (!Ok()) return;
        m_error = m_file + ":" + std::to_string(line > 0 ? line : m_tok.line) + ": " + message;
        m_tok = Token{};
        m_tok.line = line;
    }

    std::string Describe(const Token& t) const {
        switch (t.kind) {
            case Tok::End:
                return "the end of the script";
            case Tok::Number:
                return "number " + std::to_string(t.value);
            case Tok::String:
                return "a text";
            case Tok::Word:
            case Tok::Punct:
                return "'" + t.text + "'";
            case Tok::Directive:
                return "a directive";
        }
        return "?";
    }

    std::string Where(int line) const { return m_file + ":" + std::to_string(line); }

    // ------------------------------------------------------------ lexing

    void SkipSpaceAndComments() {
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (c == '\n') {
                ++m_line;
                ++m_pos;
                m_lineStart = true;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++m_pos;
            } else if (c == '/' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '/') {
                while (m_pos < m_text.size() && m_text[m_pos] != '\n') ++m_pos;
            } else if (c == '/' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '*') {
                const int startLine = m_line;
                m_pos += 2;
                while (m_pos + 1 < m_text.size() &&
                       !(m_text[m_pos] == '*' && m_text[m_pos + 1] == '/')) {
                    if (m_text[m_pos] == '\n') ++m_line;
                    ++m_pos;
                }
                if (m_pos + 1 >= m_text.size()) {
                    Fail("comment not closed", startLine);
                    m_pos = m_text.size();
                    return;
                }
                m_pos += 2;
            } else {
                return;
            }
        }
    }

    // Reads the token at the current position into m_tok.
    void Advance() {
        if (!Ok()) return;
        const bool wasLineStart = m_lineStart;
        SkipSpaceAndComments();
        if (!Ok()) return;
        Token t;
        t.line = m_line;
        if (m_pos >= m_text.size()) {
            m_tok = t;
            return;
        }
        const bool atLineStart = m_lineStart || wasLineStart;
        m_lineStart = false;
        const char c = m_text[m_pos];
        if (c == '#' && atLineStart) {
            const std::size_t end = m_text.find('\n', m_pos);
            const std::size_t stop = end == std::string_view::npos ? m_text.size() : end;
            t.kind = Tok::Directive;
            t.text = std::string(m_text.substr(m_pos + 1, stop - m_pos - 1));
            m_pos = stop;
        } else if (c == '"') {
            t.kind = Tok::String;
            ReadString(t);
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            t.kind = Tok::Number;
            ReadNumber(t);
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            const std::size_t start = m_pos;
            while (
                m_pos < m_text.size() &&
                (std::isalnum(static_cast<unsigned char>(m_text[m_pos])) || m_text[m_pos] == '_')) {
                ++m_pos;
            }
            t.kind = Tok::Word;
            t.text = std::string(m_text.substr(start, m_pos - start));
            if (t.text == "L" && m_pos < m_text.size() && m_text[m_pos] == '"') {
                Fail("wide texts (L\"...\") are not supported", m_line);
                return;
            }
        } else if (std::string_view(",|()+-~{}&").find(c) != std::string_view::npos) {
            t.kind = Tok::Punct;
            t.text = std::string(1, c);
            ++m_pos;
        } else {
            Fail(std::string("unexpected character '") + c + "'", m_line);
            return;
        }
        if (!Ok()) return;
        m_tok = std::move(t);
    }

    void ReadNumber(Token& t) {
        std::int64_t v = 0;
        if (m_text[m_pos] == '0' && m_pos + 1 < m_text.size() &&
            (m_text[m_pos + 1] == 'x' || m_text[m_pos + 1] == 'X')) {
            m_pos += 2;
            bool any = false;
            while (m_pos < m_text.size() &&
                   std::isxdigit(static_cast<unsigned char>(m_text[m_pos]))) {
                const char d = m_text[m_pos++];
                const int digit = std::isdigit(static_cast<unsigned char>(d))
                                      ? d - '0'
                                      : (std::tolower(static_cast<unsigned char>(d)) - 'a' + 10);
                v = ((v << 4) | digit) & 0xFFFFFFFFLL;
                any = true;
            }
            if (!any) {
                Fail("hexadecimal number without digits", m_line);
                return;
            }
        } else {
            while (m_pos < m_text.size() &&
                   std::isdigit(static_cast<unsigned char>(m_text[m_pos]))) {
                v = (v * 10 + (m_text[m_pos++] - '0'));
                if (v > 0xFFFFFFFFLL) v &= 0xFFFFFFFFLL;
            }
        }
        while (m_pos < m_text.size() &&
               std::string_view("lLuU").find(m_text[m_pos]) != std::string_view::npos) {
            if (m_text[m_pos] == 'l' || m_text[m_pos] == 'L') t.isLong = true;
            ++m_pos;
        }
        if (m_pos < m_text.size() &&
            (std::isalnum(static_cast<unsigned char>(m_text[m_pos])) || m_text[m_pos] == '_')) {
            Fail("malformed number", m_line);
            return;
        }
        t.value = v;
    }

    // A quoted text: escapes give bytes; other characters are UTF-8 and are
    // converted to the code page.
    void ReadString(Token& t) {
        const int startLine = m_line;
        ++m_pos;  // the opening quote
        std::string out;
        std::string pending;  // UTF-8 run not yet converted
        auto flush = [&]() {
            if (pending.empty()) return true;
            if (!IsCp1252Representable(pending)) {
                Fail("text holds a character that Windows-1252 lacks", startLine);
                return false;
            }
            out += Utf8ToCp1252(pending);
            pending.clear();
            return true;
        };
        for (;;) {
            if (m_pos >= m_text.size()) {
                Fail("text not closed", startLine);
                return;
            }
            const char c = m_text[m_pos];
            if (c == '\n') {
                Fail("text not closed before the end of the line", startLine);
                return;
            }
            if (c == '"') {
                if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '"') {
                    pending.push_back('"');
                    m_pos += 2;
                    continue;
                }
                ++m_pos;
                break;
            }
            if (c == '\\') {
                if (!flush()) return;
                if (m_pos + 1 >= m_text.size()) {
                    Fail("text not closed", startLine);
                    return;
                }
                const char e = m_text[m_pos + 1];
                m_pos += 2;
                switch (e) {
                    case 'n':
                        out.push_back('\n');
                        break;
                    case 't':
                        out.push_back('\t');
                        break;
                    case 'r':
                        out.push_back('\r');
                        break;
                    case 'a':
                        out.push_back('\a');
                        break;
                    case 'b':
                        out.push_back('\b');
                        break;
                    case 'f':
                        out.push_back('\f');
                        break;
                    case 'v':
                        out.push_back('\v');
                        break;
                    case '\\':
                        out.push_back('\\');
                        break;
                    case '"':
                        out.push_back('"');
                        break;
                    case '\'':
                        out.push_back('\'');
                        break;
                    case '?':
                        out.push_back('?');
                        break;
                    case 'x': {
                        int v = 0, n = 0;
                        while (n < 2 && m_pos < m_text.size() &&
                               std::isxdigit(static_cast<unsigned char>(m_text[m_pos]))) {
                            const char d = m_text[m_pos++];
                            v = v * 16 +
                                (std::isdigit(static_cast<unsigned char>(d))
                                     ? d - '0'
                                     : std::tolower(static_cast<unsigned char>(d)) - 'a' + 10);
                            ++n;
                        }
                        if (n == 0) {
                            Fail("\\x without hexadecimal digits", startLine);
                            return;
                        }
                        out.push_back(static_cast<char>(v));
                        break;
                    }
                    default:
                        if (e >= '0' && e <= '7') {
                            int v = e - '0', n = 1;
                            while (n < 3 && m_pos < m_text.size() && m_text[m_pos] >= '0' &&
                                   m_text[m_pos] <= '7') {
                                v = v * 8 + (m_text[m_pos++] - '0');
                                ++n;
                            }
                            out.push_back(static_cast<char>(v & 0xFF));
                        } else {
                            Fail(std::string("unknown escape \\") + e, startLine);
                            return;
                        }
                }
                continue;
            }
            pending.push_back(c);
            ++m_pos;
            if (out.size() + pending.size() > kMaxStringBytes) {
                Fail("text too long", startLine);
                return;
            }
        }
        if (!flush()) return;
        t.text = std::move(out);
    }

    // ------------------------------------------------------------ helpers

    bool IsWord(const char* w) const { return m_tok.kind == Tok::Word && m_tok.text == w; }
    bool IsPunct(char c) const {
        return m_tok.kind == Tok::Punct && m_tok.text.size() == 1 && m_tok.text[0] == c;
    }
    bool IsBegin() const { return IsWord("BEGIN") || IsPunct('{'); }
    bool IsEnd() const { return IsWord("END") || IsPunct('}'); }

    void ExpectBegin(const char* what) {
        if (!IsBegin())
            return Fail(std::string("expected BEGIN of ") + what + ", found " + Describe(m_tok));
        Advance();
    }

    bool SkipComma() {
        if (IsPunct(',')) {
            Advance();
            return true;
        }
        return false;
    }

    void ExpectComma(const char* what) {
        if (!SkipComma())
            Fail(std::string("expected ',' before ") + what + ", found " + Describe(m_tok));
    }

    std::string ExpectString(const char* what) {
        if (m_tok.kind != Tok::String) {
            Fail(std::string("expected a text for ") + what + ", found " + Describe(m_tok));
            return {};
        }
        std::string s = std::move(m_tok.text);
        Advance();
        // Adjacent texts are one text.
        while (Ok() && m_tok.kind == Tok::String) {
            s += m_tok.text;
            Advance();
        }
        return s;
    }

    bool Defined(const std::string& name, std::int64_t& value) const {
        if (auto it = m_defines.find(name); it != m_defines.end()) {
            value = it->second;
            return true;
        }
        return LookupResourceSymbol(name, value);
    }

    // Expressions: terms joined by | + - &, unary - ~ and NOT, parentheses.
    // With `notMask`, NOT terms collect the bits to clear instead.
    std::int64_t Primary(int depth, std::int64_t* notMask) {
        if (depth > kMaxDepth) {
            Fail("expression nested too deeply");
            return 0;
        }
        if (m_tok.kind == Tok::Number) {
            const std::int64_t v = m_tok.value;
            m_lastLong = m_tok.isLong;
            Advance();
            return v;
        }
        if (m_tok.kind == Tok::Word) {
            if (m_tok.text == "NOT") {
                Advance();
                const std::int64_t v = Primary(depth + 1, nullptr);
                if (notMask != nullptr) {
                    *notMask |= v;
                    return 0;
                }
                return ~v;
            }
            std::int64_t v = 0;
            if (!Defined(m_tok.text, v)) {
                Fail("unknown name '" + m_tok.text + "'");
                return 0;
            }
            Advance();
            return v;
        }
        if (IsPunct('-')) {
            Advance();
            return -Primary(depth + 1, nullptr);
        }
        if (IsPunct('~')) {
            Advance();
            return ~Primary(depth + 1, nullptr);
        }
        if (IsPunct('(')) {
            Advance();
            const std::int64_t v = Expression(depth + 1, notMask);
            if (!IsPunct(')')) {
                Fail("expected ')', found " + Describe(m_tok));
                return 0;
            }
            Advance();
            return v;
        }
        Fail("expected a number, found " + Describe(m_tok));
        return 0;
    }

    std::int64_t Expression(int depth = 0, std::int64_t* notMask = nullptr) {
        std::int64_t v = Primary(depth, notMask);
        while (Ok() && (IsPunct('|') || IsPunct('+') || IsPunct('-') || IsPunct('&'))) {
            const char op = m_tok.text[0];
            Advance();
            const std::int64_t r = Primary(depth, notMask);
            switch (op) {
                case '|':
                    v |= r;
                    break;
                case '+':
                    v += r;
                    break;
                case '-':
                    v -= r;
                    break;
                case '&':
                    v &= r;
                    break;
            }
            v = static_cast<std::int64_t>(static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
        }
        return v;
    }

    int Int() { return static_cast<int>(Expression()); }

    // A style: `base` with the expression's bits set and its NOT terms cleared.
    std::uint32_t Style(std::uint32_t base) {
        std::int64_t clear = 0;
        const std::int64_t set = Expression(0, &clear);
        return (base | static_cast<std::uint32_t>(set)) & ~static_cast<std::uint32_t>(clear);
    }

    // A resource id: a number, an expression, or (an undefined word) a name.
    // A quoted text also names a resource.
    ResId Id() {
        if (m_tok.kind == Tok::Word) {
            std::int64_t v;
            if (!Defined(m_tok.text, v) && m_tok.text != "NOT") {
                ResId id(m_tok.text);
                Advance();
                return id;
            }
        }
        if (m_tok.kind == Tok::String) {
            ResId id(std::string_view(m_tok.text));
            Advance();
            return id;
        }
        const int line = m_tok.line;
        const std::int64_t v = Expression();
        if (Ok() && (v < -1 || v > 0xFFFF)) Fail("id outside 0..65535", line);
        return ResId(static_cast<int>(v));
    }

    void SkipMemoryOptions() {
        while (m_tok.kind == Tok::Word && IsMemoryOption(m_tok.text)) Advance();
    }

    // LANGUAGE a, b / CHARACTERISTICS n / VERSION n: accepted and ignored.
    bool SkipInfoStatement() {
        if (IsWord("LANGUAGE")) {
            Advance();
            Expression();
            ExpectComma("the sub-language");
            Expression();
            return true;
        }
        if (IsWord("CHARACTERISTICS") || IsWord("VERSION")) {
            Advance();
            Expression();
            return true;
        }
        return false;
    }

    // ------------------------------------------------------------ statements

    void Statement() {
        if (m_tok.kind == Tok::Directive) return Directive();
        if (SkipInfoStatement()) return;
        if (IsWord("STRINGTABLE")) return StringTable();
        const int line = m_tok.line;
        if (m_tok.kind != Tok::Word && m_tok.kind != Tok::Number && m_tok.kind != Tok::String &&
            !IsPunct('(')) {
            return Fail("expected a resource, found " + Describe(m_tok));
        }
        const ResId id = Id();
        if (!Ok()) return;
        if (m_tok.kind != Tok::Word && m_tok.kind != Tok::String) {
            return Fail("expected a resource type after id " + id.ToString() + ", found " +
                        Describe(m_tok));
        }
        const std::string type = Upper(m_tok.text);
        Advance();
        if (type == "DIALOG" || type == "DIALOGEX") return Dialog(id, type == "DIALOGEX", line);
        if (type == "MENU") return MenuResource(id, line);
        if (type == "ACCELERATORS") return Accelerators(id, line);
        if (type == "MENUEX" || type == "VERSIONINFO" || type == "TOOLBAR" || type == "DLGINIT" ||
            type == "TEXTINCLUDE") {
            return Fail(type + " resources are not supported", line);
        }
        return Data(id, type, line);
    }

    void Directive() {
        const std::string text = m_tok.text;
        const int line = m_tok.line;
        std::size_t p = 0;
        auto word = [&]() {
            while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
            const std::size_t s = p;
            while (p < text.size() &&
                   (std::isalnum(static_cast<unsigned char>(text[p])) || text[p] == '_')) {
                ++p;
            }
            return text.substr(s, p - s);
        };
        const std::string name = word();
        if (name == "pragma") {
            Advance();
            return;
        }
        if (name == "undef") {
            m_defines.erase(word());
            Advance();
            return;
        }
        if (name != "define") return Fail("unsupported directive #" + name, line);
        const std::string symbol = word();
        if (symbol.empty()) return Fail("#define without a name", line);
        // The value is an expression of its own, read with a nested parser.
        std::string rest = text.substr(p);
        if (const auto cut = rest.find("//"); cut != std::string::npos) rest.resize(cut);
        ResourceSet scratch(m_set.m_lookup);
        ResourceParser sub(scratch, rest, m_file);
        sub.m_line = line;
        sub.m_defines = m_defines;
        sub.m_tok.line = line;
        sub.m_pos = 0;
        sub.m_error.clear();
        sub.Advance();
        std::int64_t value = 0;
        if (sub.m_tok.kind != Tok::End) value = sub.Expression();
        if (sub.Ok() && sub.m_tok.kind != Tok::End)
            sub.Fail("unexpected " + sub.Describe(sub.m_tok));
        if (!sub.Ok()) return Fail(sub.m_error.substr(sub.m_error.find(": ") + 2), line);
        m_defines[symbol] = value;
        Advance();
    }

    void StringTable() {
        Advance();
        SkipMemoryOptions();
        while (Ok() && SkipInfoStatement()) {
        }
        ExpectBegin("STRINGTABLE");
        while (Ok() && !IsEnd()) {
            if (m_tok.kind == Tok::End) return Fail("STRINGTABLE not closed with END");
            const int line = m_tok.line;
            const std::int64_t id = Expression();
            if (!Ok()) return;
            if (id < 0 || id > 0xFFFF) return Fail("string id outside 0..65535", line);
            SkipComma();
            std::string text = ExpectString("the string");
            if (!Ok()) return;
            m_set.Add(m_set.m_strings, static_cast<int>(id), std::move(text), Where(line),
                      "string " + std::to_string(id));
        }
        Advance();
    }

    void Dialog(const ResId& id, bool extended, int line) {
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
                d.className =
                    m_tok.kind == Tok::String ? ExpectString("the class") : Id().ToString();
            } else if (SkipInfoStatement()) {
            } else {
                return Fail("unexpected " + Describe(m_tok) + " in the head of dialog " +
                            id.ToString());
            }
        }
        if (!Ok()) return;
        d.style = styleGiven ? style : (kWsPopup | kWsBorder | kWsSysMenu);
        if (hasCaption) d.style |= kWsCaption;
        if (hasFont) d.style |= kDsSetFont;
        ExpectBegin("the dialog");
        while (Ok() && !IsEnd()) {
            if (m_tok.kind == Tok::End)
                return Fail("dialog " + id.ToString() + " not closed with END");
            Control(d, extended);
        }
        if (!Ok()) return;
        Advance();
        m_set.Add(m_set.m_dialogs, d.id, std::move(d), Where(line), "dialog " + id.ToString());
    }

    // A control's caption: a text, or an image id.
    void Caption(DialogControl& c) {
        if (m_tok.kind == Tok::String) {
            c.caption = ExpectString("the caption");
        } else {
            c.captionId = Id();
        }
    }

    void Control(DialogTemplate& d, bool extended) {
        if (m_tok.kind != Tok::Word) return Fail("expected a control, found " + Describe(m_tok));
        DialogControl c;
        c.kind = m_tok.text;
        const int line = m_tok.line;
        Advance();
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
            c.id = Int() & 0xFFFF;
            ExpectComma("x");
            rect();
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
            c.style = Style(kWsChild | kWsVisible);
            ExpectComma("x");
            rect();
            tail(true);
        } else {
            return Fail("unknown control '" + c.kind + "' in dialog " + d.id.ToString(), line);
        }
        if (Ok()) d.controls.push_back(std::move(c));
    }

    void MenuResource(const ResId& id, int line) {
        Menu m;
        m.id = id;
        SkipMemoryOptions();
        while (Ok() && SkipInfoStatement()) {
        }
        MenuItems(m.items, 0);
        if (!Ok()) return;
        m_set.Add(m_set.m_menus, m.id, std::move(m), Where(line), "menu " + id.ToString());
    }

    std::uint32_t MenuOptions() {
        std::uint32_t flags = 0;
        for (;;) {
            SkipComma();
            if (IsWord("CHECKED")) {
                flags |= kMenuChecked;
            } else if (IsWord("GRAYED")) {
                flags |= kMenuGrayed;
            } else if (IsWord("INACTIVE")) {
                flags |= kMenuInactive;
            } else if (IsWord("MENUBARBREAK")) {
                flags |= kMenuBarBreak;
            } else if (IsWord("MENUBREAK")) {
                flags |= kMenuBreak;
            } else if (IsWord("HELP")) {
                flags |= kMenuHelp;
            } else {
                return flags;
            }
            Advance();
        }
    }

    void MenuItems(std::vector<MenuItem>& items, int depth) {
        if (depth > kMaxDepth) return Fail("menus nested too deeply");
        ExpectBegin("the menu");
        while (Ok() && !IsEnd()) {
            if (m_tok.kind == Tok::End) return Fail("menu not closed with END");
            MenuItem item;
            if (IsWord("MENUITEM")) {
                Advance();
                if (IsWord("SEPARATOR")) {
                    Advance();
                    item.separator = true;
                } else {
                    item.text = ExpectString("the menu item");
                    ExpectComma("the command id");
                    item.id = Int() & 0xFFFF;
                    item.flags = MenuOptions();
                }
            } else if (IsWord("POPUP")) {
                Advance();
                item.text = ExpectString("the popup");
                item.flags = MenuOptions() | kMenuPopup;
                MenuItems(item.items, depth + 1);
            } else {
                return Fail("expected MENUITEM or POPUP, found " + Describe(m_tok));
            }
            if (Ok()) items.push_back(std::move(item));
        }
        Advance();
    }

    void Accelerators(const ResId& id, int line) {
        AcceleratorTable table;
        table.id = id;
        SkipMemoryOptions();
        while (Ok() && SkipInfoStatement()) {
        }
        ExpectBegin("ACCELERATORS");
        while (Ok() && !IsEnd()) {
            if (m_tok.kind == Tok::End) return Fail("ACCELERATORS not closed with END");
            Accelerator a;
            std::string key;
            bool fromText = false;
            if (m_tok.kind == Tok::String) {
                key = ExpectString("the key");
                fromText = true;
                if (key.size() == 2 && key[0] == '^') {
                    const char k =
                        static_cast<char>(std::toupper(static_cast<unsigned char>(key[1])));
                    if (k < '@' || k > '_') return Fail("bad control key \"" + key + "\"");
                    key = std::string(1, static_cast<char>(k - '@'));
                } else if (key.size() != 1) {
                    return Fail("an accelerator text must be one character");
                }
                a.key = static_cast<unsigned char>(key[0]);
            } else {
                a.key = static_cast<std::uint16_t>(Int());
            }
            ExpectComma("the command id");
            a.command = static_cast<std::uint16_t>(Int());
            while (Ok() && SkipComma()) {
                if (IsWord("VIRTKEY")) {
                    a.flags |= kAccelVirtKey;
                } else if (IsWord("ASCII")) {
                    a.flags &= static_cast<std::uint8_t>(~kAccelVirtKey);
                } else if (IsWord("NOINVERT")) {
                    a.flags |= kAccelNoInvert;
                } else if (IsWord("SHIFT")) {
                    a.flags |= kAccelShift;
                } else if (IsWord("CONTROL")) {
                    a.flags |= kAccelControl;
                } else if (IsWord("ALT")) {
                    a.flags |= kAccelAlt;
                } else {
                    return Fail("unknown accelerator option " + Describe(m_tok));
                }
                Advance();
            }
            // A virtual key given as a letter is the upper-case letter's code.
            if (fromText && (a.flags & kAccelVirtKey) != 0 && a.key >= 'a' && a.key <= 'z') {
                a.key = static_cast<std::uint16_t>(a.key - 'a' + 'A');
            }
            if (Ok()) table.entries.push_back(a);
        }
        if (!Ok()) return;
        Advance();
        m_set.Add(m_set.m_accelerators, table.id, std::move(table), Where(line),
                  "accelerator table " + id.ToString());
    }

    void Data(const ResId& id, const std::string& type, int line) {
        DataResource r;
        r.type = type;
        r.id = id;
        SkipMemoryOptions();
        while (Ok() && SkipInfoStatement()) {
        }
        if (!Ok()) return;
        const std::string what = type + " " + id.ToString();
        if (m_tok.kind == Tok::String) {
            r.file = ExpectString("the file name");
            if (!Ok()) return;
            if (r.file.find("..") != std::string::npos || (!r.file.empty() && r.file[0] == '/')) {
                return Fail("file name must lie inside the resources folder", line);
            }
            if (m_set.m_lookup == nullptr || !m_set.m_lookup(r.file, r.bytes)) {
                m_set.m_missing.push_back(Where(line) + ": " + what + " names the missing file \"" +
                                          r.file + "\"");
            }
        } else if (IsBegin()) {
            Advance();
            while (Ok() && !IsEnd()) {
                if (m_tok.kind == Tok::End) return Fail(what + " not closed with END");
                if (m_tok.kind == Tok::String) {
                    r.bytes += ExpectString("the data");
                } else {
                    m_lastLong = false;
                    const std::uint32_t v = static_cast<std::uint32_t>(Expression());
                    const int n = m_lastLong ? 4 : 2;
                    for (int i = 0; i < n; ++i) r.bytes.push_back(static_cast<char>(v >> (8 * i)));
                }
                if (r.bytes.size() > kMaxStringBytes) return Fail(what + " too large");
                SkipComma();
            }
            if (!Ok()) return;
            Advance();
        } else {
            return Fail("expected a file name or BEGIN for " + what + ", found " + Describe(m_tok));
        }
        m_set.Add(m_set.m_data, std::make_pair(type, id), std::move(r), Where(line), what);
    }

    ResourceSet& m_set;
    std::string_view m_text;
    std::string m_file;
    std::size_t m_pos = 0;
    int m_line = 1;
    bool m_lineStart = true;
    bool m_lastLong = false;
    Token m_tok;
    std::string m_error;
    std::map<std::string, std::int64_t> m_defines;
};

// ---------------------------------------------------------------- set

namespace {

std::string Quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out.push_back(c);
        }
    }
    return out + "\"";
}

template <class T>
std::string Show(const T&) {
    return {};
}
template <>
std::string Show(const std::string& s) {
    return " " + Quote(s);
}

}  // namespace

template <class Key, class T>
void ResourceSet::Add(std::map<Key, Entry<T>>& table, const Key& key, T value, std::string where,
                      const std::string& what) {
    auto it = table.find(key);
    if (it == table.end()) {
        table.emplace(key, Entry<T>{std::move(value), std::move(where)});
        return;
    }
    if (it->second.value == value) return;
    m_conflicts.push_back(what + " is defined at " + it->second.where + Show(it->second.value) +
                          " and differently at " + where + Show(value));
}

bool ResourceSet::Parse(std::string_view text, std::string_view fileName, std::string* error) {
    if (error != nullptr) error->clear();
    ResourceParser parser(*this, text, fileName);
    return parser.Run(error);
}

const std::string* ResourceSet::FindString(int id) const {
    auto it = m_strings.find(id);
    return it == m_strings.end() ? nullptr : &it->second.value;
}

const DialogTemplate* ResourceSet::FindDialog(const ResId& id) const {
    auto it = m_dialogs.find(id);
    return it == m_dialogs.end() ? nullptr : &it->second.value;
}

const Menu* ResourceSet::FindMenu(const ResId& id) const {
    auto it = m_menus.find(id);
    return it == m_menus.end() ? nullptr : &it->second.value;
}

const AcceleratorTable* ResourceSet::FindAccelerators(const ResId& id) const {
    auto it = m_accelerators.find(id);
    return it == m_accelerators.end() ? nullptr : &it->second.value;
}

const DataResource* ResourceSet::FindData(std::string_view type, const ResId& id) const {
    auto it = m_data.find(std::make_pair(Upper(type), id));
    return it == m_data.end() ? nullptr : &it->second.value;
}

std::vector<int> ResourceSet::StringIds() const {
    std::vector<int> ids;
    ids.reserve(m_strings.size());
    for (const auto& [id, entry] : m_strings) ids.push_back(id);
    return ids;
}

// ---------------------------------------------------------------- program

bool FindEmbeddedFile(std::string_view path, std::string& bytes) {
    for (const res::EmbeddedFile* f = res::EmbeddedFiles(); f != nullptr && f->name != nullptr;
         ++f) {
        if (path == f->name) {
            bytes.assign(reinterpret_cast<const char*>(f->data), f->size);
            return true;
        }
    }
    return false;
}

namespace {

struct Program {
    ResourceSet set;
    std::vector<std::string> errors;
};

const Program& TheProgram() {
    static const Program* program = [] {
        auto* p = new Program;
        for (const res::EmbeddedFile* f = res::EmbeddedFiles(); f != nullptr && f->name != nullptr;
             ++f) {
            const std::string_view name(f->name);
            if (name.size() < 3 || name.substr(name.size() - 3) != ".rc") continue;
            std::string error;
            if (!p->set.Parse(std::string_view(reinterpret_cast<const char*>(f->data), f->size),
                              name, &error)) {
                p->errors.push_back(error);
            }
        }
        return p;
    }();
    return *program;
}

}  // namespace

const ResourceSet& ProgramResources() {
    return TheProgram().set;
}

std::vector<std::string> ProgramResourceProblems() {
    const Program& p = TheProgram();
    std::vector<std::string> all = p.errors;
    all.insert(all.end(), p.set.Conflicts().begin(), p.set.Conflicts().end());
    all.insert(all.end(), p.set.MissingFiles().begin(), p.set.MissingFiles().end());
    return all;
}

std::string LoadString(int id) {
    const std::string* s = ProgramResources().FindString(id);
    return s != nullptr ? *s : std::string();
}

bool FindString(int id, std::string& text) {
    const std::string* s = ProgramResources().FindString(id);
    if (s == nullptr) return false;
    text = *s;
    return true;
}

std::string FormatString1(int id, std::string_view argument) {
    std::string text = LoadString(id);
    const auto at = text.find("%1");
    if (at != std::string::npos) text.replace(at, 2, argument);
    return text;
}

const DialogTemplate* FindDialog(const ResId& id) {
    return ProgramResources().FindDialog(id);
}

const Menu* FindMenu(const ResId& id) {
    return ProgramResources().FindMenu(id);
}

const AcceleratorTable* FindAccelerators(const ResId& id) {
    return ProgramResources().FindAccelerators(id);
}

bool LoadRcData(const ResId& id, std::string& bytes) {
    const DataResource* r = ProgramResources().FindData("RCDATA", id);
    if (r == nullptr) return false;
    bytes = r->bytes;
    return true;
}

const DataResource* FindImage(ImageKind kind, const ResId& id) {
    const char* type = kind == ImageKind::Bitmap   ? "BITMAP"
                       : kind == ImageKind::Cursor ? "CURSOR"
                                                   : "ICON";
    return ProgramResources().FindData(type, id);
}

const DataResource* FindCustomResource(std::string_view type, const ResId& id) {
    return ProgramResources().FindData(type, id);
}

}  // namespace pf
