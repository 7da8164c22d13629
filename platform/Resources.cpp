// Resource ids, the symbols every script may use, the resource set and the
// program's resources. The script parser is in ResourceParser.h and its files.
#include "platform/Resources.h"

#include <mutex>

#include "platform/ResourceParser.h"
#include "platform/Text.h"
#include "resources/Embedded.h"

namespace pf {

// ---------------------------------------------------------------- ids

ResId::ResId(const char* n) : ResId(std::string_view(n != nullptr ? n : "")) {}

// Names are folded to upper case when the id is made, so ids written in different case compare
// equal. Lookups depend on this, since the maps are searched with the id as it stands.
ResId::ResId(std::string_view n) : name(Upper(n)) {}

// Gives the id as it appears in parse errors and conflict reports.
std::string ResId::ToString() const {
    return IsName() ? name : std::to_string(number);
}

// ---------------------------------------------------------------- symbols

namespace {

// One built-in name and its value. The table is fixed at compile time, so looking a name up needs
// no setup.
struct Symbol {
    // Points to a literal and is matched with its case, unlike resource names.
    const char* name;
    // Wide enough to hold 0x80000000 as a positive number next to the -1 of IDC_STATIC. Style
    // narrows it to 32 bits.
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

}  // namespace

// A linear search that the parser makes for each word its own defines do not hold. On a miss
// `value` is left untouched.
bool LookupResourceSymbol(std::string_view name, std::int64_t& value) {
    for (const auto& s : kSymbols) {
        // The name is a string_view, so this compares the characters and not the pointers.
        if (name == s.name) {
            value = s.value;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- set

bool ResourceSet::Parse(std::string_view text, std::string_view fileName, std::string* error) {
    // The parser writes the message only on failure, so a text left from an earlier call has to be
    // cleared here.
    if (error != nullptr) error->clear();
    // Each call gets a new parser, so the #defines of one script are not seen by the next, while
    // the resources of all calls gather in this set. What was added before an error stays.
    ResourceParser parser(*this, text, fileName);
    return parser.Run(error);
}

// The pointer leads into the map's entry and is good as long as the set lives, since adding to a
// std::map does not move its entries. An empty string that is defined still gives a non-null
// result.
const std::string* ResourceSet::FindString(int id) const {
    auto it = m_strings.find(id);
    return it == m_strings.end() ? nullptr : &it->second.value;
}

// Returns null for an unknown id. A number and a name are looked up alike, because both are held
// in ResId.
const DialogTemplate* ResourceSet::FindDialog(const ResId& id) const {
    auto it = m_dialogs.find(id);
    return it == m_dialogs.end() ? nullptr : &it->second.value;
}

// The returned menu belongs to the set and holds its popups' items within it, so one lookup
// reaches the whole tree.
const Menu* ResourceSet::FindMenu(const ResId& id) const {
    auto it = m_menus.find(id);
    return it == m_menus.end() ? nullptr : &it->second.value;
}

// Returns the table in the order its entries stood in the script, or null.
const AcceleratorTable* ResourceSet::FindAccelerators(const ResId& id) const {
    auto it = m_accelerators.find(id);
    return it == m_accelerators.end() ? nullptr : &it->second.value;
}

const DataResource* ResourceSet::FindData(std::string_view type, const ResId& id) const {
    // The parser stores types in upper case, so the type asked for is folded the same way. The id
    // was folded when it was made.
    auto it = m_data.find(std::make_pair(Upper(type), id));
    return it == m_data.end() ? nullptr : &it->second.value;
}

// The ids come out in ascending order without duplicates, because they are the keys of a std::map.
std::vector<int> ResourceSet::StringIds() const {
    std::vector<int> ids;
    ids.reserve(m_strings.size());
    for (const auto& [id, entry] : m_strings) ids.push_back(id);
    return ids;
}

// ---------------------------------------------------------------- program

bool FindEmbeddedFile(std::string_view path, std::string& bytes) {
    // The table ends with an entry whose name is null, and a null table counts as empty.
    for (const res::EmbeddedFile* f = res::EmbeddedFiles(); f != nullptr && f->name != nullptr;
         ++f) {
        // The path must match the embedded name exactly, including its case.
        if (path == f->name) {
            // The length is passed along, so zero bytes in the file are kept. When no file
            // matches, `bytes` is unchanged.
            bytes.assign(reinterpret_cast<const char*>(f->data), f->size);
            return true;
        }
    }
    return false;
}

namespace {

// The program's resources together with what went wrong while reading them, so that problems can
// be asked for at any later time.
struct Program {
    ResourceSet set;
    // At most one message for each script, since a parse stops at its first error.
    std::vector<std::string> errors;
};

// The first call parses every embedded script, and later calls return the same object. The
// language lets one thread run the initialiser of a local static while others wait, so no lock is
// needed.
const Program& TheProgram() {
    static const Program* program = [] {
        // Never deleted, so pointers into the set stay good even while other static objects are
        // destroyed at exit.
        auto* p = new Program;
        for (const res::EmbeddedFile* f = res::EmbeddedFiles(); f != nullptr && f->name != nullptr;
             ++f) {
            const std::string_view name(f->name);
            // The length is tested first because size() - 3 would wrap around for a shorter name.
            // Files with other endings are left for the lookups by name.
            if (name.size() < 3 || name.substr(name.size() - 3) != ".rc") continue;
            std::string error;
            // All scripts go into one set, in the order of the table. If two of them define an id
            // differently, the earlier one is kept and the clash is recorded.
            if (!p->set.Parse(std::string_view(reinterpret_cast<const char*>(f->data), f->size),
                              name, &error)) {
                // A failed script does not stop the loop. The others are still read, and its own
                // resources from before the error remain usable.
                p->errors.push_back(error);
            }
        }
        return p;
    }();
    return *program;
}

}  // namespace

// The set is handed out as const, so nothing is added through it after the first call has filled
// it.
const ResourceSet& ProgramResources() {
    return TheProgram().set;
}

// Joins the scripts' parse errors, the conflicts and the missing files, in that order, into a new
// list. An empty result means none of these was recorded.
std::vector<std::string> ProgramResourceProblems() {
    const Program& p = TheProgram();
    std::vector<std::string> all = p.errors;
    all.insert(all.end(), p.set.Conflicts().begin(), p.set.Conflicts().end());
    all.insert(all.end(), p.set.MissingFiles().begin(), p.set.MissingFiles().end());
    return all;
}

// An unknown id gives an empty text, the same as a string that is defined as empty. Where the
// difference matters, call FindString.
std::string LoadString(int id) {
    const std::string* s = ProgramResources().FindString(id);
    return s != nullptr ? *s : std::string();
}

// Returns false for an unknown id and then leaves `text` alone, so a caller can put a default
// there beforehand.
bool FindString(int id, std::string& text) {
    const std::string* s = ProgramResources().FindString(id);
    if (s == nullptr) return false;
    text = *s;
    return true;
}

// Fills an argument into a stored text: "Open %1?" with "a.txt" becomes "Open a.txt?". An unknown
// id gives an empty text, and the argument is dropped when there is no placeholder.
std::string FormatString1(int id, std::string_view argument) {
    std::string text = LoadString(id);
    const auto at = text.find("%1");
    // Replaces the two characters of the first placeholder and does not search again, so a "%1"
    // inside the argument stays as it is.
    if (at != std::string::npos) text.replace(at, 2, argument);
    return text;
}

// The template belongs to the program's set, which is never freed, so callers may keep the pointer
// and must not delete it. Null means the id is unknown.
const DialogTemplate* FindDialog(const ResId& id) {
    return ProgramResources().FindDialog(id);
}

// Like FindDialog, this lends a pointer into the program's set, or null.
const Menu* FindMenu(const ResId& id) {
    return ProgramResources().FindMenu(id);
}

// The table is likewise owned by the program's set. Null means no script defined one under this
// id.
const AcceleratorTable* FindAccelerators(const ResId& id) {
    return ProgramResources().FindAccelerators(id);
}

// Copies the bytes out, so the caller may change them. It returns true for a resource whose file
// was missing too, since the parser still adds that one, and on false `bytes` is unchanged.
bool LoadRcData(const ResId& id, std::string& bytes) {
    const DataResource* r = ProgramResources().FindData("RCDATA", id);
    if (r == nullptr) return false;
    bytes = r->bytes;
    return true;
}

// Images are kept as data resources under their type word, so the kind is turned back into the
// word the script used. A kind other than Bitmap or Cursor is looked up as an icon.
const DataResource* FindImage(ImageKind kind, const ResId& id) {
    const char* type = kind == ImageKind::Bitmap   ? "BITMAP"
                       : kind == ImageKind::Cursor ? "CURSOR"
                                                   : "ICON";
    return ProgramResources().FindData(type, id);
}

// The type may be given in any case, because FindData folds it. The built-in types are kept in the
// same map, so "RCDATA" or "BITMAP" works here as well.
const DataResource* FindCustomResource(std::string_view type, const ResId& id) {
    return ProgramResources().FindData(type, id);
}

}  // namespace pf
