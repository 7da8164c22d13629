/* The C interface between the program and the protocol walker library
 * ("<program folder>/WALKER.DLL", a shared object loaded by full path).
 *
 * The library exports one entry with C linkage:
 *
 *     int32_t WalkFSM(void* window, WorkflowRef* workflow, WalkerCallback* callback);
 *
 * `window` is the program's window that asked for the walk (opaque to the
 * library, possibly null); `workflow` the workflow walked, or null; the
 * callback moves the walk. The program holds one reference on each object
 * for the call; a library that keeps one beyond the call adds its own.
 *
 * Every object is COM-style: its first field points to its table of
 * operations, the first three of which are QueryInterface, AddRef and
 * Release; every operation takes the object first. Tables keep the slot
 * order walkers have always used. Layouts are plain C structs with natural
 * alignment on a 64-bit target, the offsets written beside each field and
 * checked at compile time (C++ only, at the end of this file).
 *
 * Results: WALKER_S_OK (0), WALKER_S_FALSE (1), WALKER_E_NOINTERFACE
 * (0x80004002). Texts are zero-terminated Windows-1252 bytes. A text
 * operation takes the caller's buffer and its size, read as 16 bits: it
 * copies at most size - 1 characters and always ends the buffer with a zero
 * byte at size - 1; a size of 0 writes nothing.
 */
#ifndef QUARVIN_WALKER_WALKERABI_H
#define QUARVIN_WALKER_WALKERABI_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define WALKER_S_OK 0
#define WALKER_S_FALSE 1
#define WALKER_E_NOINTERFACE ((int32_t)0x80004002u)

/* A 16-byte interface identifier, compared as 16 bytes. */
typedef struct WalkerIid {
    uint32_t data1;   /*  0 */
    uint16_t data2;   /*  4 */
    uint16_t data3;   /*  6 */
    uint8_t data4[8]; /*  8 */
} WalkerIid;          /* 16 bytes */

/* {00000000-0000-0000-C000-000000000046} */
#define WALKER_IID_IUNKNOWN              \
    {                                    \
        0x00000000u, 0x0000, 0x0000, {   \
            0xC0, 0, 0, 0, 0, 0, 0, 0x46 \
        }                                \
    }
/* The family's identifiers share the tail -65F8-11CF-834C-0020AFF49191. */
#define WALKER_IID_OF(n)                                   \
    {                                                      \
        0xCBE96880u + (n), 0x65F8, 0x11CF, {               \
            0x83, 0x4C, 0x00, 0x20, 0xAF, 0xF4, 0x91, 0x91 \
        }                                                  \
    }
#define WALKER_IID_COMPONENT_REF WALKER_IID_OF(0) /* one data item or role */
#define WALKER_IID_OBJECT_LIST WALKER_IID_OF(1)   /* data items or roles */
#define WALKER_IID_CALLBACK WALKER_IID_OF(2)      /* WalkerCallback */
#define WALKER_IID_CODE_REF WALKER_IID_OF(3)      /* one act */
#define WALKER_IID_CODE_ENUM WALKER_IID_OF(4)     /* acts */
#define WALKER_IID_WORKFLOW WALKER_IID_OF(5)      /* WorkflowRef */
#define WALKER_IID_STATE_REF WALKER_IID_OF(8)     /* one state */
#define WALKER_IID_STATE_ENUM WALKER_IID_OF(9)    /* states */

/* The common head of every object. */
typedef struct WalkerUnknown WalkerUnknown;
typedef struct WalkerUnknownTable {
    int32_t (*QueryInterface)(WalkerUnknown* self, const WalkerIid* iid, void** out); /*  0 */
    uint32_t (*AddRef)(WalkerUnknown* self);                                          /*  8 */
    uint32_t (*Release)(WalkerUnknown* self);                                         /* 16 */
} WalkerUnknownTable;                                                                 /* 24 bytes */
struct WalkerUnknown {
    const WalkerUnknownTable* table;
};

