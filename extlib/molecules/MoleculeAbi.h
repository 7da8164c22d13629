/* The C interface between the program and a process-component library
 * ("<program folder>/WFX/<NAME>.WFX", a shared object loaded by full path).
 *
 * A library exports two entries with C linkage:
 *
 *     MoleculeDescriptor* ZtInitMolecule(void);
 *     void ZtFreeMolecule(MoleculeDescriptor* descriptor);
 *
 * ZtInitMolecule answers the library's descriptor (the library owns it; the
 * program reads it and never writes it); ZtFreeMolecule is called once, with
 * that descriptor, just before the program unloads the library.
 *
 * Layout rules. Every record below is a plain C struct with natural
 * alignment on a 64-bit target (pointers 8 bytes, int32_t 4, uint16_t 2),
 * no packing pragmas. The fields keep the order component libraries have
 * always used; padding that natural alignment inserts is
 * written out as explicit fields so that every byte is named. The offsets
 * are listed beside each field and checked at compile time (C++ only, at the
 * end of this file).
 *
 * Texts are zero-terminated Windows-1252 bytes. Pointers that a record hands
 * to the program stay owned by whoever made the record and must stay valid
 * for as long as this file says.
 */
#ifndef QUARVIN_FSM_MOLECULEABI_H
#define QUARVIN_FSM_MOLECULEABI_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------ bitmaps
 * A bitmap crossing the boundary is a packed device-independent bitmap in
 * memory: the 40-byte (or longer) info header, the colour table of 4-byte
 * entries and the pixel rows, each padded to 4 bytes, exactly as they follow
 * the 14-byte file header in a bitmap file. Uncompressed 1, 4, 8, 24 or 32
 * bits per pixel. The program checks every header field against `size`
 * before it reads a pixel.
 *
 * The record and its bytes belong to the side that made it and are never
 * freed by the other side: the program copies the picture when it takes a
 * handle. A library's bitmap must stay valid until the library gets it back
 * (FreeBitmaps) or is unloaded; an instance's bitmap (MolInst.bitmap) until
 * the next call for that instance. The program's own bitmaps (the default
 * instance bitmap) live as long as the program. */
typedef struct MolBitmap {
    uint64_t size;      /*  0: bytes at `dib` */
    const uint8_t* dib; /*  8: info header, colour table, pixel rows */
} MolBitmap;            /* 16 bytes */

/* ------------------------------------------------------- memory blocks
 * A block of bytes passed from one side to the other: the item stream of an
 * instance in its memory-block form (a sequence header of id (2), item-block
 * size (4) and item count (4), the items with their 10-byte headers
 * {type (2), tag (4), length (4)} and payloads, then the nested sequences;
 * little-endian, no padding).
 *
 * The maker fills `bytes` and `size` and sets `release` (or leaves it null
 * for a block that needs no release); the receiver calls release(block)
 * exactly once when it is done and never frees the bytes itself. So each
 * side frees only with its own allocator. */
typedef struct MolBlock MolBlock;
struct MolBlock {
    uint64_t size;                    /*  0: bytes at `bytes` */
    const uint8_t* bytes;             /*  8 */
    void (*release)(MolBlock* block); /* 16: null: nothing to release */
    void* owner;                      /* 24: the maker's own; the receiver leaves it alone */
};                                    /* 32 bytes */

/* A window of the program (its main window), opaque to a library: it may
 * only be handed back. Null when there is none. */
typedef void* MolWindow;

/* --------------------------------------------------------- descriptor */

typedef struct MoleculePropertyEntry {
    const char* name;    /*  0 */
    int32_t type;        /*  8: 1..4, the types of the process's data items (4 Identity) */
    int32_t access;      /* 12: 1 read-only for scripts */
    const char* text;    /* 16: may be null */
} MoleculePropertyEntry; /* 24 bytes */

typedef struct MoleculeParamEntry {
    const char* name; /*  0 */
    int32_t type;     /*  8: 0..5; any other value is read as 0 */
    int32_t padding;  /* 12 */
} MoleculeParamEntry; /* 16 bytes */

/* Used for methods and for events alike. */
typedef struct MoleculeMethodEntry {
    const char* name;                 /*  0 */
    int32_t type;                     /*  8: 1..3 are the kinds the state machine knows */
    int32_t paramCount;               /* 12: the low 16 bits are used */
    const MoleculeParamEntry* params; /* 16: required when the count is not 0 */
} MoleculeMethodEntry;                /* 24 bytes */

