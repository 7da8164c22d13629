/* The binary form of the interface objects that the program hands to the
 * libraries it loads (the protocol walker, the forms generator, process
 * component libraries), and the program's own entry points to them.
 *
 * Every object is COM-style: its first field points to its table of
 * operations, the first three of which are QueryInterface, AddRef and
 * Release; every operation takes the object first. Tables keep the slot
 * order the libraries have always used. Layouts are plain C structs with
 * natural alignment on a 64-bit target, the offsets written beside each
 * field and checked at compile time (C++ only, at the end of this file).
 * Objects count their references; whoever hands one out has added the
 * first, and the last Release deletes it.
 *
 * Results: IFACE_S_OK (0), IFACE_S_FALSE (1), IFACE_E_NOINTERFACE
 * (0x80004002). Texts are zero-terminated Windows-1252 bytes. A text
 * operation takes the caller's buffer and its size, read as 16 bits: it
 * copies at most size - 1 characters and always ends the buffer with a zero
 * byte at size - 1; a size of 0 writes nothing.
 *
 * The objects read the open processes; none changes one. An object over a
 * process whose document was closed answers empty texts and ends its
 * enumerations.
 */
#ifndef QUARVIN_PLATFORM_INTERFACEABI_H
#define QUARVIN_PLATFORM_INTERFACEABI_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define IFACE_S_OK 0
#define IFACE_S_FALSE 1
#define IFACE_E_NOINTERFACE ((int32_t)0x80004002u)

/* A 16-byte interface identifier, compared as 16 bytes. */
typedef struct IfaceIid {
    uint32_t data1;   /*  0 */
    uint16_t data2;   /*  4 */
    uint16_t data3;   /*  6 */
    uint8_t data4[8]; /*  8 */
} IfaceIid;          /* 16 bytes */

/* {00000000-0000-0000-C000-000000000046} */
#define IFACE_IID_IUNKNOWN              \
    {                                    \
        0x00000000u, 0x0000, 0x0000, {   \
            0xC0, 0, 0, 0, 0, 0, 0, 0x46 \
        }                                \
    }
/* The family's identifiers share the tail -65F8-11CF-834C-0020AFF49191. */
#define IFACE_IID_OF(n)                                   \
    {                                                      \
        0xCBE96880u + (n), 0x65F8, 0x11CF, {               \
            0x83, 0x4C, 0x00, 0x20, 0xAF, 0xF4, 0x91, 0x91 \
        }                                                  \
    }
#define IFACE_IID_COMPONENT_REF IFACE_IID_OF(0) /* one data item or role */
#define IFACE_IID_OBJECT_LIST IFACE_IID_OF(1)   /* data items or roles */
#define IFACE_IID_CALLBACK IFACE_IID_OF(2)      /* WalkerCallback */
#define IFACE_IID_CODE_REF IFACE_IID_OF(3)      /* one act */
#define IFACE_IID_CODE_ENUM IFACE_IID_OF(4)     /* acts */
#define IFACE_IID_WORKFLOW IFACE_IID_OF(5)      /* WorkflowRef */
#define IFACE_IID_WORKFLOW_ENUM IFACE_IID_OF(6) /* top-level workflows */
#define IFACE_IID_BUS_PROCESS IFACE_IID_OF(7)   /* IBusProcess */
#define IFACE_IID_STATE_REF IFACE_IID_OF(8)     /* one state */
#define IFACE_IID_STATE_ENUM IFACE_IID_OF(9)    /* states */
#define IFACE_IID_MAIN IFACE_IID_OF(10)         /* IQuarvin */
#define IFACE_IID_PROCESS_ENUM IFACE_IID_OF(11) /* IEnumBusProcess */
#define IFACE_IID_FIELD_ENUM IFACE_IID_OF(12)   /* form field attributes */
#define IFACE_IID_FIELD_ITEM IFACE_IID_OF(13)   /* one field and its attribute */
/* ...8E is reserved: no object answers it. */
/* {F8C166E1-71D9-11CF-ABF7-00001B4DB87D}: the process's role list. */
#define IFACE_IID_ROLE_LIST                                \
    {                                                      \
        0xF8C166E1u, 0x71D9, 0x11CF, {                     \
            0xAB, 0xF7, 0x00, 0x00, 0x1B, 0x4D, 0xB8, 0x7D \
        }                                                  \
    }

/* The common head of every object. */
typedef struct IfaceUnknown IfaceUnknown;
typedef struct IfaceUnknownTable {
    int32_t (*QueryInterface)(IfaceUnknown* self, const IfaceIid* iid, void** out); /*  0 */
    uint32_t (*AddRef)(IfaceUnknown* self);                                          /*  8 */
    uint32_t (*Release)(IfaceUnknown* self);                                         /* 16 */
} IfaceUnknownTable;                                                                 /* 24 bytes */
struct IfaceUnknown {
    const IfaceUnknownTable* table;
};

