/* A sample process component: "Approval" asks a role of the process to
 * approve something. It is shipped in the component folder as
 * WFX/APPROVAL.WFX and uses every part of the component interface: both
 * palette bitmaps, the four script texts, the life of each placed instance
 * (with the program's name, role and counter services), and its own data
 * stored with each instance. */
#include <stdlib.h>
#include <string.h>

#include "extlib/molecules/MoleculeAbi.h"

#if defined(__GNUC__)
#define MOL_EXPORT __attribute__((visibility("default")))
#else
#define MOL_EXPORT
#endif

/* ------------------------------------------------------------ members */

static const MoleculeParamEntry kStartParams[] = {
    {"Document", 4, 0},
    {"Deadline", 2, 0},
};

static const MoleculeMethodEntry kMethods[] = {
    {"Start", 1, 2, kStartParams},
    {"Cancel", 2, 0, NULL},
    {"Remind", 3, 0, NULL},
};

static const MoleculeMethodEntry kEvents[] = {
    {"Approved", 1, 0, NULL},
    {"Rejected", 2, 0, NULL},
};

static const MoleculePropertyEntry kProperties[] = {
    {"Approver", 1, 0, "The role that approves"},
    {"Decision", 2, 1, "1 approved, 2 rejected"},
};

/* ------------------------------------------------------------ bitmaps
 * Two 8 x 8 pictures of 24 bits per pixel, drawn once: a green tick on white
 * for the first, the same in grey for the second. */
#define SIDE 8
#define STRIDE (SIDE * 3)
#define DIB_SIZE (40 + STRIDE * SIDE)

static uint8_t g_dib[2][DIB_SIZE];
static MolBitmap g_bitmaps[2];
static int g_bitmapsOut = 0;

static void PutU16(uint8_t* p, uint16_t v) {
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}

static void PutU32(uint8_t* p, uint32_t v) {
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
    p[2] = (uint8_t)(v >> 16);
    p[3] = (uint8_t)(v >> 24);
}

static void DrawBitmap(int which) {
    uint8_t* d = g_dib[which];
    memset(d, 0, DIB_SIZE);
    PutU32(d, 40);
    PutU32(d + 4, SIDE);
    PutU32(d + 8, SIDE);
    PutU16(d + 12, 1);
    PutU16(d + 14, 24);
    for (int y = 0; y < SIDE; ++y) {
        for (int x = 0; x < SIDE; ++x) {
            /* Rows are stored bottom first. */
            uint8_t* px = d + 40 + (SIDE - 1 - y) * STRIDE + x * 3;
            int tick = (x < 3 && y == 4 + x - 1) || (x >= 3 && y == 6 - (x - 3));
            if (tick) {
                px[0] = which == 0 ? 0 : 128; /* blue */
                px[1] = 128;                  /* green */
                px[2] = which == 0 ? 0 : 128; /* red */
            } else {
                px[0] = px[1] = px[2] = 255;
            }
        }
    }
    g_bitmaps[which].size = DIB_SIZE;
    g_bitmaps[which].dib = d;
}

/* ------------------------------------------------------------ counts
 * How often each callback ran, for anyone who wants to watch the library at
 * work (MolSampleCallCount). */
enum {
    kGetBitmaps,
    kFreeBitmaps,
    kGetScriptTexts,
    kInitInstance,
    kExitInstance,
    kInstanceAdded,
    kEditInstance,
    kSaveInstance,
    kLoadInstance,
    kInitMolecule,
    kFreeMolecule,
    kCallbackCount
};
static const char* const kCallbackNames[kCallbackCount] = {
    "GetBitmaps",   "FreeBitmaps",    "GetScriptTexts", "InitInstance",
    "ExitInstance", "InstanceAdded",  "EditInstance",   "SaveInstance",
    "LoadInstance", "ZtInitMolecule", "ZtFreeMolecule"};
static int32_t g_calls[kCallbackCount];

MOL_EXPORT int32_t MolSampleCallCount(const char* name) {
    if (name == NULL) return -1;
    for (int i = 0; i < kCallbackCount; ++i) {
        if (strcmp(kCallbackNames[i], name) == 0) return g_calls[i];
    }
    return -1;
}

