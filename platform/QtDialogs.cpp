/*
 * Routes the program's message boxes, text input, file choices, help, editor start and exit
 * through a replaceable DialogService, whose default sends them to Qt widgets. dialogs() returns
 * the current service. setDialogs swaps it and returns the previous one, so a caller can put it
 * back. msgBox packs its arguments into a request for whichever service is current. The Qt service
 * maps the program's button sets and icons onto QMessageBox, and the program's filter strings onto
 * QFileDialog's.
 */
#include "platform/QtDialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <cstdlib>

#include "platform/Database.h"
#include "platform/HelpViewer.h"

namespace {

// Function-local statics: the Qt service is built on first use, and the returned reference lets
// setDialogs change which service the pointer names.
DialogService*& current() {
    static QtDialogs production;
    static DialogService* service = &production;
    return service;
}

struct ButtonSpec {
    QMessageBox::StandardButton button;
    int answer;
};

// Each set lists its buttons in display order, each with the answer it returns. The return after
// the switch covers a value outside the enum.
QList<ButtonSpec> buttonsOf(MsgButtons b) {
    switch (b) {
        case MsgButtons::OK:
            return {{QMessageBox::Ok, MsgAnswer::OK}};
        case MsgButtons::OKCancel:
            return {{QMessageBox::Ok, MsgAnswer::OK}, {QMessageBox::Cancel, MsgAnswer::Cancel}};
        case MsgButtons::YesNo:
            return {{QMessageBox::Yes, MsgAnswer::Yes}, {QMessageBox::No, MsgAnswer::No}};
        case MsgButtons::RetryCancel:
            return {{QMessageBox::Retry, MsgAnswer::Retry},
                    {QMessageBox::Cancel, MsgAnswer::Cancel}};
    }
    return {{QMessageBox::Ok, MsgAnswer::OK}};
}

QMessageBox::Icon iconOf(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::None:
            return QMessageBox::NoIcon;
        case MsgIcon::Critical:
            return QMessageBox::Critical;
        case MsgIcon::Question:
            return QMessageBox::Question;
        case MsgIcon::Exclamation:
            return QMessageBox::Warning;
        case MsgIcon::Information:
            return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

DialogService& dialogs() {
    return *current();
}

DialogService* setDialogs(DialogService* service) {
    DialogService* previous = current();
    current() = service;
    return previous;
}

int msgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
           MsgDefault defaultButton) {
    return dialogs().messageBox({text, buttons, icon, defaultButton, title});
}

int QtDialogs::messageBox(const MessageBoxRequest& request) {
    QMessageBox box(iconOf(request.icon), request.title, request.text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    const auto specs = buttonsOf(request.buttons);
    QList<QAbstractButton*> made;
    for (const auto& spec : specs)
        made << box.addButton(spec.button);
    // The second button is the default only when asked for and when it exists, so Second with
    // MsgButtons::OK still defaults to OK.
    const int def = request.defaultButton == MsgDefault::Second && specs.size() > 1 ? 1 : 0;
    box.setDefaultButton(static_cast<QPushButton*>(made[def]));
    box.exec();
    for (int i = 0; i < made.size(); ++i)
        if (box.clickedButton() == made[i])
            return specs[i].answer;
    // Closed by Escape or the frame: the box's cancel, or its only button.
    for (const auto& spec : specs)
        if (spec.answer == MsgAnswer::Cancel || spec.answer == MsgAnswer::No)
            return spec.answer;
    // Reached only by the OK set, since every other set holds Cancel or No.
    return specs.first().answer;
}

QString QtDialogs::inputBox(const QString& prompt, const QString& title,
                            const QString& defaultText) {
    bool ok = false;
    QString text = QInputDialog::getText(QApplication::activeWindow(), title, prompt,
                                         QLineEdit::Normal, defaultText, &ok);
    // Cancel gives an empty string.
    return ok ? text : QString();
}

// Every two parts make one filter, for example "All Files|*.*|Text|*.txt" gives "All Files
// (*.*);;Text (*.txt)". A description that already contains its pattern, such as "Text (*.txt)",
// is kept as it is. A trailing description with no pattern is dropped.
QString toQtFilter(const QString& filter) {
    // "Description | pattern | Description | pattern" -> "Description (pattern);;..."
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString pattern = parts[i + 1].trimmed();
        QString name = parts[i].trimmed();
        if (!name.contains(pattern))
            name += QStringLiteral(" (%1)").arg(pattern);
        out << name;
    }
    return out.join(QStringLiteral(";;"));
}

std::optional<QString> QtDialogs::fileDialog(const FileDialogRequest& request) {
    QString start = request.initialFolder;
    // A name with a slash is taken as a full path, and a bare name is joined to the initial
    // folder.
    if (!request.fileName.isEmpty())
        start = request.fileName.contains(QLatin1Char('/'))
                    ? request.fileName
                    : request.initialFolder + QLatin1Char('/') + request.fileName;
    const QString filter = toQtFilter(request.filter);
    QString chosen = request.kind == FileDialogKind::Open
                         ? QFileDialog::getOpenFileName(QApplication::activeWindow(), request.title,
                                                        start, filter)
                         : QFileDialog::getSaveFileName(QApplication::activeWindow(), request.title,
                                                        start, filter);
    // Qt gives an empty string when the user cancels, and that becomes no value.
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

void QtDialogs::showHelp(int topic) {
    HelpViewer::showTopic(topic);
}

bool QtDialogs::startEditor(const QString& path) {
    // The desktop's own opener for the file's type (its portal, or xdg-open), which starts the
    // user's text editor without a shell and without waiting for it. False when the desktop
    // has no opener at all.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void QtDialogs::endProgram() {
    // Every change is already committed; the file is closed before the program's static
    // objects go, so that no statement outlives its connection.
    Database::close();
    // exit runs the static destructors only after the close above, with status 0.
    std::exit(0);
}

void QtDialogs::endProgramFailed() {
    // The same close before exit, with status 1.
    Database::close();
    std::exit(1);
}