/* ------------------------------------------------------- the workflow */
typedef struct WorkflowRef WorkflowRef;
typedef struct WorkflowRefTable {
    int32_t (*QueryInterface)(WorkflowRef* self, const IfaceIid* iid, void** out); /*  0 */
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
    int32_t (*QueryInterface)(WalkerTextSource* self, const IfaceIid* iid, void** out); /*  0 */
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
    int32_t (*QueryInterface)(WalkerCallback* self, const IfaceIid* iid, void** out); /*  0 */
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
 * The callback answers IFACE_IID_CODE_ENUM with the acts open in the
 * current state and IFACE_IID_STATE_ENUM with every state of the protocol.
 * Next hands out `count` new objects (each with one reference for the
 * caller) and the number delivered; S_FALSE when fewer were left. */
typedef struct IfaceEnum IfaceEnum;
typedef struct IfaceEnumTable {
    int32_t (*QueryInterface)(IfaceEnum* self, const IfaceIid* iid, void** out);      /*  0 */
    uint32_t (*AddRef)(IfaceEnum* self);                                               /*  8 */
    uint32_t (*Release)(IfaceEnum* self);                                              /* 16 */
    int32_t (*Next)(IfaceEnum* self, uint32_t count, void** array, uint32_t* fetched); /* 24 */
    int32_t (*Skip)(IfaceEnum* self, uint32_t count);                                  /* 32 */
    int32_t (*Reset)(IfaceEnum* self);                                                 /* 40 */
} IfaceEnumTable; /* 48 bytes */
struct IfaceEnum {
    const IfaceEnumTable* table;
};

/* One act of the protocol (the elements of the act enumerator). */
typedef struct IfaceCodeRef IfaceCodeRef;
typedef struct IfaceCodeRefTable {
    int32_t (*QueryInterface)(IfaceCodeRef* self, const IfaceIid* iid, void** out); /*  0 */
    uint32_t (*AddRef)(IfaceCodeRef* self);                                          /*  8 */
    uint32_t (*Release)(IfaceCodeRef* self);                                         /* 16 */
    /* The act's label. */
    int32_t (*GetName)(IfaceCodeRef* self, char* buffer, uint32_t size); /* 24 */
    /* The template's text for the act's group, in the state of that label
     * (unqualified for null or an unknown state); empty when none. */
    int32_t (*GetLabel)(IfaceCodeRef* self, char* buffer, uint32_t size,
                        const char* stateName);             /* 32 */
    int32_t (*GetKind)(IfaceCodeRef* self, int32_t* kind); /* 40 */
    /* 1 when the act is the state's own act, else 0 (also for no state). */
    int32_t (*IsStateAct)(IfaceCodeRef* self, const char* stateName); /* 48 */
    /* The label of the state the act leads to. */
    int32_t (*GetTargetStateName)(IfaceCodeRef* self, char* buffer, uint32_t size); /* 56 */
} IfaceCodeRefTable;                                                                /* 64 bytes */
struct IfaceCodeRef {
    const IfaceCodeRefTable* table;
};

/* One state of the protocol (the elements of the state enumerator). */
typedef struct IfaceStateRef IfaceStateRef;
typedef struct IfaceStateRefTable {
    int32_t (*QueryInterface)(IfaceStateRef* self, const IfaceIid* iid, void** out); /*  0 */
    uint32_t (*AddRef)(IfaceStateRef* self);                                          /*  8 */
    uint32_t (*Release)(IfaceStateRef* self);                                         /* 16 */
    int32_t (*GetName)(IfaceStateRef* self, char* buffer, uint32_t size);             /* 24 */
    /* The template's text for the state; empty when none. */
    int32_t (*GetLabel)(IfaceStateRef* self, char* buffer, uint32_t size); /* 32 */
} IfaceStateRefTable;                                                      /* 40 bytes */
struct IfaceStateRef {
    const IfaceStateRefTable* table;
};

/* One data item or role (the elements of the list enumerators of a
 * workflow's or a process's data items and of a process's roles). */
typedef struct IfaceComponentRef IfaceComponentRef;
typedef struct IfaceComponentRefTable {
    int32_t (*QueryInterface)(IfaceComponentRef* self, const IfaceIid* iid, void** out); /*  0 */
    uint32_t (*AddRef)(IfaceComponentRef* self);                                          /*  8 */
    uint32_t (*Release)(IfaceComponentRef* self);                                         /* 16 */
    int32_t (*GetName)(IfaceComponentRef* self, char* buffer, uint32_t size);             /* 24 */
    /* The data item's type, 1..4; 4 (Identity) for a role. */
    int32_t (*GetType)(IfaceComponentRef* self, int32_t* type); /* 32 */
} IfaceComponentRefTable;                                       /* 40 bytes */
struct IfaceComponentRef {
    const IfaceComponentRefTable* table;
};


/* One form field with its attribute (the elements of the field enumerator
 * that an act or a state answers IFACE_IID_FIELD_ENUM with). Attributes: 0
 * hidden (never listed), 1 read only, 2 editable, 3 must fill. Its
 * QueryInterface answers IFACE_IID_COMPONENT_REF with the field's own data
 * item or role. */
typedef struct IfaceFieldItem IfaceFieldItem;
typedef struct IfaceFieldItemTable {
    int32_t (*QueryInterface)(IfaceFieldItem* self, const IfaceIid* iid, void** out); /*  0 */
    uint32_t (*AddRef)(IfaceFieldItem* self);                                          /*  8 */
    uint32_t (*Release)(IfaceFieldItem* self);                                         /* 16 */
    int32_t (*GetName)(IfaceFieldItem* self, char* buffer, uint32_t size);             /* 24 */
    int32_t (*GetType)(IfaceFieldItem* self, int32_t* type);                           /* 32 */
    int32_t (*GetAttribute)(IfaceFieldItem* self, int16_t* attribute);                 /* 40 */
    int32_t (*GetFieldName)(IfaceFieldItem* self, char* buffer, uint32_t size);        /* 48 */
} IfaceFieldItemTable; /* 56 bytes */
struct IfaceFieldItem {
    const IfaceFieldItemTable* table;
};

/* --------------------------------------------------------- processes
 * One open business process. QueryInterface answers IFACE_IID_OBJECT_LIST
 * with its data items, IFACE_IID_ROLE_LIST with its roles (a list that
 * answers IFACE_IID_OBJECT_LIST) and IFACE_IID_WORKFLOW_ENUM with its
 * top-level workflows (elements WorkflowRef). */
typedef struct IBusProcess IBusProcess;
typedef struct IBusProcessTable {
    int32_t (*QueryInterface)(IBusProcess* self, const IfaceIid* iid, void** out); /*  0 */
    uint32_t (*AddRef)(IBusProcess* self);                                          /*  8 */
    uint32_t (*Release)(IBusProcess* self);                                         /* 16 */
    int32_t (*GetName)(IBusProcess* self, char* buffer, uint32_t size);             /* 24 */
} IBusProcessTable;                                                                 /* 32 bytes */
struct IBusProcess {
    const IBusProcessTable* table;
};

/* The enumerator of the open processes (elements IBusProcess) has the
 * table of every enumerator. */
typedef IfaceEnum IEnumBusProcess;

/* The program. QueryInterface answers IFACE_IID_PROCESS_ENUM with the open
 * processes. */
typedef struct IQuarvin IQuarvin;
typedef struct IQuarvinTable {
    int32_t (*QueryInterface)(IQuarvin* self, const IfaceIid* iid, void** out); /*  0 */
    uint32_t (*AddRef)(IQuarvin* self);                                          /*  8 */
    uint32_t (*Release)(IQuarvin* self);                                         /* 16 */
    /* Does nothing. */
    int32_t (*Reserved)(IQuarvin* self, int32_t a, int32_t b, int32_t c, int32_t d); /* 24 */
} IQuarvinTable; /* 32 bytes */
struct IQuarvin {
    const IQuarvinTable* table;
};

/* ------------------------------------------- the program's entry points
 * Exported by the program itself with C linkage, for the libraries it
 * loads; each answers a new object with one reference for the caller, or
 * null. GetBusProcess answers the process of the component whose instance
 * record the library names (null for a record the program does not know). */
struct MolInst;
IQuarvin* GetMainInterface(void);
IBusProcess* GetBusProcess(struct MolInst* instance);
IEnumBusProcess* GetAllBusProcess(void);
typedef IQuarvin* (*GetMainInterfaceFn)(void);
typedef IBusProcess* (*GetBusProcessFn)(struct MolInst* instance);
typedef IEnumBusProcess* (*GetAllBusProcessFn)(void);

#ifdef __cplusplus
} /* extern "C" */