typedef struct MolInst MolInst;
typedef struct MolRoleRecord MolRoleRecord;

/* Callbacks of a library. None gets the interface. Answers are 32-bit. */
typedef int32_t (*MolGetBitmapsFn)(MolBitmap** first, MolBitmap** second);
typedef int32_t (*MolFreeBitmapsFn)(MolBitmap* first, MolBitmap* second);
typedef int32_t (*MolGetScriptTextsFn)(const char** text1, const char** text2, const char** text3,
                                       const char** text4);
typedef int32_t (*MolInitInstanceFn)(MolInst* record);
typedef int32_t (*MolExitInstanceFn)(MolInst* record);
typedef int32_t (*MolInstanceAddedFn)(MolInst* record);
typedef int32_t (*MolEditInstanceFn)(MolInst* record, MolWindow mainWindow, int32_t argument);
/* saveKind: 1 paste, 2 map file, 3 object file. On success (0) *data and
 * *extra are blocks made by the library (or null); the program releases
 * them. */
typedef int32_t (*MolSaveInstanceFn)(MolInst* record, int32_t saveKind, MolBlock** data,
                                     MolBlock** extra);
/* The block holds the node's whole stored record and is the program's; it
 * is valid during the call only. */
typedef int32_t (*MolLoadInstanceFn)(MolInst* record, int32_t saveKind, MolBlock* data);

/* The failure answer of SaveInstance and LoadInstance when the library has
 * none. */
#define MOL_RESULT_FAILED ((int32_t)INT32_MIN) /* 0x80000000 */

typedef struct MoleculeDescriptor {
    const char* name;       /*  0: required */
    const char* shortName;  /*  8 */
    int32_t tag;            /* 16: kept without being read (1 for descriptions) */
    int32_t padding1;       /* 20 */
    const char* title;      /* 24: required; menu text, explanation, tool tip split at CR or LF */
    const char* text;       /* 32: required; command texts separated by tabs */
    uint16_t majorVersion;  /* 40 */
    uint16_t minorVersion;  /* 42 */
    uint16_t propertyCount; /* 44 */
    uint16_t methodCount;   /* 46 */
    uint16_t eventCount;    /* 48 */
    uint16_t padding2;      /* 50 */
    uint32_t padding3;      /* 52 */
    const MoleculePropertyEntry* properties; /* 56: required when propertyCount is not 0 */
    const MoleculeMethodEntry* methods;      /* 64: required */
    const MoleculeMethodEntry* events;       /* 72: required */
    MolGetBitmapsFn GetBitmaps;              /*  80: required */
    MolFreeBitmapsFn FreeBitmaps;            /*  88 */
    MolGetScriptTextsFn GetScriptTexts;      /*  96 */
    MolInitInstanceFn InitInstance;          /* 104: required */
    MolExitInstanceFn ExitInstance;          /* 112 */
    MolInstanceAddedFn InstanceAdded;        /* 120 */
    MolEditInstanceFn EditInstance;          /* 128: required */
    MolSaveInstanceFn SaveInstance;          /* 136 */
    MolLoadInstanceFn LoadInstance;          /* 144 */
} MoleculeDescriptor;                        /* 152 bytes */

/* ------------------------------------------------------ instance record
 * One per placed component of a library. The program fills it from the node
 * before every call into the library and reads it back after the calls that
 * allow changes; the library may keep the pointer for the node's life and
 * pass it to the host callbacks below. */

/* Host callbacks (the program's), answering 32-bit values. */
typedef uint32_t (*MolCheckInstanceNamesFn)(MolInst* record);
typedef uint32_t (*MolFirstRoleFn)(MolInst* record, MolRoleRecord* role);
typedef uint32_t (*MolNextRoleFn)(MolInst* record, MolRoleRecord* role);
typedef uint32_t (*MolCheckRoleFn)(MolInst* record, MolRoleRecord* role);
typedef uint32_t (*MolNextNumberFn)(MolInst* record, int32_t kind);