/* --------------------------------------------------------- callbacks */

static int32_t GetBitmaps(MolBitmap** first, MolBitmap** second) {
    ++g_calls[kGetBitmaps];
    if (first == NULL || second == NULL) return 0;
    DrawBitmap(0);
    DrawBitmap(1);
    *first = &g_bitmaps[0];
    *second = &g_bitmaps[1];
    g_bitmapsOut = 2;
    return 1;
}

static int32_t FreeBitmaps(MolBitmap* first, MolBitmap* second) {
    ++g_calls[kFreeBitmaps];
    if (first == &g_bitmaps[0]) --g_bitmapsOut;
    if (second == &g_bitmaps[1]) --g_bitmapsOut;
    return 0;
}

static int32_t GetScriptTexts(const char** text1, const char** text2, const char** text3,
                              const char** text4) {
    ++g_calls[kGetScriptTexts];
    if (text1) *text1 = "Dim ApprovalCount As Integer";
    if (text2) *text2 = "Sub ApprovalReset()\r\n    ApprovalCount = 0\r\nEnd Sub";
    if (text3) *text3 = NULL; /* nothing for this section */
    if (text4) *text4 = "' Approval component 1.2";
    return 0;
}

static int32_t InitInstance(MolInst* record) {
    ++g_calls[kInitInstance];
    if (record == NULL) return 1;
    record->bitmap = &g_bitmaps[0];
    record->days = 2; /* two days to decide, until the designer says otherwise */
    /* A number of its own from the process's first counter. */
    if (record->NextNumber != NULL) record->backColor = (int32_t)record->NextNumber(record, 0);
    return 0;
}

static int32_t ExitInstance(MolInst* record) {
    ++g_calls[kExitInstance];
    return 0;
}

static int32_t InstanceAdded(MolInst* record) {
    ++g_calls[kInstanceAdded];
    if (record == NULL) return 1;
    /* Keep the name the process gave when it is acceptable; otherwise take
     * a name of its own. */
    if (record->CheckInstanceNames != NULL && record->CheckInstanceNames(record) != 0) {
        strcpy(record->name, "Approval");
        strcpy(record->shortName, "Approval");
    }
    return 0;
}

static int32_t EditInstance(MolInst* record, MolWindow mainWindow, int32_t argument) {
    ++g_calls[kEditInstance];
    if (record == NULL || record->FirstRole == NULL || record->NextRole == NULL ||
        record->CheckRole == NULL) {
        return 1;
    }
    /* The approver is the last role of the process that checks out. */
    MolRoleRecord role;
    MolRoleRecord chosen;
    int found = 0;
    int guard = 0;
    memset(&role, 0, sizeof role);
    for (uint32_t r = record->FirstRole(record, &role); r == 0 && guard < 10000;
         r = record->NextRole(record, &role), ++guard) {
        if (record->CheckRole(record, &role) == 0) {
            chosen = role;
            found = 1;
        }
    }
    if (!found) return 1;
    chosen.name[sizeof chosen.name - 1] = '\0';
    strncpy(record->name, chosen.name, sizeof record->name - 1);
    record->name[sizeof record->name - 1] = '\0';
    record->returnMode = argument >= 0 && argument <= 2 ? (uint16_t)argument : 0;
    return 0;
}

/* Blocks of this library: one malloc'd piece holding the record and its
 * bytes, released with free. */
static void ReleaseBlock(MolBlock* block) {
    free(block);
}

static MolBlock* NewBlock(size_t size) {
    MolBlock* block = (MolBlock*)calloc(1, sizeof(MolBlock) + size);
    if (block == NULL) return NULL;
    block->size = size;
    block->bytes = (const uint8_t*)(block + 1);
    block->release = ReleaseBlock;
    return block;
}

/* A sequence of short items in the memory form: header {id, item-block
 * size, count}, then each item {type 1001, tag, length 2, value}. */
