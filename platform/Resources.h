#pragma once
// The program's resources: string table, dialog templates, menus,
// accelerator tables, images and data blocks, written as resource scripts
// (resources/<folder>.rc) in a subset of the familiar resource-script syntax
// and embedded in the program at build time. The scripts are parsed on first
// use; string, dialog, menu and other ids are global across all scripts.
//
// Script syntax understood:
//   // and /* */ comments; #define NAME expr; #undef NAME; #pragma (ignored)
//   STRINGTABLE BEGIN id [,] "text" ["more text"...] ... END
//   id DIALOG|DIALOGEX x, y, cx, cy [, helpId]
//       [STYLE expr] [EXSTYLE expr] [CAPTION "text"]
//       [FONT size, "face" [, weight, italic [, charset]]] [MENU id] [CLASS "name"]
//   BEGIN controls END
//       controls: LTEXT RTEXT CTEXT PUSHBUTTON DEFPUSHBUTTON CHECKBOX
//       AUTOCHECKBOX RADIOBUTTON AUTORADIOBUTTON STATE3 AUTO3STATE GROUPBOX
//       PUSHBOX: "text", id, x, y, cx, cy [, style [, exstyle [, helpId]]]
//       EDITTEXT COMBOBOX LISTBOX SCROLLBAR: id, x, y, cx, cy [, style ...]
//       ICON text|id, id, x, y [, cx, cy [, style [, exstyle]]]
//       CONTROL text|id, id, class, style, x, y, cx, cy [, exstyle [, helpId]]
//   id MENU BEGIN items END
//       items: MENUITEM "text", id [, options] | MENUITEM SEPARATOR |
//              POPUP "text" [, options] BEGIN items END
//       options: CHECKED GRAYED INACTIVE MENUBARBREAK MENUBREAK HELP
//   id ACCELERATORS BEGIN "k"|"^k"|number, id [, VIRTKEY|ASCII] [, NOINVERT]
//       [, SHIFT] [, CONTROL] [, ALT] ... END
//   id BITMAP|CURSOR|ICON "images/file"      id TYPE "file" (custom type)
//   id RCDATA BEGIN "bytes", 16-bit numbers, 32-bit numbers with L ... END
//   id RCDATA "file"
// BEGIN/END may be written { }. Ids are numbers, #defined names or
// expressions of them; an undefined name used as a resource id makes a
// named resource (matched ignoring letter case). Style expressions combine
// terms with | and remove bits with NOT. Texts take the C escapes (newline,
// tab, octal and hexadecimal bytes, quote and backslash) and "" for a quote. The scripts are UTF-8;
// texts are converted to Windows-1252 (an escape gives the byte itself), and a character the code
// page lacks is an error.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pf {

// A resource id: a 16-bit number, or a name (kept upper-cased).
struct ResId {
    int number = -1;   // 0..65535, or -1 for a name
    std::string name;  // upper-cased; empty for a number

    ResId() = default;
    ResId(int n) : number(n & 0xFFFF) {}  // NOLINT: ids are written as plain numbers
    ResId(const char* n);                 // NOLINT
    ResId(std::string_view n);            // NOLINT
    ResId(const std::string& n) : ResId(std::string_view(n)) {}  // NOLINT

    bool IsName() const { return number < 0 && !name.empty(); }
    bool IsSet() const { return number >= 0 || !name.empty(); }
    std::string ToString() const;  // "128" or "ARUPU"
    bool operator==(const ResId&) const = default;
    bool operator<(const ResId& o) const {
        return number != o.number ? number < o.number : name < o.name;
    }
};

// Flags of menu items (their values are those of the stored menu format).
inline constexpr std::uint32_t kMenuGrayed = 0x0001;
inline constexpr std::uint32_t kMenuInactive = 0x0002;
inline constexpr std::uint32_t kMenuChecked = 0x0008;
inline constexpr std::uint32_t kMenuPopup = 0x0010;
inline constexpr std::uint32_t kMenuBarBreak = 0x0020;
inline constexpr std::uint32_t kMenuBreak = 0x0040;
inline constexpr std::uint32_t kMenuHelp = 0x4000;

// Flags of accelerators.
inline constexpr std::uint8_t kAccelVirtKey = 0x01;
inline constexpr std::uint8_t kAccelNoInvert = 0x02;
inline constexpr std::uint8_t kAccelShift = 0x04;
inline constexpr std::uint8_t kAccelControl = 0x08;
inline constexpr std::uint8_t kAccelAlt = 0x10;

struct DialogControl {
    int id = 0;               // 16-bit; IDC_STATIC (-1) is kept as 0xFFFF
    std::string kind;         // the statement: "LTEXT", "PUSHBUTTON", ..., "CONTROL"
    std::string className;    // "Button", "Edit", "Static", "ListBox", "ComboBox",
                              // "ScrollBar", or the class a CONTROL names
    std::string caption;      // Windows-1252; empty when the caption is an id
    ResId captionId;          // an image given by id (ICON, CONTROL), else unset (-1, "")
    std::uint32_t style = 0;  // complete: WS_CHILD | WS_VISIBLE | the kind's default | given
    std::uint32_t exStyle = 0;
    std::uint32_t helpId = 0;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    bool operator==(const DialogControl&) const = default;
};

struct DialogTemplate {
    ResId id;
    bool extended = false;  // DIALOGEX
    int x = 0, y = 0, cx = 0, cy = 0;
    std::uint32_t style = 0, exStyle = 0, helpId = 0;
    std::string caption;
    std::string fontFace;  // empty when no FONT was given
    int fontSize = 0;
    int fontWeight = 0;
    bool fontItalic = false;
    int fontCharset = 1;
    ResId menu;
    std::string className;
    std::vector<DialogControl> controls;  // in script order (creation order)
    bool operator==(const DialogTemplate&) const = default;
};

