// Copy of map objects as another program sees it: the user selects the map
// and copies (Ctrl+C); a reader on the same display asks the clipboard for
// its formats and for the picture as PNG, enhanced metafile and metafile.
// The picture forms are drawn when first asked for, so a second copy is
// followed by an edit (the copied shapes deleted) before anything is read:
// what is read then is what was copied, and a paste brings it back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/journey/Journey.h"

// After everything else: Xlib's macros (None, Bool) clash with the test
// framework's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

using journey::Session;

namespace {

constexpr int kWorkflowTool[] = {20, 115};
constexpr int kConditionalTool[] = {45, 115};
// The new map's first workflow, its icon.
constexpr int kPrimary[] = {467, 276};

// One clipboard target's bytes as another program gets them; for TARGETS
// the names of the offered targets, one a line. Empty when the owner gave
// nothing within five seconds.
std::string Read(const Session& s, const std::string& target) {
    ::Display* display = XOpenDisplay(s.Display().c_str());
    if (display == nullptr) return {};
    const ::Window me =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Atom wanted = XInternAtom(display, target.c_str(), False);
    const Atom into = XInternAtom(display, "COPY_JOURNEY", False);
    XConvertSelection(display, clipboard, wanted, into, me, CurrentTime);
    XFlush(display);
    std::string bytes;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool done = false;
    while (!done && std::chrono::steady_clock::now() < end) {
        if (XPending(display) == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        XEvent e;
        XNextEvent(display, &e);
        if (e.type != SelectionNotify) continue;
        done = true;
        if (e.xselection.property == None) break;
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        XGetWindowProperty(display, me, into, 0, 1 << 24, False, AnyPropertyType, &type, &format,
                           &count, &after, &data);
        if (data != nullptr) {
            if (type == XA_ATOM) {
                const auto* atoms = reinterpret_cast<const Atom*>(data);
                for (unsigned long i = 0; i < count; ++i) {
                    char* name = XGetAtomName(display, atoms[i]);
                    bytes += std::string(name != nullptr ? name : "?") + "\n";
                    if (name != nullptr) XFree(name);
                }
            } else {
                // Larger transfers come in pieces (INCR); these maps are small.
                EXPECT_NE(type, XInternAtom(display, "INCR", False)) << target;
                bytes.assign(reinterpret_cast<char*>(data),
                             count * static_cast<unsigned long>(format / 8));
            }
            XFree(data);
        }
    }
    XDestroyWindow(display, me);
    XCloseDisplay(display);
    return bytes;
}

uint32_t U32(const std::string& b, size_t at) {
    return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
           static_cast<uint8_t>(b[at + 2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
uint32_t BigU32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) << 24 |
           static_cast<uint8_t>(b[at + 1]) << 16 | static_cast<uint8_t>(b[at + 2]) << 8 |
           static_cast<uint8_t>(b[at + 3]);
}

struct Forms {
    std::string png, emf, wmf;
};

Forms ReadForms(const Session& s) {
    return Forms{Read(s, "image/png"), Read(s, "image/emf"), Read(s, "image/x-wmf")};
}

}  // namespace

TEST(Copy, AnotherProgramReadsThePictureAsCopiedEvenAfterTheMapChanged) {
    Session s;
    s.Settle();
    // Beside the new map's first workflow: another workflow and a branch.
    s.Click(kWorkflowTool[0], kWorkflowTool[1]);
    s.Settle(200);
    s.Click(700, 300);
    s.Settle();
    s.Click(kConditionalTool[0], kConditionalTool[1]);
    s.Settle(200);
    s.Click(600, 480);
    s.Settle();
    s.Click(900, 700);  // the map has the keys, nothing is placed
    s.Settle();
    s.Key("ctrl+a");
    s.Settle();
    s.Key("ctrl+c");
    s.Settle();

    const std::string targets = Read(s, "TARGETS");
    for (const char* t : {"image/png", "image/emf", "image/x-wmf", "text/plain",
                          "application/x-quarvin-KelFileMemoryBlock"})
        EXPECT_NE(targets.find(std::string(t) + "\n"), std::string::npos) << t << " in\n"
                                                                          << targets;

    const Forms first = ReadForms(s);
    // The PNG: its signature and a picture of the copied area's size.
    ASSERT_GT(first.png.size(), 33u);
    EXPECT_EQ(first.png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    const uint32_t width = BigU32(first.png, 16), height = BigU32(first.png, 20);
    EXPECT_GT(width, 300u);
    EXPECT_GT(height, 150u);
    // The enhanced metafile: its header record and signature.
    ASSERT_GT(first.emf.size(), 88u);
    EXPECT_EQ(U32(first.emf, 0), 1u);
    EXPECT_EQ(U32(first.emf, 40), 0x464D4520u);
    // The metafile picture: the isotropic mapping, extents 25 a map unit.
    ASSERT_GT(first.wmf.size(), 16u);
    EXPECT_EQ(U32(first.wmf, 0), 7u);
    EXPECT_EQ(U32(first.wmf, 4) % 25, 0u);
    EXPECT_EQ(U32(first.wmf, 4) / 25, width);
    {
        std::ofstream out(s.Dir() + "/copied.png", std::ios::binary);
        out << first.png;
    }

    // Copied again, then the copied shapes deleted: nothing has been drawn
    // for this copy yet, and what a reader gets is still what was copied.
    s.Key("ctrl+c");
    s.Settle();
    // The primary workflow is never deleted: it leaves the selection first.
    s.X("xdotool keydown shift");
    s.Click(kPrimary[0], kPrimary[1]);
    s.X("xdotool keyup shift");
    s.Settle();
    s.Key("Delete");
    ASSERT_TRUE(s.WaitForWindow("Warning", 5000));
    s.Key("Return");
    s.Settle();
    const journey::Image after = s.Screenshot("after-delete");
    // Only the primary workflow is left where the other two were.
    auto green = [](int r, int g, int b) { return g > 80 && r < 40 && b < 40; };
    EXPECT_GT(after.Count(440, 250, 60, 50, green), 0) << "the primary workflow is gone";
    EXPECT_EQ(after.Count(560, 250, 200, 270, green), 0) << "the copied workflow is still there";
    const Forms second = ReadForms(s);
    EXPECT_EQ(second.png.size(), first.png.size());
    EXPECT_TRUE(second.png == first.png);
    EXPECT_TRUE(second.emf == first.emf);
    EXPECT_TRUE(second.wmf == first.wmf);

    // And the program's own paste brings back what was copied.
    const int before = after.Count(70, 75, 880, 615, green);
    s.Key("ctrl+v");
    // The note that the copied primary workflow was renamed.
    ASSERT_TRUE(s.WaitForWindow("Warning", 5000));
    s.Key("Return");
    s.Settle();
    const journey::Image pasted = s.Screenshot("pasted");
    EXPECT_GT(pasted.Count(70, 75, 880, 615, green), before * 3 / 2) << "nothing was pasted";
}
