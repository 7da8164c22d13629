/*
 * Maps the StdCursor shapes to Qt's and applies them at two levels: on a single widget, and
 * through Qt's application-wide stack of override cursors. A WaitCursor pushes one override when
 * made and pops it when destroyed, with g_waitDepth counted alongside. ShowCursorNow replaces the
 * top override, and CursorShownNow translates that one back.
 */
#include "platform/Cursor.h"

#include <QApplication>
#include <QCursor>
#include <QVariant>
#include <QWidget>

#include "platform/Window_qt.h"

namespace pf {
namespace {

int g_waitDepth = 0;

Qt::CursorShape ShapeOf(StdCursor c) {
    switch (c) {
        case StdCursor::kWait:
            return Qt::WaitCursor;
        case StdCursor::kCross:
            return Qt::CrossCursor;
        case StdCursor::kIBeam:
            return Qt::IBeamCursor;
        case StdCursor::kSizeAll:
            return Qt::SizeAllCursor;
        case StdCursor::kSizeWE:
            return Qt::SizeHorCursor;
        case StdCursor::kSizeNS:
            return Qt::SizeVerCursor;
        case StdCursor::kNo:
            return Qt::ForbiddenCursor;
        case StdCursor::kHand:
            return Qt::PointingHandCursor;
        default:
            return Qt::ArrowCursor;
    }
}

}  // namespace

void SetWindowCursor(Window& window, StdCursor cursor) {
    if (QWidget* w = WidgetOf(&window)) {
        w->setCursor(QCursor(ShapeOf(cursor)));
        // No resource cursor shows now (CursorResource.h).
        w->setProperty("quarvinCursor", QVariant());
    }
}

WaitCursor::WaitCursor() {
    ++g_waitDepth;
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

WaitCursor::~WaitCursor() {
    --g_waitDepth;
    QApplication::restoreOverrideCursor();
}

int WaitCursorDepth() {
    return g_waitDepth;
}

void ShowCursorNow(StdCursor cursor) {
    // Qt can only change an override that is already on its stack, so without one the call does
    // nothing.
    if (QApplication::overrideCursor() != nullptr)
        QApplication::changeOverrideCursor(QCursor(ShapeOf(cursor)));
}

StdCursor CursorShownNow() {
    const QCursor* shown = QApplication::overrideCursor();
    if (shown == nullptr) return StdCursor::kArrow;
    // The reverse lookup goes through ShapeOf, so a new StdCursor must be added here too; an
    // override of a shape not listed reads as kArrow.
    for (StdCursor c : {StdCursor::kArrow, StdCursor::kWait, StdCursor::kCross, StdCursor::kIBeam,
                        StdCursor::kSizeAll, StdCursor::kSizeWE, StdCursor::kSizeNS, StdCursor::kNo,
                        StdCursor::kHand})
        if (ShapeOf(c) == shown->shape()) return c;
    return StdCursor::kArrow;
}

}  // namespace pf
