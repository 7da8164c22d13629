// The undo manager against doubles of the shapes, the map view, the tabbed
// view and the process, which write down what the manager asks of them.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/SeqItem.h"
#include "foundation/StorageSeq.h"
#include "foundation/UndoMgr.h"
#include "foundation/VRegion.h"
#include "foundation/VString.h"
#include "foundation/WfStorableObject.h"

namespace {

using Log = std::vector<std::string>;

// Counts the destructions of each name, so a double free or a leak shows
// in the count as well as under the sanitizer.
struct Deaths {
    // Model objects are counted under "model " and the name, apart from their shapes. Looking up a
    // name with [] adds it with a count of 0, so a test that asks whether the map is empty must do
    // so before it reads any single count.
    std::map<std::string, int> count;
};

// The model object behind a shape. All it does is report its own end, so the tests can see whether
// the manager frees the model along with the shape. The counter is borrowed and must outlive it.
class FakeComponent : public WfStorableObject {
public:
    FakeComponent(std::string name, Deaths* deaths) : m_name(std::move(name)), m_deaths(deaths) {}
    ~FakeComponent() override { ++m_deaths->count["model " + m_name]; }
    const std::string& Name() const { return m_name; }

private:
    std::string m_name;
    Deaths* m_deaths;
};

class FakeView;

// A map shape that logs each undo step under its name. It creates its model object but never
// deletes it: whoever ends the shape's life, the manager for shapes only its entry keeps or else
// the test, has to delete the model too. That is why so many tests finish with a delete of
// GetUndoComponent().
class FakeShape : public VObject, public UndoShape {
public:
    FakeShape(std::string name, bool link, Log* log, Deaths* deaths)
        : m_name(std::move(name)),
          m_link(link),
          m_log(log),
          m_deaths(deaths),
          m_component(new FakeComponent(m_name, deaths)) {}
    // The model is left alone here. The manager is told only after ForgetIn was called; without it
    // a test has to make sure that no entry still points to the shape when it goes.
    ~FakeShape() override {
        ++m_deaths->count[m_name];
        if (m_forgetIn != nullptr) m_forgetIn->ForgetShape(this);
    }

    bool IsLinkShape() const override { return m_link; }
    WfStorableObject* GetUndoComponent() const override { return m_component; }
    UndoMapView* GetUndoView() const override { return m_view; }
    void SetUndoView(UndoMapView* view) override;
    void InvalidateSize() override { Note("size"); }
    void Invalidate(bool, bool) override { Note("invalidate"); }
    int32_t GetBounds(VRectangle* bounds, bool) override {
        // The fixed rectangle makes an invalidated area recognisable in the log: it appears there
        // as "view area 10,20".
        bounds->Set(0, 10, 20, 30, 40);
        return 1;
    }
    void UndoMove() override { Note("move"); }
    void UndoFontChange() override { Note("font"); }
    void UndoResize() override { Note("resize"); }
    void UndoRelink() override { Note("relink"); }
    void RestoreLineStyle() override { Note("line style"); }

