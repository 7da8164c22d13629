/* A script extension library of the tests ("ADDON.BX"): it only has to
 * load. The program looks up nothing in it; the tests find it loaded. */
#if defined(__GNUC__)
#define BX_EXPORT __attribute__((visibility("default")))
#else
#define BX_EXPORT
#endif

BX_EXPORT int quarvin_test_extension = 1;