struct MenuItem {
    std::string text;  // Windows-1252; "&" marks the mnemonic, "\t" the key text
    int id = 0;
    bool separator = false;
    std::uint32_t flags = 0;      // kMenu...; kMenuPopup for a popup
    std::vector<MenuItem> items;  // a popup's items
    bool IsPopup() const { return (flags & kMenuPopup) != 0; }
    bool operator==(const MenuItem&) const = default;
};

struct Menu {
    ResId id;
    std::vector<MenuItem> items;
    bool operator==(const Menu&) const = default;
};

struct Accelerator {
    std::uint16_t key = 0;  // virtual-key code, or character code
    std::uint16_t command = 0;
    std::uint8_t flags = 0;  // kAccel...
    bool operator==(const Accelerator&) const = default;
};

struct AcceleratorTable {
    ResId id;
    std::vector<Accelerator> entries;
    bool operator==(const AcceleratorTable&) const = default;
};

// A resource whose content is bytes: BITMAP, CURSOR, ICON and custom types
// naming a file, and RCDATA (from its data block or a file).
struct DataResource {
    std::string type;  // "BITMAP", "CURSOR", "ICON", "RCDATA", or the custom type (upper-cased)
    ResId id;
    std::string file;   // the file named, relative to the resources folder; empty for a block
    std::string bytes;  // the content (empty when the named file is missing)
    bool operator==(const DataResource&) const = default;
};

// Finds an embedded file by its path relative to the resources folder; sets
// `bytes` and answers true when there is one.
using ResourceFileLookup = bool (*)(std::string_view path, std::string& bytes);

// The files of res::EmbeddedFiles().
bool FindEmbeddedFile(std::string_view path, std::string& bytes);

// A set of resources parsed from one or more scripts.
class ResourceSet {
public:
    explicit ResourceSet(ResourceFileLookup lookup = &FindEmbeddedFile) : m_lookup(lookup) {}

    // Parses one script and adds what it defines. On a syntax error answers
    // false with `error` set to "file:line: message"; what the script
    // defined before the error is kept.
    bool Parse(std::string_view text, std::string_view fileName, std::string* error);

    // Ids defined twice with different content, one message each, naming
    // both places. The first definition is the one kept.
    const std::vector<std::string>& Conflicts() const { return m_conflicts; }
    // Files named by the scripts that were not found, one message each.
    const std::vector<std::string>& MissingFiles() const { return m_missing; }

    const std::string* FindString(int id) const;
    const DialogTemplate* FindDialog(const ResId& id) const;
    const Menu* FindMenu(const ResId& id) const;
    const AcceleratorTable* FindAccelerators(const ResId& id) const;
    // type as written in the script ("BITMAP", "RCDATA", "PICT"; case ignored)
    const DataResource* FindData(std::string_view type, const ResId& id) const;

    std::size_t StringCount() const { return m_strings.size(); }
    std::size_t DialogCount() const { return m_dialogs.size(); }
    std::size_t MenuCount() const { return m_menus.size(); }
    std::size_t DataCount() const { return m_data.size(); }
    std::vector<int> StringIds() const;

    // Where an entry was defined ("file:line"), for messages.
    template <class T>
    struct Entry {
        T value;
        std::string where;
    };

private:
    friend class ResourceParser;
    template <class Key, class T>
    void Add(std::map<Key, Entry<T>>& table, const Key& key, T value, std::string where,
             const std::string& what);

    ResourceFileLookup m_lookup;
    std::map<int, Entry<std::string>> m_strings;
    std::map<ResId, Entry<DialogTemplate>> m_dialogs;
    std::map<ResId, Entry<Menu>> m_menus;
    std::map<ResId, Entry<AcceleratorTable>> m_accelerators;
    std::map<std::pair<std::string, ResId>, Entry<DataResource>> m_data;
    std::vector<std::string> m_conflicts;
    std::vector<std::string> m_missing;
};

// ------------------------------------------------- the program's resources

// The resources of all embedded scripts, parsed on first use.
const ResourceSet& ProgramResources();
// Syntax errors of the embedded scripts, id conflicts and missing files; empty
// in a sound build (a test asserts it).
std::vector<std::string> ProgramResourceProblems();

// The string-table text of `id` (Windows-1252), or the empty text.
std::string LoadString(int id);
// The same, telling a missing id from an empty text.
bool FindString(int id, std::string& text);
// The text of `id` with its "%1" replaced by `argument`.
std::string FormatString1(int id, std::string_view argument);

const DialogTemplate* FindDialog(const ResId& id);
const Menu* FindMenu(const ResId& id);
const AcceleratorTable* FindAccelerators(const ResId& id);
// The bytes of RCDATA `id`; false when there is none.
bool LoadRcData(const ResId& id, std::string& bytes);

enum class ImageKind { Bitmap, Cursor, Icon };
// An image resource (its file's bytes in `bytes`), or null.
const DataResource* FindImage(ImageKind kind, const ResId& id);
// A resource of a custom type ("PICT"), or null.
const DataResource* FindCustomResource(std::string_view type, const ResId& id);

// The value of a symbol scripts may use without defining it (IDOK, WS_CHILD,
// BS_AUTOCHECKBOX, VK_F1, ...); false when there is no such symbol.
bool LookupResourceSymbol(std::string_view name, std::int64_t& value);

}  // namespace pf