/* Failure bits of CheckInstanceNames and CheckRole. */
#define MOL_NAME_EMPTY 0x81000004u         /* a name or short name is empty */
#define MOL_NAME_COMMA 0x80100004u         /* the name holds a comma */
#define MOL_NAME_USED 0x88000004u          /* used by another component or a role */
#define MOL_SHORT_NAME_INVALID 0x82000004u /* no identifier, or a reserved word */
#define MOL_SHORT_NAME_USED 0x84000004u    /* used by a component, role or data item */
#define MOL_ROLE_NO_SHORT_NAME 0x80400004u /* no role has the short name */
#define MOL_ROLE_NO_NAME 0x80800004u       /* no role has the name */
#define MOL_ROLE_MISMATCH 0x80200004u      /* name and short name of different roles */
/* FirstRole / NextRole at the end of the roles. */
#define MOL_ROLE_END 2u

struct MolInst {
    char name[65];       /*   0: zero-terminated; at most 64 characters pass the name check */
    char shortName[19];  /*  65: zero-terminated; at most 16 characters pass */
    int32_t backColor;   /*  84: background colour index */
    int32_t backHatch;   /*  88: background hatch index */
    uint32_t padding1;   /*  92 */
    MolBitmap* bitmap;   /*  96: shown on the map; not freed by the program */
    uint16_t days;       /* 104: cycle time */
    uint16_t hours;      /* 106 */
    uint16_t minutes;    /* 108 */
    uint16_t returnMode; /* 110: return-to-parent mode, 0..2 */
    uint32_t reserved1;  /* 112 */
    uint32_t padding2;   /* 116 */
    void* node;          /* 120: the program's node; opaque to a library */
    uint64_t reserved2;  /* 128 */
    MolCheckInstanceNamesFn CheckInstanceNames; /* 136 */
    MolFirstRoleFn FirstRole;                   /* 144 */
    MolNextRoleFn NextRole;                     /* 152 */
    MolCheckRoleFn CheckRole;                   /* 160 */
    MolNextNumberFn NextNumber;                 /* 168: kind 0..3 */
};                                              /* 176 bytes */

/* A role as the role callbacks fill it: a buffer of the library's. The
 * program writes each text cut to its room, always terminated. */
#define MOL_ROLE_DESCRIPTION_SIZE 256
struct MolRoleRecord {
    char name[65];                               /*  0 */
    char shortName[17];                          /* 65 */
    char description[MOL_ROLE_DESCRIPTION_SIZE]; /* 82 */
};                                               /* 338 bytes */

/* ----------------------------------------------------------- entries */
typedef MoleculeDescriptor* (*ZtInitMoleculeFn)(void);
typedef void (*ZtFreeMoleculeFn)(MoleculeDescriptor* descriptor);

#ifdef __cplusplus
} /* extern "C" */

static_assert(sizeof(void*) == 8, "the component interface is laid out for 64-bit targets");
static_assert(offsetof(MolBitmap, dib) == 8 && sizeof(MolBitmap) == 16);
static_assert(offsetof(MolBlock, release) == 16 && sizeof(MolBlock) == 32);
static_assert(offsetof(MoleculePropertyEntry, text) == 16 && sizeof(MoleculePropertyEntry) == 24);
static_assert(sizeof(MoleculeParamEntry) == 16);
static_assert(offsetof(MoleculeMethodEntry, params) == 16 && sizeof(MoleculeMethodEntry) == 24);
static_assert(offsetof(MoleculeDescriptor, title) == 24);
static_assert(offsetof(MoleculeDescriptor, majorVersion) == 40);
static_assert(offsetof(MoleculeDescriptor, eventCount) == 48);
static_assert(offsetof(MoleculeDescriptor, properties) == 56);
static_assert(offsetof(MoleculeDescriptor, GetBitmaps) == 80);
static_assert(offsetof(MoleculeDescriptor, LoadInstance) == 144);
static_assert(sizeof(MoleculeDescriptor) == 152);
static_assert(offsetof(MolInst, shortName) == 65 && offsetof(MolInst, backColor) == 84);
static_assert(offsetof(MolInst, bitmap) == 96 && offsetof(MolInst, days) == 104);
static_assert(offsetof(MolInst, returnMode) == 110 && offsetof(MolInst, node) == 120);
static_assert(offsetof(MolInst, CheckInstanceNames) == 136);
static_assert(offsetof(MolInst, NextNumber) == 168 && sizeof(MolInst) == 176);
static_assert(offsetof(MolRoleRecord, shortName) == 65);
static_assert(offsetof(MolRoleRecord, description) == 82);
#endif

#endif /* QUARVIN_FSM_MOLECULEABI_H */
