// The component icon shape: which icon it shows and how big the node gets,
// the composed icon shared through the cache, the title label, the
// connection points and the status codes of link ends, dragging with the
// title, the library's editing and the "%s Properties" sheet, and the menus
// with the library's own commands.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfEmbedded.h"
#include "MODEL/WfExtFunction.h"
#include "MODEL/WfLabel.h"
#include "MODEL/WfPosition.h"
#include "NodeDoubles.h"
#include "fsm/FSM.h"
#include "fsm/MolInterface.h"
#include "platform/Dib.h"
#include "platform/FileSystem.h"
#include "shapes/MapIcon.h"
#include "shapes/MapIconLabel.h"
#include "shapes/NodeMenu.h"

using namespace nodetest;

namespace {

// ----------------------------------------------- a component library

const MoleculeMethodEntry kMethods[] = {{"Start", 1, 0, nullptr}};
// The descriptor carries the number of entries apart from the tables, so an entry added here or to
// kMethods needs eventCount or methodCount in Library raised with it.
const MoleculeMethodEntry kEvents[] = {{"Finished", 1, 0, nullptr}};

// A picture of the library's own, size by size and colour.
struct LibraryBitmap {
    // The handle borrows the packed bytes, so they have to be complete before their size and
    // address are taken. A handle is good as long as its LibraryBitmap lives, and a copy of the
    // struct would still point into the first one's buffer.
    LibraryBitmap(int32_t w, int32_t h, pf::ColorRef colour) {
        pf::Bitmap bitmap(w, h, false);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) bitmap.SetPixel(x, y, colour);
        bytes = pf::BitmapToDib(bitmap).PackedBytes();
        handle.size = bytes.size();
        handle.dib = bytes.data();
    }
    std::vector<uint8_t> bytes;
    MolBitmap handle{};
};

// The library callbacks are plain functions with no parameter for a test's own data, so the
// bitmaps reach them through globals. The Library constructor sets both back to null, which means
// a test assigns them after calling Lib.
MolBitmap* g_initBitmap = nullptr;  // what InitInstance gives the instance
MolBitmap* g_editBitmap = nullptr;  // what EditInstance gives it
std::vector<int32_t> g_editArguments;

// With both outputs null the library offers no bitmaps here, which leaves the record's bitmap from
// InitInstance as the one source of a picture of its own.
int32_t NoBitmaps(MolBitmap** first, MolBitmap** second) {
    *first = nullptr;
    *second = nullptr;
    return 0;
}
// Reads the global at the moment of the call, so g_initBitmap has to be set before the embedded
// node is made. Left at null, the node ends up without a library bitmap.
int32_t InitInstance(MolInst* record) {
    record->bitmap = g_initBitmap;
    return 0;
}
// The library keeps the bitmap it gave when the node is named.
int32_t InstanceAdded(MolInst*) {
    return 0;
}
// Keeps the argument so a test can see that the library was asked to edit, and with what. It also
// replaces the bitmap in the record, and with g_editBitmap left unset that replacement is null.
int32_t EditInstance(MolInst* record, MolWindow, int32_t argument) {
    g_editArguments.push_back(argument);
    record->bitmap = g_editBitmap;
    return 0;
}

// One component library whose descriptor is filled in by hand. The interface is built with the
// address of the descriptor inside this object, so a Library must stay where it was made; the
// fixture therefore holds it by unique_ptr.
struct Library {
    // The text is the tab-separated list of menu commands. The icon kind and file become the
    // starting settings of described nodes: Lib("", 3) gives a node whose GetIconKind is 3, and
    // Lib("", 0, "GREEN.BMP") one that shows that file.
    explicit Library(const char* text, int32_t iconKind = 0, const char* iconFile = nullptr) {
        descriptor.name = "Ledger";
        descriptor.shortName = "Ldg";
        descriptor.title = "&Ledger\nKeeps accounts\nLedger";
        descriptor.text = text;
        descriptor.methodCount = 1;
        descriptor.eventCount = 1;
        descriptor.methods = kMethods;
        descriptor.events = kEvents;
        descriptor.GetBitmaps = NoBitmaps;
        descriptor.InitInstance = InitInstance;
        descriptor.InstanceAdded = InstanceAdded;
        descriptor.EditInstance = EditInstance;
        molInterface = std::make_unique<MolInterface>(&descriptor, "/nowhere/LEDGER.WFX", nullptr,
                                                      nullptr, nullptr, nullptr, nullptr, nullptr,
                                                      nullptr, iconKind, iconFile);
        // These globals are shared by the whole program, so a value from an earlier test would
        // leak into the next one without this. It also means that making a second Library wipes
        // bitmaps set for the first.
        g_initBitmap = nullptr;
        g_editBitmap = nullptr;
        g_editArguments.clear();
    }
    // Declared before molInterface, and so destroyed after it, because the interface was given a
    // pointer to this descriptor.
    MoleculeDescriptor descriptor{};
    std::unique_ptr<MolInterface> molInterface;
};

