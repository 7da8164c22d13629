// The process-component nodes: the component node's record and anchor
// answers, the embedded component with its library's data (the sample
// library of the program folder, and libraries of the test's own built in
// this process), the host callbacks of the instance record, and the
// external-function node's With block, check and property data items.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MODEL/AppOptions.h"
#include "MODEL/BoundData.h"
#include "MODEL/DosMapFileDI.h"
#include "MODEL/LinkError.h"
#include "MODEL/ModelServices.h"
#include "MODEL/OtherBmp.h"
#include "MODEL/RoleTable.h"
#include "MODEL/ScriptEngine.h"
#include "MODEL/WfAppModel.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfEmbedded.h"
#include "MODEL/WfExtFunction.h"
#include "MODEL/WfLabel.h"
#include "MODEL/WfMolecule.h"
#include "foundation/KelFile.h"
#include "foundation/SeqItem.h"
#include "foundation/StorageSeq.h"
#include "fsm/MolFSM.h"
#include "fsm/MolInterface.h"
#include "platform/FileSystem.h"
#include "platform/Prompt.h"
#include "tests/support/StoreHelpers.h"

namespace {

// ------------------------------------------------ libraries of the test's
// A library built in this process: five properties, one method, one event,
// and a SaveInstance that answers the block the test chose.

const MoleculePropertyEntry kProperties[] = {
    {"Amount", 2, 1, nullptr}, {"Due", 3, 1, nullptr},   {"Clerk", 4, 1, nullptr},
    {"Note", 1, 1, nullptr},   {"Other", 9, 1, nullptr},
};
// The two tables differ in the name of their one entry, so a test that swaps methods and events is
// caught: GetMethod(0) has to answer "Start" from this one.
const MoleculeMethodEntry kMethods[] = {{"Start", 1, 0, nullptr}};
const MoleculeMethodEntry kEvents[] = {{"Finished", 1, 0, nullptr}};

// The block SaveInstance hands out: its sequence id and short items.
int16_t g_blockId = 5080;
// A non-zero value makes SaveInstance report failure although it still hands out a filled block;
// the row {5080, 1, {}} relies on that to show that the answer, and not the block, decides.
int32_t g_saveResult = 0;
// Counts the calls of SaveInstance. A test compares it before and after a save to learn whether
// the library was asked or its kept data was written instead.
int32_t g_saves = 0;

// The counterpart of NewBlock: the bytes come from new[] and the block from new, so each is
// released with the matching form, the bytes first because the block holds the pointer to them.
void FreeBlock(MolBlock* block) {
    delete[] block->bytes;
    delete block;
}

// Serialises the sequence and hands out a heap copy, since the string's own buffer dies when the
// function returns. FreeBlock travels inside the block, so whoever receives it can release it
// without knowing how it was allocated.
MolBlock* NewBlock(StorageSeq& seq) {
    std::string bytes;
    seq.WriteBytes(bytes);
    auto* copy = new uint8_t[bytes.size()];
    std::memcpy(copy, bytes.data(), bytes.size());
    return new MolBlock{bytes.size(), copy, FreeBlock, nullptr};
}

// Either pointer may be null, so each is checked before it is cleared. Clearing both tells the
// caller that there is no picture rather than leaving an unset pointer behind.
int32_t NoBitmaps(MolBitmap** first, MolBitmap** second) {
    if (first != nullptr) *first = nullptr;
    if (second != nullptr) *second = nullptr;
    return 0;
}
int32_t InitInstance(MolInst* record) {
    record->days = 3;
    return 0;
}
int32_t EditInstance(MolInst*, MolWindow, int32_t) {
    return 1;
}
// Fills one block with a short (5901), a text (5902) and a nested sequence (5905) whose item 5904
// repeats the save kind. The block's id is the test's choice, because the embedded node decides by
// that id where the items go. No second block is given.
int32_t SaveInstance(MolInst*, int32_t saveKind, MolBlock** data, MolBlock** extra) {
    ++g_saves;
    StorageSeq block;
    block.SetId(g_blockId);
    block.PutShort(41, 5901);
    block.PutText("library text", 5902);
    StorageSeq* nested = block.NewSequence();
    nested->PutLong(saveKind, 5904);
    block.PutSeq(nested, 5905);
    *data = NewBlock(block);
    *extra = nullptr;
    return g_saveResult;
}

MoleculeDescriptor MakeDescriptor() {
    MoleculeDescriptor d{};
    d.name = "Ledger";
    d.shortName = "Ldg";
    d.title = "&Ledger\nKeeps accounts\nLedger";
    d.text = "&Edit";
    // The three counts are written by hand and must match the lengths of the tables assigned
    // below: five properties, one method, one event. A larger count would let an index run past
    // the end of its table.
    d.propertyCount = 5;
    d.methodCount = 1;
    d.eventCount = 1;
    d.properties = kProperties;
    d.methods = kMethods;
    d.events = kEvents;
    d.GetBitmaps = NoBitmaps;
    d.InitInstance = InitInstance;
    d.EditInstance = EditInstance;
    d.SaveInstance = SaveInstance;
    return d;
}

// Has static storage because each interface made by LedgerInterface receives its address, so it
// must live longer than all of them. The tests share this one descriptor and vary the library's
// answers through the g_ variables instead.
MoleculeDescriptor g_descriptor = MakeDescriptor();

// Builds an interface around the in-process descriptor; the path names no real library, since none
// has to be opened. The caller must keep the returned object alive as long as any node that points
// to it.
std::unique_ptr<MolInterface> LedgerInterface(int32_t iconKind = 0,
                                              const char* iconFile = nullptr) {
    return std::make_unique<MolInterface>(&g_descriptor, "/nowhere/LEDGER.WFX", nullptr, nullptr,
                                          nullptr, nullptr, nullptr, nullptr, nullptr, iconKind,
                                          iconFile);
}

// ------------------------------------------------------------ helpers

// The record of the first component of that sequence id in a process record.
StorageSeq* ComponentRecord(StorageSeq& process, int32_t id) {
    return process.GetSeq(id);
}

// The text form of the items of a record that are not the node's own (the
// library's data), in order.
std::string LibraryPart(StorageSeq* record) {
    // Works on a copy made through the written bytes, because items are removed below and the
    // caller's record is compared again afterwards.
    StorageSeq copy;
    std::string bytes;
    record->WriteBytes(bytes);
    copy.ReadBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0, false);
    // Runs from the last item to the first: a removal shifts the items behind it, and those have
    // been looked at already. Going upwards would skip the item after each removed one.
    for (int32_t i = copy.GetCount() - 1; i >= 0; --i) {
        const int32_t tag = copy.ItemAt(i)->GetTag();
        if (WfMolecule::IsOwnTag(tag) || tag == WfEmbedded::kTagInstanceValue ||
            tag == WfEmbedded::kTagPropDescs)
            copy.RemoveItemAt(i);
    }
    return copy.DumpText();
}

