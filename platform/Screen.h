#pragma once
// A screen of the program and the stack of loaded screens. Each screen exists at most once:
// it is created and its load step run the first time it is loaded, and destroyed when unloaded.
// Screens that open another hide themselves, so the loaded screens form a stack with the main
// menu at the bottom; boxes that open over their caller (the About box) stay outside the stack.

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <functional>

class Screen : public QMainWindow {
    Q_OBJECT
public:
    explicit Screen(const QString& name, QWidget* parent = nullptr);
    const QString& screenName() const { return name_; }

    // The load step; most screens centre and show themselves here.
    virtual void Form_Load() {}
    // The unload step, run when the screen is closed by the program.
    virtual void Form_Unload() {}
    // Screens that open over their caller instead of taking its place.
    virtual bool inStack() const { return true; }

    // Places the window at the centre of the display.
    void centre();
    // Shows the screen and makes it the active window.
    void showActive();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QString name_;
};

namespace Screens {

using Factory = std::function<Screen*()>;

void registerScreen(const QString& name, Factory factory);
bool isRegistered(const QString& name);

// Loads the screen when it is not loaded yet (creates it, runs its load step) and returns it.
Screen* load(const QString& name);
template <class T>
T* load(const QString& name) {
    return static_cast<T*>(load(name));
}
// The loaded instance, or nullptr.
Screen* find(const QString& name);
template <class T>
T* find(const QString& name) {
    return static_cast<T*>(find(name));
}
bool isLoaded(const QString& name);

// Loads when needed, then shows and activates.
Screen* show(const QString& name);
void hide(const QString& name);
// Runs the unload step and destroys the screen; nothing when it is not loaded.
void unload(const QString& name);
// Unload, load again, show.
Screen* reload(const QString& name);

// The loaded screens of the stack in load order, oldest first (the About box not counted).
QStringList stack();
// Every loaded screen in load order, boxes outside the stack included.
QStringList loaded();
// The most recently loaded screen of the stack, or nullptr.
Screen* top();

// Closes the top screen and shows the one loaded most recently before it. Called from a
// screen's unload step, only shows the screen loaded most recently among the others.
void returnToPrevious();
// Closes every loaded screen, most recent first, then loads and shows the given screen.
void returnTo(const QString& name);
// Closes every loaded screen (tests, program end).
void unloadAll();
// True while every screen is being closed (the unload steps then have nothing to go back to).
bool closingAll();

// What closing a window by its frame's own close control does (set by the shell).
void setFrameCloseHandler(std::function<void(Screen*)> handler);
// Removes every registration and loaded screen (tests).
void reset();

}  // namespace Screens
