#pragma once
// A stored copy of an icon file that a template, workflow, group or process
// component of the map shows, so that the map still shows the icon on a
// machine where the file is missing. The business process keeps one per
// file name, writes them into its record, and falls back to them when an
// icon file cannot be opened.
//
// Record (sequence id 5700): 5701 the file name; 5703 the bitmap header (a
// 40-byte info header followed by its colour table, the device-independent
// layout) and 5704 the pixel bytes in that layout, both only when a bitmap
// could be had. A header that does not describe the bytes stored with it is
// refused; the record then gives no bitmap.

#include <cstdint>
#include <memory>
#include <string_view>

#include "foundation/WfStorableObject.h"
#include "foundation/VString.h"

class TemplateProcess;
class VBitMap;

class OtherBmp : public WfStorableObject {
    QUARVIN_DECLARE_CLASS(OtherBmp)

public:
    static constexpr int16_t kRecordId = 5700;
    static constexpr int32_t kTagName = 5701;
    static constexpr int32_t kTagHeader = 5703;
    static constexpr int32_t kTagBits = 5704;

    // Icon file names come from map files, template files and description
    // files and are joined to the program's icon folder. True for a name
    // that stays inside that folder: no folder separator ('/' or '\'), no
    // drive, and neither "." nor "..". The empty name (no icon file) passes.
    static bool IsPlainFileName(std::string_view name);

    // No bitmap, empty name.
    explicit OtherBmp(TemplateProcess* process);
    OtherBmp(const OtherBmp&) = delete;
    OtherBmp& operator=(const OtherBmp&) = delete;
    // Deletes the bitmap.
    ~OtherBmp() override;

    int32_t Free() override;
    // Writes the name, then the bitmap as the process's icon loader gives
    // it now (the file, else the stored copy).
    void Store(StorageSeq* seq) override;
    // 1; -1 (no name, no bitmap) for a record whose name would leave the
    // icon folder.
    int32_t Load(StorageSeq* seq) override;

    // Deletes the bitmap held so far and takes the given one.
    void SetBitmap(VBitMap* bitmap);
    VBitMap* GetBitmap() const { return m_bitmap.get(); }
    const VString& GetName() const { return m_name; }
    void SetName(const VString& name) { m_name = name; }
    TemplateProcess* GetProcess() const { return m_process; }

private:
    TemplateProcess* m_process;   // not owned
    std::unique_ptr<VBitMap> m_bitmap;
    VString m_name;
};
