/*
 * Passes indexes 1 to 7 to the bitmap table, else null.
 */
#include "app/ProgramIcons.h"

#include "app/QuarvinApp.h"

VBitMap* ProgramIcons::GetBuiltInIcon(int32_t index) {
    if (index < 1 || index > 7) return nullptr;
    return m_app.GetBitmap(index);
}