// The tags come out in the order of the record, so comparing two results checks the order of the
// items as well as their presence.
std::vector<int32_t> Tags(StorageSeq* record) {
    std::vector<int32_t> tags;
    for (int32_t i = 0; i < record->GetCount(); ++i) tags.push_back(record->ItemAt(i)->GetTag());
    return tags;
}

// The process record of a process, written into a fresh sequence.
std::unique_ptr<StorageSeq> Saved(WfBusProcess& process, int32_t operation) {
    // The operation has to be set before Store, because it reaches the library as the save kind:
    // the sample library writes it into its item 5902. It is reset afterwards so that the process
    // is not left in a saving state.
    process.SetCurrentOperation(operation);
    auto seq = std::make_unique<StorageSeq>();
    process.Store(seq.get());
    process.SetCurrentOperation(WfBusProcess::kOperationNone);
    return seq;
}

// Goes through the byte form instead of copying items, so a process loaded from the result sees
// just what writing preserved and shares no item with the sequence it came from.
std::unique_ptr<StorageSeq> Copy(StorageSeq& seq) {
    std::string bytes;
    seq.WriteBytes(bytes);
    auto copy = std::make_unique<StorageSeq>();
    copy->ReadBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0, false);
    return copy;
}

// Answers the first component, in the process's own order, that casts to the asked type, or null
// when there is none. Callers that dereference the result assert on it first, as a failed load
// would otherwise crash the test.
template <class Node>
Node* FirstOf(WfBusProcess& process) {
    for (int32_t i = 0; i < process.GetComponentCount(); ++i) {
        if (auto* node = dynamic_cast<Node*>(process.GetComponentAt(i))) return node;
    }
    return nullptr;
}

// ------------------------------------------------- the component node

TEST(ComponentNodeTest, IconOfTheInterfaceIsStored) {
    struct Row {
        const char* name;
        int32_t kind;
        const char* file;
        int16_t storedKind;
        std::string storedFile;
    };
    // A numbered icon is stored as its number with an empty file name; a file is stored by name
    // with number 0; no icon gives 0 and an empty name.
    for (const Row& row : {Row{"built-in icon 3", 3, nullptr, 3, ""},
                           Row{"icon file", 0, "LEDGER.BMP", 0, "LEDGER.BMP"},
                           Row{"library without icon", 0, nullptr, 0, ""}}) {
        SCOPED_TRACE(row.name);
        // Declared before the process, so it is destroyed after it: the node keeps pointing to the
        // interface for its whole life.
        auto molInterface = LedgerInterface(row.kind, row.file);
        WfBusProcess process;
        auto* node = new WfExtFunction(&process, molInterface.get());
        process.AddNewComponent(node);
        EXPECT_EQ(node->GetIconKind(), row.storedKind);
        StorageSeq record;
        node->Store(&record);
        int16_t kind = -1;
        // Starts with a text that no row expects, so an empty answer has to come from the reading
        // and cannot be a leftover.
        VString file("unset");
        EXPECT_EQ(record.GetShort(kind, WfMolecule::kTagIconKind) > 0, true);
        record.GetString(file, WfMolecule::kTagIconFile);
        EXPECT_EQ(kind, row.storedKind);
        EXPECT_EQ(file.Str(), row.storedFile);
        // The process lists an icon file among the map's icon files.
        bool listed = false;
        // For the rows without a file the name searched for is empty, so this loop also shows that
        // no nameless entry was put on the list.
        for (int32_t i = 0; i < process.GetBitmapsToWrite().GetCount(); ++i)
            listed |= process.GetBitmapsToWrite().At(i)->GetName().Str() == row.storedFile;
        EXPECT_EQ(listed, !row.storedFile.empty());
        // The node is taken out of the process before it is deleted; otherwise the process would
        // keep a pointer to freed memory.
        process.RemoveComponent(node);
        delete node;
    }
}

TEST(ComponentNodeTest, WithoutInterfaceNoNameAndTheBuiltInMachine) {
    WfExtFunction node;
    EXPECT_EQ(dynamic_cast<MolFSM*>(node.GetMachine()), nullptr);
    EXPECT_NE(node.GetMachine(), nullptr);
    StorageSeq record;
    node.Store(&record);
    EXPECT_EQ(record.GetId(), WfExtFunction::kSeqId);
    EXPECT_EQ(record.FindItem(WfMolecule::kTagInterface), nullptr);
    EXPECT_EQ(node.GetAnchorFlags(), 0x09);
    // The qualified call asks WfAnchor's own version and bypasses an override in a derived class,
    // so the check concerns the anchor's size of 42 by 42 and not what the node may make of it.
    EXPECT_EQ(node.WfAnchor::GetWidth(), 42);
    EXPECT_EQ(node.WfAnchor::GetHeight(), 42);
    EXPECT_EQ(node.GetCycleTime().GetSpecified(), 0);
}