    const std::string& Name() const { return m_name; }
    // The action stands before the name, so that Only can pick out one kind of step by its prefix.
    void Note(const std::string& what) { m_log->push_back(what + " " + m_name); }
    // The shape tells the manager when it is destroyed, as the map shapes do.
    void ForgetIn(UndoMgr* manager) { m_forgetIn = manager; }
    // Only the entry keeps it: the test no longer frees it itself.
    void SetView(UndoMapView* view) { m_view = view; }

private:
    std::string m_name;
    bool m_link;
    Log* m_log;
    Deaths* m_deaths;
    FakeComponent* m_component;  // not owned, as with the real shapes
    // Null until a view is set. A shape put back while it has none is given the document's map
    // view.
    UndoMapView* m_view = nullptr;
    UndoMgr* m_forgetIn = nullptr;
};

void FakeShape::SetUndoView(UndoMapView* view) {
    m_view = view;
    Note("set view");
}

// A shape that also answers as a group. Its title label is a shape of its own that the tests never
// record, so the manager can only reach it through GetTitleLabel. The group does not delete the
// title, so the title's count shows whether the manager frees it together with the group.
class FakeGroup : public FakeShape, public UndoGroupShape {
public:
    FakeGroup(std::string name, FakeShape* title, Log* log, Deaths* deaths)
        : FakeShape(std::move(name), false, log, deaths), m_title(title) {}
    UndoGroupShape* AsGroupShape() override { return this; }
    void ReleaseMembers() override { Note("release"); }
    void StoreMembers() override { Note("store"); }
    UndoShape* GetTitleLabel() const override { return m_title; }

private:
    FakeShape* m_title;
};

// Logs what the manager asks of a map view. Several views can exist at once with separate logs,
// which is how a test sees which of them was used.
class FakeView : public UndoMapView {
public:
    explicit FakeView(Log* log) : m_log(log) {}
    int32_t InvalidateShapeSizes(bool loopsOnly) override {
        m_log->push_back(loopsOnly ? "view loop sizes" : "view all sizes");
        return 1;
    }
    int32_t RemoveShape(UndoShape* shape, bool fromRegistry) override {
        // The two ways of removing a shape get different texts, so a test can require the one that
        // also clears the registry. The cast needs a FakeShape behind the pointer, as it would
        // give null for any other kind of shape.
        m_log->push_back(std::string(fromRegistry ? "view remove+registry " : "view remove ") +
                         dynamic_cast<FakeShape*>(shape)->Name());
        return 1;
    }
    void InvalidateArea(const VRectangle& area, bool updateNow, bool erase) override {
        pf::Rect r = area.GetRect();
        m_log->push_back("view area " + std::to_string(r.left) + "," + std::to_string(r.top) +
                         (updateNow ? " now" : "") + (erase ? " erase" : ""));
    }
    void UpdateWindow() override { m_log->push_back("view update"); }

private:
    Log* m_log;
};

// The tabbed view, through which the manager finds the map view and tells the data, forms and
// settings pages to drop what they keep for undo. Both pointers are borrowed.
class FakeViews : public UndoViews {
public:
    explicit FakeViews(Log* log, UndoMapView* map) : m_log(log), m_map(map) {}
    UndoMapView* GetUndoMapView() override { return m_map; }
    void DiscardDataUndo(int32_t operation) override {
        m_log->push_back("data discard " + std::to_string(operation));
    }
    void EmptyFormsUndo() override { m_log->push_back("forms empty"); }
    void EmptySettingsUndo() override { m_log->push_back("settings empty"); }

private:
    Log* m_log;
    UndoMapView* m_map;
};

// The process side of the undo: components going back into it or out of it are logged by name, so
// the order can be compared with that of the shapes.
class FakeProcess : public UndoProcess {
public:
    explicit FakeProcess(Log* log) : m_log(log) {}
    void TakeBackComponent(WfStorableObject* component) override {
        m_log->push_back("process back " + dynamic_cast<FakeComponent*>(component)->Name());
    }
    void TakeOutComponent(WfStorableObject* component) override {
        m_log->push_back("process out " + dynamic_cast<FakeComponent*>(component)->Name());
    }
    void SetNeedsCheck(int32_t needsCheck) override {
        m_log->push_back("check " + std::to_string(needsCheck));
    }
    void BeginRemovals() override {
        if (logRuns) m_log->push_back("removals begin");
    }
    void EndRemovals() override {
        if (logRuns) m_log->push_back("removals end");
    }
    // Off by default because some tests read the log by position, such as log[1] for the first
    // removal of a redone delete, and further lines would shift those positions.
    bool logRuns = false;  // the runs of removals, where a test asks for them

private:
    Log* m_log;
};

// The events of the log that start with the prefix, in order.
Log Only(const Log& log, const std::string& prefix) {
    // The comparison is with the start of the line only, so a prefix may cover several kinds of
    // event: "process" keeps both "process back" and "process out", and "view remove" also keeps
    // "view remove+registry".
    Log out;
    for (const std::string& e : log)
        if (e.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
}

// The parts a manager is built on. The members are initialised in the order they are declared, and
// the doubles take the address of the log, so the log comes first and the map view before the
// tabbed view that hands it out. A test declares the document before its manager, so that the
// manager's destructor can still write to the log and the counts.
struct Document {
    Log log;
    Deaths deaths;
    FakeView view{&log};
    FakeViews views{&log, &view};
    FakeProcess process{&log};
};

std::string UndoText(const UndoMgr& manager, int32_t* answer = nullptr) {
    VString text;
    // The optional answer passes on what GetUndoText returns: 1 when there is an entry to undo or
    // redo, 0 when there is none.
    int32_t a = manager.GetUndoText(text);
    if (answer) *answer = a;
    return text.GetText();
}

TEST(UndoMgr, DeleteOfTwoAnchorsAndTheirLinkPutsTheAnchorsBackFirstAndTakesTheLinkOutFirst) {
    Document doc;
    // Shapes of a committed delete belong to the entry once it stands.
    auto* a = new FakeShape("A", false, &doc.log, &doc.deaths);
    auto* link = new FakeShape("L", true, &doc.log, &doc.deaths);
    auto* b = new FakeShape("B", false, &doc.log, &doc.deaths);
    {
        // The manager lives in a block of its own, so that the counts after it include what its
        // destructor frees.
        UndoMgr manager(&doc.views, &doc.process);
        // The view took them out itself; the link was recorded between the
        // two anchors, as a selection order may give it.
        manager.Begin(undo::kDelete);
        // Recorded in the order A, L, B. Putting back has to give A, B, L, since a link needs both
        // of its ends in the map, and taking out has to give L, A, B, so that no link is left
        // without an end. In both directions A stays ahead of B, as recorded.
        manager.Record(undo::kDelete, a);
        manager.Record(undo::kDelete, link);
        manager.Record(undo::kDelete, b);
        manager.End(undo::kDelete);
        EXPECT_EQ(manager.GetOperation(), undo::kDelete);
        EXPECT_EQ(UndoText(manager), "&Undo Delete\tCtrl+Z");

        EXPECT_EQ(manager.Undo(), 1);
        EXPECT_EQ(Only(doc.log, "process"),
                  (Log{"process back A", "process back B", "process back L"}));
        // Each put back shape goes into the document's map view (it had
        // none), has its size cache invalidated and is redrawn.
        EXPECT_EQ(Only(doc.log, "set view"), (Log{"set view A", "set view B", "set view L"}));
        EXPECT_EQ(Only(doc.log, "size"), (Log{"size A", "size B", "size L"}));
        EXPECT_EQ(Only(doc.log, "view loop sizes").size(), 1u);
        EXPECT_EQ(Only(doc.log, "check"), (Log{"check 1"}));
        EXPECT_EQ(UndoText(manager), "&Undo Undo\tCtrl+Z");

        // The second Undo is the redo: the manager has one command for both directions and an
        // undone flag that tells them apart. The cleared log then holds the redo alone.
        doc.log.clear();
        EXPECT_EQ(manager.Undo(), 1);
        EXPECT_EQ(Only(doc.log, "process"),
                  (Log{"process out L", "process out A", "process out B"}));
        EXPECT_EQ(
            Only(doc.log, "view remove"),
            (Log{"view remove+registry L", "view remove+registry A", "view remove+registry B"}));
        // Each shape leaves the view, then the process; then its old bounds
        // are invalidated with erasing.
        ASSERT_GE(doc.log.size(), 4u);
        EXPECT_EQ(doc.log[1], "view remove+registry L");
        EXPECT_EQ(doc.log[2], "process out L");
        EXPECT_EQ(doc.log[3], "view area 10,20 erase");
        // After the redo the menu text names the delete again, and no object has been destroyed so
        // far: undo and redo move the same shapes in and out and make no copies.
        EXPECT_EQ(UndoText(manager), "&Undo Delete\tCtrl+Z");
        EXPECT_TRUE(doc.deaths.count.empty());
    }
    // The redone delete stands: the manager's end frees each shape and its
    // model object once.
    for (const char* name : {"A", "B", "L"}) {
        EXPECT_EQ(doc.deaths.count[name], 1) << name;
        EXPECT_EQ(doc.deaths.count[std::string("model ") + name], 1) << name;
    }
}

// The shapes an entry takes out go in one run of removals of the process.
// A paste recorded what it added in the order it lies at the end of the
// lists, so its undo takes out the last first (links before nodes); the
// redo of a delete keeps the delete's order, which went from the end.
TEST(UndoMgr, TakingOutWholeEntriesGoesInOneRunFromTheEndOfTheLists) {
    struct Case {
        const char* name;
        int32_t operation;
        int undos;
        Log out;
    } cases[] = {
        {"undone paste",
         undo::kPaste,
         1,
         {"removals begin", "process out L2", "process out L1", "process out B", "process out A",
          "removals end"}},
        {"redone delete",
         undo::kDelete,
         2,
         {"removals begin", "process out L1", "process out L2", "process out A", "process out B",
          "removals end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc;
        // This test needs the begin and end lines, since it checks that all four removals lie
        // inside a single run.
        doc.process.logRuns = true;
        // Out of the map at the end either way: the manager frees them.
        auto* a = new FakeShape("A", false, &doc.log, &doc.deaths);
        auto* l1 = new FakeShape("L1", true, &doc.log, &doc.deaths);
        auto* b = new FakeShape("B", false, &doc.log, &doc.deaths);
        auto* l2 = new FakeShape("L2", true, &doc.log, &doc.deaths);
        UndoMgr manager(&doc.views, &doc.process);
        manager.Begin(c.operation);
        // Recorded as A, L1, B, L2. Undoing a paste goes through this backwards, links first: L2,
        // L1, then B, A. Redoing a delete goes forwards, links first: L1, L2, then A, B.
        for (FakeShape* shape : {a, l1, b, l2}) manager.Record(c.operation, shape);
        manager.End(c.operation);
        for (int i = 0; i < c.undos; ++i) {
            // Only the last round is looked at. For the delete that is the second one, because its
            // first Undo puts the shapes back and takes nothing out.
            doc.log.clear();
            manager.Undo();
        }
        Log out;
        // Two prefixes are kept in one list, because the place of the removals between begin and
        // end matters and separate lists would lose it.
        for (const std::string& e : doc.log)
            if (e.rfind("process out", 0) == 0 || e.rfind("removals", 0) == 0) out.push_back(e);
        EXPECT_EQ(out, c.out);
    }
}

TEST(UndoMgr, ReplacingAnEntryFreesWhatItAloneKeeps) {
    // An entry owns its shapes while they are out of the map: after a delete or cut that stands or
    // was redone, and after a paste or create that was undone. In the other states the map has
    // them, and freeing them would leave it with dead pointers. A move never takes a shape out, so
    // its entry frees nothing in either state.
    struct Case {
        const char* name;
        int32_t operation;
        int undos;  // before the entry is replaced
        bool freed;
    } cases[] = {
        {"committed delete", undo::kDelete, 0, true}, {"committed cut", undo::kCut, 0, true},
        {"undone delete", undo::kDelete, 1, false},   {"redone delete", undo::kDelete, 2, true},
        {"committed paste", undo::kPaste, 0, false},  {"undone paste", undo::kPaste, 1, true},
        {"undone create", undo::kCreate, 1, true},    {"undone move", undo::kMove, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc;
        auto* x = new FakeShape("X", false, &doc.log, &doc.deaths);
        auto* y = new FakeShape("Y", true, &doc.log, &doc.deaths);
        // This shape may live on the stack because a resize leaves it in the map, so no entry of
        // that kind ever deletes it. It is declared ahead of the manager and so outlives it.
        FakeShape resized("R", false, &doc.log, &doc.deaths);
        {
            UndoMgr manager(&doc.views, &doc.process);
            manager.Begin(c.operation);
            manager.Record(c.operation, x);
            manager.Record(c.operation, y);
            manager.Record(c.operation, x);  // twice: still freed once
            manager.End(c.operation);
            for (int i = 0; i < c.undos; ++i) manager.Undo();
            // A resize needs no Begin and becomes the entry at once, which is the moment the old
            // entry gives up its shapes. The checks below therefore see the result of the
            // replacement and not that of the later Reset.
            manager.Record(undo::kResize, &resized);
            EXPECT_EQ(manager.GetOperation(), undo::kResize);
            EXPECT_EQ(manager.IsUndone(), 0);
            EXPECT_EQ(doc.deaths.count["X"], c.freed ? 1 : 0);
            EXPECT_EQ(doc.deaths.count["Y"], c.freed ? 1 : 0);
            EXPECT_EQ(doc.deaths.count["model X"], c.freed ? 1 : 0);
            manager.Reset();
            EXPECT_FALSE(manager.HasHistory());
            EXPECT_EQ(manager.CanUndo(), 0);
        }
        if (!c.freed) {
            // The shapes are in the map: the map frees them, not the manager.
            delete x->GetUndoComponent();
            delete x;
            delete y->GetUndoComponent();
            delete y;
        }
        // Whoever was responsible, each shape must have died once by now: a count of 0 would be a
        // leak and 2 a double free. The lookup of "R" must still give 0, since its block has not
        // ended.
        EXPECT_EQ(doc.deaths.count["X"], 1);
        EXPECT_EQ(doc.deaths.count["Y"], 1);
        EXPECT_EQ(doc.deaths.count["R"], 0);
        delete resized.GetUndoComponent();
    }
}

TEST(UndoMgr, BeginAndEndWithoutARecordLeaveThePreviousEntry) {
    Document doc;
    FakeShape shape("S", false, &doc.log, &doc.deaths);
    UndoMgr manager(&doc.views, &doc.process);
    manager.Record(undo::kResize, &shape);
    // The entry is left undone on purpose, so that the empty bracket below can be seen to leave
    // the flag alone as well as the operation.
    manager.Undo();
    // Begin only marks the operation as pending. The previous entry is replaced when End finds
    // something recorded, so a command that ends up doing nothing costs the user no undo step.
    manager.Begin(undo::kDelete);
    manager.End(undo::kDelete);
    EXPECT_EQ(manager.GetOperation(), undo::kResize);
    EXPECT_EQ(manager.IsUndone(), 1);
    EXPECT_EQ(manager.GetPendingOperation(), 0);
    EXPECT_EQ(UndoText(manager), "&Undo Undo\tCtrl+Z");
    manager.Reset();
    delete shape.GetUndoComponent();
}

TEST(UndoMgr, RecordKeepsTheShapeOnlyUnderItsOwnRules) {
    // A move has to be bracketed: its shapes count only between Begin and End of the same code,
    // and elsewhere Record drops them. A relink or link resize is whole in itself and makes an
    // entry with a single Record. Such a call inside a pending move adds its shape to the move and
    // makes no entry of its own, so the one entry afterwards is the move.
    struct Case {
        const char* name;
        int32_t begun;     // 0: nothing pending
        int32_t recorded;  // the code Record is called with
        int32_t entry;     // the entry afterwards (0: none)
    } cases[] = {
        {"bracketed without Begin", 0, undo::kMove, 0},
        {"bracketed under another pending code", undo::kDelete, undo::kMove, 0},
        {"bracketed under its own code", undo::kMove, undo::kMove, undo::kMove},
        {"whole operation", 0, undo::kRelink, undo::kRelink},
        {"a code no page records", 0, undo::kZoom, 0},
        {"a menu text code", 0, undo::kRedoText, 0},
        // Inside another operation the shape goes into the outer one, which
        // is committed by its own End.
        {"whole inside a pending operation", undo::kMove, undo::kLinkResize, undo::kMove},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc;
        FakeShape shape("S", false, &doc.log, &doc.deaths);
        UndoMgr manager(&doc.views, &doc.process);
        if (c.begun != 0) manager.Begin(c.begun);
        manager.Record(c.recorded, &shape);
        if (c.begun != 0) {
            // Record leaves the pending code as it is, whether it kept the shape or dropped it.
            // Only End closes the bracket.
            EXPECT_EQ(manager.GetPendingOperation(), c.begun);
            manager.End(c.begun);
        }
        EXPECT_EQ(manager.GetOperation(), c.entry);
        EXPECT_EQ(manager.GetRecordedShapes().size(), c.entry != 0 ? 1u : 0u);
        EXPECT_EQ(manager.CanUndo(), c.entry != 0 ? 1 : 0);
        manager.Reset();
        delete shape.GetUndoComponent();
    }
}

TEST(UndoMgr, EachMapOperationCallsItsUndoSteps) {
    struct Case {
        int32_t operation;
        Log steps;  // of the shapes, for undo and again for redo
        bool update;
        bool check;
    } cases[] = {
        {undo::kMove, {"move A", "move B"}, true, true},
        {undo::kFontChange, {"font A", "font B"}, true, false},
        {undo::kResize, {"resize A"}, true, false},
        {undo::kLinkResize, {"resize A"}, true, false},
        {undo::kRelink, {"relink A"}, true, true},
        // A is no link: its line style stays.
        {undo::kLinkStyle, {}, true, false},
        // A link first: its line style goes back, and only its.
        {undo::kLinkStyle, {"line style L"}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        Document doc;
        // Read off the expected steps: the one case that expects a line style to go back needs a
        // link as its first shape, and the others need a plain one.
        const bool linkFirst = !c.steps.empty() && c.steps[0] == "line style L";
        FakeShape a(linkFirst ? "L" : "A", linkFirst, &doc.log, &doc.deaths);
        FakeShape b("B", false, &doc.log, &doc.deaths);
        UndoMgr manager(&doc.views, &doc.process);
        // Two shapes in one entry; the whole operations act on the first
        // only. (A whole operation inside its own Begin records into it.)
        manager.Begin(c.operation);
        manager.Record(c.operation, &a);
        manager.Record(c.operation, &b);
        manager.End(c.operation);
        ASSERT_EQ(manager.GetOperation(), c.operation);
        // The first round is the undo and the second the redo, and both must call the same steps.
        // A step therefore has to exchange the old state with the new one each time to serve both
        // directions.
        for (int round = 0; round < 2; ++round) {
            doc.log.clear();
            manager.Undo();
            Log steps;
            // Calls to the view and the check flag are left out here and counted separately below,
            // because the steps are only those asked of the shapes.
            for (const std::string& e : doc.log)
                if (e.rfind("view", 0) != 0 && e.rfind("check", 0) != 0) steps.push_back(e);
            EXPECT_EQ(steps, c.steps);
            EXPECT_EQ(Only(doc.log, "view update").size(), c.update ? 1u : 0u);
            EXPECT_EQ(Only(doc.log, "check").size(), c.check ? 1u : 0u);
            // A move is the one operation of the table that does not have the loop sizes
            // invalidated; the others do so once in each direction.
            EXPECT_EQ(Only(doc.log, "view loop sizes").size(),
                      c.operation == undo::kMove ? 0u : 1u);
        }
        manager.Reset();
        delete a.GetUndoComponent();
        delete b.GetUndoComponent();
    }
}

TEST(UndoMgr, GroupAndUngroupReleaseAndStoreMembersAroundTakingOutAndPuttingBack) {
    Document doc;
    // Once the ungroup stands, only its entry keeps the group and its title.
    auto* title = new FakeShape("T", false, &doc.log, &doc.deaths);
    auto* group = new FakeGroup("G", title, &doc.log, &doc.deaths);
    FakeShape plain("P", false, &doc.log, &doc.deaths);
    UndoMgr manager(&doc.views, &doc.process);

    // A group is a whole operation, recorded without a bracket. Only the group itself is recorded,
    // yet the title must leave and return with it.
    manager.Record(undo::kGroup, group);
    manager.Undo();
    ASSERT_GE(doc.log.size(), 2u);
    EXPECT_EQ(doc.log[0], "view loop sizes");
    // The members are released before the group is taken out, so that they stay in the map when it
    // goes.
    EXPECT_EQ(doc.log[1], "release G");
    EXPECT_EQ(Only(doc.log, "process"), (Log{"process out G", "process out T"}));
    EXPECT_EQ(Only(doc.log, "store").size(), 0u);
    doc.log.clear();
    manager.Undo();  // redo
    EXPECT_EQ(Only(doc.log, "process"), (Log{"process back G", "process back T"}));
    EXPECT_EQ(doc.log.back(), "view update");
    // On the way back the order is turned round: group and title return first, and only then does
    // the group take in its members. The window is updated last, so "store G" stands second from
    // the end.
    EXPECT_EQ(doc.log[doc.log.size() - 2], "store G");

    // An ungroup of a group and a plain shape: only the group is undone.
    manager.Begin(undo::kUngroup);
    // The plain shape is recorded ahead of the group, so the undo has to look past it to find the
    // group. It remains in the map throughout and must never be freed with this entry.
    manager.Record(undo::kUngroup, &plain);
    manager.Record(undo::kUngroup, group);
    manager.End(undo::kUngroup);
    // The redo above had put the group back into the map, so the group entry did not own it when
    // the ungroup replaced it. Replacing an undone group would have freed it.
    EXPECT_TRUE(doc.deaths.count.empty());  // the group stood when replaced
    doc.log.clear();
    manager.Undo();
    EXPECT_EQ(Only(doc.log, "process"), (Log{"process back G", "process back T"}));
    EXPECT_EQ(Only(doc.log, "store"), (Log{"store G"}));
    doc.log.clear();
    manager.Undo();
    EXPECT_EQ(Only(doc.log, "release"), (Log{"release G"}));
    EXPECT_EQ(Only(doc.log, "process"), (Log{"process out G", "process out T"}));
    // The ungroup has been redone, so the group is out of the map and the entry alone holds it.
    // Reset frees the group, its title and both model objects, but not the plain shape, which
    // lives on the stack.
    manager.Reset();
    for (const char* name : {"G", "T", "model G", "model T"})
        EXPECT_EQ(doc.deaths.count[name], 1) << name;
    EXPECT_EQ(doc.deaths.count["P"], 0);
    delete plain.GetUndoComponent();
}

TEST(UndoMgr, AnUndoneGroupGoesWithItsEntry) {
    Document doc;
    auto* title = new FakeShape("T", false, &doc.log, &doc.deaths);
    auto* group = new FakeGroup("G", title, &doc.log, &doc.deaths);
    {
        // The group is undone and the manager then ends, so its destructor has to free the group.
        // The title has to go too, although it was never recorded itself.
        UndoMgr manager(&doc.views, &doc.process);
        manager.Record(undo::kGroup, group);
        manager.Undo();
        EXPECT_TRUE(doc.deaths.count.empty());
    }
    for (const char* name : {"G", "T", "model G", "model T"})
        EXPECT_EQ(doc.deaths.count[name], 1) << name;
}

TEST(UndoMgr, APutBackShapeReturnsToItsOwnView) {
    Document doc;
    Log otherLog;
    FakeView other(&otherLog);
    FakeShape shape("S", false, &doc.log, &doc.deaths);
    // The shape gets its view before anything is recorded. Because that view writes to another
    // log, a call sent to the document's view by mistake would be missing from it.
    shape.SetView(&other);
    UndoMgr manager(&doc.views, &doc.process);
    manager.Begin(undo::kPaste);
    manager.Record(undo::kPaste, &shape);
    manager.End(undo::kPaste);
    manager.Undo();  // takes the pasted shape out of its own view
    EXPECT_EQ(otherLog, (Log{"view remove+registry S", "view area 10,20 erase"}));
    // The redo puts the shape back, so the paste stands again and Reset leaves the shape alone.
    // Resetting one step earlier would make the manager delete an object on the stack.
    manager.Undo();
    EXPECT_EQ(shape.GetUndoView(), &other);
    manager.Reset();
    delete shape.GetUndoComponent();
}

TEST(UndoMgr, UndoTexts) {
    Document doc;
    UndoMgr manager(&doc.views, &doc.process);
    // Starts at a value that is neither of the two possible answers, so the 0 expected below must
    // really have come from the manager.
    int32_t answer = -1;
    EXPECT_EQ(UndoText(manager, &answer), "&Undo\tCtrl+Z");
    EXPECT_EQ(answer, 0);
    // With no entry the toggle answers 0, and the menu text does not change to that of an undone
    // entry.
    EXPECT_EQ(manager.ToggleUndone(), 0);
    EXPECT_EQ(UndoText(manager, &answer), "&Undo\tCtrl+Z");

    struct Case {
        int32_t operation;
        const char* text;
    } cases[] = {
        {undo::kDataDelete, "&Undo Delete\tCtrl+Z"},
        {undo::kDataCut, "&Undo Cut\tCtrl+Z"},
        {undo::kDataPaste, "&Undo Paste\tCtrl+Z"},
        {undo::kDataRemove, "&Undo Remove\tCtrl+Z"},
        {undo::kFormsDelete, "Undo Last Delete"},
        {undo::kFormsCut, "Undo Last Cut"},
        {undo::kFormsPaste, "Undo Last Paste"},
        {undo::kFormsEditable, "Undo Last Editable"},
        {undo::kFormsMustFill, "Undo Last Must Fill"},
        {undo::kFormsReadOnly, "Undo Last Read Only"},
        {undo::kFormsInherited, "Undo Last Inherited"},
        {undo::kFormsHide, "Undo Last Hide"},
        {undo::kSettingsProtocolPaste, "Undo Last Protocol Paste"},
        {undo::kSettingsNamesPaste, "Undo Last Names Paste"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        // Each page has its own way to record. A data edit counts only inside a bracket and closes
        // that bracket itself, so no End follows. Forms and settings edits are recorded with one
        // call. Nothing is reset between the cases, so each also replaces the entry of the one
        // before.
        switch (undo::KindOf(c.operation)) {
            case undo::Kind::kDataEdit:
                manager.Begin(c.operation);
                manager.RecordDataEdit(c.operation);
                break;
            case undo::Kind::kFormsEdit:
                manager.RecordFormsEdit(c.operation);
                break;
            default:
                manager.BeginSettingsUndo(c.operation);
                break;
        }
        ASSERT_EQ(manager.GetOperation(), c.operation);
        EXPECT_EQ(UndoText(manager, &answer), c.text);
        EXPECT_EQ(answer, 1);
        // The toggle only turns the flag and answers the code of the operation, so that the page
        // can carry out the undo itself. Two toggles lead back to the first text.
        EXPECT_EQ(manager.ToggleUndone(), c.operation);
        EXPECT_EQ(UndoText(manager, &answer), "&Undo Undo\tCtrl+Z");
        EXPECT_EQ(answer, 1);
        EXPECT_EQ(manager.ToggleUndone(), c.operation);
        EXPECT_EQ(UndoText(manager), c.text);
    }
    // The map's texts, through the string table.
    for (int32_t id : {5600, 5605, 5610, 5615, 5620, 5625, 5630, 5635, 5640, 5645, 5646, 5647, 5648,
                       5650, 5651, 5652, 5653}) {
        // The first six characters, "&Undo " with its space, are common to the map's texts. An id
        // missing from the table would give an empty string and fail here.
        EXPECT_EQ(std::string(LoadedString(id).GetText()).substr(0, 6), "&Undo ") << id;
    }
    EXPECT_EQ(std::string(LoadedString(undo::TextIdOf(undo::kFontChangeAlias)).GetText()),
              "&Undo Font Change\tCtrl+Z");
    EXPECT_EQ(std::string(LoadedString(5635).GetText()), "&Undo Resize\tCtrl+Z");
    EXPECT_EQ(std::string(LoadedString(5648).GetText()), "&Undo Ungroup\tCtrl+Z");
}

TEST(UndoMgr, AResizeRightAfterOpeningIsUndoable) {
    Document doc;
    FakeShape shape("S", false, &doc.log, &doc.deaths);
    UndoMgr manager(&doc.views, &doc.process);
    // There is no Begin and no earlier entry: the very first Record on a new manager must be
    // enough to give an entry that can be undone.
    manager.Record(undo::kResize, &shape);
    EXPECT_EQ(UndoText(manager), "&Undo Resize\tCtrl+Z");
    manager.Undo();
    EXPECT_EQ(Only(doc.log, "resize"), (Log{"resize S"}));
    EXPECT_EQ(UndoText(manager), "&Undo Undo\tCtrl+Z");
    manager.Reset();
    delete shape.GetUndoComponent();
}

TEST(UndoMgr, ToggleUndoneAndToggleSettingsUndoAlternate) {
    Document doc;
    UndoMgr manager(&doc.views, &doc.process);
    manager.BeginSettingsUndo(undo::kSettingsProtocolPaste);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(manager.IsUndone(), i % 2);
        // The two functions are called in turn, ToggleSettingsUndo when the entry stands and
        // ToggleUndone when it is undone. As both turn the same flag, IsUndone runs 0, 1, 0, 1
        // over the four rounds, and each call answers the code of the paste.
        EXPECT_EQ(i % 2 ? manager.ToggleUndone() : manager.ToggleSettingsUndo(),
                  undo::kSettingsProtocolPaste);
    }
    manager.Reset();
    EXPECT_EQ(manager.ToggleSettingsUndo(), 0);
}

TEST(UndoMgr, TheSettingsPasteKeepsTheViewsSnapshotAndTheEntryHoldsItsMarker) {
    Document doc;
    UndoMgr manager(&doc.views, &doc.process);
    manager.RecordFormsEdit(undo::kFormsHide);
    // Removes the line written when the forms edit was recorded, so that the log covers only the
    // start of the settings paste.
    doc.log.clear();
    manager.BeginSettingsUndo(undo::kSettingsNamesPaste);
    // Starting the paste must not empty the settings view, because the copies needed to undo this
    // very paste are kept there. They are dropped only by ResetSettingsUndo further down.
    EXPECT_TRUE(Only(doc.log, "settings").empty());
    EXPECT_EQ(manager.GetOperation(), undo::kSettingsNamesPaste);
    EXPECT_EQ(manager.CanUndo(), 1);
    // A code of another page is not a settings paste.
    manager.BeginSettingsUndo(undo::kDataPaste);
    EXPECT_EQ(manager.GetOperation(), undo::kSettingsNamesPaste);
    manager.ResetSettingsUndo();
    EXPECT_EQ(Only(doc.log, "settings"), (Log{"settings empty"}));
    EXPECT_FALSE(manager.HasHistory());
    EXPECT_EQ(manager.CanUndo(), 0);
}

TEST(UndoMgr, MarkersOfThePagesThatUndoThemselves) {
    struct Case {
        const char* name;
        int32_t operation;
        int32_t marker;
    } cases[] = {
        {"data", undo::kDataCut, 2},
        {"forms", undo::kFormsReadOnly, 1},
        {"settings", undo::kSettingsProtocolPaste, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc;
        UndoMgr manager(&doc.views, &doc.process);
        // In this table the marker value 2 belongs to the data page, whose edits need the bracket,
        // so it also decides which way the edit is recorded.
        if (c.marker == 2) manager.Begin(c.operation);
        if (c.marker == 2)
            manager.RecordDataEdit(c.operation);
        else if (c.operation == undo::kFormsReadOnly)
            manager.RecordFormsEdit(c.operation);
        else
            manager.BeginSettingsUndo(c.operation);
        // The snapshot: the one entry under the code, holding one long 300.
        ASSERT_EQ(manager.GetOperation(), c.operation);
        EXPECT_EQ(manager.GetPendingOperation(), 0);
        // These pages keep what they need for undo themselves, so the entry has no shapes to give
        // and holds a bare marker in their place.
        EXPECT_TRUE(manager.GetRecordedShapes().empty());
        // GetSnapshot hands out a const pointer. The cast is there so that the items can be read,
        // and nothing is changed through it.
        auto* snapshot = const_cast<StorageSeq*>(manager.GetSnapshot());
        ASSERT_NE(snapshot, nullptr);
        // The snapshot's id is compared as a 16-bit value, so the operation code is narrowed in
        // the same way before the comparison.
        EXPECT_EQ(snapshot->GetId(), static_cast<int16_t>(c.operation));
        ASSERT_EQ(snapshot->GetCount(), 1);
        EXPECT_EQ(snapshot->ItemAt(0)->GetType(), SeqItem::kLong);
        EXPECT_EQ(snapshot->ItemAt(0)->GetTag(), 300);
        EXPECT_EQ(snapshot->ItemAt(0)->GetLong(), c.marker);
    }
}

TEST(UndoMgr, ADataEditOutsideACommandLeavesTheEntry) {
    Document doc;
    FakeShape shape("S", false, &doc.log, &doc.deaths);
    UndoMgr manager(&doc.views, &doc.process);
    manager.Record(undo::kRelink, &shape);
    // No Begin came before this, so the data edit is ignored and the relink can still be undone.
    manager.RecordDataEdit(undo::kDataDelete);
    EXPECT_EQ(manager.GetOperation(), undo::kRelink);
    // Inside the data view's own bracket it replaces the entry.
    manager.Begin(undo::kDataDelete);
    // A code that is no data edit neither replaces the entry nor closes the bracket, so the right
    // call afterwards still finds the data delete pending.
    manager.RecordDataEdit(undo::kMove);  // not a data code: nothing
    EXPECT_EQ(manager.GetPendingOperation(), undo::kDataDelete);
    manager.RecordDataEdit(undo::kDataDelete);
    EXPECT_EQ(manager.GetOperation(), undo::kDataDelete);
    EXPECT_EQ(manager.GetPendingOperation(), 0);
    // The shape was let go when the data edit replaced the relink. It was in the map by the
    // manager's rules and so was not freed, which is why the test still deletes its model.
    manager.Reset();
    delete shape.GetUndoComponent();
}

TEST(UndoMgr, DroppingADataEntryTellsTheDataViewWhenItsRowsAreOnlyHeldForUndo) {
    // The data view is told to discard when dropping the entry leaves rows that nothing can bring
    // back: those of a delete, cut or remove that stands, and those of a paste that was undone. In
    // the opposite states the rows are in use as data and must be kept.
    struct Case {
        int32_t operation;
        bool undone;
        bool discard;
    } cases[] = {
        {undo::kDataDelete, false, true}, {undo::kDataDelete, true, false},
        {undo::kDataCut, false, true},    {undo::kDataCut, true, false},
        {undo::kDataRemove, false, true}, {undo::kDataRemove, true, false},
        {undo::kDataPaste, false, false}, {undo::kDataPaste, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.operation) + (c.undone ? " undone" : ""));
        Document doc;
        UndoMgr manager(&doc.views, &doc.process);
        manager.Begin(c.operation);
        manager.RecordDataEdit(c.operation);
        // A data entry is undone by the page itself, so the manager only needs its flag turned to
        // see the rows as belonging to the other side.
        if (c.undone) manager.ToggleUndone();
        manager.Reset();
        EXPECT_EQ(Only(doc.log, "data"),
                  c.discard ? Log{"data discard " + std::to_string(c.operation)} : Log{});
        EXPECT_EQ(manager.IsUndone(), 0);
    }
}

TEST(UndoMgr, FormsEditsAndResetsEmptyTheFormsViewsCopiesFirst) {
    Document doc;
    UndoMgr manager(&doc.views, &doc.process);
    manager.RecordFormsEdit(undo::kFormsCut);
    // The forms view is emptied even though no earlier entry existed. Recording always starts by
    // dropping the copies of the edit before, without asking whether there are any.
    EXPECT_EQ(doc.log, (Log{"forms empty"}));
    manager.RecordFormsEdit(undo::kDataCut);  // not a forms code: nothing at all
    EXPECT_EQ(doc.log.size(), 1u);
    EXPECT_EQ(manager.GetOperation(), undo::kFormsCut);
    // Resetting empties the view's copies a second time and removes the entry, so the manager
    // never offers an undo whose copies are gone.
    manager.ResetFormsUndo();
    EXPECT_EQ(doc.log, (Log{"forms empty", "forms empty"}));
    EXPECT_FALSE(manager.HasHistory());
}

TEST(UndoMgr, UndoWithoutAnEntryOnlyFlipsTheFlag) {
    Document doc;
    UndoMgr manager(&doc.views, &doc.process);
    // Even with nothing to undo the call answers 1 and sets the flag, so neither of the two tells
    // a caller that something was undone. The empty log shows that no view or process was touched.
    EXPECT_EQ(manager.Undo(), 1);
    EXPECT_EQ(manager.IsUndone(), 1);
    EXPECT_TRUE(doc.log.empty());
    // A manager without views and process still calls the steps of the shapes and leaves out the
    // rest. For a resize the log therefore holds the one line of the shape and none of a view.
    UndoMgr alone(nullptr, nullptr);
    FakeShape shape("S", false, &doc.log, &doc.deaths);
    alone.Record(undo::kResize, &shape);
    EXPECT_EQ(alone.Undo(), 1);
    EXPECT_EQ(doc.log, (Log{"resize S"}));
    alone.Reset();
    delete shape.GetUndoComponent();
}

TEST(UndoMgr, ADestroyedShapeLeavesNoPointerInTheEntry) {
    Document doc;
    UndoMgr manager(&doc.views, &doc.process);
    auto* a = new FakeShape("A", false, &doc.log, &doc.deaths);
    auto* b = new FakeShape("B", false, &doc.log, &doc.deaths);
    // From here on the shapes report their own end to the manager. Without this the deletes below
    // would leave dead pointers in the entry.
    a->ForgetIn(&manager);
    b->ForgetIn(&manager);
    manager.Begin(undo::kMove);
    manager.Record(undo::kMove, a);
    manager.Record(undo::kMove, b);
    manager.End(undo::kMove);
    // The model has to be deleted first, because the pointer to it is read from the shape, which
    // the next delete destroys.
    delete a->GetUndoComponent();
    delete a;  // the map dropped it outside any undoable command
    ASSERT_EQ(manager.GetRecordedShapes().size(), 1u);
    // The entry goes on with the shape it has left. Undoing a move leaves B in the map, so it is
    // still for the test to delete.
    manager.Undo();
    EXPECT_EQ(Only(doc.log, "move"), (Log{"move B"}));
    delete b->GetUndoComponent();
    delete b;
    // Nothing is left to undo: the entry went with its last shape.
    EXPECT_FALSE(manager.HasHistory());
    // The Undo above had set the flag. It must go back to 0 with the entry, or the next operation
    // would start out as already undone.
    EXPECT_EQ(manager.IsUndone(), 0);

    // A shape destroyed while being recorded leaves the pending operation.
    auto* c = new FakeShape("C", false, &doc.log, &doc.deaths);
    c->ForgetIn(&manager);
    manager.Begin(undo::kMove);
    manager.Record(undo::kMove, c);
    delete c->GetUndoComponent();
    delete c;
    // The only shape of the bracket is gone by now, so End finds nothing recorded and makes no
    // entry, just as if Record had never been called.
    manager.End(undo::kMove);
    EXPECT_FALSE(manager.HasHistory());
}

TEST(UndoMgr, EachShapeIsKeptOnceThroughForgettingAndRecordingAgain) {
    Document doc;
    UndoMgr manager(&doc.views, &doc.process);
    FakeShape a("A", false, &doc.log, &doc.deaths);
    FakeShape b("B", false, &doc.log, &doc.deaths);
    FakeShape c("C", false, &doc.log, &doc.deaths);
    // Writes the entry as one letter per shape, in recorded order. UndoShape is a second base
    // class of FakeShape, so the pointers are cast to the derived class before they are compared
    // with the addresses of the shapes.
    auto recorded = [&] {
        std::vector<UndoShape*> shapes = manager.GetRecordedShapes();
        std::string names;
        for (UndoShape* s : shapes)
            names += static_cast<FakeShape*>(s) == &a   ? "A"
                     : static_cast<FakeShape*>(s) == &b ? "B"
                                                        : "C";
        return names;
    };
    manager.Begin(undo::kMove);
    // Recording a shape again neither adds it twice nor moves it: A, B, A, B, A is kept as A, B.
    for (FakeShape* s : {&a, &b, &a, &b, &a}) manager.Record(undo::kMove, s);
    manager.End(undo::kMove);
    EXPECT_EQ(recorded(), "AB");
    // Forgotten while pending, then recorded again: once, where it came.
    manager.Begin(undo::kMove);
    manager.Record(undo::kMove, &a);
    manager.Record(undo::kMove, &b);
    // Forgetting takes A out of the pending list, which leaves B. The two calls after it add A
    // once at the end, so the result is B, A. A mark saying that A had been seen would have to be
    // cleared here, or A could not come back.
    manager.ForgetShape(&a);
    manager.Record(undo::kMove, &a);
    manager.Record(undo::kMove, &a);
    manager.End(undo::kMove);
    EXPECT_EQ(recorded(), "BA");
    // A shape the entry never held changes nothing; the entry goes with
    // its last shape, and a shape of an entry replaced before is a stranger
    // to the new one.
    manager.ForgetShape(&c);
    EXPECT_EQ(recorded(), "BA");
    manager.ForgetShape(&b);
    EXPECT_EQ(recorded(), "A");
    manager.Record(undo::kRelink, &c);
    // A belonged to the move that the relink has just replaced, so this must not touch the new
    // entry, which holds only C.
    manager.ForgetShape(&a);
    EXPECT_EQ(recorded(), "C");
    manager.ForgetShape(&c);
    EXPECT_FALSE(manager.HasHistory());
    for (FakeShape* s : {&a, &b, &c}) delete s->GetUndoComponent();
}

TEST(UndoMgr, AShapeOfTheEntryRecordedAgainAndOfTwoManagersIsForgottenByEachThatHoldsIt) {
    Document doc;
    FakeShape a("A", false, &doc.log, &doc.deaths);
    FakeShape b("B", false, &doc.log, &doc.deaths);
    // Takes the manager as an argument, as two of them are compared here that hold the same shapes
    // in entries of their own.
    auto recorded = [&](const UndoMgr& manager) {
        std::string names;
        for (UndoShape* s : manager.GetRecordedShapes())
            names += static_cast<FakeShape*>(s) == &a ? "A" : "B";
        return names;
    };
    UndoMgr first(&doc.views, &doc.process);
    first.Begin(undo::kMove);
    first.Record(undo::kMove, &a);
    first.Record(undo::kMove, &b);
    first.End(undo::kMove);
    // The entry's shape recorded by the next operation, which is given up
    // empty after the shape is forgotten: the entry lets it go as well.
    first.Begin(undo::kMove);
    first.Record(undo::kMove, &a);
    // A is at this point both in the standing entry and in the pending operation, and has to leave
    // both. The pending one is then empty and End gives it up, while the older entry stays with B
    // alone.
    first.ForgetShape(&a);
    first.End(undo::kMove);
    EXPECT_EQ(recorded(first), "B");
    // The entry's shape in the next operation that replaces the entry.
    first.Begin(undo::kMove);
    first.Record(undo::kMove, &b);
    first.Record(undo::kMove, &a);
    first.Record(undo::kMove, &b);
    // Recorded as B, A, B and kept as B, A. The new entry follows its own order of recording and
    // takes nothing from that of the entry it replaces, although both hold the same shapes.
    first.End(undo::kMove);
    EXPECT_EQ(recorded(first), "BA");

    // A second manager recording the same shapes keeps each once and
    // forgets only for itself.
    UndoMgr second(&doc.views, &doc.process);
    second.Begin(undo::kMove);
    // That the first manager already holds these shapes must not make the second one treat them as
    // recorded, so what counts as already kept is a matter of each manager and not of the shape
    // alone.
    for (FakeShape* s : {&a, &b, &a, &a, &b}) second.Record(undo::kMove, s);
    second.End(undo::kMove);
    EXPECT_EQ(recorded(second), "AB");
    first.Begin(undo::kMove);
    first.Record(undo::kMove, &a);
    first.End(undo::kMove);
    EXPECT_EQ(recorded(first), "A");
    EXPECT_EQ(recorded(second), "AB");
    second.ForgetShape(&a);
    EXPECT_EQ(recorded(second), "B");
    EXPECT_EQ(recorded(first), "A");
    // The first manager's newest entry holds only A, so forgetting B there changes nothing, even
    // though an earlier entry of the same manager had it.
    first.ForgetShape(&b);
    EXPECT_EQ(recorded(first), "A");
    first.ForgetShape(&a);
    EXPECT_FALSE(first.HasHistory());
    second.ForgetShape(&b);
    EXPECT_FALSE(second.HasHistory());
    for (FakeShape* s : {&a, &b}) delete s->GetUndoComponent();
}

TEST(UndoMgr, FreeingADeleteDoesNotReenterThroughTheShapesThatTellOfTheirEnd) {
    Document doc;
    UndoMgr manager(&doc.views, &doc.process);
    auto* a = new FakeShape("A", false, &doc.log, &doc.deaths);
    auto* b = new FakeShape("B", true, &doc.log, &doc.deaths);
    // The shapes call ForgetShape from their destructors, and here it is the manager itself that
    // destroys them. That call comes back in while the entry is being freed, and it must neither
    // disturb the walk over the remaining shapes nor free any of them again.
    a->ForgetIn(&manager);
    b->ForgetIn(&manager);
    manager.Begin(undo::kCut);
    manager.Record(undo::kCut, a);
    manager.Record(undo::kCut, b);
    manager.End(undo::kCut);
    // The cut stands, so its shapes are out of the map and the manager has to free both, together
    // with their models.
    manager.DiscardHistory();
    EXPECT_EQ(doc.deaths.count["A"], 1);
    EXPECT_EQ(doc.deaths.count["B"], 1);
    EXPECT_EQ(doc.deaths.count["model B"], 1);
    EXPECT_FALSE(manager.HasHistory());
    // Unlike Reset, which takes CanUndo back to 0, discarding the history frees the entry and
    // leaves this answer at 1. Code that goes by CanUndo alone can therefore meet a manager
    // without an entry.
    EXPECT_EQ(manager.CanUndo(), 1);
}

TEST(UndoMgr, TheSnapshotKeepsShapesInThePointerFieldOnly) {
    Document doc;
    FakeShape shape("S", false, &doc.log, &doc.deaths);
    UndoMgr manager(&doc.views, &doc.process);
    // A link style change needs no bracket, so this single call makes the whole entry.
    manager.Record(undo::kLinkStyle, &shape);
    ASSERT_EQ(manager.GetRecordedShapes().size(), 1u);
    EXPECT_EQ(manager.GetRecordedShapes()[0], static_cast<UndoShape*>(&shape));
    auto* snapshot = const_cast<StorageSeq*>(manager.GetSnapshot());
    ASSERT_EQ(snapshot->GetCount(), 1);
    auto* item = dynamic_cast<LongItem*>(snapshot->ItemAt(0));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetType(), SeqItem::kLong);
    EXPECT_EQ(item->GetTag(), 300);
    // The number stays 0 for a shape, whereas the data, forms and settings entries hold a marker
    // of 1 or 2 in it. The shape itself is found only through the item's object pointer, as its
    // VObject base.
    EXPECT_EQ(item->GetLong(), 0);
    EXPECT_EQ(item->GetObject(), static_cast<VObject*>(&shape));
    // The shape is on the stack, so the manager has to let go of it before the test ends. A link
    // style change never takes its shape out of the map, and Reset therefore drops the pointer
    // without deleting anything.
    manager.Reset();
    delete shape.GetUndoComponent();
}

}  // namespace