/* ------------------------------------------------------- the workflow */
typedef struct WorkflowRef WorkflowRef;
typedef struct WorkflowRefTable {
    int32_t (*QueryInterface)(WorkflowRef* self, const WalkerIid* iid, void** out); /*  0 */
    uint32_t (*AddRef)(WorkflowRef* self);                                          /*  8 */
    uint32_t (*Release)(WorkflowRef* self);                                         /* 16 */
    /* The workflow's display name. */
    int32_t (*GetName)(WorkflowRef* self, char* buffer, uint32_t size); /* 24 */
} WorkflowRefTable;                                                     /* 32 bytes */
struct WorkflowRef {
    const WorkflowRefTable* table;
};

/* --------------------------------------------------------- text source
 * What the library hands to TakeAct: an object of its own whose fourth
 * operation writes the label of the act to take (at most maxLength
 * characters and a terminator; the program's buffer has maxLength + 1
 * bytes). The program only calls that operation. */
typedef struct WalkerTextSource WalkerTextSource;
typedef struct WalkerTextSourceTable {
    int32_t (*QueryInterface)(WalkerTextSource* self, const WalkerIid* iid, void** out); /*  0 */
    uint32_t (*AddRef)(WalkerTextSource* self);                                          /*  8 */
    uint32_t (*Release)(WalkerTextSource* self);                                         /* 16 */
    int32_t (*GetText)(WalkerTextSource* self, char* buffer, uint32_t maxLength);        /* 24 */
} WalkerTextSourceTable; /* 32 bytes */
struct WalkerTextSource {
    const WalkerTextSourceTable* table;
};

/* -------------------------------------------------------- the callback */
typedef struct WalkerCallback WalkerCallback;
typedef struct WalkerCallbackTable {
    int32_t (*QueryInterface)(WalkerCallback* self, const WalkerIid* iid, void** out); /*  0 */
    uint32_t (*AddRef)(WalkerCallback* self);                                          /*  8 */
    uint32_t (*Release)(WalkerCallback* self);                                         /* 16 */
    /* Back to the start state of the protocol. */
    int32_t (*ResetWalk)(WalkerCallback* self); /* 24 */
    /* Takes the act whose label the source gives; a label no act has
     * changes nothing. */
    int32_t (*TakeAct)(WalkerCallback* self, WalkerTextSource* source); /* 32 */
    /* The label of the current state (empty for a state without one). */
    int32_t (*GetCurrentStateLabel)(WalkerCallback* self, char* buffer, uint32_t size); /* 40 */
} WalkerCallbackTable; /* 48 bytes */
struct WalkerCallback {
    const WalkerCallbackTable* table;
};

/* ------------------------------------------------------- enumerators
 * The callback answers WALKER_IID_CODE_ENUM with the acts open in the
 * current state and WALKER_IID_STATE_ENUM with every state of the protocol.
 * Next hands out `count` new objects (each with one reference for the
 * caller) and the number delivered; S_FALSE when fewer were left. */
typedef struct WalkerEnum WalkerEnum;
typedef struct WalkerEnumTable {
    int32_t (*QueryInterface)(WalkerEnum* self, const WalkerIid* iid, void** out);      /*  0 */
    uint32_t (*AddRef)(WalkerEnum* self);                                               /*  8 */
    uint32_t (*Release)(WalkerEnum* self);                                              /* 16 */
    int32_t (*Next)(WalkerEnum* self, uint32_t count, void** array, uint32_t* fetched); /* 24 */
    int32_t (*Skip)(WalkerEnum* self, uint32_t count);                                  /* 32 */
    int32_t (*Reset)(WalkerEnum* self);                                                 /* 40 */
} WalkerEnumTable; /* 48 bytes */
struct WalkerEnum {
    const WalkerEnumTable* table;
};