// Builds the key name expected for a shape that shows a library bitmap: the handle's address in
// decimal between double angle brackets, so a handle at address 4096 gives "<<4096>>". A 64-bit
// address has at most 20 digits, which with the four brackets and the end mark fits well into 40
// characters.
std::string HandleName(const MolBitmap* handle) {
    char name[40];
    std::snprintf(name, sizeof name, "<<%" PRIuPTR ">>", reinterpret_cast<uintptr_t>(handle));
    return name;
}

// ----------------------------------------------------------- fixture

struct IconFixture : ::testing::Test {
    // The libraries outlive the nodes, the process the view's labels.
    std::vector<std::unique_ptr<Library>> libraries;
    // Members are destroyed in reverse order, so the icons outlast the process that is handed a
    // pointer to them in SetUp.
    ResourceIcons icons;
    WfBusProcess process;
    NodeView view{400, 300};

    // The reference stays good when a later call makes the vector grow, since the vector moves the
    // unique_ptrs and not the libraries themselves.
    Library& Lib(const char* text, int32_t iconKind = 0, const char* iconFile = nullptr) {
        libraries.push_back(std::make_unique<Library>(text, iconKind, iconFile));
        return *libraries.back();
    }

    // Gives the process its source of built-in icons before a test makes a shape. Icon kinds count
    // from 1 and the table from 0, so the tests expect kind 3 to be icons.icons[2] and kind 1 to
    // be icons.icons[0].
    void SetUp() override {
        ModelServices services;
        services.icons = &icons;
        process.SetServices(services);
    }
    // Makes a described component. The position is the centre of the node: at (100, 100) a box 42
    // wide begins at x 79 and its last pixel is 120. A null interface is accepted, and one of the
    // sheet tests depends on that.
    WfExtFunction* Described(MolInterface* molInterface, int16_t x = 100, int16_t y = 100) {
        auto* node = new WfExtFunction(&process, molInterface);
        process.AddNewComponent(node);
        node->SetPosition(x, y);
        return node;
    }
    // The embedded counterpart of Described. InitInstance supplies the bitmap of such a node, so
    // g_initBitmap must be in place before this call.
    WfEmbedded* Embedded(MolInterface* molInterface, int16_t x = 100, int16_t y = 100) {
        auto* node = new WfEmbedded(&process, molInterface);
        process.AddNewComponent(node);
        node->SetPosition(x, y);
        return node;
    }
    // Tests read the node's width, height and title after this call, because loading the icon
    // sizes the node and the new shape finds or makes its title label. Settings that should
    // influence either, such as name, icon kind or display options, are therefore made on the node
    // or process first.
    std::unique_ptr<MapIcon> Icon(WfMolecule* node) {
        auto icon = std::make_unique<MapIcon>(&view, node);
        icon->SetView(&view);
        return icon;
    }
    static pf::Rect Bounds(MapShape& shape) {
        VRectangle bounds;
        shape.GetBounds(&bounds, false);
        return bounds.GetRect();
    }
    // Reads the position from the model and not from the shape's rectangle, so the result is a
    // centre point and can be compared directly with the coordinates given to SetPosition.
    static VLocation At(MapShape* shape) {
        VLocation at;
        shape->GetModel()->GetPosition(at);
        return at;
    }
};

// ------------------------------------------------------- icon choice

using MapIconChoice = IconFixture;

TEST_F(MapIconChoice, BuiltInIconThreeMakesAFortyTwoBoxWithSixtySixBounds) {
    Library& library = Lib("", 3);
    WfExtFunction* node = Described(library.molInterface.get());
    ASSERT_EQ(node->GetIconKind(), 3);
    auto icon = Icon(node);
    EXPECT_EQ(icon->GetIconNumber(), 0);
    EXPECT_EQ(icon->GetIconBitmap(), icons.icons[2].get());
    // The bitmap belongs to the icon table, whose unique_ptr deletes it. A shape that took it for
    // its own would delete it a second time.
    EXPECT_FALSE(icon->OwnsIconBitmap());
    // The box is the picture plus 10 in both directions. The other tests show the same rule with
    // 20 x 16 giving 30 x 26 and 12 x 12 giving 22, so 42 stands for a picture of 32. The bounds
    // checked below are 24 larger than the box.
    EXPECT_EQ(node->GetWidth(), 42);
    EXPECT_EQ(node->GetHeight(), 42);
    EXPECT_EQ(Bounds(*icon).Width(), 66);
    EXPECT_EQ(Bounds(*icon).Height(), 66);
}

