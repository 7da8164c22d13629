/* Small component libraries for the loading tests, one per way a library
 * can be wrong (or minimal and right). BAD_KIND names the variant. */
#include <stddef.h>
#include <string.h>

#include "extlib/molecules/MoleculeAbi.h"

#define EXPORT __attribute__((visibility("default")))

static const MoleculeParamEntry kParams[] = {{"Value", 2, 0}};
static MoleculeMethodEntry g_methods[] = {{"Run", 1, 1, kParams}};
static const MoleculeMethodEntry kEvents[] = {{"Done", 1, 0, NULL}};
static MoleculePropertyEntry g_properties[] = {{"Result", 2, 0, "result"}};

static uint8_t g_dib[40 + 4];
static MolBitmap g_bitmap = {sizeof g_dib, g_dib};

static int32_t GetBitmaps(MolBitmap** first, MolBitmap** second) {
    /* One white 1 x 1 picture of 24 bits. */
    memset(g_dib, 0xFF, sizeof g_dib);
    memset(g_dib, 0, 40);
    g_dib[0] = 40;
    g_dib[4] = 1;
    g_dib[8] = 1;
    g_dib[12] = 1;
    g_dib[14] = 24;
#if defined(BAD_MINIMAL)
    (void)first;
    (void)second;
    (void)g_bitmap;
    return 0; /* no bitmaps */
#else
    *first = &g_bitmap;
    *second = NULL;
    return 1;
#endif
}

static int32_t InitInstance(MolInst* record) {
    return 0;
}

static int32_t EditInstance(MolInst* record, MolWindow window, int32_t argument) {
    return 0;
}

static MoleculeDescriptor g_d;

/* Without the entry, the descriptor is offered under a name the program
 * does not look for. */
#if defined(BAD_NO_INIT)
#define INIT_ENTRY ZtInitMoleculeEx
#else
#define INIT_ENTRY ZtInitMolecule
#endif

EXPORT MoleculeDescriptor* INIT_ENTRY(void) {
    memset(&g_d, 0, sizeof g_d);
    g_d.name = "Bad";
    g_d.title = "Bad\nA library for the loading tests\nBad";
    g_d.text = "Edit";
    g_d.propertyCount = 1;
    g_d.methodCount = 1;
    g_d.eventCount = 1;
    g_d.properties = g_properties;
    g_d.methods = g_methods;
    g_d.events = kEvents;
    g_d.GetBitmaps = GetBitmaps;
    g_d.InitInstance = InitInstance;
    g_d.EditInstance = EditInstance;
#if defined(BAD_NULL_DESCRIPTOR)
    return NULL;
#elif defined(BAD_NO_NAME)
    g_d.name = NULL;
#elif defined(BAD_NO_TITLE)
    g_d.title = NULL;
#elif defined(BAD_NO_TEXT)
    g_d.text = NULL;
#elif defined(BAD_NO_METHODS)
    g_d.methods = NULL;
#elif defined(BAD_NO_EVENTS)
    g_d.events = NULL;
#elif defined(BAD_NO_GETBITMAPS)
    g_d.GetBitmaps = NULL;
#elif defined(BAD_NO_INITINSTANCE)
    g_d.InitInstance = NULL;
#elif defined(BAD_NO_EDITINSTANCE)
    g_d.EditInstance = NULL;
#elif defined(BAD_NULL_PROPERTIES)
    g_d.properties = NULL;
#elif defined(BAD_NULL_PARAMS)
    g_methods[0].params = NULL;
#elif defined(BAD_PROPERTY_TYPE)
    g_properties[0].type = 9;
#elif defined(BAD_MINIMAL)
    /* Right as it is: no properties and no property array, no bitmaps,
     * no optional callbacks. */
    g_d.name = "Minimal";
    g_d.propertyCount = 0;
    g_d.properties = NULL;
#elif defined(BAD_FIRST_ONLY)
    g_d.name = "FirstOnly";
#endif
    return &g_d;
}

EXPORT void ZtFreeMolecule(MoleculeDescriptor* descriptor) {
    (void)descriptor;
}