// The library declares five properties but the record holds three values. Loading must keep the
// list as long as it was stored, neither padding it to five nor dropping it, and storing must
// write three again.
TEST(ComponentNodeTest, ThreeValuesOfFivePropertiesStayThree) {
    auto molInterface = LedgerInterface();
    ASSERT_EQ(molInterface->GetPropertyCount(), 5);
    StorageSeq record;
    StorageSeq* values = record.NewSequence();
    for (const char* value : {"12", "20270101", "Clerk"})
        values->PutText(value, WfMolecule::kTagValue);
    record.PutSeq(values, WfMolecule::kTagValues);
    // The node has no process here, so loading and storing the values must work without one.
    WfExtFunction node(nullptr, molInterface.get());
    node.Load(&record);
    ASSERT_NE(node.GetPropertyValues(), nullptr);
    ASSERT_EQ(node.GetPropertyValues()->size(), 3u);
    EXPECT_EQ((*node.GetPropertyValues())[2].Str(), "Clerk");
    StorageSeq again;
    node.Store(&again);
    VOrdCollect items;
    again.GetSeq(WfMolecule::kTagValues)->GetAllItems(items, WfMolecule::kTagValue);
    EXPECT_EQ(items.GetCount(), 3);
    items.RemoveAll();
}

TEST(ComponentNodeTest, MomentsAndScriptLists) {
    auto molInterface = LedgerInterface();
    WfExtFunction node(nullptr, molInterface.get());
    EXPECT_EQ(node.GetCodeCount(0), 1);  // the one method
    EXPECT_EQ(node.GetCodeCount(1), 0);
    // List 0 holds the method scripts and list 1 the event scripts, each with a size taken from
    // the descriptor's counts. Index 2 is past the end and must answer size 0 and a null list.
    EXPECT_EQ(node.GetSysListCount(), 2);
    EXPECT_EQ(node.GetProcListCount(), 2);
    EXPECT_EQ(node.GetSysListSize(0), 1);
    EXPECT_EQ(node.GetSysListSize(1), 1);
    EXPECT_EQ(node.GetSysListSize(2), 0);
    EXPECT_EQ(node.GetSysList(0), &node.GetMethodActScripts());
    EXPECT_EQ(node.GetSysList(1), &node.GetEventActScripts());
    EXPECT_EQ(node.GetSysList(2), nullptr);
    EXPECT_EQ(node.GetProcList(1), &node.GetSecondScripts());
    EXPECT_EQ(node.TracksChildPaths(), 1);
    EXPECT_EQ(node.StopsDependencyWalk(), 1);
    // Preset so that the empty result proves GetCodeText cleared the text; its answer of 1 alone
    // would not show that.
    VString text("old");
    EXPECT_EQ(node.GetCodeText(0, 0xEE, text), 1);
    EXPECT_TRUE(text.IsEmpty());
    // Indexes start at 0: with five properties 4 is the last, and 5 answers null. The single event
    // follows the same rule, so index 1 is already out of range.
    EXPECT_EQ(node.GetProperty(4)->GetName().Str(), "Other");
    EXPECT_EQ(node.GetProperty(5), nullptr);
    EXPECT_EQ(node.GetMethod(0)->GetName().Str(), "Start");
    EXPECT_EQ(node.GetEvent(1), nullptr);
}

// Pasting gives out new identifiers, so references between the pasted elements must follow. The
// title's owner 1 becomes the node's new identifier and the node's title 2 becomes the title's.
// The title 41 has no partner in the list and is reset to 0, as it could otherwise name an
// unrelated component of the process.
TEST(ComponentNodeTest, PastedNodeFollowsItsTitleLabel) {
    auto molInterface = LedgerInterface();
    WfBusProcess process(nullptr, "P", nullptr);
    auto* node = new WfExtFunction(&process, molInterface.get());
    node->SetId(1);  // the primary workflow's identifier: the paste renumbers
    auto* title = new WfLabel(" Ledger ", WfComponent::kComponentLabel);
    title->SetId(2);
    title->SetOwnerId(1);
    node->SetTitleLabelId(2);
    auto* lonely = new WfExtFunction(&process, molInterface.get());
    lonely->SetId(40);
    lonely->SetTitleLabelId(41);  // a title that was not copied
    VOrdCollect pasted;
    // The title stands before its owner, so its reference to 1 is met before the node itself; the
    // relinking must not depend on the owner coming first.
    for (WfComponent* element : std::initializer_list<WfComponent*>{title, node, lonely})
        pasted.Add(element);
    process.PasteComponents(pasted);
    EXPECT_NE(node->GetId(), 1);
    EXPECT_EQ(title->GetOwnerId(), node->GetId());
    EXPECT_EQ(node->GetTitleLabelId(), title->GetId());
    EXPECT_EQ(lonely->GetTitleLabelId(), 0);
    pasted.RemoveAll();
}