TEST_F(MapIconChoice, AnIconThatCannotBeHadDrawsIconOneAndTheNodeKeepsItsSettings) {
    struct Row {
        const char* name;
        int16_t kind;
        const char* file;
    };
    // Three ways to end without a usable icon: a file name that leads nowhere, kind 0 with no file
    // to go with it, and a kind beyond the built-in ones. All three must give the same fallback.
    const Row rows[] = {{"a missing icon file", 0, "NOSUCH.BMP"},
                        {"kind 0 without a file", 0, ""},
                        {"a kind outside the table", 9, ""}};
    Library& library = Lib("");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Begins the round with an empty shape list in the view. The nodes of earlier rounds stay
        // in the process, which does no harm because the new shape is tied to its own node.
        view.shapes.clear();
        WfExtFunction* node = Described(library.molInterface.get());
        node->SetIconKind(row.kind);
        node->SetIconFile(row.file);
        auto icon = Icon(node);
        EXPECT_EQ(icon->GetIconBitmap(), icons.icons[0].get());
        // The drawn kind is held apart from the node's kind. In the last row the shape draws kind
        // 1 while the node still says 9, so saving the map would not lose the setting.
        EXPECT_EQ(icon->GetDrawnKind(), 1);
        EXPECT_EQ(node->GetWidth(), 42);
        // What the map file says is kept, for a machine that has the file.
        EXPECT_EQ(node->GetIconKind(), row.kind);
        EXPECT_STREQ(node->GetIconFile().GetText(), row.file);
    }
}

TEST_F(MapIconChoice, AnEmbeddedNodeWithoutALibraryBitmapShowsTheProgramsDefault) {
    Library& library = Lib("");
    WfEmbedded* node = Embedded(library.molInterface.get());
    // The library gave none: the node has the program's default, if any.
    ASSERT_TRUE(node->GetBitmap() == nullptr ||
                node->GetBitmap() == MolInterface::DefaultInstanceBitmap());
    auto icon = Icon(node);
    EXPECT_EQ(icon->GetIconNumber(), 2);
    ASSERT_NE(icon->GetIconBitmap(), nullptr);
    // Unlike a built-in icon, this picture is the shape's own copy, so it has to be freed with the
    // shape.
    EXPECT_TRUE(icon->OwnsIconBitmap());
    EXPECT_EQ(node->GetWidth(), 42);
    EXPECT_EQ(node->GetHeight(), 42);
    // The picture is bitmap 216's, named by the default handle.
    VBitMap expected{pf::ResId(216)};
    // Compares sample pixels from a corner, the middle and the lower left, which tells two
    // different pictures apart without scanning them. The mask drops the top byte so that the
    // colour alone is compared.
    for (const pf::Point p : {pf::Point{0, 0}, pf::Point{16, 16}, pf::Point{8, 24}})
        EXPECT_EQ(icon->GetIconBitmap()->GetBitmap()->GetPixel(p.x, p.y) & 0xFFFFFF,
                  expected.GetBitmap()->GetPixel(p.x, p.y) & 0xFFFFFF);
    EXPECT_EQ(icon->GetKeyName(), HandleName(MolInterface::DefaultInstanceBitmap()));
}

