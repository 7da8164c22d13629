#include "platform/Clipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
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
    // Set with the picture's place in pending when it is made when asked.
    std::function<std::string()> pictureMaker;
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
// Where the toolkit keeps an image it hands out in the image types.
const char* const kImageMime = "application/x-qt-image";
// The largest picture drawn for the PNG form, in pixels each way.
constexpr int32_t kMaxPicturePixels = 4096;

// The picture's other forms beside its own bytes: the enhanced metafile and
// the image (which the toolkit hands out as PNG and the other image types).
// They are drawn from the picture's bytes, a copy of which the clipboard
// data keeps, the first time a reader asks for them or asks whether they
// are there: a copy of a large map is not kept waiting for pictures that
// nobody may paste, and what is drawn is what was copied, whatever happens
// to the map afterwards. A block that is not a sound metafile is put on as
// it is and gets no other form, as before.
//
// The application object is never destroyed (see Application.cpp), so the
// toolkit never hands the clipboard over to a clipboard manager at exit: a
// manager that keeps what was copied asks when the clipboard changes, while
// the program runs, and is answered like any other reader.
// The picture's bytes, shared by the clipboard data that hold it: given, or
// made by the maker the copy left (from its own recording) when first asked
// for, and the maker let go of then.
struct PictureSource {
    std::function<std::string()> make;
    QByteArray bytes;

    const QByteArray& Bytes() {
        if (make) {
            const std::string made = make();
            make = nullptr;
            bytes = QByteArray(made.data(), static_cast<qsizetype>(made.size()));
        }
        return bytes;
    }
};

// The clipboard's data as this program sets it. A block of a private format
// (a copy's own form, tens of megabytes for a large map) is kept as it was
// given and copied out only when a reader asks for it, instead of being
// copied into the toolkit's form as it is set; it keeps its place among the
// formats like any other.
class BlockData : public QMimeData {
public:
    void AddBlock(const QString& mime, std::shared_ptr<const std::string> block) {
        setData(mime, QByteArray());
        m_blocks[mime] = std::move(block);
    }
    // The block given for the type, or null.
    const std::shared_ptr<const std::string>* Block(const QString& mime) const {
        const auto it = m_blocks.find(mime);
        return it != m_blocks.end() ? &it->second : nullptr;
    }

protected:
    QVariant retrieveData(const QString& mime, QMetaType type) const override {
        if (const auto* block = Block(mime))
            return QVariant(QByteArray((*block)->data(), static_cast<qsizetype>((*block)->size())));
        return QMimeData::retrieveData(mime, type);
    }

private:
    std::map<QString, std::shared_ptr<const std::string>> m_blocks;
};

class PictureData : public BlockData {
public:
    explicit PictureData(std::shared_ptr<PictureSource> source) : m_source(std::move(source)) {}

    // The picture's own form goes on in its turn among the other formats;
    // its bytes are given out when asked for.
    void AddPicture() { setData(QString::fromLatin1(kWmfMime), QByteArray()); }

    const std::shared_ptr<PictureSource>& Source() const { return m_source; }

    QStringList formats() const override {
        QStringList list = QMimeData::formats();
        // The drawn forms replace any of the same type this data was given
        // (from a clipboard added to), and follow the metafile.
        list.removeAll(QString::fromLatin1(kEmfMime));
        list.removeAll(QString::fromLatin1(kImageMime));
        qsizetype at = list.indexOf(QString::fromLatin1(kWmfMime)) + 1;
        if (HasEnhanced()) list.insert(at++, QString::fromLatin1(kEmfMime));
        if (HasImage()) list.insert(at, QString::fromLatin1(kImageMime));
        return list;
    }

    bool hasFormat(const QString& mime) const override {
        if (mime == QLatin1String(kEmfMime)) return HasEnhanced();
        if (mime == QLatin1String(kImageMime)) return HasImage();
        // Not QMimeData::hasFormat: that asks formats(), which draws.
        return QMimeData::formats().contains(mime);
    }

protected:
    QVariant retrieveData(const QString& mime, QMetaType type) const override {
        if (mime == QLatin1String(kWmfMime)) return QVariant(m_source->Bytes());
        if (mime == QLatin1String(kEmfMime)) return HasEnhanced() ? QVariant(m_emf) : QVariant();
        if (mime == QLatin1String(kImageMime)) return HasImage() ? QVariant(m_image) : QVariant();
        return BlockData::retrieveData(mime, type);
    }

private:
    // The metafile read from the picture's bytes, once; null when they are
    // not a sound metafile.
    const WindowsMetafile* Metafile() const {
        if (!m_read) {
            m_read = true;
            const QByteArray& picture = m_source->Bytes();
            const auto size = static_cast<size_t>(picture.size());
            if (size > kPictureRecordBytes) {
                const auto* bits = reinterpret_cast<const uint8_t*>(picture.constData());
                m_metafile = WindowsMetafile::FromBits(bits + kPictureRecordBytes,
                                                       size - kPictureRecordBytes);
            }
            if (m_metafile) {
                m_enhanced = EnhancedMetafile::FromWindowsMetafile(*m_metafile);
                if (!m_enhanced) m_metafile.reset();
            }
        }
        return m_metafile.get();
    }

    // The picture record's extents (25 hundredths of a millimetre a unit)
    // give the area; the picture's window origin its corner.
    Size Extent() const {
        Size extent = m_enhanced->FrameExtent();
        const auto* record = reinterpret_cast<const uint8_t*>(m_source->Bytes().constData());
        const auto xExt = static_cast<int32_t>(GetU32(record + 4) / 25);
        const auto yExt = static_cast<int32_t>(GetU32(record + 8) / 25);
        if (xExt > 0 && yExt > 0) extent = Size{xExt, yExt};
        return extent;
    }