// An engine whose compile of the With block finds one error on line 5 of
// the compiled text (the model text's third line) and one in another
// section.
class BlockEngine : public ScriptEngine {
public:
    // Each check gets a new context, but the compiled text is kept in the engine, so the test can
    // read it after the context is gone. The context refers to the engine and must not outlive it.
    struct Context : ScriptContext {
        explicit Context(BlockEngine& engine) : engine(engine) {}
        int32_t CompileText(const char* text) override {
            engine.compiled = text;
            return 1;
        }
        int32_t CheckCondition(const char*, VString&, int32_t&, int32_t) override { return 1; }
        int32_t CheckDataName(const char*, int32_t) override { return 0; }
        // Adds two errors that differ in their script name alone. The first names the wrapper
        // procedure, in capitals although the compiled text spells it in small letters, so the
        // match must ignore case. Section 7 and key 9 are there to be seen replaced by the node.
        int32_t CollectErrors(VOrdCollect* list, int32_t*, int32_t*, int32_t) override {
            for (const char* section : {"JNK______JNK", "Elsewhere"}) {
                auto* error = new LinkError(24, nullptr, 1, 0);
                error->SetScriptName(section);
                error->SetLine(5);
                error->SetSection(7);
                error->SetScriptKey(9);
                list->Add(error);
            }
            return 2;
        }
        BlockEngine& engine;
    };
    std::unique_ptr<ScriptContext> MakeContext(BasicProcess*, int32_t, const char*,
                                               int32_t) override {
        return std::make_unique<Context>(*this);
    }
    std::string compiled;
};

TEST(ComponentNodeTest, CheckCompilesTheWithBlockAndPlacesItsErrors) {
    auto molInterface = LedgerInterface();
    // Engine and services are declared before the process, so they are still alive while the
    // process is being destroyed.
    BlockEngine engine;
    ModelServices services;
    services.scripts = &engine;
    WfBusProcess process(nullptr, "P", nullptr);
    process.SetServices(services);
    auto* node = new WfExtFunction(&process, molInterface.get());
    process.AddNewComponent(node);
    node->SetModelText("a = 1\r\nb = 2\r\nc = = 3");
    EXPECT_EQ(node->Check(0, 0), 1);
    EXPECT_EQ(engine.compiled, "Sub jnk______jnk()\r\nWith " + node->GetShortName().Str() +
                                   "\r\na = 1\r\nb = 2\r\nc = = 3\r\nEnd With\r\nend sub\r\n");
    int32_t found = 0;
    for (int32_t i = 0; i < process.GetErrors()->GetCount(); ++i) {
        LinkError* error = process.GetErrors()->At(i);
        // The process's error list may hold findings about other components; those are not this
        // test's concern.
        if (error->GetObject() != node) continue;
        ++found;
        EXPECT_EQ(error->GetLine(), 3);
        EXPECT_EQ(error->GetSection(), LinkError::kNoSection);
        EXPECT_EQ(error->GetScriptKey(), 0);
        // Told by the component's procedure and the line of its script,
        // not by the check's wrapper.
        EXPECT_EQ(error->GetScriptName().Str(), node->GetProcedureName().Str());
        const std::string text = error->GetText().Str();
        EXPECT_NE(text.find("On Line 3, "), std::string::npos) << text;
        EXPECT_EQ(text.find("JNK"), std::string::npos) << text;
    }
    EXPECT_EQ(found, 1);  // the other section's error is dropped
}

// ------------------------------------------------- the embedded component

struct EmbeddedTest : ::testing::Test {
    // The three variables belong to the file and outlive a test, so they are reset before each
    // one; otherwise the result would depend on which test ran before.
    EmbeddedTest() {
        g_blockId = 5080;
        g_saveResult = 0;
        g_saves = 0;
    }
};

TEST_F(EmbeddedTest, LibraryBlocksArePlacedByTheirId) {
    struct Row {
        int16_t id;
        int32_t result;
        std::vector<int32_t> libraryTags;  // the record's tags after 5066
    };
    // With id 5065 the block's items are spliced directly into the node's record. With 5080 or
    // 5800 the block stays whole, as one nested sequence under its id. Another id such as 4711 is
    // dropped, and so is a block of a valid id when SaveInstance answers non-zero.
    for (const Row& row : {Row{5065, 0, {5901, 5902, 5905}}, Row{5080, 0, {5080}},
                           Row{5800, 0, {5800}}, Row{4711, 0, {}}, Row{5080, 1, {}}}) {
        SCOPED_TRACE(row.id);
        // The id alone would not tell the two 5080 rows apart in a failure message, so the result
        // is traced too.
        SCOPED_TRACE(row.result);
        g_blockId = row.id;
        g_saveResult = row.result;
        auto molInterface = LedgerInterface();
        WfEmbedded node(nullptr, molInterface.get());
        StorageSeq record;
        node.Store(&record);
        EXPECT_EQ(record.GetId(), WfEmbedded::kSeqId);
        std::vector<int32_t> tags = Tags(&record);
        auto at = std::find(tags.begin(), tags.end(), WfEmbedded::kTagInstanceValue);
        // Must stop the test: at + 1 below is undefined when the tag is missing. The instance
        // value is the last of the node's own items, so what follows it comes from the library.
        ASSERT_NE(at, tags.end());
        EXPECT_EQ(std::vector<int32_t>(at + 1, tags.end()), row.libraryTags);
        if (row.id == 5080 && row.result == 0) {
            // The block was kept whole, so the three items that id 5065 would place in the record
            // itself are found one level deeper here.
            StorageSeq* nested = record.GetSeq(5080);
            ASSERT_NE(nested, nullptr);
            EXPECT_EQ(Tags(nested), (std::vector<int32_t>{5901, 5902, 5905}));
        }
    }
}