static_assert(sizeof(void*) == 8, "the interface objects are laid out for 64-bit targets");
static_assert(sizeof(IfaceIid) == 16 && offsetof(IfaceIid, data4) == 8);
static_assert(sizeof(IfaceUnknownTable) == 24);
static_assert(offsetof(WorkflowRefTable, GetName) == 24 && sizeof(WorkflowRefTable) == 32);
static_assert(offsetof(WalkerTextSourceTable, GetText) == 24);
static_assert(offsetof(WalkerCallbackTable, ResetWalk) == 24);
static_assert(offsetof(WalkerCallbackTable, TakeAct) == 32);
static_assert(offsetof(WalkerCallbackTable, GetCurrentStateLabel) == 40);
static_assert(offsetof(IfaceEnumTable, Next) == 24 && sizeof(IfaceEnumTable) == 48);
static_assert(offsetof(IfaceCodeRefTable, GetTargetStateName) == 56);
static_assert(offsetof(IfaceStateRefTable, GetLabel) == 32);
static_assert(offsetof(IfaceComponentRefTable, GetType) == 32);
static_assert(offsetof(IfaceFieldItemTable, GetFieldName) == 48 && sizeof(IfaceFieldItemTable) == 56);
static_assert(offsetof(IBusProcessTable, GetName) == 24 && sizeof(IBusProcessTable) == 32);
static_assert(offsetof(IQuarvinTable, Reserved) == 24 && sizeof(IQuarvinTable) == 32);
#endif

#endif /* QUARVIN_PLATFORM_INTERFACEABI_H */