static MolBlock* ShortSequence(int16_t id, const int32_t* tags, const int16_t* values, int count) {
    const size_t itemSize = 10 + 2;
    MolBlock* block = NewBlock(10 + itemSize * (size_t)count);
    if (block == NULL) return NULL;
    uint8_t* p = (uint8_t*)(block + 1);
    PutU16(p, (uint16_t)id);
    PutU32(p + 2, (uint32_t)(itemSize * (size_t)count));
    PutU32(p + 6, (uint32_t)count);
    p += 10;
    for (int i = 0; i < count; ++i, p += itemSize) {
        PutU16(p, 1001);
        PutU32(p + 2, (uint32_t)tags[i]);
        PutU32(p + 6, 2);
        PutU16(p + 10, (uint16_t)values[i]);
    }
    return block;
}

static int32_t SaveInstance(MolInst* record, int32_t saveKind, MolBlock** data, MolBlock** extra) {
    ++g_calls[kSaveInstance];
    if (record == NULL || data == NULL || extra == NULL) return MOL_RESULT_FAILED;
    /* The data goes into the node's own record (5065): the days and the save
     * kind; the extra block holds the number this instance drew. */
    const int32_t dataTags[] = {5901, 5902};
    const int16_t dataValues[] = {(int16_t)record->days, (int16_t)saveKind};
    const int32_t extraTags[] = {5903};
    const int16_t extraValues[] = {(int16_t)record->backColor};
    *data = ShortSequence(5065, dataTags, dataValues, 2);
    *extra = ShortSequence(5903, extraTags, extraValues, 1);
    if (*data == NULL || *extra == NULL) {
        if (*data) ReleaseBlock(*data);
        if (*extra) ReleaseBlock(*extra);
        *data = *extra = NULL;
        return MOL_RESULT_FAILED;
    }
    return 0;
}

static int32_t LoadInstance(MolInst* record, int32_t saveKind, MolBlock* data) {
    ++g_calls[kLoadInstance];
    if (record == NULL || data == NULL || data->bytes == NULL || data->size < 10) return 1;
    /* The number of items of the node's record, read only as far as the
     * block goes. */
    const uint8_t* p = data->bytes;
    uint32_t count =
        (uint32_t)p[6] | ((uint32_t)p[7] << 8) | ((uint32_t)p[8] << 16) | ((uint32_t)p[9] << 24);
    record->backHatch = (int32_t)(count > 1000000u ? 1000000u : count);
    return 0;
}

/* --------------------------------------------------------- descriptor */

static MoleculeDescriptor g_descriptor;

MOL_EXPORT MoleculeDescriptor* ZtInitMolecule(void) {
    ++g_calls[kInitMolecule];
    memset(&g_descriptor, 0, sizeof g_descriptor);
    g_descriptor.name = "Approval";
    g_descriptor.shortName = "Approval";
    g_descriptor.tag = 7;
    g_descriptor.title = "&Approval\nAsks a role to approve a document\nApproval";
    g_descriptor.text = "&Edit approval...\tChoose &approver...";
    g_descriptor.majorVersion = 1;
    g_descriptor.minorVersion = 2;
    g_descriptor.propertyCount = 2;
    g_descriptor.methodCount = 3;
    g_descriptor.eventCount = 2;
    g_descriptor.properties = kProperties;
    g_descriptor.methods = kMethods;
    g_descriptor.events = kEvents;
    g_descriptor.GetBitmaps = GetBitmaps;
    g_descriptor.FreeBitmaps = FreeBitmaps;
    g_descriptor.GetScriptTexts = GetScriptTexts;
    g_descriptor.InitInstance = InitInstance;
    g_descriptor.ExitInstance = ExitInstance;
    g_descriptor.InstanceAdded = InstanceAdded;
    g_descriptor.EditInstance = EditInstance;
    g_descriptor.SaveInstance = SaveInstance;
    g_descriptor.LoadInstance = LoadInstance;
    return &g_descriptor;
}

MOL_EXPORT void ZtFreeMolecule(MoleculeDescriptor* descriptor) {
    ++g_calls[kFreeMolecule];
    if (descriptor == &g_descriptor) memset(&g_descriptor, 0, sizeof g_descriptor);
}