// A map opened on a machine without the library must not lose what the library stored. The test
// saves with the library, opens without it, saves again and compares the two component records,
// once for each place a block can take.
TEST_F(EmbeddedTest, MissingLibraryKeepsItsDataByteForByte) {
    for (int16_t id : {int16_t{5065}, int16_t{5080}, int16_t{5800}}) {
        SCOPED_TRACE(id);
        g_blockId = id;
        auto molInterface = LedgerInterface();
        std::unique_ptr<StorageSeq> first;
        {
            // The process ends with this block, so nothing but the written sequence is carried
            // over to the reopened one.
            WfBusProcess process;
            auto* node = new WfEmbedded(&process, molInterface.get());
            process.AddNewComponent(node);
            first = Saved(process, WfBusProcess::kOperationMapFile);
        }
        // Makes sure that the library really was asked on the first save; without that, the later
        // comparison would prove nothing.
        ASSERT_GT(g_saves, 0);
        StorageSeq* firstRecord = ComponentRecord(*first, WfEmbedded::kSeqId);
        ASSERT_NE(firstRecord, nullptr);
        const std::string library = LibraryPart(firstRecord);
        // Guards the comparison below against passing on two empty texts.
        ASSERT_NE(library.find("5901"), std::string::npos);

        // Opened where the library is missing: the interface comes from the
        // map's own library record, without a descriptor.
        WfBusProcess reopened;
        {
            // The load reads under the version this object sets; the braces end it before the
            // second save.
            LoadVersionScope version(StorageSeq::kCurrentVersion);
            auto copy = Copy(*first);
            reopened.Load(copy.get());
        }
        WfEmbedded* node = FirstOf<WfEmbedded>(reopened);
        ASSERT_NE(node, nullptr);
        ASSERT_NE(node->GetInterface(), nullptr);
        EXPECT_EQ(node->GetInterface()->GetDescriptor(), nullptr);
        EXPECT_EQ(node->GetBitmap(), MolInterface::DefaultInstanceBitmap());
        // With no descriptor there is no SaveInstance to call, so the count must stand still and
        // the second record must be made from the items kept at loading.
        const int32_t savesBefore = g_saves;
        auto second = Saved(reopened, WfBusProcess::kOperationMapFile);
        EXPECT_EQ(g_saves, savesBefore);
        StorageSeq* secondRecord = ComponentRecord(*second, WfEmbedded::kSeqId);
        ASSERT_NE(secondRecord, nullptr);
        EXPECT_EQ(LibraryPart(secondRecord), library);
        // The whole record reads the same, and the library's record is
        // written again.
        EXPECT_EQ(secondRecord->DumpText(), firstRecord->DumpText());
        EXPECT_NE(second->GetSeq(MolInterface::kSequenceId), nullptr);
    }
}

TEST_F(EmbeddedTest, HostCallbacksOfTheRecord) {
    auto molInterface = LedgerInterface();
    WfBusProcess process(nullptr, "P", nullptr);
    RoleTable* roles = process.GetRoleTable();
    // Both texts are longer than the fixed arrays of the role record, so the callbacks have to cut
    // them: 80 characters down to 64 for the name, 400 down to the array's size less one for the
    // description.
    const std::string longName(80, 'N');
    const std::string longDescription(400, 'd');
    ASSERT_EQ(roles->AddRole(std::string("Head of sales"), roles->NextId(), std::string("Head"),
                             std::string("Approves orders")),
              1);
    ASSERT_EQ(roles->AddRole(longName, roles->NextId(), std::string("Long"), longDescription), 1);
    auto* node = new WfEmbedded(&process, molInterface.get());
    process.AddNewComponent(node);
    MolInst* record = &node->GetRecord();
    ASSERT_EQ(WfEmbedded::FromRecord(record), node);
    // A zeroed record that belongs to no node must answer null. The callbacks receive nothing but
    // such a record, so this lookup is how they find their node.
    MolInst stranger{};
    EXPECT_EQ(WfEmbedded::FromRecord(&stranger), nullptr);

    MolRoleRecord role;
    // NextRole before FirstRole, and FirstRole without a role record.
    EXPECT_EQ(record->NextRole(record, &role), MOL_ROLE_END);
    EXPECT_EQ(record->FirstRole(record, nullptr), MOL_ROLE_END);
    std::vector<std::string> names;
    // FirstRole starts the walk and NextRole continues it; each answers 0 while it has filled the
    // record, and the first non-zero answer ends the loop.
    for (uint32_t r = record->FirstRole(record, &role); r == 0;
         r = record->NextRole(record, &role)) {
        // Checks the last byte of each array, so a text that was cut still ends with a terminator
        // and can be read as a C string.
        EXPECT_EQ(role.name[sizeof role.name - 1], '\0');
        EXPECT_EQ(role.description[sizeof role.description - 1], '\0');
        names.emplace_back(role.name);
    }
    // Stops the test if the walk skipped or repeated a role, and also keeps names.back() from
    // being called on an empty list.
    ASSERT_EQ(names.size(), static_cast<size_t>(roles->GetCount()));
    EXPECT_EQ(names.back(), longName.substr(0, 64));
    // Read after the walk has ended: the call that answers the end must leave the last role's data
    // untouched in the record.
    EXPECT_EQ(std::string(role.description),
              longDescription.substr(0, MOL_ROLE_DESCRIPTION_SIZE - 1));

    // A role's name with an empty short name: both findings, and the record
    // is completed from the role.
    std::memset(&role, 0, sizeof role);
    std::strcpy(role.name, "Head of sales");
    // The answer describes the record as it came in, while the missing fields are filled during
    // the same call. MOL_NAME_EMPTY says that one of the two names was empty, and the second bit
    // says which one.
    EXPECT_EQ(record->CheckRole(record, &role), MOL_NAME_EMPTY | MOL_ROLE_NO_SHORT_NAME);
    EXPECT_STREQ(role.shortName, "Head");
    EXPECT_STREQ(role.description, "Approves orders");
    // Name and short name of different roles.
    std::strcpy(role.shortName, "Long");
    // Masked because just the mismatch matters here: "Head of sales" belongs to the short name
    // "Head", while "Long" belongs to the other role.
    EXPECT_EQ(record->CheckRole(record, &role) & MOL_ROLE_MISMATCH, MOL_ROLE_MISMATCH);
    // A short name alone completes the name.
    std::memset(&role, 0, sizeof role);
    std::strcpy(role.shortName, "Head");
    EXPECT_EQ(record->CheckRole(record, &role), MOL_NAME_EMPTY | MOL_ROLE_NO_NAME);
    EXPECT_STREQ(role.name, "Head of sales");

    // Names: the node's own do not clash; another component's and a role's do.
    std::strcpy(record->name, node->GetName().GetText());
    std::strcpy(record->shortName, node->GetShortName().GetText());
    EXPECT_EQ(record->CheckInstanceNames(record), 0u);
    // The name is compared with the roles and the short name with the other components. Both clash
    // at once here, and the exact comparison shows that the two findings are reported together and
    // that no further bit is set.
    std::strcpy(record->name, "Head of sales");
    std::strcpy(record->shortName, "PWf");  // the primary workflow's
    EXPECT_EQ(record->CheckInstanceNames(record), MOL_NAME_USED | MOL_SHORT_NAME_USED);
    std::strcpy(record->name, "a, b");
    std::strcpy(record->shortName, "9lives");
    EXPECT_EQ(record->CheckInstanceNames(record), MOL_NAME_COMMA | MOL_SHORT_NAME_INVALID);
    // Clears the name alone; the short name is still "9lives" and remains invalid, so the check
    // below masks the answer instead of comparing all of it.
    record->name[0] = '\0';
    EXPECT_EQ(record->CheckInstanceNames(record) & MOL_NAME_EMPTY, MOL_NAME_EMPTY);

    // Counters.
    const uint16_t ids = process.GetLastComponentId();
    // Number kind 1 draws from the process's component counter and moves it on by one, so two
    // calls cannot give the same number. Kind 4 answers 0.
    EXPECT_EQ(record->NextNumber(record, 1), ids + 1u);
    EXPECT_EQ(process.GetLastComponentId(), ids + 1);
    EXPECT_EQ(record->NextNumber(record, 4), 0u);
    process.RemoveComponent(node);
    delete node;
}