TEST_F(MapIconChoice, AnEmbeddedNodeShowsItsLibrarysBitmapAtItsSize) {
    Library& library = Lib("");
    LibraryBitmap red(20, 16, 0x0000FF);
    // Has to come after Lib, whose constructor clears the global, and before Embedded, which leads
    // to InitInstance reading it.
    g_initBitmap = &red.handle;
    WfEmbedded* node = Embedded(library.molInterface.get());
    ASSERT_EQ(node->GetBitmap(), &red.handle);
    auto icon = Icon(node);
    // The picture's 20 x 16 plus 10 each way makes 30 x 26, so the node takes its size from the
    // library's bitmap and not from a fixed icon size.
    EXPECT_EQ(node->GetWidth(), 30);
    EXPECT_EQ(node->GetHeight(), 26);
    EXPECT_EQ(icon->GetIconBitmap()->GetBitmap()->GetPixel(5, 5) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(icon->GetKeyName(), HandleName(&red.handle));
    // The shape holds a copy: the library's handle stays the node's.
    icon.reset();
    EXPECT_EQ(node->GetBitmap(), &red.handle);
}

TEST_F(MapIconChoice, AnIconFileIsShownAndFreedWhenTheStylesPageChoosesABuiltInIcon) {
    const std::string folder = testing::TempDir() + "quarvin_icon_files/";
    std::filesystem::create_directories(folder + "ICONS");
    {
        // The inner block keeps the bitmap and its bytes local. The ofstream is a temporary that
        // closes at the end of its statement, so the file is complete on disk before a shape tries
        // to load it.
        pf::Bitmap green(24, 16, false);
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 24; ++x) green.SetPixel(x, y, 0x00FF00);
        const std::vector<uint8_t> bytes = pf::BitmapToDib(green).FileBytes();
        std::ofstream(folder + "ICONS/GREEN.BMP", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    // The icon file is named without a folder and is looked for in ICONS below the program folder,
    // so the folder has to be set before the shape is made.
    pf::SetProgramFolder(folder);
    Library& library = Lib("", 0, "GREEN.BMP");
    WfExtFunction* node = Described(library.molInterface.get());
    auto icon = Icon(node);
    // The picture has been loaded by now, so the setting and the folder can go before the checks.
    // That the checks still hold shows the shape does not return to the file.
    pf::SetProgramFolder("");
    std::filesystem::remove_all(folder);
    EXPECT_TRUE(icon->OwnsIconBitmap());
    EXPECT_EQ(icon->GetKeyName(), "GREEN.BMP");
    EXPECT_EQ(node->GetWidth(), 34);
    EXPECT_EQ(node->GetHeight(), 26);
    // The Styles page sets a built-in icon and has the icon loaded again.
    node->SetIconKind(2);
    node->SetIconFile("");
    // Loading again reads both settings from the node, which is why they are changed first. The
    // shape gives up the bitmap it owned, takes the shared icon of kind 2, and the node goes from
    // 34 x 26 back to 42 wide.
    icon->LoadIconBitmap();
    EXPECT_FALSE(icon->OwnsIconBitmap());
    EXPECT_EQ(icon->GetIconBitmap(), icons.icons[1].get());
    EXPECT_EQ(node->GetWidth(), 42);
}

// ------------------------------------------------- composed and cached

using MapIconCache = IconFixture;

TEST_F(MapIconCache, ShapesOfOneIconAndBackgroundShareOneComposedBitmap) {
    Library& builtIn = Lib("", 3);
    Library& library = Lib("");
    auto a = Icon(Described(builtIn.molInterface.get(), 60, 60));
    auto b = Icon(Described(builtIn.molInterface.get(), 160, 60));
    // Same icon as the two before it but another background colour. The composed bitmap includes
    // the background, so this shape must not share theirs.
    WfExtFunction* tinted = Described(builtIn.molInterface.get(), 260, 60);
    tinted->SetBackColor(4);
    auto c = Icon(tinted);
    auto d = Icon(Embedded(library.molInterface.get(), 60, 200));
    // The composed bitmap is made or fetched while drawing, so all four shapes are drawn before
    // their display bitmaps are compared.
    for (MapIcon* icon : {a.get(), b.get(), c.get(), d.get()}) icon->Draw(&view.port, nullptr);
    ASSERT_NE(a->GetDisplayBitmap(), nullptr);
    EXPECT_EQ(a->GetDisplayBitmap(), b->GetDisplayBitmap());
    EXPECT_NE(c->GetDisplayBitmap(), a->GetDisplayBitmap());
    EXPECT_NE(d->GetDisplayBitmap(), a->GetDisplayBitmap());
    // Four shapes make three entries: the first two share one, the tinted shape has the second and
    // the embedded node the third. The shared entry therefore counts two users.
    EXPECT_EQ(view.cache.GetCount(), 3u);
    EXPECT_EQ(view.cache.GetUseCount(a->GetDisplayBitmap()), 2);
    // The embedded node's entry is its own, under its handle's name.
    EXPECT_EQ(view.cache.Find(0, d->GetKeyName().c_str(), 0, 0), d->GetDisplayBitmap());
    // A changed size lets go; the next drawing takes it again.
    const VObject* shared = a->GetDisplayBitmap();
    // The shape releases its use and forgets the bitmap, so the count falls from 2 to 1. The entry
    // survives because the second shape still uses it, and that is why the pointer kept in shared
    // can be looked up again afterwards.
    a->InvalidateSize();
    EXPECT_EQ(a->GetDisplayBitmap(), nullptr);
    EXPECT_EQ(view.cache.GetUseCount(shared), 1);
    a->Draw(&view.port, nullptr);
    EXPECT_EQ(view.cache.GetUseCount(shared), 2);
    // The last user gone, the cache deletes the bitmap.
    a.reset();
    // The remaining shapes are released by hand because the count is checked inside the test,
    // before the local pointers would go by themselves.
    b.reset();
    c.reset();
    d.reset();
    EXPECT_EQ(view.cache.GetCount(), 0u);
}

TEST_F(MapIconCache, PrintingComposesAFreshBitmapAndCachesNothing) {
    Library& builtIn = Lib("", 3);
    auto icon = Icon(Described(builtIn.molInterface.get()));
    PaperPort paper;
    ASSERT_NE(paper.port, nullptr);
    EXPECT_EQ(icon->Draw(paper.port.get(), nullptr), 1);
    // A bitmap composed for paper is not kept in the shape either, so a later drawing on screen
    // cannot pick it up by mistake.
    EXPECT_EQ(icon->GetDisplayBitmap(), nullptr);
    EXPECT_EQ(view.cache.GetCount(), 0u);
}

TEST_F(MapIconCache, WithoutACacheTheShapeComposesItsOwn) {
    // Switched off before the shape is made and drawn. In contrast to printing, the shape then
    // keeps the composed bitmap itself, and the cache stays empty.
    view.useCache = false;
    Library& builtIn = Lib("", 5);
    auto icon = Icon(Described(builtIn.molInterface.get()));
    icon->Draw(&view.port, nullptr);
    EXPECT_NE(icon->GetDisplayBitmap(), nullptr);
    EXPECT_EQ(view.cache.GetCount(), 0u);
}

// ------------------------------------------------------------ drawing

using MapIconDrawing = IconFixture;

TEST_F(MapIconDrawing, TheBoxHasARaisedFrameAndTheIconOnItsBackground) {
    Library& builtIn = Lib("", 3);
    WfExtFunction* node = Described(builtIn.molInterface.get());
    node->SetBackColor(4);
    auto icon = Icon(node);
    icon->Draw(&view.port, nullptr);
    // Box 79..120: black outline, white top-left and grey bottom-right just
    // inside, the icon's fill 2 inside.
    EXPECT_EQ(view.Pixel(79, 100), 0x000000u);
    EXPECT_EQ(view.Pixel(120, 100), 0x000000u);
    EXPECT_EQ(view.Pixel(80, 100), 0xFFFFFFu);
    EXPECT_EQ(view.Pixel(100, 80), 0xFFFFFFu);
    EXPECT_EQ(view.Pixel(119, 100), 0x7F7F7Fu);
    EXPECT_EQ(view.Pixel(100, 119), 0x7F7F7Fu);
    // The point lies 3 pixels in from the box's corner at 79, past both the outline at 79 and the
    // light line at 80, so it shows the background colour chosen on the node.
    EXPECT_EQ(view.Pixel(82, 82), MapColor(4) & 0xFFFFFF);
}

TEST_F(MapIconDrawing, TheReturnMarkIsDrawnOnScreenAndOnPaper) {
    class Counting : public MapIcon {
    public:
        using MapIcon::MapIcon;
        // Counts the call and passes it on to the base class, so the shape still draws as it
        // normally would.
        void DrawReturnMark(MapPort* port) override {
            ++marks;
            MapIcon::DrawReturnMark(port);
        }
        int marks = 0;
    };
    Library& builtIn = Lib("", 3);
    WfExtFunction* node = Described(builtIn.molInterface.get());
    // The mode is set before either drawing. The expected count of 2 is one call for the screen
    // port and one for the paper port.
    node->SetReturnMode(1);
    Counting icon(&view, node);
    icon.Draw(&view.port, nullptr);
    PaperPort paper;
    ASSERT_NE(paper.port, nullptr);
    icon.Draw(paper.port.get(), nullptr);
    EXPECT_EQ(icon.marks, 2);
}

// -------------------------------------------------------------- title

using MapIconTitle = IconFixture;

TEST_F(MapIconTitle, ANewIconMakesItsTitleLabelBelowTheBox) {
    Library& builtIn = Lib("", 3);
    WfExtFunction* node = Described(builtIn.molInterface.get());
    node->SetName("Ledger 1");
    // Taken after the node was added and before its shape exists, so the difference of one is
    // exactly the label that the shape makes.
    const int32_t before = process.GetComponentCount();
    auto icon = Icon(node);
    ASSERT_NE(icon->GetTitle(), nullptr);
    EXPECT_EQ(process.GetComponentCount(), before + 1);
    auto* label = dynamic_cast<WfLabel*>(icon->GetTitle()->GetModel());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetType(), WfComponent::kComponentLabel);
    // Node and label refer to each other by id in the model, while the two shapes are tied by
    // GetOwner. Both links are checked, because the ids are how a stored map finds the title
    // again.
    EXPECT_EQ(label->GetOwnerId(), node->GetId());
    EXPECT_EQ(node->GetTitleLabelId(), label->GetId());
    EXPECT_EQ(icon->GetTitle()->GetOwner(), icon.get());
    EXPECT_STREQ(label->GetName().GetText(), " Ledger 1 ");
    const VLocation at = At(icon->GetTitle());
    EXPECT_EQ(at.GetX(), 100);
    // Centre to centre: half the box (21), half the label's height and a gap of 3. A label 16 high
    // would have its centre at 100 + 21 + 8 + 3 = 132.
    EXPECT_EQ(at.GetY(), 100 + 21 + label->GetHeight() / 2 + 3);
    std::vector<MapShape*> deferred;
    icon->CollectDeferred(deferred);
    ASSERT_EQ(deferred.size(), 1u);
    EXPECT_EQ(deferred[0], icon->GetTitle());
}

TEST_F(MapIconTitle, TheTitleFollowsTheComponentNameOption) {
    struct Row {
        uint16_t option;
        const char* name;
        const char* title;
    };
    // A node without a name falls back to the general text, whatever the option. Option 2 shows
    // the full name and option 1 the short one. Option 0 hides the label, yet its text is still
    // made, as the second row shows.
    const Row rows[] = {{2, "", " Process Component "},
                        {0, "", " Process Component "},
                        {2, "Ledger 1", " Ledger 1 "},
                        {1, "Ledger 1", " Lg1 "}};
    Library& builtIn = Lib("", 3);
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.option) + " '" + row.name + "'");
        view.shapes.clear();
        process.GetDisplayOptions().ShowTitle = row.option;
        WfExtFunction* node = Described(builtIn.molInterface.get());
        node->SetName(row.name);
        // Set in all rows, so the row with option 2 also proves that the full name wins over a
        // short name that is present.
        node->SetShortName("Lg1");
        auto icon = Icon(node);
        icon->LayoutLabels(nullptr, 1, 0, 0, 0);
        EXPECT_STREQ(icon->GetTitle()->GetModel()->GetName().GetText(), row.title);
        EXPECT_EQ(icon->GetTitle()->IsVisible() != 0, row.option != 0);
    }
}

