/*
 * Answers a template's requests from public fields that a test fills in beforehand. Numbers come
 * from a counter, lookups go through the listed templates, and an icon name is tried first as a
 * file in the icon folder, then against the stored bitmaps. Both icon routes end in
 * BitmapWithBits, so a loaded icon carries its header and pixel bytes as well as the device
 * bitmap. The load count and the list of added icon files let the test check afterwards what was
 * asked.
 */
#pragma once
// A stand-in for the business process with exactly what templates and
// stored bitmaps ask of it.

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "MODEL/OtherBmp.h"
#include "MODEL/WfTemplate.h"
#include "foundation/VBitMap.h"
#include "fsm/WfFSM.h"
#include "platform/Dib.h"

namespace testdoubles {

// A bitmap made from a DIB the way the icon loader makes one: the device
// bitmap and, beside it, the device-independent copy.
inline VBitMap* BitmapWithBits(const pf::Dib& dib, const std::vector<uint8_t>& header,
                               const std::vector<uint8_t>& bits) {
    auto* bitmap = new VBitMap(std::make_unique<pf::Bitmap>(pf::DibToBitmap(dib)));
    // Header and pixels go into one contiguous block, header first; the two sizes passed along
    // mark the split, the same layout LoadIconBitmap relies on when it takes a kept block apart.
    std::vector<uint8_t> block(header);
    block.insert(block.end(), bits.begin(), bits.end());
    bitmap->SetBits(static_cast<uint32_t>(header.size()), static_cast<uint32_t>(bits.size()),
                    block.data(), true);
    return bitmap;
}

class TemplateProcessDouble : public TemplateProcess {
public:
    int16_t counter = 2;
    WfTemplate* request = nullptr;
    WfTemplate* offer = nullptr;
    std::vector<WfTemplate*> templates;  // not owned
    std::string iconFolder;              // empty: no file can be opened
    std::vector<OtherBmp*> storedRead;   // not owned
    std::vector<std::string> addedIconFiles;
    int loads = 0;

    // Increments before returning, so with the initial 2 the first number is 3, clear of the 0 and
    // 1 that FindTemplate answers from request and offer.
    int16_t NextTemplateNumber() override { return ++counter; }
    WfTemplate* FindTemplate(uint16_t number) override {
        if (number == 0) return request;
        if (number == 1) return offer;
        for (WfTemplate* t : templates)
            if (static_cast<uint16_t>(t->GetNumber()) == number) return t;
        return nullptr;
    }
    VBitMap* LoadIconBitmap(const VString& fileName) override {
        // Counted before anything can fail, so unsuccessful loads are included.
        ++loads;
        if (!iconFolder.empty()) {
            std::ifstream in(iconFolder + "/" + fileName.Str(), std::ios::binary);
            if (in) {
                std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
                pf::Dib dib;
                // A file that opens but does not decode ends the search with null; only one that
                // cannot be opened falls through to the stored bitmaps.
                if (pf::ReadBitmapFile(bytes.data(), bytes.size(), dib) != pf::DibError::kNone)
                    return nullptr;
                return BitmapWithBits(dib, dib.HeaderBytes(), dib.bits);
            }
        }
        for (OtherBmp* stored : storedRead) {
            if (stored->GetName().Str() != fileName.Str() || stored->GetBitmap() == nullptr)
                continue;
            uint32_t headerSize = 0, dataSize = 0;
            uint8_t* kept = nullptr;
            if (!stored->GetBitmap()->GetBits(&headerSize, &dataSize, &kept, false)) return nullptr;
            std::vector<uint8_t> header(kept, kept + headerSize);
            std::vector<uint8_t> bits(kept + headerSize, kept + headerSize + dataSize);
            pf::Dib dib;
            if (pf::ReadDib(header.data(), header.size(), bits.data(), bits.size(), dib) !=
                pf::DibError::kNone)
                return nullptr;
            return BitmapWithBits(dib, header, bits);
        }
        return nullptr;
    }
    void AddIconFile(const VString& path) override { addedIconFiles.push_back(path.Str()); }
    VBitMap* builtIn[8] = {};  // the program's icons 1..7, not owned
    VBitMap* GetBuiltInIcon(int32_t index) override {
        return index >= 1 && index <= 7 ? builtIn[index] : nullptr;
    }
};

}  // namespace testdoubles