// ----------------------------------------------------- the sample library

class SampleLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An array and not a string literal, because mkdtemp writes the generated name over the
        // six X characters.
        char pattern[] = "/tmp/quarvin-nodes-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_settings = pattern;
        // The environment variable and the program folder are set before the model is built, so
        // whatever the model reads while starting comes from this test and not from the user's
        // settings.
        setenv("QUARVIN", (m_settings + "/").c_str(), 1);
        pf::SetProgramFolder(MOLECULE_SAMPLE_PROGRAM);
        m_model = std::make_unique<WfAppModel>(m_options);
    }
    void TearDown() override {
        // The model goes first, while its folders and the environment variable are still in place;
        // the settings folder is removed last.
        m_model.reset();
        unsetenv("QUARVIN");
        pf::SetProgramFolder("");
        // With an error code, remove_all reports a failure there instead of throwing, so a
        // leftover folder does not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(m_settings, ignored);
    }
    AppOptions m_options;
    std::string m_settings;
    // Declared after the options, so it is destroyed before them: the model was built with
    // m_options and must not outlive it.
    std::unique_ptr<WfAppModel> m_model;
};

TEST_F(SampleLibraryTest, EmbeddedComponentSavedAndOpenedAgainIsTheSame) {
    MolInterface* approval = m_model->FindMoleculeByName("Approval");
    ASSERT_NE(approval, nullptr);
    ASSERT_NE(approval->GetDescriptor(), nullptr);
    WfBusProcess process(nullptr, "P", m_model.get());
    auto* node = new WfEmbedded(&process, approval);
    process.AddNewComponent(node);
    // The library's InitInstance gave two days and a number of its own.
    EXPECT_EQ(node->GetCycleTime().GetDays(), 2);
    // Searching backwards from position 0 can match at the start only, so this tests that the name
    // begins with "Approval" whatever number the library appended.
    EXPECT_EQ(node->GetName().Str().rfind("Approval", 0), 0u);
    // From here on the fields get values of their own, so that one lost on the way through the
    // record shows up as a difference after loading.
    node->SetBackHatch(4);
    node->SetTitleLabelId(0);
    node->SetPropertyValues(std::make_unique<std::vector<VString>>(
        std::vector<VString>{VString("first"), VString("second")}));
    node->GetPropertyDescriptions().Add(new PropDesc("a", "b", 1, 2));
    // The procedure is deliberately misnamed: loading has to replace X by the node's short name
    // and the name of the moment, as checked further down.
    node->GetFirstScripts().SetScript(40, "Sub X()\r\nEnd Sub");
    node->GetCycleTime().Set(5, 3, 10);
    node->SetReturnMode(2);

    auto saved = Saved(process, WfBusProcess::kOperationMapFile);
    StorageSeq* record = ComponentRecord(*saved, WfEmbedded::kSeqId);
    ASSERT_NE(record, nullptr);
    // The library's data block (id 5065) is appended to the node's record.
    const std::vector<int32_t> tags = Tags(record);
    ASSERT_GE(tags.size(), 2u);
    EXPECT_EQ(std::vector<int32_t>(tags.end() - 2, tags.end()), (std::vector<int32_t>{5901, 5902}));
    int16_t kind = 0;
    record->GetShort(kind, 5902);
    EXPECT_EQ(kind, WfBusProcess::kOperationMapFile);
    // Its second block waits for the map-file writer.
    ASSERT_NE(node->GetExtraSequence(), nullptr);
    EXPECT_EQ(node->GetExtraSequence()->GetId(), 5903);

    WfBusProcess reopened(nullptr, m_model.get());
    {
        LoadVersionScope version(StorageSeq::kCurrentVersion);
        auto copy = Copy(*saved);
        reopened.Load(copy.get());
    }
    WfEmbedded* back = FirstOf<WfEmbedded>(reopened);
    ASSERT_NE(back, nullptr);
    // The very object the model found, and not one rebuilt from the map's library record, so the
    // reopened node can call the library again.
    EXPECT_EQ(back->GetInterface(), approval);
    EXPECT_EQ(back->GetId(), node->GetId());
    EXPECT_EQ(back->GetName().Str(), node->GetName().Str());
    EXPECT_EQ(back->GetShortName().Str(), node->GetShortName().Str());
    EXPECT_EQ(back->GetInstanceValue(), node->GetInstanceValue());
    EXPECT_EQ(back->GetIconKind(), node->GetIconKind());
    EXPECT_EQ(back->GetIconFile().Str(), node->GetIconFile().Str());
    EXPECT_EQ(back->GetBackColor(), node->GetBackColor());
    // The sample library's LoadInstance was handed the whole record: it
    // takes the number of its items as the hatch.
    EXPECT_EQ(back->GetBackHatch(), record->GetCount());
    EXPECT_EQ(back->GetTitleLabelId(), node->GetTitleLabelId());
    EXPECT_EQ(back->GetReturnMode(), 2);
    EXPECT_EQ(back->GetCycleTime().GetDays(), 5);
    EXPECT_EQ(back->GetCycleTime().GetHours(), 3);
    EXPECT_EQ(back->GetCycleTime().GetMinutes(), 10);
    EXPECT_EQ(back->GetCycleTime().GetSpecified(), node->GetCycleTime().GetSpecified());
    ASSERT_NE(back->GetPropertyValues(), nullptr);
    ASSERT_EQ(back->GetPropertyValues()->size(), 2u);
    EXPECT_EQ((*back->GetPropertyValues())[1].Str(), "second");
    ASSERT_EQ(back->GetPropertyDescriptions().GetCount(), 1);
    EXPECT_EQ(back->GetPropertyDescriptions().At(0)->secondText.Str(), "b");
    ASSERT_NE(back->GetFirstScripts().GetScript(40), nullptr);
    // Loading names the script's procedure after the node and its moment.
    EXPECT_EQ(back->GetFirstScripts().GetScript(40)->Str(),
              "Sub " + node->GetShortName().Str() + "_Start()\r\nEnd Sub");
    // Written again: the same items in the same order, and the library's
    // data as before.
    auto again = Saved(reopened, WfBusProcess::kOperationMapFile);
    // The hatch has changed since the first save, as the library set it while loading. The test
    // therefore compares the tags and the library's own part, not the whole text of the record.
    StorageSeq* second = ComponentRecord(*again, WfEmbedded::kSeqId);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Tags(second), tags);
    EXPECT_EQ(LibraryPart(second), LibraryPart(record));
}