    bool HasEnhanced() const {
        const WindowsMetafile* metafile = Metafile();
        if (metafile == nullptr) return false;
        if (!m_emfMade) {
            m_emfMade = true;
            const Point origin = m_enhanced->FrameOrigin();
            const Size extent = Extent();
            const Rect frame{origin.x, origin.y, origin.x + extent.cx, origin.y + extent.cy};
            const std::vector<uint8_t> emf =
                metawrite::EnhancedBytes(*metafile, frame, "Quarvin", "Metafile");
            m_emf = QByteArray(reinterpret_cast<const char*>(emf.data()),
                               static_cast<qsizetype>(emf.size()));
        }
        return true;
    }

    bool HasImage() const {
        const WindowsMetafile* metafile = Metafile();
        if (metafile == nullptr) return false;
        if (!m_imageMade) {
            m_imageMade = true;
            const Size extent = Extent();
            const int32_t w = std::clamp<int32_t>(std::abs(extent.cx), 1, kMaxPicturePixels);
            const int32_t h = std::clamp<int32_t>(std::abs(extent.cy), 1, kMaxPicturePixels);
            auto dc = DC::CreateImage(w, h);
            if (dc && PlayMetafile(*dc, *metafile))
                if (const QImage* image = dc->Impl().Image()) m_image = *image;
        }
        return !m_image.isNull();
    }

    const std::shared_ptr<PictureSource> m_source;
    mutable bool m_read = false;
    mutable std::unique_ptr<WindowsMetafile> m_metafile;
    mutable std::unique_ptr<EnhancedMetafile> m_enhanced;
    mutable bool m_emfMade = false;
    mutable QByteArray m_emf;
    mutable bool m_imageMade = false;
    mutable QImage m_image;
};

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
    s.pictureMaker = nullptr;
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
    s.pictureMaker = nullptr;
    return true;
}

bool GiveData(unsigned format, std::string&& bytes) {
    State& s = Current();
    std::string name;
    if (!s.open || (format != kText && format != kMetafilePicture && !NameOf(format, name)))
        return false;
    s.pending[format] = std::move(bytes);
    if (format == kMetafilePicture) s.pictureMaker = nullptr;
    return true;
}

bool SetPictureWhenAsked(std::function<std::string()> make) {
    State& s = Current();
    if (!s.open || !make) return false;
    s.pending[kMetafilePicture].clear();
    s.pictureMaker = std::move(make);
    return true;
}

bool SetData(unsigned format, std::string_view bytes) {
    return GiveData(format, std::string(bytes));
}

bool Close() {
    State& s = Current();
    if (!s.open) return false;
    s.open = false;
    s.owner = nullptr;
    QClipboard* system = System();
    if (system == nullptr) return false;
    if (!s.emptied && s.pending.empty()) return true;
    // The last picture set, or else (without emptying) the one held, makes
    // the data one that draws the picture's other forms when asked.
    const QMimeData* held = s.emptied ? nullptr : system->mimeData();
    const auto* heldPicture = dynamic_cast<const PictureData*>(held);
    const auto* heldBlocks = dynamic_cast<const BlockData*>(held);
    BlockData* data = nullptr;
    PictureData* picture = nullptr;
    if (auto it = s.pending.find(kMetafilePicture); it != s.pending.end()) {
        auto source = std::make_shared<PictureSource>();
        if (s.pictureMaker) {
            source->make = std::move(s.pictureMaker);
        } else {
            source->bytes =
                QByteArray(it->second.data(), static_cast<qsizetype>(it->second.size()));
        }
        std::string().swap(it->second);
        picture = new PictureData(std::move(source));
    } else if (heldPicture != nullptr) {
        picture = new PictureData(heldPicture->Source());
    }
    data = picture != nullptr ? picture : new BlockData;
    // Without emptying, what is set is added to what the clipboard holds.
    if (held != nullptr) {
        // A held picture's forms are not asked for (which would make and
        // draw them now): its own form keeps its place, the drawn ones are
        // drawn again from its bytes when asked.
        const QStringList formats =
            heldPicture != nullptr ? heldPicture->QMimeData::formats() : held->formats();
        for (const QString& format : formats) {
            const auto* block = heldBlocks != nullptr ? heldBlocks->Block(format) : nullptr;
            if (heldPicture != nullptr && format == QLatin1String(kWmfMime))
                data->setData(format, QByteArray());
            else if (block != nullptr)
                data->AddBlock(format, *block);
            else
                data->setData(format, held->data(format));
        }
    }
    for (auto& [format, bytes] : s.pending) {
        if (format == kText) {
            // The text ends at its first zero byte, as a text block does.
            const std::string text = bytes.substr(0, bytes.find('\0'));
            data->setText(QString::fromUtf8(Cp1252ToUtf8(text).c_str()));
        } else if (format == kMetafilePicture) {
            picture->AddPicture();
        } else {
            std::string name;
            if (NameOf(format, name))
                data->AddBlock(MimeOf(name), std::make_shared<const std::string>(std::move(bytes)));
        }
    }
    s.pending.clear();
    s.pictureMaker = nullptr;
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
    // A block this program set is read as it was given, in one copy.
    if (const auto* blocks = dynamic_cast<const BlockData*>(data))
        if (const auto* block = blocks->Block(MimeOf(name))) {
            bytes = **block;
            return true;
        }
    const QByteArray raw = data->data(MimeOf(name));
    bytes.assign(raw.constData(), static_cast<size_t>(raw.size()));
    return true;
}

}  // namespace pf::clipboard