TEST_F(MapIconTitle, AnIconOfAStoredNodeTakesTheViewsShapeOfItsTitle) {
    Library& builtIn = Lib("", 3);
    WfExtFunction* node = Described(builtIn.molInterface.get());
    auto* label = new WfLabel(" Stored ", WfComponent::kComponentLabel);
    process.AddNewComponent(label);
    // The label's id must be on the node before the icon is made, since the icon decides by it
    // whether to adopt a label or create one.
    node->SetTitleLabelId(label->GetId());
    auto* title = new MapIconLabel(&view, label);
    // Puts the title's shape into the view first, because that is where the icon looks for the
    // shape of the stored label.
    title->SetView(&view);
    const int32_t before = process.GetComponentCount();
    auto icon = Icon(node);
    EXPECT_EQ(icon->GetTitle(), title);
    EXPECT_EQ(title->GetOwner(), icon.get());
    EXPECT_EQ(process.GetComponentCount(), before);
    // Not placed anew: it stays where the map had it.
    EXPECT_STREQ(label->GetName().GetText(), " Stored ");
    // Gone with its owner, the label no longer points at it.
    icon.reset();
    EXPECT_EQ(title->GetOwner(), nullptr);
}

// -------------------------------------------------- connection points

using MapIconEnds = IconFixture;

