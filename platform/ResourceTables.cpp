// The resource-script statements of the tables: STRINGTABLE, MENU, ACCELERATORS
// and the data resources (images, RCDATA and custom types).
#include <cctype>
#include <string>

#include "platform/ResourceParser.h"

namespace pf {

// A string table has no id of its own. Each string goes into the set under its own number, so
// several tables in one or more scripts fill the same map.
void ResourceParser::StringTable() {
    Advance();
    SkipMemoryOptions();
    while (Ok() && SkipInfoStatement()) {
    }
    ExpectBegin("STRINGTABLE");
    while (Ok() && !IsEnd()) {
        // The end of the script is not an END token, so without this test an unclosed table would
        // get a misleading message from Expression.
        if (m_tok.kind == Tok::End) return Fail("STRINGTABLE not closed with END");
        // Kept per string, so a conflict names the line of the string itself and not that of the
        // table.
        const int line = m_tok.line;
        const std::int64_t id = Expression();
        if (!Ok()) return;
        if (id < 0 || id > 0xFFFF) return Fail("string id outside 0..65535", line);
        // The comma between id and text is optional.
        SkipComma();
        std::string text = ExpectString("the string");
        if (!Ok()) return;
        // Adding the same id with the same text again changes nothing. With another text the first
        // one stays and a conflict is recorded.
        m_set.Add(m_set.m_strings, static_cast<int>(id), std::move(text), Where(line),
                  "string " + std::to_string(id));
    }
    Advance();
}

// The menu is built in a local object and added only when all of it has parsed, so an error inside
// leaves no partial menu in the set.
void ResourceParser::MenuResource(const ResId& id, int line) {
    Menu m;
    m.id = id;
    SkipMemoryOptions();
    while (Ok() && SkipInfoStatement()) {
    }
    MenuItems(m.items, 0);
    if (!Ok()) return;
    m_set.Add(m_set.m_menus, id, std::move(m), Where(line), "menu " + id.ToString());
}

// Gathers option words in any order until a token that is none of them, which it leaves for the
// caller. Commas are skipped wherever they stand, so "CHECKED, GRAYED" and "CHECKED GRAYED" mean
// the same.
std::uint32_t ResourceParser::MenuOptions() {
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

// Reads one BEGIN to END block and calls itself for each popup's block. `depth` counts the popups
// around it, and the limit bounds the recursion.
void ResourceParser::MenuItems(std::vector<MenuItem>& items, int depth) {
    if (depth > kMaxDepth) return Fail("menus nested too deeply");
    ExpectBegin("the menu");
    while (Ok() && !IsEnd()) {
        if (m_tok.kind == Tok::End) return Fail("menu not closed with END");
        MenuItem item;
        if (IsWord("MENUITEM")) {
            Advance();
            if (IsWord("SEPARATOR")) {
                Advance();
                // A separator carries no text, id or options. The next token must start another
                // item or close the block.
                item.separator = true;
            } else {
                item.text = ExpectString("the menu item");
                ExpectComma("the command id");
                // Command ids are kept to 16 bits, so -1 becomes 65535.
                item.id = Int() & 0xFFFF;
                item.flags = MenuOptions();
            }
        } else if (IsWord("POPUP")) {
            Advance();
            item.text = ExpectString("the popup");
            // A popup has options but no command id, and the added flag marks it as the parent of
            // the items read next.
            item.flags = MenuOptions() | kMenuPopup;
            MenuItems(item.items, depth + 1);
        } else {
            return Fail("expected MENUITEM or POPUP, found " + Describe(m_tok));
        }
        // After an error the item may be half filled, so it is dropped.
        if (Ok()) items.push_back(std::move(item));
    }
    Advance();
}

void ResourceParser::Accelerators(const ResId& id, int line) {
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
        // Remembers that the key was written as text, since the letter adjustment below must not
        // touch a key given as a number.
        bool fromText = false;
        if (m_tok.kind == Tok::String) {
            key = ExpectString("the key");
            fromText = true;
            // A caret and a character stand for a control code: "^A" and "^a" both give 'A' - '@'
            // = 1, and "^[" gives 27. The allowed range '@' to '_' yields the codes 0 to 31.
            if (key.size() == 2 && key[0] == '^') {
                const char k = static_cast<char>(std::toupper(static_cast<unsigned char>(key[1])));
                if (k < '@' || k > '_') return Fail("bad control key \"" + key + "\"");
                key = std::string(1, static_cast<char>(k - '@'));
            } else if (key.size() != 1) {
                return Fail("an accelerator text must be one character");
            }
            // Going through unsigned char keeps a byte such as 0xE9 at 233. A signed char would be
            // extended to 0xFFE9.
            a.key = static_cast<unsigned char>(key[0]);
        } else {
            a.key = static_cast<std::uint16_t>(Int());
        }
        ExpectComma("the command id");
        a.command = static_cast<std::uint16_t>(Int());
        // Unlike menu options, each option here needs a comma before it, and a comma with no known
        // option after it is an error.
        while (Ok() && SkipComma()) {
            if (IsWord("VIRTKEY")) {
                a.flags |= kAccelVirtKey;
            } else if (IsWord("ASCII")) {
                // Options act in the order written, so ASCII undoes an earlier VIRTKEY.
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
            // This has to wait until the options are read, since VIRTKEY follows the key. Left
            // alone, 'a' would be 0x61, which is the code of VK_NUMPAD1.
            a.key = static_cast<std::uint16_t>(a.key - 'a' + 'A');
        }
        if (Ok()) table.entries.push_back(a);
    }
    if (!Ok()) return;
    Advance();
    m_set.Add(m_set.m_accelerators, id, std::move(table), Where(line),
              "accelerator table " + id.ToString());
}

// The content is either a quoted file name, whose bytes come from the set's lookup function, or a
// block of values and texts packed into bytes.
void ResourceParser::Data(const ResId& id, const std::string& type, int line) {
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
        // Two dots are refused anywhere in the name, so "a..b.bmp" fails as well.
        if (r.file.find("..") != std::string::npos || (!r.file.empty() && r.file[0] == '/')) {
            return Fail("file name must lie inside the resources folder", line);
        }
        // A missing file does not stop the parse. It is noted in the set's list, and the resource
        // is still added below.
        if (m_set.m_lookup == nullptr || !m_set.m_lookup(r.file, r.bytes)) {
            m_set.m_missing.push_back(Where(line) + ": " + what + " names the missing file \"" +
                                      r.file + "\"");
        }
    } else if (IsBegin()) {
        Advance();
        while (Ok() && !IsEnd()) {
            if (m_tok.kind == Tok::End) return Fail(what + " not closed with END");
            if (m_tok.kind == Tok::String) {
                // Just the text's own bytes are appended. No terminating zero is added here.
                r.bytes += ExpectString("the data");
            } else {
                // Reset for each value, so that the L suffix of an earlier number does not widen
                // this one.
                m_lastLong = false;
                const std::uint32_t v = static_cast<std::uint32_t>(Expression());
                const int n = m_lastLong ? 4 : 2;
                // Values are stored low byte first: 0x1234 becomes 34 12, and 1L becomes 01 00 00
                // 00.
                for (int i = 0; i < n; ++i) r.bytes.push_back(static_cast<char>(v >> (8 * i)));
            }
            // Tested after every element, so a block can pass the limit by one element at most
            // before it stops. The bytes of a file are not limited here.
            if (r.bytes.size() > kMaxStringBytes) return Fail(what + " too large");
            SkipComma();
        }
        if (!Ok()) return;
        Advance();
    } else {
        return Fail("expected a file name or BEGIN for " + what + ", found " + Describe(m_tok));
    }
    // The key is the type together with the id, so a BITMAP and an ICON may share a number.
    m_set.Add(m_set.m_data, std::make_pair(type, id), std::move(r), Where(line), what);
}

}  // namespace pf
