/* A library whose load takes as long as its test wants: its constructor
 * tells that the load has begun, then waits for a word from the test. The
 * program's loader holds its lock all that while, as it does while a large
 * library is mapped and bound. */
#include <stdlib.h>
#include <unistd.h>

__attribute__((constructor)) static void HoldTheLoad(void) {
    const char* begun = getenv("QUARVIN_TEST_LOAD_BEGUN_FD");
    const char* go = getenv("QUARVIN_TEST_LOAD_GO_FD");
    if (begun == NULL || go == NULL) return;
    char byte = 1;
    if (write(atoi(begun), &byte, 1) != 1) return;
    if (read(atoi(go), &byte, 1) != 1) return;
}
