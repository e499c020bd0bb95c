#include "platform/Screen.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QScreen>

namespace {

struct Registry {
    QHash<QString, Screens::Factory> factories;
    QList<QPointer<Screen>> loaded;  // load order
    std::function<void(Screen*)> frameClose;
    int unloading = 0;        // unload steps running (nested when one closes another)
    bool closingAll = false;  // every screen is being closed
};

// Counts a running step for as long as it runs, however it ends.
struct Running {
    explicit Running(int& counter) : counter_(counter) { ++counter_; }
    ~Running() { --counter_; }
    int& counter_;
};

Registry& registry() {
    static Registry r;
    return r;
}

int indexOf(const QString& name) {
    const auto& l = registry().loaded;
    for (int i = 0; i < l.size(); ++i)
        if (l[i] && l[i]->screenName() == name)
            return i;
    return -1;
}

void dropDeadEntries() {
    auto& l = registry().loaded;
    l.removeIf([](const QPointer<Screen>& p) { return p.isNull(); });
}

}  // namespace

Screen::Screen(const QString& name, QWidget* parent) : QMainWindow(parent), name_(name) {
    setObjectName(name);
}

void Screen::centre() {
    QScreen* display = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!display)
        return;
    // A screen laid out without a size of its own takes its natural size first.
    if (!testAttribute(Qt::WA_Resized))
        adjustSize();
    const QRect area = display->geometry();
    const QSize size = frameGeometry().size();
    move(area.left() + (area.width() - size.width()) / 2,
         area.top() + (area.height() - size.height()) / 2);
}

void Screen::showActive() {
    show();
    raise();
    activateWindow();
}

void Screen::closeEvent(QCloseEvent* event) {
    // Only the program closes screens; the frame's close control asks what the shell decides.
    event->ignore();
    if (registry().frameClose)
        registry().frameClose(this);
}

namespace Screens {

void registerScreen(const QString& name, Factory factory) {
    registry().factories.insert(name, std::move(factory));
}

bool isRegistered(const QString& name) {
    return registry().factories.contains(name);
}

Screen* load(const QString& name) {
    if (Screen* s = find(name))
        return s;
    auto f = registry().factories.constFind(name);
    if (f == registry().factories.constEnd())
        qFatal("Screen %s is not registered", qPrintable(name));
    Screen* s = (*f)();
    registry().loaded.append(QPointer<Screen>(s));
    s->Form_Load();
    return s;
}

Screen* find(const QString& name) {
    const int i = indexOf(name);
    return i < 0 ? nullptr : registry().loaded[i].data();
}

bool isLoaded(const QString& name) {
    return indexOf(name) >= 0;
}

Screen* show(const QString& name) {
    Screen* s = load(name);
    s->showActive();
    return s;
}

void hide(const QString& name) {
    if (Screen* s = find(name))
        s->hide();
}

void unload(const QString& name) {
    const int i = indexOf(name);
    if (i < 0)
        return;
    Screen* s = registry().loaded[i].data();
    registry().loaded.removeAt(i);
    {
        Running step(registry().unloading);
        s->Form_Unload();
    }
    s->hide();
    // The screen may be unloading itself from inside one of its own handlers.
    s->deleteLater();
}

Screen* reload(const QString& name) {
    unload(name);
    return show(name);
}

QStringList stack() {
    dropDeadEntries();
    QStringList names;
    for (const auto& p : registry().loaded)
        if (p->inStack())
            names << p->screenName();
    return names;
}

QStringList loaded() {
    dropDeadEntries();
    QStringList names;
    for (const auto& p : registry().loaded)
        names << p->screenName();
    return names;
}

Screen* top() {
    const QStringList s = stack();
    return s.isEmpty() ? nullptr : find(s.last());
}

void returnToPrevious() {
    // While every screen closes there is nothing to go back to.
    if (registry().closingAll)
        return;
    // Called from a screen's unload step, the screen being closed is the current one already;
    // closing the top one as well would close the screen it is going back to.
    if (registry().unloading == 0) {
        if (Screen* current = top())
            unload(current->screenName());
    }
    if (Screen* previous = top())
        previous->showActive();
}

void returnTo(const QString& name) {
    unloadAll();
    show(name);
}

void unloadAll() {
    const bool wasClosingAll = registry().closingAll;
    registry().closingAll = true;
    for (;;) {
        const QStringList names = loaded();
        if (names.isEmpty())
            break;
        unload(names.last());
    }
    registry().closingAll = wasClosingAll;
}

bool closingAll() {
    return registry().closingAll;
}

void setFrameCloseHandler(std::function<void(Screen*)> handler) {
    registry().frameClose = std::move(handler);
}

void reset() {
    unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    registry().factories.clear();
    registry().frameClose = nullptr;
}

}  // namespace Screens
