#include "platform/Clipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/DC.h"
#include "platform/DC_qt.h"
#include "platform/File.h"
#include "platform/MetafilePlayer.h"
#include "platform/MetafileWriter.h"
#include "platform/Text.h"

namespace pf::clipboard {
namespace {

struct State {
    std::vector<std::string> names;  // format kText + 1 + index
    Window* owner = nullptr;
    bool open = false;
    bool emptied = false;
    std::map<unsigned, std::string> pending;
};

State& Current() {
    static State state;
    return state;
}

constexpr unsigned kFirstPrivate = 0xC000;

// The mime type a private format travels under.
QString MimeOf(const std::string& name) {
    return QString::fromLatin1("application/x-quarvin-") + QString::fromUtf8(name.c_str());
}

bool NameOf(unsigned format, std::string& name) {
    State& s = Current();
    if (format < kFirstPrivate || format - kFirstPrivate >= s.names.size()) return false;
    name = s.names[format - kFirstPrivate];
    return true;
}

const char* const kWmfMime = "image/x-wmf";
const char* const kEmfMime = "image/emf";
// The largest picture drawn for the PNG form, in pixels each way.
constexpr int32_t kMaxPicturePixels = 4096;

// The picture's other forms beside its own bytes. A block that is not a
// sound metafile is put on as it is and gets no other form.
void AddPictureForms(QMimeData* data, const std::string& bytes) {
    data->setData(QString::fromLatin1(kWmfMime),
                  QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (bytes.size() <= kPictureRecordBytes) return;
    const auto* bits = reinterpret_cast<const uint8_t*>(bytes.data()) + kPictureRecordBytes;
    auto metafile = WindowsMetafile::FromBits(bits, bytes.size() - kPictureRecordBytes);
    if (!metafile) return;
    auto enhanced = EnhancedMetafile::FromWindowsMetafile(*metafile);
    if (!enhanced) return;
    // The picture record's extents (25 hundredths of a millimetre a unit)
    // give the area; the picture's window origin its corner.
    const Point origin = enhanced->FrameOrigin();
    Size extent = enhanced->FrameExtent();
    const auto* record = reinterpret_cast<const uint8_t*>(bytes.data());
    const auto xExt = static_cast<int32_t>(GetU32(record + 4) / 25);
    const auto yExt = static_cast<int32_t>(GetU32(record + 8) / 25);
    if (xExt > 0 && yExt > 0) extent = Size{xExt, yExt};
    const Rect frame{origin.x, origin.y, origin.x + extent.cx, origin.y + extent.cy};
    const std::vector<uint8_t> emf = metawrite::EnhancedBytes(*metafile, frame, "Quarvin", "Metafile");
    data->setData(QString::fromLatin1(kEmfMime),
                  QByteArray(reinterpret_cast<const char*>(emf.data()), static_cast<qsizetype>(emf.size())));
    const int32_t w = std::clamp<int32_t>(std::abs(extent.cx), 1, kMaxPicturePixels);
    const int32_t h = std::clamp<int32_t>(std::abs(extent.cy), 1, kMaxPicturePixels);
    auto dc = DC::CreateImage(w, h);
    if (!dc || !PlayMetafile(*dc, *metafile)) return;
    if (const QImage* image = dc->Impl().Image()) data->setImageData(*image);
}

QClipboard* System() {
    if (QGuiApplication::instance() == nullptr) return nullptr;
    return QGuiApplication::clipboard();
}

}  // namespace

unsigned RegisterFormat(std::string_view name) {
    State& s = Current();
    for (size_t i = 0; i < s.names.size(); ++i)
        if (s.names[i] == name) return kFirstPrivate + static_cast<unsigned>(i);
    s.names.emplace_back(name);
    return kFirstPrivate + static_cast<unsigned>(s.names.size() - 1);
}

bool Open(Window* owner) {
    State& s = Current();
    if (s.open || System() == nullptr) return false;
    s.open = true;
    s.owner = owner;
    s.emptied = false;
    s.pending.clear();
    return true;
}

bool IsOpen() {
    return Current().open;
}

bool Empty() {
    State& s = Current();
    if (!s.open) return false;
    s.emptied = true;
    s.pending.clear();
    return true;
}

bool SetData(unsigned format, std::string_view bytes) {
    State& s = Current();
    std::string name;
    if (!s.open || (format != kText && format != kMetafilePicture && !NameOf(format, name)))
        return false;
    s.pending[format] = std::string(bytes);
    return true;
}

bool Close() {
    State& s = Current();
    if (!s.open) return false;
    s.open = false;
    s.owner = nullptr;
    QClipboard* system = System();
    if (system == nullptr) return false;
    if (!s.emptied && s.pending.empty()) return true;
    auto* data = new QMimeData;
    // Without emptying, what is set is added to what the clipboard holds.
    if (!s.emptied) {
        if (const QMimeData* held = system->mimeData()) {
            for (const QString& format : held->formats()) data->setData(format, held->data(format));
        }
    }
    for (const auto& [format, bytes] : s.pending) {
        if (format == kText) {
            // The text ends at its first zero byte, as a text block does.
            const std::string text = bytes.substr(0, bytes.find('\0'));
            data->setText(QString::fromUtf8(Cp1252ToUtf8(text).c_str()));
        } else if (format == kMetafilePicture) {
            AddPictureForms(data, bytes);
        } else {
            std::string name;
            if (NameOf(format, name))
                data->setData(MimeOf(name),
                              QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
        }
    }
    s.pending.clear();
    s.emptied = false;
    system->setMimeData(data);
    return true;
}

bool IsFormatAvailable(unsigned format) {
    QClipboard* system = System();
    if (system == nullptr) return false;
    const QMimeData* data = system->mimeData();
    if (data == nullptr) return false;
    if (format == kText) return data->hasText();
    if (format == kMetafilePicture) return data->hasFormat(QString::fromLatin1(kWmfMime));
    std::string name;
    return NameOf(format, name) && data->hasFormat(MimeOf(name));
}

bool GetData(unsigned format, std::string& bytes) {
    if (!IsFormatAvailable(format)) return false;
    const QMimeData* data = System()->mimeData();
    if (format == kText) {
        bytes = Utf8ToCp1252(data->text().toUtf8().toStdString());
        return true;
    }
    if (format == kMetafilePicture) {
        const QByteArray raw = data->data(QString::fromLatin1(kWmfMime));
        bytes.assign(raw.constData(), static_cast<size_t>(raw.size()));
        return true;
    }
    std::string name;
    NameOf(format, name);
    const QByteArray raw = data->data(MimeOf(name));
    bytes.assign(raw.constData(), static_cast<size_t>(raw.size()));
    return true;
}

}  // namespace pf::clipboard