TEST_F(MapIconEnds, ALinkEndCarriesTheFirstStatusAtTheOriginAndTheSecondAtTheTarget) {
    Library& library = Lib("");
    WfExtFunction* node = Described(library.molInterface.get());
    auto icon = Icon(node);
    uint16_t count = 0;
    CodeList statuses = node->GetActiveMachine()->GetStatuses(count);
    ASSERT_GE(count, 2);
    // Starting values that no expected result has, so an output the call failed to write would
    // show up in the checks.
    uint8_t code = 99, index = 99;
    int32_t direction = 99;
    pf::Point a, b;
    // The point lies straight above the node, so the top side is chosen. Its segment runs 3 to
    // either side of the centre, from 97 to 103, on the box's top edge at 100 - 21 = 79.
    EXPECT_EQ(icon->FindConnectionPoint(100, 40, true, &a, &b, &code, &index, &direction), 1);
    EXPECT_EQ(code, statuses[0]);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(direction, 0);
    EXPECT_EQ(a.x, 97);
    EXPECT_EQ(a.y, 79);
    EXPECT_EQ(b.x, 103);
    // A point to the right of the node selects side 3. The caller may pass null for the two
    // segment points when it wants the code, side and direction alone.
    icon->FindConnectionPoint(160, 100, false, nullptr, nullptr, &code, &index, &direction);
    EXPECT_EQ(code, statuses[1]);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(direction, 2);
    std::unique_ptr<WfPosition> end = icon->MakeLinkEnd(100, 200, true);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->GetSide(), 2);
    // The connection index of a link end holds the status code, while the side is kept separately.
    // The expected value is therefore the first status and not a position in the list.
    EXPECT_EQ(end->GetConnectionIndex(), statuses[0]);
}