TEST_F(SampleLibraryTest, DescriptionNodeMakesItsWithBlockAndItsDataItems) {
    MolInterface* notify = m_model->FindMoleculeByName("Notify");
    ASSERT_NE(notify, nullptr);
    WfBusProcess process(nullptr, "P", m_model.get());
    auto* node = new WfExtFunction(&process, notify);
    process.AddNewComponent(node);
    // A new node takes its first model text and its numbered name from the library's description;
    // the test sets neither.
    EXPECT_EQ(node->GetModelText().Str(), ".Init");
    EXPECT_EQ(node->GetName().Str(), "Notify1");
    EXPECT_EQ(node->GetShortName().Str(), "Notify1");

    VString block;
    // The node's short name opens the With block, the model text follows, then the library's
    // trigger line, and End With closes it. Each line ends with CR LF.
    node->GetCallText(block);
    EXPECT_EQ(block.Str(), "With Notify1\r\n.Init\r\n.Trigger \"Done\"\r\nEnd With\r\n");
    // A script planted in the event list shows that ClearScripts does more than empty: the event
    // list must lose it, while the method list is rebuilt with the With block under key 40.
    node->GetEventActScripts().SetScript(100, "stale");
    node->ClearScripts();
    EXPECT_TRUE(node->GetEventActScripts().IsEmpty());
    ASSERT_EQ(node->GetMethodActScripts().GetCount(), 1);
    ASSERT_NE(node->GetMethodActScripts().GetScript(40), nullptr);
    EXPECT_EQ(node->GetMethodActScripts().GetScript(40)->Str(), block.Str());

    // "rc": one numeric data item with "0"; its identifier stays from save
    // to save.
    std::vector<int16_t> ids;
    // The first pass lets the node give its data item an identifier and the second must find the
    // same one. A new number on each save would break whatever refers to the item by its
    // identifier.
    for (int pass = 0; pass < 2; ++pass) {
        StorageSeq record;
        node->Store(&record);
        StorageSeq* items = record.GetSeq(WfExtFunction::kTagDataItems);
        ASSERT_NE(items, nullptr);
        VOrdCollect records;
        items->GetAll(records, WfExtFunction::kTagDataItem);
        ASSERT_EQ(records.GetCount(), 1);
        BoundData item;
        item.Load(dynamic_cast<StorageSeq*>(records.At(0)));
        records.RemoveAll();
        EXPECT_EQ(item.GetName().Str(), "rc");
        EXPECT_EQ(item.GetType(), 2);
        EXPECT_EQ(item.GetInitialValue().Str(), "0");
        ids.push_back(item.GetId());
    }
    EXPECT_NE(ids[0], 0);
    EXPECT_EQ(ids[0], ids[1]);

    // No model text: error 50 naming the node.
    node->SetModelText("");
    // Checked with the model text empty: the finding must be error 50, carry the node as its
    // object and give the node's name as its first argument. The loop looks for it among all
    // errors of the process.
    EXPECT_EQ(node->Check(0, 0), 1);
    bool reported = false;
    for (int32_t i = 0; i < process.GetErrors()->GetCount(); ++i) {
        LinkError* error = process.GetErrors()->At(i);
        if (error->GetCode() == 50 && error->GetObject() == node) {
            reported = true;
            ASSERT_NE(error->GetArgument(0), nullptr);
            EXPECT_EQ(error->GetArgument(0)->Str(), "Notify1");
        }
    }
    EXPECT_TRUE(reported);
}