/* One act of the protocol (the elements of the act enumerator). */
typedef struct WalkerCodeRef WalkerCodeRef;
typedef struct WalkerCodeRefTable {
    int32_t (*QueryInterface)(WalkerCodeRef* self, const WalkerIid* iid, void** out); /*  0 */
    uint32_t (*AddRef)(WalkerCodeRef* self);                                          /*  8 */
    uint32_t (*Release)(WalkerCodeRef* self);                                         /* 16 */
    /* The act's label. */
    int32_t (*GetName)(WalkerCodeRef* self, char* buffer, uint32_t size); /* 24 */
    /* The template's text for the act's group, in the state of that label
     * (unqualified for null or an unknown state); empty when none. */
    int32_t (*GetLabel)(WalkerCodeRef* self, char* buffer, uint32_t size,
                        const char* stateName);             /* 32 */
    int32_t (*GetKind)(WalkerCodeRef* self, int32_t* kind); /* 40 */
    /* 1 when the act is the state's own act, else 0 (also for no state). */
    int32_t (*IsStateAct)(WalkerCodeRef* self, const char* stateName); /* 48 */
    /* The label of the state the act leads to. */
    int32_t (*GetTargetStateName)(WalkerCodeRef* self, char* buffer, uint32_t size); /* 56 */
} WalkerCodeRefTable;                                                                /* 64 bytes */
struct WalkerCodeRef {
    const WalkerCodeRefTable* table;
};

/* One state of the protocol (the elements of the state enumerator). */
typedef struct WalkerStateRef WalkerStateRef;
typedef struct WalkerStateRefTable {
    int32_t (*QueryInterface)(WalkerStateRef* self, const WalkerIid* iid, void** out); /*  0 */
    uint32_t (*AddRef)(WalkerStateRef* self);                                          /*  8 */
    uint32_t (*Release)(WalkerStateRef* self);                                         /* 16 */
    int32_t (*GetName)(WalkerStateRef* self, char* buffer, uint32_t size);             /* 24 */
    /* The template's text for the state; empty when none. */
    int32_t (*GetLabel)(WalkerStateRef* self, char* buffer, uint32_t size); /* 32 */
} WalkerStateRefTable;                                                      /* 40 bytes */
struct WalkerStateRef {
    const WalkerStateRefTable* table;
};

/* One data item of a workflow (the elements of the list enumerator that
 * the workflow answers WALKER_IID_OBJECT_LIST with). */
typedef struct WalkerComponentRef WalkerComponentRef;
typedef struct WalkerComponentRefTable {
    int32_t (*QueryInterface)(WalkerComponentRef* self, const WalkerIid* iid, void** out); /*  0 */
    uint32_t (*AddRef)(WalkerComponentRef* self);                                          /*  8 */
    uint32_t (*Release)(WalkerComponentRef* self);                                         /* 16 */
    int32_t (*GetName)(WalkerComponentRef* self, char* buffer, uint32_t size);             /* 24 */
    /* The data item's type, 1..4 (4 Identity). */
    int32_t (*GetType)(WalkerComponentRef* self, int32_t* type); /* 32 */
} WalkerComponentRefTable;                                       /* 40 bytes */
struct WalkerComponentRef {
    const WalkerComponentRefTable* table;
};

/* ------------------------------------------------------------- entry */
typedef int32_t (*WalkFSMFn)(void* window, WorkflowRef* workflow, WalkerCallback* callback);

#ifdef __cplusplus
} /* extern "C" */

static_assert(sizeof(void*) == 8, "the walker interface is laid out for 64-bit targets");
static_assert(sizeof(WalkerIid) == 16 && offsetof(WalkerIid, data4) == 8);
static_assert(sizeof(WalkerUnknownTable) == 24);
static_assert(offsetof(WorkflowRefTable, GetName) == 24 && sizeof(WorkflowRefTable) == 32);
static_assert(offsetof(WalkerTextSourceTable, GetText) == 24);
static_assert(offsetof(WalkerCallbackTable, ResetWalk) == 24);
static_assert(offsetof(WalkerCallbackTable, TakeAct) == 32);
static_assert(offsetof(WalkerCallbackTable, GetCurrentStateLabel) == 40);
static_assert(offsetof(WalkerEnumTable, Next) == 24 && sizeof(WalkerEnumTable) == 48);
static_assert(offsetof(WalkerCodeRefTable, GetTargetStateName) == 56);
static_assert(offsetof(WalkerStateRefTable, GetLabel) == 32);
static_assert(offsetof(WalkerComponentRefTable, GetType) == 32);
#endif

#endif /* QUARVIN_WALKER_WALKERABI_H */