TEST_F(MapIconEnds, TheSegmentsOfTheBoxAndItsHitParts) {
    Library& builtIn = Lib("", 3);
    auto icon = Icon(Described(builtIn.molInterface.get()));
    struct Row {
        uint8_t index;
        pf::Point first, second;
        int32_t direction;
    };
    // Sides count top, left, bottom, right, while directions run top 0, bottom 1, right 2, left 3,
    // so one cannot stand in for the other. The segments go round the box clockwise. The right and
    // bottom ones lie at 100 + 21 = 121, one past the last pixel of the box.
    const Row rows[] = {{0, {97, 79}, {103, 79}, 0},
                        {1, {79, 103}, {79, 97}, 3},
                        {2, {103, 121}, {97, 121}, 1},
                        {3, {121, 97}, {121, 103}, 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        const WfPosition end(row.index, 0, 0);
        pf::Point a, b;
        int32_t direction = -1;
        ASSERT_EQ(icon->GetConnectionPoint(&end, &a, &b, &direction), 1);
        EXPECT_EQ(a.x, row.first.x);
        EXPECT_EQ(a.y, row.first.y);
        EXPECT_EQ(b.x, row.second.x);
        EXPECT_EQ(b.y, row.second.y);
        EXPECT_EQ(direction, row.direction);
    }
    // Sides end at 3, so 4 is refused with 0, and the null outputs are acceptable here.
    const WfPosition beyond(4, 0, 0);
    EXPECT_EQ(icon->GetConnectionPoint(&beyond, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(icon->HitPart(100, 100), hit::kBody);
    EXPECT_EQ(icon->HitPart(100, 79), hit::kConnection);
    EXPECT_EQ(icon->HitPart(77, 77), hit::kNone);
    // The box begins at x 79. A point 3 pixels outside it still counts as near, one 5 pixels
    // outside does not.
    EXPECT_EQ(icon->HitTest(76, 100, hit::kNear), 1);
    EXPECT_EQ(icon->HitTest(74, 100, hit::kNear), 0);
}

// --------------------------------------------------------------- drag

TEST_F(IconFixture, TheTitleMovesWithTheIconAndIsPlacedBelowItAfterwards) {
    Library& builtIn = Lib("", 3);
    auto icon = Icon(Described(builtIn.molInterface.get()));
    MapIconLabel* title = icon->GetTitle();
    ASSERT_NE(title, nullptr);
    const VLocation start = At(title);
    icon->BeginDrag(100, 100, 0, nullptr);
    EXPECT_TRUE(title->IsOwnerDragging());
    // The title moves by the pointer's way from the starting point, here 30 and 20, and not to the
    // pointer itself.
    icon->DragTo(130, 120, &view.port, false);
    EXPECT_EQ(At(title).GetX(), start.GetX() + 30);
    EXPECT_EQ(At(title).GetY(), start.GetY() + 20);
    icon->EndDrag(140, 150, &view.port);
    EXPECT_FALSE(title->IsOwnerDragging());
    EXPECT_EQ(At(icon.get()).GetX(), 140);
    EXPECT_EQ(At(icon.get()).GetY(), 150);
    // The whole way from (100, 100) to (140, 150) is 40 and 50. The title ends centred below the
    // icon again, so its x equals the icon's, and its y has moved by the same 50.
    EXPECT_EQ(At(title).GetX(), 140);
    EXPECT_EQ(At(title).GetY(), start.GetY() + 50);
}

// ---------------------------------------------------- sheets and editing

using MapIconSheets = IconFixture;

TEST_F(MapIconSheets, ADescribedComponentsSheetIsCaptionedWithItsInterfacesName) {
    Library& library = Lib("", 3);
    auto icon = Icon(Described(library.molInterface.get()));
    // Making the nodes and the title has already touched the process, so the flag is cleared to
    // let the checks below speak for the sheet alone.
    process.SetModified(0, 0);
    icon->ShowProperties(3);
    ASSERT_EQ(view.nodeSheets.componentRuns, 1);
    EXPECT_EQ(view.nodeSheets.caption, "Ledger Properties");
    // The argument counts pages from 1 and the sheet from 0, so 3 opens page 2. After a confirmed
    // sheet the page is remembered the same way, 2 becoming 1.
    EXPECT_EQ(view.nodeSheets.lastStartPage, 2);
    EXPECT_EQ(view.nodeSheets.icon, icon.get());
    // Cancelled: the next sheet opens on the first page.
    EXPECT_EQ(icon->GetSheetPage(), 0);
    EXPECT_EQ(process.IsModified(), 0);
    view.nodeSheets.confirm = true;
    icon->ShowProperties(2);
    EXPECT_EQ(icon->GetSheetPage(), 1);
    EXPECT_NE(process.IsModified(), 0);
}

TEST_F(MapIconSheets, ANodeWithoutAnInterfaceHasAnEmptyTypeName) {
    WfExtFunction* node = Described(nullptr);
    auto icon = Icon(node);
    EXPECT_EQ(node->GetWidth(), 42);
    icon->ShowProperties(0);
    EXPECT_EQ(view.nodeSheets.caption, " Properties");
    view.Select({icon.get()});
    icon->ShowContextMenu(0, 0);
    EXPECT_EQ(view.menus.size(), 1u);
}

TEST_F(MapIconSheets, TheLibraryEditsItsNodeAndTheIconIsLoadedAgain) {
    Library& library = Lib("");
    WfEmbedded* node = Embedded(library.molInterface.get());
    auto icon = Icon(node);
    EXPECT_EQ(node->GetWidth(), 42);
    LibraryBitmap small(12, 12, 0xFF0000);
    // Set after the node exists, so the node starts with the default picture and gets this one
    // from EditInstance alone.
    g_editBitmap = &small.handle;
    icon->ShowProperties(4);
    ASSERT_EQ(g_editArguments.size(), 1u);
    EXPECT_EQ(g_editArguments[0], 4);
    // When the library edits the node itself, the program's own sheet must not open as well. The
    // argument reaches the library unchanged, as 4.
    EXPECT_EQ(view.nodeSheets.componentRuns, 0);
    EXPECT_EQ(node->GetWidth(), 22);
    EXPECT_EQ(icon->GetKeyName(), HandleName(&small.handle));
}

// ---------------------------------------------------------------- menus

using MapIconMenus = IconFixture;

TEST_F(MapIconMenus, TheLibrarysCommandsGoAfterTheFirstSeparatorInTheirOrder) {
    // The two tabs in a row enclose an empty command. It is left out and uses up no id, so "Mail"
    // gets 33033, right behind "Print" with 33032.
    Library& library = Lib("Open\tPrint\t\tMail");
    auto icon = Icon(Embedded(library.molInterface.get()));
    view.Select({icon.get()});
    icon->ShowContextMenu(3, 4);
    ASSERT_EQ(view.menus.size(), 1u);
    EXPECT_EQ(view.menus[0].menuId, 126);
    const pf::MenuItem& popup = view.popups[0];
    // Cut, Copy, Paste, Delete, the separator, then the three commands.
    ASSERT_GE(popup.items.size(), 9u);
    EXPECT_TRUE(popup.items[4].separator);
    const char* texts[] = {"Open", "Print", "Mail"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(popup.items[5 + i].id, 33031 + i);
        EXPECT_EQ(popup.items[5 + i].text, texts[i]);
    }
    EXPECT_TRUE(popup.items[8].IsPopup());  // "Flo&w" follows
}

TEST_F(MapIconMenus, AtMostNineCommandsAndNoneWithoutALibrarysText) {
    struct Row {
        const char* name;
        const char* text;
        bool embedded;
        bool withInterface;
        int commands;
    };
    // The first row offers eleven commands and keeps nine, dropping "j" and "k". The last row has
    // commands in its text but a described node, which shows that the text counts for embedded
    // nodes alone.
    const Row rows[] = {
        {"eleven commands", "a\tb\tc\td\te\tf\tg\th\ti\tj\tk", true, true, 9},
        {"an empty text", "", true, true, 0},
        {"no interface", "", true, false, 0},
        {"a described component", "a\tb", false, true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        view.shapes.clear();
        // The popups are cleared for each row but the menus are not, so the menu id below is read
        // from the last entry.
        view.popups.clear();
        Library& library = Lib(row.text);
        MolInterface* molInterface = row.withInterface ? library.molInterface.get() : nullptr;
        WfMolecule* node = row.embedded ? static_cast<WfMolecule*>(Embedded(molInterface))
                                        : Described(molInterface);
        auto icon = Icon(node);
        view.Select({icon.get()});
        icon->ShowContextMenu(0, 0);
        ASSERT_EQ(view.popups.size(), 1u);
        EXPECT_EQ(view.menus.back().menuId, row.embedded ? 126 : 231);
        int commands = 0;
        for (const pf::MenuItem& item : view.popups[0].items)
            if (item.id >= 33031 && item.id <= 33039) ++commands;
        EXPECT_EQ(commands, row.commands);
        if (row.commands == 9) {
            // The commands begin at position 5, after the four editing items and the separator, so
            // the ninth stands at 13 with the id 33031 + 8.
            EXPECT_EQ(view.popups[0].items[13].id, 33039);
        }
    }
}

TEST_F(MapIconMenus, TheMenuChecksTheReturnModeAndTheTitle) {
    Library& library = Lib("", 3);
    WfExtFunction* node = Described(library.molInterface.get());
    node->SetReturnMode(1);
    auto icon = Icon(node);
    auto other = Icon(Described(library.molInterface.get(), 250, 100));
    view.Select({icon.get(), other.get()});
    icon->ShowContextMenu(0, 0);
    EXPECT_TRUE(view.menus.empty());  // only for one selected shape
    view.Select({icon.get()});
    // Grays the two items checked below. It has to be set before the menu is shown, since the
    // state is recorded in the popup at that time.
    view.canDelete = 0;
    icon->ShowContextMenu(0, 0);
    ASSERT_EQ(view.popups.size(), 1u);
    // Used up to the second menu and not after it, because showing a menu adds another entry to
    // the popups, where a growing list may move its elements.
    const pf::MenuItem& popup = view.popups[0];
    EXPECT_EQ(view.menus[0].menuId, 231);
    // The return mode 1 marks the middle one of three neighbouring ids, and the other two must
    // stay unchecked.
    EXPECT_FALSE(nodemenu::IsChecked(popup, 33005));
    EXPECT_TRUE(nodemenu::IsChecked(popup, 33006));
    EXPECT_FALSE(nodemenu::IsChecked(popup, 33007));
    EXPECT_TRUE(nodemenu::IsChecked(popup, 33010));
    EXPECT_TRUE(nodemenu::IsGrayed(popup, 57635));
    EXPECT_TRUE(nodemenu::IsGrayed(popup, 32810));
    // A hidden title is unchecked.
    icon->GetTitle()->GetModel()->SetShown(0);
    icon->ShowContextMenu(0, 0);
    EXPECT_FALSE(nodemenu::IsChecked(view.popups[1], 33010));
}

}  // namespace