// The second block cannot go into the component's record, so the node holds it until the map file
// is written. The file then has two entries under the process's tag, the process and after it the
// block, and opening must still find the process.
TEST_F(SampleLibraryTest, MapFileCarriesTheLibrarysSecondBlockAfterTheProcess) {
    MolInterface* approval = m_model->FindMoleculeByName("Approval");
    ASSERT_NE(approval, nullptr);
    const std::string path = m_settings + "/approval.ztm";
    DosMapFileDI files;
    // Saving and opening should ask the user nothing, so a prompt is turned into a test failure
    // with its text.
    pf::PromptScript prompts([](const std::string& message) { ADD_FAILURE() << message; });
    // Kept outside the block below, because the node is gone by the time the reopened one is
    // compared with it.
    uint16_t id = 0;
    {
        WfBusProcess process(nullptr, "P", m_model.get());
        auto* node = new WfEmbedded(&process, approval);
        process.AddNewComponent(node);
        id = node->GetId();
        process.GetPath().Assign(path.c_str());
        // Set by hand because the file writer is called directly here, without the Saved helper.
        // EndLoadSave below closes the operation again.
        process.SetCurrentOperation(WfBusProcess::kOperationMapFile);
        ASSERT_EQ(files.Save(m_model.get(), nullptr, &process, 0), 1);
        process.EndLoadSave();
        // Written and gone.
        EXPECT_EQ(node->GetExtraSequence(), nullptr);
    }
    {
        // The file object lives in a block of its own, so it is gone before the same path is
        // opened by the map reader.
        KelFile file(path.c_str(), KelFile::kRead);
        ASSERT_EQ(file.Open(0), 1);
        StorageSeq* root = file.GetSequence();
        ASSERT_NE(root, nullptr);
        std::vector<int32_t> tags = Tags(root);
        ASSERT_EQ(std::count(tags.begin(), tags.end(), DosMapFileDI::kTagProcess), 2);
        VOrdCollect records;
        root->GetAll(records, DosMapFileDI::kTagProcess);
        ASSERT_EQ(records.GetCount(), 2);
        auto* extra = dynamic_cast<StorageSeq*>(records.At(1));
        ASSERT_NE(extra, nullptr);
        // The library's block, under the process's tag.
        int16_t number = 0;
        EXPECT_GT(extra->GetShort(number, 5903), 0);
        // Item 5901 belongs to the library's first block, which went into the component's record;
        // its absence shows that the two blocks were not mixed up.
        EXPECT_EQ(extra->FindItem(5901), nullptr);
        records.RemoveAll();
    }
    WfBusProcess opened(nullptr, m_model.get());
    ASSERT_EQ(files.Open(m_model.get(), nullptr, &opened, path.c_str(), 0), DosMapFileDI::kRead);
    WfEmbedded* back = FirstOf<WfEmbedded>(opened);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetId(), id);
    EXPECT_EQ(back->GetInterface(), approval);
}

TEST_F(SampleLibraryTest, EditingThroughTheLibraryUsesTheRoleCallbacks) {
    MolInterface* approval = m_model->FindMoleculeByName("Approval");
    ASSERT_NE(approval, nullptr);
    WfBusProcess process(nullptr, "P", m_model.get());
    // The role must be in the table before the edit, as the library finds it by walking the roles
    // through the record's callbacks. The call runs from the node into the library, back into the
    // node for the roles, and the changed record then shows in the node's name and return mode.
    ASSERT_EQ(process.GetRoleTable()->AddRole(std::string("Head of sales"),
                                              process.GetRoleTable()->NextId(), std::string("Head"),
                                              std::string("Approves")),
              1);
    auto* node = new WfEmbedded(&process, approval);
    process.AddNewComponent(node);
    // The sample library takes the last role that checks out as the
    // approver's name, and the argument as the return mode.
    EXPECT_EQ(node->Edit(2), 1);
    EXPECT_EQ(node->GetName().Str(), "Head of sales");
    EXPECT_EQ(node->GetReturnMode(), 2);
}

TEST_F(SampleLibraryTest, PropertyItemIdentifiersSurviveOpeningAndStayAboveTheCounter) {
    MolInterface* notify = m_model->FindMoleculeByName("Notify");
    ASSERT_NE(notify, nullptr);
    WfBusProcess process(nullptr, "P", m_model.get());
    process.AddNewComponent(new WfExtFunction(&process, notify));
    // The identifiers are looked at after this save, so those compared later are the ones that
    // were written into the record.
    auto saved = Saved(process, WfBusProcess::kOperationMapFile);
    WfExtFunction* node = FirstOf<WfExtFunction>(process);
    ASSERT_EQ(node->GetPropertyItemIds().size(), 1u);
    const int16_t id = node->GetPropertyItemIds()[0];
    // A positive value also means that the later cast to an unsigned type leaves it unchanged.
    ASSERT_GT(id, 0);

    WfBusProcess reopened(nullptr, m_model.get());
    {
        LoadVersionScope version(StorageSeq::kCurrentVersion);
        auto copy = Copy(*saved);
        reopened.Load(copy.get());
    }
    WfExtFunction* back = FirstOf<WfExtFunction>(reopened);
    ASSERT_NE(back, nullptr);
    // Stops the test before index 0 is read, in case loading brought back no identifier at all.
    ASSERT_EQ(back->GetPropertyItemIds().size(), 1u);
    EXPECT_EQ(back->GetPropertyItemIds()[0], id);
    // A data item made now cannot take the property item's identifier.
    EXPECT_GE(reopened.GetLastDataItemId(), static_cast<uint16_t>(id));
    EXPECT_EQ(back->GetInterface(), notify);
    EXPECT_EQ(back->GetModelText().Str(), ".Init");
}

}  // namespace
