// The metafile reader and player on arbitrary bytes: whatever is read is
// played onto a small image as it is and into a rectangle, and written back
// it must read again to the same records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/Application.h"
#include "platform/DC.h"
#include "platform/MetafilePlayer.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    pf::InitApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto mf = pf::WindowsMetafile::FromFile(data, size);
    if (!mf) return 0;
    auto dc = pf::DC::CreateImage(64, 64);
    pf::PlayMetafile(*dc, *mf);
    auto emf = pf::EnhancedMetafile::FromWindowsMetafile(*mf);
    auto other = pf::DC::CreateImage(64, 64);
    pf::PlayEnhMetafile(*other, *emf, pf::Rect{4, 4, 60, 60});

    std::vector<uint8_t> bits = mf->Bits();
    auto again = pf::WindowsMetafile::FromBits(bits.data(), bits.size());
    if (!again || again->Records().size() != mf->Records().size()) std::abort();
    for (size_t i = 0; i < mf->Records().size(); ++i) {
        const pf::MetaFileRecord& a = mf->Records()[i];
        const pf::MetaFileRecord& b = again->Records()[i];
        // Written records are padded to whole words.
        if (a.function != b.function || b.params.size() != (a.params.size() + 1) / 2 * 2 ||
            !std::equal(a.params.begin(), a.params.end(), b.params.begin()))
            std::abort();
    }
    return 0;
}
