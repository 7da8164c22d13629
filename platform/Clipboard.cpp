#include "platform/Clipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>
#include <map>
#include <string>
#include <vector>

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
    if (!s.open || (format != kText && !NameOf(format, name))) return false;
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
    for (const auto& [format, bytes] : s.pending) {
        if (format == kText) {
            // The text ends at its first zero byte, as a text block does.
            const std::string text = bytes.substr(0, bytes.find('\0'));
            data->setText(QString::fromUtf8(Cp1252ToUtf8(text).c_str()));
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
    std::string name;
    NameOf(format, name);
    const QByteArray raw = data->data(MimeOf(name));
    bytes.assign(raw.constData(), static_cast<size_t>(raw.size()));
    return true;
}

}  // namespace pf::clipboard
